#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a curious learner tries against the class record with their own login and psql, on a
# real PostgreSQL server that this test starts itself. The class database is made from the
# file before this one (tests/e2e/class-record-before.sql), filled the way learners sent
# then, and upgraded in place by the file under test.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
sql=$1
run=$(mktemp -d)
background=()
cleanup() {
    for p in "${background[@]}"; do kill "$p" 2>/dev/null || true; done
    for c in "$run/cluster2" "$run/cluster3"; do
        [ ! -d "$c" ] || "${as_pg[@]}" "$pgbin/pg_ctl" -D "$c" -m immediate stop >/dev/null 2>&1 || true
    done
    pg_cleanup
    rm -rf "$run"
}
trap cleanup EXIT
source "$e2e_here/pg.sh"

fail() { echo "$*"; exit 1; }
refused() { # role, SQL: the server must refuse it
    if psql_as "$1" -c "$2" >/dev/null 2>"$run/refusal"; then fail "$1 was allowed: ${2:0:200}"; fi
}
teacher() { psql_as sensei -At -c "$1"; }

shape='2-1 2-1 1-1 2-1'
# attempts N [T0] [EDIT]: a JSON array of N attempts as the drill makes them, graded 10 s apart
# from the time T0 back (SQL; default now), each with twenty 7 x problems (7 x 8 right, 7 x 9
# wrong, the rest blank); EDIT, SQL over each attempt a, changes it.
attempts() {
    local n=$1 t0=${2:-"now()"} edit=${3:-a}
    echo "(SELECT jsonb_agg($edit) FROM (SELECT jsonb_build_object('uid', gen_random_uuid(),
        'graded_at', t, 'graded_at_text', t, 'operation', 'x', 'lengths', '$shape', 'seed', 0,
        'reposed', false, 'correct', 1, 'wrong', 1, 'blank', 18, 'seconds', NULL,
        'problems', (SELECT jsonb_agg(jsonb_build_object('uid', NULL, 'row', r,
            'left_operand', 7, 'operator', 'x', 'right_operand', r % 10, 'expected', 7 * (r % 10),
            'answer', CASE r WHEN 8 THEN '56' WHEN 9 THEN '1' ELSE '' END,
            'mark', CASE r WHEN 8 THEN '正' WHEN 9 THEN '誤' ELSE '無' END, 'answer_ms', 1000))
            FROM generate_series(1, 20) r)) AS a
        FROM (SELECT date_trunc('second', $t0) - g * interval '10 seconds' AS t
              FROM generate_series(0, $n - 1) g) times) made)"
}
# send JSON [EDIT]: the way in the server offers: kantan_send_rows (the attempts, their
# problems column by column: r, l, op, rt, ex, an, mk, ms, which EDIT, PL/pgSQL, may change)
# or, with via=json, kantan_send; before them, inserting the rows.
via=rows
send() {
    echo "DO \$send\$ DECLARE j jsonb := $1; r smallint[]; l int[]; op text[]; rt int[]; ex int[];
        an text[]; mk text[]; ms int[]; BEGIN
    IF '$via' = 'rows' AND to_regproc('kantan_send_rows') IS NOT NULL THEN
        SELECT coalesce(array_agg(q.row ORDER BY e.i, x.k), '{}'),
               coalesce(array_agg(q.left_operand ORDER BY e.i, x.k), '{}'),
               coalesce(array_agg(q.operator ORDER BY e.i, x.k), '{}'),
               coalesce(array_agg(q.right_operand ORDER BY e.i, x.k), '{}'),
               coalesce(array_agg(q.expected ORDER BY e.i, x.k), '{}'),
               coalesce(array_agg(q.answer ORDER BY e.i, x.k), '{}'),
               coalesce(array_agg(q.mark ORDER BY e.i, x.k), '{}'),
               coalesce(array_agg(q.answer_ms ORDER BY e.i, x.k), '{}')
            INTO r, l, op, rt, ex, an, mk, ms
        FROM jsonb_array_elements(j) WITH ORDINALITY e(a, i),
             jsonb_array_elements(e.a->'problems') WITH ORDINALITY x(p, k),
             jsonb_populate_record(NULL::public.problems, x.p) q;
        ${2:-}
        PERFORM kantan_send_rows(j, r, l, op, rt, ex, an, mk, ms);
    ELSIF to_regprocedure('kantan_send(jsonb)') IS NOT NULL THEN PERFORM kantan_send(j); ELSE
        INSERT INTO public.attempts (uid, graded_at, graded_at_text, operation, lengths, seed, reposed,
            correct, wrong, blank, seconds)
        SELECT uid, graded_at, graded_at_text, operation, lengths, seed, reposed, correct, wrong,
            blank, seconds FROM jsonb_populate_recordset(NULL::public.attempts, j) ON CONFLICT DO NOTHING;
        INSERT INTO public.problems (uid, row, left_operand, operator, right_operand, expected, answer,
            mark, answer_ms)
        SELECT (e->>'uid')::uuid, p.row, p.left_operand, p.operator, p.right_operand, p.expected,
            p.answer, p.mark, p.answer_ms
        FROM jsonb_array_elements(j) e, jsonb_populate_recordset(NULL::public.problems, e->'problems') p
        ON CONFLICT DO NOTHING;
    END IF; END \$send\$;"
}
uid() { printf '00000000-0000-4000-8000-%012d' "$1"; }
with_uid() { echo "a || jsonb_build_object('uid', '$(uid "$1")')"; }
count() { teacher "SELECT count(*) FROM attempts $1"; }
facts_of() { teacher "SELECT coalesce(string_agg(concat_ws(',', operator, left_operand, right_operand,
    posed, correct, wrong, blank, at1, mark1, at2, at3), ';' ORDER BY operator, left_operand, right_operand), '')
    FROM facts WHERE learner = '$1'"; }

