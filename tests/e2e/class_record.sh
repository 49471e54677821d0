#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The class record on a real PostgreSQL server that this test starts itself (initdb in a
# temporary folder as an unprivileged user, a Unix socket only): two learners and a teacher,
# row-level security, a server that is down, and a drill killed before it could send.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1
record_program=$2
sql=$3
window_test=$4
e2e_enter_xvfb "$0" "$@"
run=$(mktemp -d)
pid=
lockpid=
cleanup() {
    [ -z "$pid" ] || kill -9 "$pid" 2>/dev/null || true
    [ -z "$lockpid" ] || kill "$lockpid" 2>/dev/null || true
    pg_cleanup
    rm -rf "$run"
}
trap cleanup EXIT
source "$e2e_here/pg.sh"
psql_as postgres -f "$sql" >/dev/null
psql_as postgres -f "$sql" >/dev/null # running it again changes nothing
psql_as postgres -c "CREATE ROLE hana LOGIN IN ROLE kantan_learner;
    CREATE ROLE taro LOGIN IN ROLE kantan_learner; CREATE ROLE sensei LOGIN IN ROLE kantan_teacher;"
count() { psql_as sensei -At -c "SELECT count(*) FROM attempts $1"; }

# The administrator's setting, as a learner's file here (the tests keep away from /etc).
export XDG_CONFIG_DIRS=$run/config-dirs XDG_RUNTIME_DIR=$run/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$run/config/kantan-keisan"
printf '[record]\nserver=postgresql:///class?host=%s&port=%s\n' "$sock" "$port" \
    >"$run/config/kantan-keisan/record.ini"
export XDG_CONFIG_HOME=$run/config

as_learner() { # the learner's own data folder and role
    export PGUSER=$1 XDG_DATA_HOME=$run/data-$1 XDG_STATE_HOME=$run/state-$1
}
start() {
    "$program" 2>>"$run/stderr-$PGUSER" &
    pid=$!
    wait_window '^簡単計算学習ソフト$'
}
# The program takes the clicks in the order sent; a grading is done once it is in the record.
local_count() { sqlite3 "file:$XDG_DATA_HOME/kantan-keisan/record.sqlite3?mode=ro" 'SELECT count(*) FROM attempts' 2>/dev/null || echo 0; }
graded_once() { # clicks, then waits for the record to hold one attempt more
    local before
    before=$(local_count)
    "$@"
    wait_for '[ "$(local_count)" -gt '"$before"' ]'
}
grade() { # one set posed and graded
    graded_once eval 'click_control kSelectSub; click_control kProblem; click_control kGrade'
}
regrade() { # the same set graded once more: another attempt (a second "問題" is locked)
    graded_once click_control kGrade
}
close() {
    xdotool key Escape
    wait_exit "$pid" "the drill"
    pid=
}
local_not_marked_sent() { sqlite3 "$XDG_DATA_HOME/kantan-keisan/record.sqlite3" 'SELECT count(*) FROM attempts WHERE sent <> 1'; }
local_unsent() { sqlite3 "$XDG_DATA_HOME/kantan-keisan/record.sqlite3" 'SELECT count(*) FROM attempts WHERE sent = 0'; }

# Both learners' attempts reach the server.
as_learner hana; start; grade; close
as_learner taro; start; grade; close
[ "$(count "WHERE learner = 'hana'")" = 1 ] && [ "$(count "WHERE learner = 'taro'")" = 1 ] ||
    { echo "not on the server: $(count '')"; exit 1; }
echo "both learners' attempts are on the server"

# A class record made before answer times and the tally of facts were kept is upgraded in
# place by running the file again, keeping every row and counting the facts it holds.
psql_as postgres -c "DROP TABLE facts, problems_arrived; DROP FUNCTION kantan_problems_arrived CASCADE;
    ALTER TABLE problems DROP COLUMN answer_ms" >/dev/null
psql_as postgres -f "$sql" >/dev/null
[ "$(count '')" = 2 ] && [ "$(psql_as sensei -At -c 'SELECT count(*) FROM problems WHERE answer_ms IS NULL')" = 40 ] ||
    { echo "the upgrade lost rows: $(count '')"; exit 1; }
