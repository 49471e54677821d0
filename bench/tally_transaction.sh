#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On a local PostgreSQL server started here: attempts written in one transaction, their
# problems in statements of 50 attempts, with the tally and
# memory triggers and without, for growing counts: whether the triggers stay linear.
#   bench/tally_transaction.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The end-to-end tests' server: initdb here, a Unix socket only, the class database made.
. "$root/tests/e2e/lib.sh"
run=$(mktemp -d)
trap 'pg_cleanup; rm -rf "$run"' EXIT
. "$root/tests/e2e/pg.sh"
sql() { psql -X -q -h "$sock" -p "$port" -U postgres -d class "$@"; }
sql -f "$root/packaging/postgresql/class-record.sql"
for triggers in on off; do
    for n in 1000 2000 4000 10000; do
        sql -c "TRUNCATE problems, attempts, facts, fact_memory, learner_memory" >/dev/null
        if [ "$triggers" = off ]; then
            sql -c "ALTER TABLE problems DISABLE TRIGGER problems_arrive" >/dev/null
        fi
        start=$(date +%s%N)
        {
            echo "BEGIN;"
            echo "INSERT INTO attempts (uid, learner, graded_at, graded_at_text, operation, lengths,
                  seed, reposed, correct, wrong, blank, seconds)
                  SELECT md5(i::text)::uuid, 'hana', now() - (i || ' minutes')::interval,
                  to_char(now() - (i || ' minutes')::interval, 'YYYY-MM-DD\"T\"HH24:MI:SS') || '+00:00',
                  'x', '2-1 2-1 1-1 2-1', i % 65536, false, 20, 0, 0, 60
                  FROM generate_series(1, $n) i;"
            for ((b = 0; b < n; b += 50)); do
                echo "INSERT INTO problems SELECT md5(i::text)::uuid, r, 1 + (r + i) % 9, 'x',
                      1 + (r * 7 + i) % 9, (1 + (r + i) % 9) * (1 + (r * 7 + i) % 9),
                      ((1 + (r + i) % 9) * (1 + (r * 7 + i) % 9))::text, '正', 900 + (r * 31 + i) % 3000
                      FROM generate_series($((n - b - 49 > 0 ? n - b - 49 : 1)), $((n - b))) i,
                      generate_series(1, 20) r;"
            done
            echo "COMMIT;"
        } | sql >/dev/null
        echo "triggers $triggers: $n attempts ($((n * 20)) problems) in one transaction: $(( ($(date +%s%N) - start) / 1000000 )) ms"
        if [ "$triggers" = off ]; then
            sql -c "ALTER TABLE problems ENABLE TRIGGER problems_arrive" >/dev/null
        fi
    done
done