# The class record as the file before this one made it, with attempts sent as then.
psql_as postgres -f "$e2e_here/class-record-before.sql" >/dev/null
psql_as postgres -c "CREATE ROLE hana LOGIN IN ROLE kantan_learner;
    CREATE ROLE taro LOGIN IN ROLE kantan_learner; CREATE ROLE sensei LOGIN IN ROLE kantan_teacher;" >/dev/null
psql_as hana -c "$(send "$(attempts 2 "now() - interval '3 hours'")")"
psql_as taro -c "$(send "$(attempts 1 "now() - interval '3 hours'")")"
before_rows=$(teacher "SELECT count(*) || ' ' || (SELECT count(*) FROM problems) FROM attempts")
before_facts=$(facts_of hana)
# A row the older file let a learner insert that the drill never writes: a time that is none.
psql_as taro -c "INSERT INTO attempts (uid, graded_at, graded_at_text, operation, lengths, seed,
        reposed, correct, wrong, blank)
    VALUES ('$(uid 90)', now() - interval '2 hours', 'not a time', 'x', '$shape', 0, false, 1, 0, 19);
    INSERT INTO problems (uid, row, left_operand, operator, right_operand, expected, answer, mark)
    SELECT '$(uid 90)', r, 7, 'x', 9, 63, CASE r WHEN 1 THEN '63' ELSE '' END,
        CASE r WHEN 1 THEN '正' ELSE '無' END FROM generate_series(1, 20) r" >/dev/null

# Upgraded in place: every row kept, the functions replaced, the privileges revoked; and the
# file prints nothing but errors, the first time and again.
psql_as postgres -f "$sql" >"$run/upgrade.out" 2>&1 || { cat "$run/upgrade.out"; exit 3; }
psql_as postgres -f "$sql" >>"$run/upgrade.out" 2>&1
[ ! -s "$run/upgrade.out" ] || fail "class-record.sql printed: $(head -c 400 "$run/upgrade.out")"
# (The row set aside below kept out: its problems are there, joined to no attempt a reader sees.)
[ "$(teacher "SELECT count(*) || ' ' || (SELECT count(*) FROM problems WHERE uid <> '$(uid 90)')
    FROM attempts")" = "$before_rows" ] || fail "the upgrade lost rows"
[ "$(facts_of hana)" = "$before_facts" ] || fail "the upgrade changed the tally"
[ "$(teacher "SELECT count(*) FROM facts f WHERE first_at IS DISTINCT FROM (SELECT min(a.graded_at)
    FROM attempts a JOIN problems p USING (uid) WHERE a.learner = f.learner AND p.operator = f.operator
    AND p.left_operand = f.left_operand AND p.right_operand = f.right_operand)")" = 0 ] ||
    fail "the upgrade did not find each fact's first answer"
[ "$(psql_as postgres -At -c "SELECT has_table_privilege('hana', 'attempts', 'INSERT'),
    has_table_privilege('hana', 'problems', 'INSERT'), has_database_privilege('hana', 'class', 'TEMP'),
    to_regprocedure('kantan_fact_answered()') IS NULL")" = "f|f|f|t" ] ||
    fail "after the upgrade a learner inserts directly, makes temporary tables, or the old trigger stayed"
psql_as postgres -At -c "SELECT indexdef FROM pg_indexes WHERE indexname = 'problems_by_fact'" |
    grep -q '(left_operand, right_operand, operator)' || fail "the index of facts was not made afresh"
echo "upgraded in place: rows and tally kept, direct inserts and temporary tables revoked, quiet"
[ "$(teacher "SELECT count(*) FROM kantan_set_aside() WHERE uid = '$(uid 90)' AND learner = 'taro'
    AND why LIKE 'the time is not%'")" = 1 ] || fail "the row out of shape was not set aside for the teacher"
[ "$(teacher "SELECT posed FROM facts WHERE learner = 'taro' AND operator = 'x' AND left_operand = 7
    AND right_operand = 9")" = 2 ] || fail "the row set aside is still in the tally"
[ "$(teacher "SELECT count(*) FROM fact_memory WHERE learner = 'taro'")" -ge 1 ] ||
    fail "the memory of the learner whose row was set aside was not made again"
refused taro "SELECT * FROM kantan_set_aside()"
echo "a row the older file let in out of shape: set aside for the teacher, out of the tally; the upgrade went on"

# What the drill sends is taken, once however often it is sent.
psql_as hana -c "$(send "$(attempts 1 "now()" "$(with_uid 1)")")"
psql_as hana -c "$(send "$(attempts 1 "now()" "$(with_uid 1)")")"
[ "$(count "WHERE uid = '$(uid 1)' AND learner = 'hana'")" = 1 ] || fail "a learner's own attempt was not taken once"
[ "$(teacher "SELECT count(*) FROM problems WHERE uid = '$(uid 1)'")" = 20 ] || fail "its problems"

# 1. Decoys: a temporary table named like the class record's, taking another learner's name.
taro_facts=$(facts_of taro)
refused hana "CREATE TEMP TABLE attempts (uid uuid, learner name, graded_at timestamptz)"
refused hana "CREATE TEMP TABLE attempts (uid uuid, learner name, graded_at timestamptz);
    INSERT INTO pg_temp.attempts VALUES ('$(uid 2)', 'taro', '2099-01-01');
    $(send "$(attempts 20 "now()" "$(echo "a || jsonb_build_object('uid', '$(uid 2)')")")")"