tallied=$(psql_as sensei -At -c 'SELECT coalesce(sum(posed), 0) FROM facts')
answered=$(psql_as sensei -At -c "SELECT count(*) FROM problems
    WHERE kantan_is_fact(operator, left_operand, right_operand, expected)")
[ "$tallied" = "$answered" ] || { echo "the tally counts $tallied of $answered answers to facts"; exit 1; }
echo "an older class record is upgraded in place"

# The memory takes a transaction's answers in one pass, the threshold following the input
# times as they come (from none, through fewer than five and odd counts, to the newest 20 with
# equal times among them): the same, to the last bits, as taking each answer on its own at
# kantan_threshold's threshold, checked in a database of its own. The last attempts come one
# a transaction, each leaving its answers for later, and are taken in by kantan_take_in(), ten
# transactions' a call: one call after another, in the order they came.
"$pgbin/createdb" -h "$sock" -p "$port" -U postgres memory
memory_sql() { psql -X -q -v ON_ERROR_STOP=1 -h "$sock" -p "$port" -U postgres -d memory "$@"; }
memory_sql -f "$sql" >/dev/null
for part in "1 4" "5 8" "9 14" $(for i in $(seq 15 40); do echo "$i-$i-later"; done); do
    IFS=' -' read -r first last later <<<"$part"
    set -- "$first" "$last"
    memory_sql <<SQL
BEGIN;
SET LOCAL kantan.take_in = '${later:-}';
CREATE TEMP TABLE made ON COMMIT DROP AS
-- At first one answer in five times the input (1 x n), so that answers are graded at each
-- threshold of fewer than 20 times; then all but the wrong and the untimed ones.
SELECT md5('mika' || i)::uuid AS uid, i, r,
       CASE WHEN r % 5 = 0 OR i > 6 THEN 1 ELSE 2 + r % 8 END AS l,
       CASE WHEN r % 5 = 0 OR i > 6 THEN (r + i) % 10 ELSE 2 + (r + i) % 8 END AS rr,
       CASE WHEN (r * 3 + i) % 7 = 0 THEN '誤' WHEN (r + i) % 11 = 0 THEN '無' ELSE '正' END AS mark,
       CASE WHEN (r + i) % 13 <> 0 THEN 600 + (r * 37 + i * 11) % 9 * 500 END AS ms
FROM generate_series($1, $2) i, generate_series(1, 20) r;
INSERT INTO attempts (uid, learner, graded_at, graded_at_text, operation, lengths, seed, reposed,
                      correct, wrong, blank)
SELECT uid, CASE WHEN i % 3 = 0 THEN 'ken' ELSE 'mika' END, t, to_char(t AT TIME ZONE 'Asia/Tokyo', 'YYYY-MM-DD"T"HH24:MI:SS') || '+09:00',
       'x', '1-1 1-1 1-1 1-1', i, false, count(*) FILTER (WHERE mark = '正'),
       count(*) FILTER (WHERE mark = '誤'), count(*) FILTER (WHERE mark = '無')
FROM made, LATERAL (SELECT timestamptz '2026-03-01 09:00+09' + i * interval '7 hours') AS g(t)
GROUP BY uid, i, t;
-- In two statements, the newer first.
INSERT INTO problems SELECT uid, r, l, 'x', rr, l * rr,
       CASE mark WHEN '正' THEN (l * rr)::text WHEN '誤' THEN (l * rr + 1)::text ELSE '' END, mark, ms
FROM made WHERE i > ($1 + $2) / 2;
INSERT INTO problems SELECT uid, r, l, 'x', rr, l * rr,
       CASE mark WHEN '正' THEN (l * rr)::text WHEN '誤' THEN (l * rr + 1)::text ELSE '' END, mark, ms
FROM made WHERE i <= ($1 + $2) / 2;
COMMIT;
SQL
done
until [ "$(memory_sql -At -c "SELECT kantan_take_in()")" = f ]; do :; done
memory_sql <<'SQL'
DO $$
DECLARE
    input text := '';
    threshold integer := kantan_threshold('');
    a record;
    f record;
    step record;
    wrong_ integer;
BEGIN
    CREATE TEMP TABLE o (op text, l integer, r integer, s double precision, d double precision,
                         n integer, day integer, PRIMARY KEY (op, l, r));
    FOR a IN SELECT p.operator AS op, p.left_operand AS l, p.right_operand AS r, p.mark,
                    p.answer_ms AS ms,
                    substring(t.graded_at_text FROM 1 FOR 10)::date - date '1970-01-01' AS day
             FROM attempts t JOIN problems p USING (uid)
             WHERE t.learner = 'mika'
               AND kantan_is_fact(p.operator, p.left_operand, p.right_operand, p.expected)
             ORDER BY t.graded_at, t.uid, p.row LOOP
        SELECT * INTO f FROM o WHERE o.op = a.op AND o.l = a.l AND o.r = a.r;
        step := kantan_fsrs_step(coalesce(f.s, 0), coalesce(f.d, 0), coalesce(f.n, 0),
            greatest(0, a.day - coalesce(f.day, 0)),
            CASE WHEN a.mark <> '正' THEN 1 WHEN a.ms IS NULL THEN 3 WHEN a.ms > threshold THEN 2
                 WHEN a.ms * 2 <= threshold THEN 4 ELSE 3 END);
        INSERT INTO o VALUES (a.op, a.l, a.r, step.stability, step.difficulty, 1, a.day)
        ON CONFLICT (op, l, r) DO UPDATE SET s = excluded.s, d = excluded.d, n = o.n + 1,
            day = greatest(o.day, excluded.day);
        IF a.mark = '正' AND a.ms IS NOT NULL AND kantan_needs_no_recall(a.op, a.l, a.r) THEN
            input := array_to_string((string_to_array(a.ms || CASE WHEN input = '' THEN ''
                                      ELSE ',' || input END, ','))[1:20], ',');
            threshold := kantan_threshold(input);
        END IF;
    END LOOP;
    SELECT count(*) INTO wrong_
    FROM o FULL JOIN (SELECT * FROM fact_memory WHERE learner = 'mika') m
         ON m.operator = o.op AND m.left_operand = o.l AND m.right_operand = o.r
    WHERE m.learner IS NULL OR o.op IS NULL OR abs(m.stability - o.s) > 1e-9 * o.s
       OR abs(m.difficulty - o.d) > 1e-9 OR m.reviews <> o.n OR m.last_day <> o.day;
    IF wrong_ > 0 OR (SELECT count(*) FROM o) < 10
       OR input IS DISTINCT FROM (SELECT l.input FROM learner_memory l WHERE learner = 'mika') THEN
        RAISE EXCEPTION 'the memory differs from one answer at a time: % facts; input % there, % here',
            wrong_, (SELECT l.input FROM learner_memory l WHERE learner = 'mika'), input;
    END IF;
END
$$;
SQL
echo "a transaction's answers taken into the memory at once, as one at a time"
# And the tally of those transactions (two learners' answers in each) is what the answers say.
[ "$(memory_sql -At <<'SQL'
SELECT count(*)
FROM facts f
FULL JOIN (SELECT a.learner, p.operator, p.left_operand, p.right_operand, count(*) AS posed,
                  count(*) FILTER (WHERE p.mark = '正') AS correct,
                  count(*) FILTER (WHERE p.mark = '誤') AS wrong, min(a.graded_at) AS first_at,
                  array_agg(a.uid ORDER BY a.graded_at DESC, a.uid DESC, p.row DESC) AS uids,
                  array_agg(p.row ORDER BY a.graded_at DESC, a.uid DESC, p.row DESC) AS rows_,
                  array_agg(p.answer_ms ORDER BY a.graded_at DESC, a.uid DESC, p.row DESC) AS mss
           FROM attempts a JOIN problems p USING (uid)
           WHERE kantan_is_fact(p.operator, p.left_operand, p.right_operand, p.expected)
           GROUP BY 1, 2, 3, 4) r
     ON f.learner = r.learner AND f.operator = r.operator AND f.left_operand = r.left_operand
    AND f.right_operand = r.right_operand
WHERE (f.posed, f.correct, f.wrong, f.first_at, f.attempt1, f.row1, f.ms1, f.attempt2, f.row2,
       f.ms2, f.attempt3, f.row3, f.ms3)
      IS DISTINCT FROM (r.posed, r.correct, r.wrong, r.first_at, r.uids[1], r.rows_[1], r.mss[1],
                        r.uids[2], r.rows_[2], r.mss[2], r.uids[3], r.rows_[3], r.mss[3])
SQL
)" = 0 ] || { echo "the tally of a transaction is not what its answers say"; exit 1; }
echo "a transaction of two learners' answers tallied as they say"
# Each problem's attempt is there, and stays while it has problems (what the owner might slip
# into; nobody else writes the tables).
memory_sql -c "INSERT INTO attempts (uid, learner, graded_at, graded_at_text, operation, lengths,
                  seed, reposed, correct, wrong, blank)
              VALUES (md5('lone')::uuid, 'mika', '2026-03-09 09:00+09', '2026-03-09T09:00:00+09:00',
                      '+', '1-1 1-1 1-1 1-1', 99, false, 20, 0, 0)" >/dev/null