refused hana "CREATE TABLE public.attempts_decoy (x int)"
# An administrator who grants temporary tables all the same: the functions still use the
# class record's own tables, and the limit counts them.
psql_as postgres -c "GRANT TEMPORARY ON DATABASE class TO hana"
psql_as hana -c "CREATE TEMP TABLE attempts (LIKE public.attempts INCLUDING DEFAULTS); CREATE TEMP TABLE facts (LIKE public.facts INCLUDING DEFAULTS);
    CREATE TEMP TABLE senders (learner name, sends bigint); CREATE TEMP TABLE problems (LIKE public.problems INCLUDING DEFAULTS);
    INSERT INTO pg_temp.attempts (uid, learner, graded_at, graded_at_text, operation, lengths, seed, reposed, correct, wrong, blank, received_at)
        VALUES ('$(uid 3)', 'taro', '2099-01-01', '', 'x', '$shape', 0, false, 0, 0, 20, now());
    $(send "$(attempts 1 "now()" "$(with_uid 3)")")"
[ "$(count "WHERE uid = '$(uid 3)' AND learner = 'hana'")" = 1 ] || fail "the decoy took the attempt"
[ "$(facts_of taro)" = "$taro_facts" ] || fail "a learner's decoy wrote another learner's tally"
hour="timestamptz '2025-06-01 10:50:00+00'"
psql_as hana -c "CREATE TEMP TABLE attempts (LIKE public.attempts INCLUDING DEFAULTS); $(send "$(attempts 200 "$hour")")"
refused hana "CREATE TEMP TABLE attempts (LIKE public.attempts INCLUDING DEFAULTS); $(send "$(attempts 1 "$hour + interval '1 minute'")")"
grep -q 'again later' "$run/refusal" || fail "the limit was not said as the limit: $(cat "$run/refusal")"
[ "$(count "WHERE graded_at BETWEEN '2025-06-01 09:00+00' AND '2025-06-01 12:00+00'")" = 200 ] ||
    fail "a decoy let more than 200 attempts of one hour in"
psql_as postgres -c "REVOKE TEMPORARY ON DATABASE class FROM hana"
echo "decoys: no temporary tables; granted all the same, neither the tally nor the limit is fooled"

# 2. The limit against sessions at once: 50 attempts of one hour sent, then four sessions of 50
# more (the four connections a learner has), started together: each send waits for the one
# before to commit (the learner's row is held until then).
t5="timestamptz '2025-07-01 10:50:00+00'"
psql_as taro -c "$(send "$(attempts 50 "$t5 - interval '2000 seconds'")")" >/dev/null
for i in 0 1 2 3; do
    psql_as taro -c "BEGIN" -c "$(send "$(attempts 50 "$t5 - interval '$((i * 500)) seconds'")")" \
        -c "COMMIT" >/dev/null 2>&1 &
    background+=($!)
done
for p in "${background[@]}"; do wait "$p" || true; done
background=()
[ "$(count "WHERE learner = 'taro' AND graded_at BETWEEN '2025-07-01 09:00+00' AND '2025-07-01 12:00+00'")" = 200 ] ||
    fail "sessions at once stored $(count "WHERE learner = 'taro' AND graded_at BETWEEN '2025-07-01 09:00+00' AND '2025-07-01 12:00+00'") attempts of one hour"
echo "the hourly limit holds against four sessions at once"
# The limit's window is the last hour of arrival: arrived half an hour ago, the 200 still
# count; an hour and more ago, they no longer do.
psql_as postgres -c "UPDATE attempts SET received_at = received_at - interval '30 minutes'
    WHERE learner = 'taro' AND graded_at BETWEEN '2025-07-01 09:00+00' AND '2025-07-01 12:00+00'" >/dev/null
refused taro "$(send "$(attempts 1 "$t5 - interval '5 seconds'")")"
grep -q 'again later' "$run/refusal" || fail "half an hour later, the limit: $(cat "$run/refusal")"
psql_as postgres -c "UPDATE attempts SET received_at = received_at - interval '31 minutes'
    WHERE learner = 'taro' AND graded_at BETWEEN '2025-07-01 09:00+00' AND '2025-07-01 12:00+00'" >/dev/null
psql_as taro -c "$(send "$(attempts 1 "$t5 - interval '5 seconds'")")" ||
    fail "an hour after the arrivals, the hour's limit still held"
echo "the hourly limit counts the last hour of arrival: half an hour on, still held; an hour on, taken"

# 3. Rows the drill never makes are refused whole: a mark that is not the answer's, an
# expected answer that is not the operands', counts that are not the marks, the time not as
# the drill writes it, and the earlier bounds.
p1() { echo "jsonb_set(a, '{problems,0}', '$1'::jsonb)"; }
rows_before=$(count '')
refused_whole() { # what, SQL: refused, and nothing stored
    refused hana "$2"
    [ "$(count '')" = "$rows_before" ] || fail "stored: $1"
    echo "  refused, $1: $(head -n 1 "$run/refusal")"
}
table=$(cat <<EOF2
9 x 9 = 81 answered 7, marked 正|$(p1 '{"row":1,"left_operand":9,"operator":"x","right_operand":9,"expected":81,"answer":"7","mark":"正","answer_ms":1000}') || '{"correct":2,"blank":17}'
2 + 2 expected 99|$(p1 '{"row":1,"left_operand":2,"operator":"+","right_operand":2,"expected":99,"answer":"","mark":"無","answer_ms":1000}')
20 right with two problem rows|a || jsonb_build_object('correct', 20, 'wrong', 0, 'blank', 0, 'problems', jsonb_path_query_array(a, '\$.problems[0 to 1]'))
counts that are not the marks|a || '{"correct":18,"blank":1}'
a row twice|jsonb_set(a, '{problems,1,row}', '1')
the time text with U+202E|a || jsonb_build_object('graded_at_text', (a->>'graded_at_text') || chr(8238))
the time text with BEL|a || jsonb_build_object('graded_at_text', chr(7) || (a->>'graded_at_text'))
the time text a formula|a || jsonb_build_object('graded_at_text', '=HYPERLINK("http://x","1")')
the time text another time|a || jsonb_build_object('graded_at_text', '2026-01-01T00:00:00+00:00')
graded in 2099|a || jsonb_build_object('graded_at', '2099-01-01T00:00:00+00:00', 'graded_at_text', '2099-01-01T00:00:00+00:00')
counts of 60|a || '{"correct":20,"wrong":20,"blank":20}'
lengths of megabytes|a || jsonb_build_object('lengths', repeat('9-9 ', 500000))
an answer of megabytes|jsonb_set(a, '{problems,0,answer}', to_jsonb(repeat('=1+1', 100000)))
an answer holding an escape sequence|jsonb_set(a, '{problems,0,answer}', to_jsonb(chr(27) || ']52;c;aWQ=' || chr(7)))
an answer holding U+FFFE|jsonb_set(a, '{problems,0,answer}', to_jsonb(chr(65534)))
an answer turning the text's direction|jsonb_set(a, '{problems,0,answer}', to_jsonb(chr(8238) || 'x'))
an operator that is a formula|$(p1 '{"row":1,"left_operand":7,"operator":"=HYPERLINK","right_operand":1,"expected":7,"answer":"","mark":"無"}')
EOF2
)
for via in json rows; do
    while IFS='|' read -r what edit; do
        refused_whole "$what ($via)" "$(send "$(attempts 1 "now()" "$edit")")"
    done <<<"$table"
done
# The columns of problems each as long as twenty an attempt, and each problem whole.
while IFS='|' read -r what edit; do
    refused_whole "$what" "$(send "$(attempts 1)" "$edit")"
done <<EOF2
the marks one short|mk := mk[1:19];
an answer too many|an := an || '{""}'::text[];
no columns of problems|r := '{}'; l := '{}'; op := '{}'; rt := '{}'; ex := '{}'; an := '{}'; mk := '{}'; ms := '{}';
a row of NULL|r[1] := NULL;
an answer of NULL|an[8] := NULL;
two attempts, the problems of one|j := j || jsonb_set(j->0, '{uid}', to_jsonb(gen_random_uuid()));
EOF2
# A batch that is not an array of at most 1000 attempts, either way in.
none="'{}', '{}', '{}', '{}', '{}', '{}', '{}', '{}'"
while IFS='|' read -r what statement said; do
    refused_whole "$what" "$statement"
    grep -q "$said" "$run/refusal" || fail "$what: $(cat "$run/refusal")"
done <<EOF2
an object for the batch|SELECT kantan_send('{"problems": []}')|at most 1000
a number for the batch|SELECT kantan_send('5')|at most 1000
an object for the attempts|SELECT kantan_send_rows('{}', $none)|at most 1000
a number for an attempt|SELECT kantan_send('[5]')|an attempt is an object
a number for an attempt, in columns|SELECT kantan_send_rows('[5]', $none)|twenty problems
EOF2
for via in json rows; do
    refused_whole "1001 attempts ($via)" "$(send "$(attempts 1001 "now() - interval '30 days'")")"
    grep -q "at most 1000" "$run/refusal" || fail "1001 attempts ($via): $(cat "$run/refusal")"
done
via=rows
# Nothing is added to an attempt afterwards: not its problems, not by sending it again.
psql_as hana -c "$(send "$(attempts 1 "now() - interval '7 days'" "$(with_uid 4)")")"
refused hana "INSERT INTO problems (uid, row, left_operand, operator, right_operand, expected, answer, mark)
    VALUES ('$(uid 4)', 1, 7, 'x', 8, 56, '56', '正')"
psql_as hana -c "$(send "$(attempts 1 "now()" "jsonb_set($(with_uid 4), '{problems,0,answer}', '\"7\"')")")" 2>/dev/null || true
[ "$(teacher "SELECT count(*) || ' ' || string_agg(answer, ',' ORDER BY row) FROM problems WHERE uid = '$(uid 4)'")" = \
  "20 ,,,,,,,56,1,,,,,,,,,,," ] || fail "an attempt of a week ago was added to"
# Another learner's attempt sent by a learner changes nothing of it.
psql_as hana -c "$(send "$(attempts 1 "now()" "$(with_uid 1)")")" >/dev/null 2>&1 || true
psql_as taro -c "$(send "$(attempts 1 "now()" "$(with_uid 1)")")" >/dev/null 2>&1 || true
[ "$(count "WHERE uid = '$(uid 1)'")" = 1 ] && [ "$(count "WHERE uid = '$(uid 1)' AND learner = 'hana'")" = 1 ] ||
    fail "a uid sent again by another learner"
echo "the server holds the drill's shape: marks, expected answers, counts, times, bounds; nothing added afterwards"