problem="SELECT md5('lone')::uuid, 1, 1, '+', 1, 2, '2', '正', 5"
for change in "INSERT INTO problems $problem UNION ALL SELECT gen_random_uuid(), 1, 1, '+', 1, 2, '2', '正', 5" \
              "DELETE FROM attempts WHERE learner = 'mika' AND seed = 4" \
              "UPDATE attempts SET uid = gen_random_uuid() WHERE seed = 5"; do
    if memory_sql -c "$change" 2>/dev/null; then echo "the owner was allowed: $change"; exit 1; fi
done
memory_sql -c "INSERT INTO problems $problem" -c "UPDATE attempts SET seconds = 60 WHERE seed = 5" \
    -c "DELETE FROM attempts WHERE seed = 99 AND NOT EXISTS (SELECT FROM problems p WHERE p.uid = attempts.uid)" \
    >/dev/null || { echo "the owner's own changes were refused"; exit 1; }
echo "no problem without its attempt"

# Each learner sees only their own; the teacher sees both.
[ "$(psql_as hana -At -c 'SELECT count(*), min(learner) FROM attempts')" = "1|hana" ] ||
    { echo "hana sees other attempts"; exit 1; }
[ "$(psql_as hana -At -c 'SELECT count(*) FROM problems')" = 20 ] || { echo "hana's problems"; exit 1; }
[ "$(psql_as sensei -At -c 'SELECT count(DISTINCT learner) FROM attempts')" = 2 ] ||
    { echo "the teacher does not see the class"; exit 1; }
refused() { # role, SQL: the server must refuse it
    if psql_as "$1" -c "$2" >/dev/null 2>&1; then echo "$1 was allowed: $2"; exit 1; fi
}
refused hana "INSERT INTO attempts (uid, learner, graded_at, graded_at_text, operation, lengths, seed, reposed, correct, wrong, blank) VALUES (gen_random_uuid(), 'taro', now(), '', '+', '', 0, false, 0, 0, 20)"
refused hana "UPDATE attempts SET correct = 20"
refused hana "DELETE FROM attempts"
refused hana "DELETE FROM problems"
refused hana "INSERT INTO problems SELECT uid, 21 - row, 1, '+', 1, 2, '2', '正' FROM problems LIMIT 0; INSERT INTO problems (uid, row, left_operand, operator, right_operand, expected, answer, mark) SELECT uid, 1, 1, '+', 1, 2, '2', '正' FROM attempts WHERE false UNION ALL SELECT (SELECT uid FROM attempts LIMIT 1), 1, 0, '+', 0, 0, '', ''"
refused sensei "DELETE FROM attempts"
refused sensei "UPDATE attempts SET correct = 0"
[ "$(count '')" = 2 ] || { echo "the class record changed"; exit 1; }
echo "row-level security: learners insert and read their own only, nobody changes anything"

# What a learner with psql tries against the class record: tests/server/class_attacks.sh.

# A server that refuses TLS where verify-full is asked for gets nothing beyond the request;
# what a hostile server says reaches the terminal without its control characters.
fake() { # mode, then the URI's query: the record program's export tries to send first
    rm -f "$run/fake-port" "$run/fake-log"
    python3 "$e2e_here/fake_pg.py" "$1" "$run/fake-port" "$run/fake-log" &
    local fakepid=$!
    wait_for '[ -s "$run/fake-port" ]'
    mkdir -p "$run/config-fake/kantan-keisan"
    printf '[record]\nserver=postgresql://127.0.0.1:%s/class?%s\n' "$(cat "$run/fake-port")" "$2" \
        >"$run/config-fake/kantan-keisan/record.ini"
    rc=0
    XDG_CONFIG_HOME=$run/config-fake PGPASSWORD=secret-of-hana "$record_program" --csv \
        >/dev/null 2>"$run/fake-stderr" || rc=$?
    wait "$fakepid" || true
    [ "$rc" = 2 ] || { echo "fake server ($1): exit code $rc"; exit 1; }
}
as_learner hana
fake refuse-tls "sslmode=verify-full&sslrootcert=$run/no-such-ca.crt"
[ "$(od -An -tx1 "$run/fake-log" | tr -d ' \n')" = 0000000804d2162f ] ||
    { echo "the server refusing TLS got: $(od -c "$run/fake-log" | head)"; exit 1; }