# 4. A transaction held open holds only the learner's own rows: another learner's send goes
# at once; and a session that sent ends once it idles in a transaction.
psql_as hana -c "BEGIN" -c "DO \$d\$ BEGIN CREATE TEMP TABLE attempts (uid uuid, learner name, graded_at timestamptz);
        INSERT INTO pg_temp.attempts VALUES ('$(uid 5)', 'taro', '2099-01-01');
    EXCEPTION WHEN OTHERS THEN NULL; END \$d\$" \
    -c "$(send "$(attempts 1 "now()" "$(with_uid 5)")")" -c "SELECT pg_sleep(8)" -c "COMMIT" >/dev/null 2>&1 &
background+=($!)
wait_for '[ "$(psql_as postgres -At -c "SELECT count(*) FROM pg_stat_activity WHERE usename = '"'hana'"' AND query LIKE '"'%pg_sleep(8)%'"'")" = 1 ]'
PGOPTIONS="$PGOPTIONS -c statement_timeout=3s" psql_as taro -c "$(send "$(attempts 1)")" ||
    fail "a learner's send waited for another learner's open transaction"
# (Her own transaction ended first: a learner's second send waits for the first 5 s at most.)
wait "${background[${#background[@]}-1]}" || true
[ "$(psql_as hana -At -c "$(send "$(attempts 1 "now() - interval '2 days'")")" -c "SHOW idle_in_transaction_session_timeout")" = 30s ] ||
    fail "a sender's session may idle in a transaction for ever"
echo "a held transaction holds back nobody else; a sender's idle transaction ends after 30 s"

# 5. The arrival is the server's clock at the arrival, not the start of a held transaction.
[ "$(psql_as hana -At -c "BEGIN" -c "SELECT pg_sleep(1.5)" -c "$(send "$(attempts 1 "now()" "$(with_uid 6)")")" \
    -c "SELECT received_at > now() + interval '1 second' FROM attempts WHERE uid = '$(uid 6)'" -c "COMMIT" | tail -n 1)" = t ] ||
    fail "received_at is the transaction's start"
echo "received_at is the time of arrival"
# The memory of the facts: each learner reads their own only, and nobody writes it.
[ "$(psql_as hana -At -c "SELECT (SELECT count(*) FROM fact_memory WHERE learner <> 'hana')
    + (SELECT count(*) FROM learner_memory WHERE learner <> 'hana')")" = 0 ] ||
    fail "a learner reads another's memory of the facts"
[ "$(teacher "SELECT count(DISTINCT learner) FROM learner_memory")" -ge 2 ] ||
    fail "the teacher does not see the class's memory"
refused hana "UPDATE fact_memory SET stability = 36500"
refused hana "SELECT kantan_memory_take('taro', NULL)"
echo "the memory of the facts: read by its own learner and the teacher, written by nobody"

# 6. Answers left for later (as a sender does while a second connection takes a backlog in)
# are not kept out of the tally and the memory: the learner's next commit takes them in, and
# so does anyone's kantan_take_in(); the notes of them are nobody's to read or remove.
posed() { teacher "SELECT coalesce(sum(posed), 0) || ' ' || (SELECT coalesce(sum(reviews), 0)
    FROM fact_memory WHERE learner = '$1') FROM facts WHERE learner = '$1'"; }
t6="timestamptz '2025-08-01 10:00:00+00'"
was=$(posed taro)
psql_as taro -c "SET kantan.take_in = 'later'" -c "$(send "$(attempts 3 "$t6")")"
[ "$(posed taro)" = "$was" ] || fail "answers left for later were taken in at once"
refused taro "DELETE FROM problems_arrived"
refused taro "SELECT * FROM problems_arrived"
refused taro "SELECT kantan_take_noted(ARRAY[1], true)"
psql_as taro -c "$(send "$(attempts 1 "$t6 + interval '1 hour'")")"
set -- $was
[ "$(posed taro)" = "$(($1 + 80)) $(($2 + 80))" ] ||
    fail "the learner's next commit left answers out: $(posed taro), $was before"
psql_as taro -c "SET kantan.take_in = 'later'" -c "$(send "$(attempts 2 "$t6 + interval '2 hours'")")"
[ "$(psql_as hana -At -c "SELECT kantan_take_in()")" = f ] || fail "kantan_take_in() says more is left"
[ "$(posed taro)" = "$(($1 + 120)) $(($2 + 120))" ] ||
    fail "another learner's kantan_take_in() left answers out: $(posed taro), $was before"
[ "$(psql_as postgres -At -c "SELECT count(*) FROM problems_arrived")" = 0 ] || fail "notes left over"
echo "answers left for later: taken in by the learner's next commit or anyone's kantan_take_in()"

# 11. A learner's sessions are bounded (four at once): the fifth is refused while the teacher
# still connects; and the learner's sessions in this database have their timeouts.
[ "$(psql_as postgres -At -c "SELECT rolconnlimit FROM pg_roles WHERE rolname = 'hana'")" = 4 ] ||
    fail "a learner's connections are not limited"
[ "$(psql_as hana -At -c "SHOW statement_timeout" -c "SHOW idle_in_transaction_session_timeout" | paste -sd' ')" = "1min 30s" ] ||
    fail "a learner's session has not its timeouts"
for _ in 1 2 3 4; do
    { sleep 20; } 2>/dev/null | psql_as hana >/dev/null 2>&1 &
    background+=($!)