fake error "sslmode=disable&application_name=kantan%20keisan"
grep -q 'role' "$run/fake-stderr" || { echo "the server's error was not said: $(cat "$run/fake-stderr")"; exit 1; }
if LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f\x7f]' "$run/fake-stderr"; then
    echo "control characters printed: $(od -c "$run/fake-stderr" | head)"; exit 1; fi
if grep -q secret-of-hana "$run/fake-log"; then echo "the password went to the fake server"; exit 1; fi
echo "TLS required: a server refusing it got nothing; a hostile server's text printed without escapes"

# The server is down: the drill goes on, and both attempts arrive later, once each.
pg_stop
as_learner hana; start
began=$(date +%s%N)
grade; regrade
close
took=$(( ($(date +%s%N) - began) / 1000000 ))
[ "$(local_unsent)" = 2 ] || { echo "unsent locally: $(local_unsent)"; exit 1; }
pg_start
"$record_program" --csv >"$run/hana.csv" # sends what waits, then exports hana's own
[ "$(count "WHERE learner = 'hana'")" = 3 ] || { echo "after the restart: $(count '')"; exit 1; }
[ "$(count '')" = "$(psql_as sensei -At -c 'SELECT count(DISTINCT uid) FROM attempts')" ] || exit 1
[ "$(local_unsent)" = 0 ] || { echo "still unsent: $(local_unsent)"; exit 1; }
[ "$(wc -l <"$run/hana.csv")" = 4 ] || { echo "hana's export: $(cat "$run/hana.csv")"; exit 1; }
if grep -q '^taro,' "$run/hana.csv"; then echo "hana's export holds taro"; exit 1; fi
echo "server down: the drill went on (two gradings and closing in ${took} ms); both arrived once"

# A server whose processes are stopped (it keeps its connections, and answers nothing): the
# drill grades at once and ends within seconds; what the server did not take waits here.
as_learner hana; start
wait_for '[ "$(psql_as postgres -At -c "SELECT count(*) FROM pg_stat_activity WHERE usename = '"'hana'"' AND state = '"'idle'"'")" -ge 1 ]'
pgpids=$(ps -o pid= --ppid "$(head -n 1 "$cluster/postmaster.pid")"; head -n 1 "$cluster/postmaster.pid")
kill -STOP $pgpids
began=$(date +%s%N)
grade; regrade
graded=$(( ($(date +%s%N) - began) / 1000000 ))
close
took=$(( ($(date +%s%N) - began) / 1000000 ))
kill -CONT $pgpids
[ "$(local_unsent)" = 2 ] || { echo "unsent locally after the stall: $(local_unsent)"; exit 1; }
# Not a speed: a drill that waited for the stalled server would end only at a server call's
# deadline (10 s) or never; its close gives the sender 2.5 s at most, and 9 s leaves a loaded
# machine 6.5 s over it.
[ "$took" -lt 9000 ] || { echo "the drill took $took ms to end beside a stalled server"; exit 1; }
"$record_program" --csv >/dev/null
[ "$(local_unsent)" = 0 ] || { echo "not sent after the stall: $(local_unsent)"; exit 1; }
[ "$(count "WHERE learner = 'hana'")" = 5 ] || { echo "after the stall: $(count '')"; exit 1; }
if grep -q "still in use" "$run"/stderr-*; then
    echo "a connection was removed while in use: $(grep -h "still in use" "$run"/stderr-* | head -n 1)"; exit 1; fi
echo "server stalled: two gradings in ${graded} ms (until each was in the record), the drill ended ${took} ms after the first; both sent later"

# Killed between the local write and the send (the server holds the table locked, so the
# send waits): the attempt arrives with the next start.
psql_as postgres -c "BEGIN; LOCK TABLE attempts IN ACCESS EXCLUSIVE MODE; SELECT pg_sleep(60)" \
    >/dev/null 2>&1 &