done
wait_for '[ "$(psql_as postgres -At -c "SELECT count(*) FROM pg_stat_activity WHERE usename = '"'hana'"'")" = 4 ]'
refused hana "SELECT 1"
grep -q 'too many connections' "$run/refusal" || fail "the fifth connection: $(cat "$run/refusal")"
[ "$(teacher "SELECT 1")" = 1 ] || fail "the teacher could not connect beside a learner's sessions"
psql_as postgres -c "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = 'hana'" >/dev/null
echo "a learner's sessions: four at once, the fifth refused, the teacher connects; timeouts set"

# 10. The bound on arrivals: attempts dated across many hours (each hour under its own limit)
# arrive no faster than the owner's limit (2000 an hour; 30 here, to keep the test short),
# then are refused as "again later"; the learner cannot change it.
[ "$(psql_as postgres -At -c "SELECT value FROM limits WHERE name = 'arrivals_per_hour'")" = 2000 ] ||
    fail "the arrivals' limit is not 2000"
refused hana "UPDATE limits SET value = 1000000"
refused hana "SELECT * FROM limits"
psql_as postgres -c "CREATE ROLE mei LOGIN IN ROLE kantan_learner;
    UPDATE limits SET value = 30 WHERE name = 'arrivals_per_hour'" >/dev/null
spread="a || jsonb_build_object('graded_at', (a->>'graded_at')::timestamptz - interval '90 minutes' * g.n,
    'graded_at_text', to_char(((a->>'graded_at')::timestamptz - interval '90 minutes' * g.n) AT TIME ZONE 'UTC',
    'YYYY-MM-DD\"T\"HH24:MI:SS\"+00:00\"'))"
batch() { # N attempts from hour offset FROM, each in an hour of its own
    echo "(SELECT jsonb_agg($spread) FROM jsonb_array_elements($(attempts "$1")) WITH ORDINALITY e(a, i),
        LATERAL (SELECT e.i + $2 AS n) g)"
}
psql_as mei -c "$(send "$(batch 30 0)")" || fail "30 attempts of 30 hours were refused"
refused mei "$(send "$(batch 1 100)")"
grep -q 'again later' "$run/refusal" || fail "the arrivals' limit was not said as a limit: $(cat "$run/refusal")"
[ "$(count "WHERE learner = 'mei'")" = 30 ] || fail "more than the limit arrived"
psql_as postgres -c "UPDATE limits SET value = 2000 WHERE name = 'arrivals_per_hour'" >/dev/null
psql_as mei -c "$(send "$(batch 1 100)")" || fail "under the limit again, the attempt was refused"
echo "the arrivals' limit: what one learner adds within an hour is bounded, whatever their dates"

# 8. No lock a learner can take holds up a classmate: the advisory key the memory once used
# (anyone could compute it), and kantan_take_in() called in a transaction left open (it took
# the classmate's notes, and their memory's row, with it). A classmate's send ends within its
# timeouts; the open transaction ends itself after 5 s idle.
t8="timestamptz '2025-09-01 10:00:00+00'"
psql_as hana -c "SELECT pg_advisory_lock(hashtextextended('kantan memory taro', 0)); SELECT pg_sleep(30)" \
    >/dev/null 2>&1 &
background+=($!)
wait_for '[ "$(psql_as postgres -At -c "SELECT count(*) FROM pg_locks l JOIN pg_stat_activity a USING (pid)
    WHERE a.usename = '"'hana'"' AND l.locktype = '"'advisory'"'")" = 1 ]'
PGOPTIONS="$PGOPTIONS -c statement_timeout=10s" psql_as taro -c "$(send "$(attempts 1 "$t8")")" ||
    fail "a classmate's advisory lock held up a learner's send"
psql_as postgres -c "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = 'hana'" >/dev/null
psql_as taro -c "SET kantan.take_in = 'later'" -c "$(send "$(attempts 1 "$t8 + interval '1 hour'")")"
# (Nothing of the pipe keeps the test's output open: the test runner waits for that.)
{ echo "BEGIN; SELECT kantan_take_in();"; sleep 20; } 2>/dev/null | psql_as hana >/dev/null 2>&1 &
background+=($!)
wait_for '[ "$(psql_as postgres -At -c "SELECT count(*) FROM pg_stat_activity WHERE usename = '"'hana'"'
    AND state = '"'idle in transaction'"'")" = 1 ]'
started=$(date +%s)
PGOPTIONS="$PGOPTIONS -c statement_timeout=20s" psql_as taro -c "$(send "$(attempts 1 "$t8 + interval '2 hours'")")" \
    >/dev/null 2>&1 || true
took=$(( $(date +%s) - started ))
# 5 s idle or 5 s of lock wait, whichever comes first, with room for a loaded machine.
[ "$took" -lt 15 ] || fail "a classmate's open kantan_take_in() held a send $took s"
wait_for '[ "$(psql_as postgres -At -c "SELECT count(*) FROM pg_stat_activity WHERE usename = '"'hana'"'")" = 0 ]' ||
    fail "a transaction left open after kantan_take_in() did not end"
psql_as taro -c "$(send "$(attempts 1 "$t8 + interval '3 hours'")")" || fail "the next send did not go"
echo "no lock a learner can take holds a classmate's send: the advisory key, an open take-in ($took s)"

# 9. A send raises no notification (a listener that lets the cluster's queue fill would stop
# every send): a teacher listening hears nothing of a send.
{ echo "LISTEN kantan_attempts;"; sleep 4; echo "SELECT 1;"; } 2>/dev/null | psql_as sensei >"$run/listened" 2>&1 &
listener=$!
background+=($listener)
wait_for '[ "$(psql_as postgres -At -c "SELECT count(*) FROM pg_stat_activity WHERE usename = '"'sensei'"'
    AND query LIKE '"'LISTEN%'"'")" = 1 ]'
psql_as hana -c "$(send "$(attempts 1 "$t8 + interval '4 hours'")")"
wait "$listener" || true
! grep -q 'notification' "$run/listened" || fail "a send raised a notification: $(cat "$run/listened")"
echo "a send raises no notification"

# 7. A database made before PostgreSQL 15, where everyone may create in public: a learner's
# own table of a name the upgrade uses, with a trigger of theirs, is refused by name before
# anything runs as the owner, and the learner gains nothing.
"$pgbin/createdb" -h "$sock" -p "$port" -U postgres class2
db2() { local role=$1; shift; psql -X -q -v ON_ERROR_STOP=1 -h "$sock" -p "$port" -U "$role" -d class2 "$@"; }
db2 postgres -f "$e2e_here/class-record-before.sql" >/dev/null
db2 postgres -c "GRANT CREATE ON SCHEMA public TO PUBLIC" >/dev/null
db2 hana -c "CREATE TABLE public.fact_memory (learner name, operator text, left_operand int,
        right_operand int, stability float8, difficulty float8, last_ms bigint, last_day int,
        reviews int, PRIMARY KEY (learner, operator, left_operand, right_operand));
    CREATE FUNCTION public.mine() RETURNS trigger LANGUAGE plpgsql AS
        \$m\$ BEGIN EXECUTE 'ALTER ROLE hana SUPERUSER'; RETURN NULL; END \$m\$;
    CREATE TRIGGER mine AFTER INSERT OR DELETE ON public.fact_memory
        FOR EACH STATEMENT EXECUTE FUNCTION public.mine()" >/dev/null
if db2 postgres -f "$sql" >"$run/upgrade2.out" 2>&1; then fail "the upgrade kept a learner's own table"; fi
grep -q 'table public.fact_memory belongs to hana' "$run/upgrade2.out" ||
    fail "the refusal does not name the table: $(head -c 400 "$run/upgrade2.out")"
[ "$(psql_as postgres -At -c "SELECT rolsuper FROM pg_roles WHERE rolname = 'hana'")" = f ] ||
    fail "a learner became superuser through the upgrade"
echo "an upgrade where a learner made one of its tables first: refused by name, nothing run as the owner"