lockpid=$!
wait_for '[ "$(psql_as postgres -At -c "SELECT count(*) FROM pg_locks WHERE mode = '"'AccessExclusiveLock'"' AND relation = '"'attempts'"'::regclass")" = 1 ]'
start; grade
wait_for '[ "$(local_unsent)" = 1 ]' || { echo "not written locally"; exit 1; }
kill -9 "$pid"; wait "$pid" 2>/dev/null || true; pid=
psql_as postgres -c "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE query LIKE '%pg_sleep(60)%' AND pid <> pg_backend_pid()" >/dev/null
wait "$lockpid" 2>/dev/null || true; lockpid=
# The server may have stored it as the lock went (one statement, committed on the server),
# with the local mark never made: then the next start sends it again, and it is one attempt,
# marked sent, not refused.
start
wait_for '[ "$(count "WHERE learner = '"'hana'"'")" = 6 ]' || { echo "not sent at the next start"; exit 1; }
wait_for '[ "$(local_not_marked_sent)" = 0 ]' || { echo "not marked sent: $(local_not_marked_sent)"; exit 1; }
close
[ "$(count "WHERE learner = 'hana'")" = 6 ] || exit 1
echo "killed before sending: sent at the next start, once"

# The teacher's export: the whole class.
as_learner sensei
"$record_program" --csv-problems >"$run/class.csv"
[ "$(tail -n +2 "$run/class.csv" | wc -l)" = 140 ] || { echo "class export: $(wc -l <"$run/class.csv")"; exit 1; }
"$record_program" --local --csv >/dev/null 2>&1 && { echo "--local without a local record"; exit 1; }
# The record window on the class record: the teacher's class, a learner's own as they come.
export KK_TEST_SERVER="postgresql:///class?host=$sock&port=$port"
PGUSER=sensei QT_QPA_PLATFORM=offscreen "$window_test" || { echo "the teacher's window"; exit 1; }
PGUSER=hana QT_QPA_PLATFORM=offscreen "$window_test" || { echo "a learner's window"; exit 1; }
PGUSER=parent QT_QPA_PLATFORM=offscreen "$window_test" || { echo "a window without a role"; exit 1; }
# The class's facts again, now that a learner's facts have arrived.
PGUSER=sensei QT_QPA_PLATFORM=offscreen "$window_test" classFactsCountedOnTheServer ||
    { echo "the class's facts"; exit 1; }
[ "$(psql_as sensei -At -c 'SELECT count(*) FROM problems WHERE answer_ms = 1500')" = 20 ] ||
    { echo "answer times did not reach the server"; exit 1; }
# The class's report on paper, as the teacher prints it: its text read back in order, hana's
# lines as the CSV has them; a learner's report holds their line only.
PGUSER=sensei "$record_program" --class-report "$run/class-report.pdf"
pdftotext -layout "$run/class-report.pdf" "$run/class-report.txt"
for want in 'クラスの記録' '最近14日' '学習者' '覚えた問題の割合ごとの人数' 'かけ算（×）: 覚えた人の割合'; do
    grep -q "$want" "$run/class-report.txt" || { echo "class report: no $want"; cat "$run/class-report.txt"; exit 1; }
done
# Each learner's line as the CSV counts it: days, sets and minutes.
PGUSER=sensei "$record_program" --csv-class "$run/class-report.csv"
tail -n +2 "$run/class-report.csv" | tr -d '\r' | while IFS=, read -r learner days sets minutes _; do
    grep -E "^ *$learner +$days +$sets +$minutes " "$run/class-report.txt" >/dev/null ||
        { echo "class report: $learner,$days,$sets,$minutes"; cat "$run/class-report.txt"; exit 1; }
done
[ "$(stat -c %a "$run/class-report.pdf")" = 600 ] || { echo "class report: not the owner's only"; exit 1; }
PGUSER=hana "$record_program" --class-report - >"$run/hana-report.pdf"
pdftotext "$run/hana-report.pdf" - | grep -q hana || { echo "a learner's report: no own line"; exit 1; }
echo "the class's report printed"
# The export of a user without a role says the login was refused, and how to read the local one.
rc=0
PGUSER=parent "$record_program" --csv >/dev/null 2>"$run/parent-stderr" || rc=$?
[ "$rc" = 2 ] && grep -q 'ログインを受け付けません' "$run/parent-stderr" && grep -q -- '--local' "$run/parent-stderr" ||
    { echo "a user without a role: $rc $(cat "$run/parent-stderr")"; exit 1; }
echo "class record: all checks passed"