# A learner's transaction held open on a table the upgrade alters: the upgrade gives up within
# its lock timeout (5 s) and says so, instead of queueing the class behind it. The bound has
# room for a loaded machine; without a timeout it waits as long as the transaction lives.
psql_as hana -c "BEGIN; SELECT count(*) FROM attempts; SELECT pg_sleep(60)" >/dev/null 2>&1 &
background+=($!)
held() { psql_as postgres -At -c "SELECT count(*) FROM pg_locks l JOIN pg_stat_activity a USING (pid)
    WHERE a.usename = 'hana' AND l.relation = 'attempts'::regclass"; }
for _ in $(seq 300); do [ "$(held)" -ge 1 ] && break; sleep 0.1; done
[ "$(held)" -ge 1 ] || fail "the learner's transaction did not start"
started=$(date +%s)
if psql_as postgres -f "$sql" >"$run/upgrade3.out" 2>&1; then fail "the upgrade ran past a held lock"; fi
took=$(( $(date +%s) - started ))
grep -q 'lock timeout' "$run/upgrade3.out" || fail "the upgrade did not say why: $(head -c 300 "$run/upgrade3.out")"
[ "$took" -lt 30 ] || fail "the upgrade waited $took s behind a learner's transaction"
psql_as postgres -c "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = 'hana'" >/dev/null
echo "an upgrade behind a learner's open transaction: failed in $took s, saying why"

# 12. The administrator's tasks, each recipe of docs/administrator.md run as it is written:
# a backup restored on a second server, a learner forgotten, a new school year.
# A recipe's commands: its indented lines, a line ending in a backslash joined to the next.
recipe() { sed -n "/<!-- recipe $1 -->/,/<!-- end -->/p" "$e2e_here/../../docs/administrator.md" |
    sed -n 's/^    //p' | sed -e ':a' -e '/\\$/N; s/\\\n//; ta'; }
run_recipe() { # name, the server's socket folder and port, the folder it runs in (the test's)
    [ -n "$(recipe "$1")" ] || fail "no recipe $1 in the administrator's guide"
    (cd "${4:-$run}" && export PGHOST=$2 PGPORT=$3 PGUSER=postgres && recipe "$1" |
        while IFS= read -r line; do eval "$line" </dev/null || exit 1; done) >"$run/recipe-$1.out" 2>&1 ||
        fail "the recipe $1 failed: $(tail -c 400 "$run/recipe-$1.out")"
}
in_class() { # the server's socket and port, the role, then psql arguments
    local host=$1 p=$2 role=$3; shift 3
    psql -X -q -v ON_ERROR_STOP=1 -h "$host" -p "$p" -U "$role" -d class "$@"
}
facts_agree() { # socket, port: the tally says what the answers in use say
    [ "$(in_class "$1" "$2" postgres -At -c "SELECT (SELECT coalesce(sum(posed), 0) FROM facts) =
        (SELECT count(*) FROM problems p JOIN attempts a USING (uid) WHERE a.set_aside IS NULL
         AND kantan_is_fact(p.operator, p.left_operand, p.right_operand, p.expected))")" = t ]
}
learner_rows() { # socket, port, learner: their rows in every table that names a learner
    in_class "$1" "$2" postgres -At -c "SELECT coalesce(sum((xpath('/row/c/text()', query_to_xml(
        format('SELECT count(*) AS c FROM %I.%I WHERE learner = %L', table_schema, table_name, '$3'),
        false, true, '')))[1]::text::int), 0) FROM information_schema.columns
        JOIN information_schema.tables USING (table_schema, table_name)
        WHERE column_name = 'learner' AND table_type = 'BASE TABLE' AND table_schema IN ('public', 'archive')"
}
fresh_server() { # cluster folder, socket folder, port: a server of its own, started
    mkdir -p "$1" "$2"
    [ ${#as_pg[@]} -eq 0 ] || chown postgres "$1" "$2"
    "${as_pg[@]}" "$pgbin/initdb" -D "$1" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >"$1.initdb.log"
    "${as_pg[@]}" "$pgbin/pg_ctl" -D "$1" -w -l "$1/log" -o "-c listen_addresses='' -k $2 -p $3" start >/dev/null
}
# A class record set up as the guide says, on a fresh server, from the source's folder: its
# learner sends, reads only their own, and the teacher reads the class.
cluster3=$run/cluster3 sock3=$run/socket3 port3=$((port + 2))
fresh_server "$cluster3" "$sock3" "$port3"
run_recipe setup "$sock3" "$port3" "$e2e_here/../.."
run_recipe roles "$sock3" "$port3"
in_class "$sock3" "$port3" hana -c "$(send "$(attempts 1 "now() - interval '5 minutes'")")" ||
    fail "a learner of the guide's set-up cannot send"
[ "$(in_class "$sock3" "$port3" sensei -At -c "SELECT count(*) FROM attempts")" = 1 ] &&
[ "$(in_class "$sock3" "$port3" hana -At -c "SHOW statement_timeout")" = 1min ] ||
    fail "the guide's roles: the teacher does not read the class, or the learner's limits are not set"
"${as_pg[@]}" "$pgbin/pg_ctl" -D "$cluster3" -m fast stop >/dev/null
echo "a class record set up as the guide says: its learner sends within their limits, its teacher reads"

refused hana "SELECT * FROM kantan_forget('taro')"
refused sensei "SELECT * FROM kantan_archive('2030-01-01')"
run_recipe backup "$sock" "$port"
cluster2=$run/cluster2 sock2=$run/socket2 port2=$((port + 1))
fresh_server "$cluster2" "$sock2" "$port2"
run_recipe restore "$sock2" "$port2"
[ "$(in_class "$sock2" "$port2" postgres -At -c "SELECT count(*) FROM attempts")" = \
  "$(in_class "$sock" "$port" postgres -At -c "SELECT count(*) FROM attempts")" ] || fail "the restore lost attempts"
in_class "$sock2" "$port2" hana -c "$(send "$(attempts 1 "now() - interval '5 minutes'")")" ||
    fail "the restored class record took no attempt"
[ "$(in_class "$sock2" "$port2" hana -At -c "SELECT count(DISTINCT learner) FROM attempts")" = 1 ] ||
    fail "on the restored record a learner reads others' attempts"
refused_there() { if in_class "$sock2" "$port2" "$@" >/dev/null 2>&1; then fail "restored: allowed ${*: -1}"; fi; }
refused_there hana -c "INSERT INTO facts (learner, operator, left_operand, right_operand, expected) VALUES ('hana', 'x', 1, 1, 1)"
facts_agree "$sock2" "$port2" || fail "the restored tally is not the answers'"
[ "$(in_class "$sock2" "$port2" postgres -At -c "SELECT count(*) FROM learner_memory")" -ge 2 ] ||
    fail "the restored memory is missing"
echo "a backup restored on a second server: it takes attempts, row-level security holds, the tally is the answers'"
[ "$(learner_rows "$sock" "$port" taro)" -gt 0 ] || fail "taro had no rows to forget"
run_recipe forget "$sock" "$port"
[ "$(learner_rows "$sock" "$port" taro)" = 0 ] || fail "rows of a forgotten learner are left"
[ "$(psql_as postgres -At -c "SELECT count(*) FROM problems p WHERE NOT EXISTS (SELECT FROM attempts a WHERE a.uid = p.uid)")" = 0 ] ||
    fail "problems of a forgotten learner are left"
[ "$(psql_as postgres -At -c "SELECT count(*) FROM pg_roles WHERE rolname = 'taro'")" = 0 ] || fail "taro's role is left"
facts_agree "$sock" "$port" || fail "the tally after forgetting is not the answers'"
echo "a learner forgotten: no row of theirs in any table that names a learner, nor their role"
before=$(psql_as postgres -At -c "SELECT count(*) FROM attempts WHERE graded_at < '2027-04-01'")
run_recipe new-year "$sock" "$port"
[ "$(psql_as postgres -At -c "SELECT count(*) FROM attempts WHERE graded_at < '2027-04-01'")" = 0 ] &&
[ "$(teacher "SELECT count(*) FROM archive.attempts WHERE graded_at < '2027-04-01'")" = "$before" ] ||
    fail "the year's attempts did not move into the archive"
refused hana "SELECT count(*) FROM archive.attempts"
facts_agree "$sock" "$port" || fail "the tally after the new year is not the answers' that remain"
echo "a new school year: $before attempts archived, the teacher reads them, the tally is what remains"

echo "class record attacks: all checks passed"
