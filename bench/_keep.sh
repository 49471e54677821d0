#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The server's part of sending a backlog, in instructions (callgrind), which do not change with
# what else the machine is doing: a record of 10,000 attempts made into the batches the sender
# would send, the first 30 of them sent, then the next eight sent in one session of the server
# under callgrind (single-user mode), each counted from its parsing to its commit (the tally and
# the memory included). Prints the mean of the last three, after the session's plans settle.
#   bench/class_send_instructions.sh BUILD_DIR [CLASS_RECORD_SQL]
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
sql=${2:-$root/packaging/postgresql/class-record.sql}
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 2; }
. "$root/tests/e2e/lib.sh"
run=$(mktemp -d)
trap pg_cleanup EXIT; echo RUN=$run
. "$root/tests/e2e/pg.sh"
psql -X -q -h "$sock" -p "$port" -U postgres -d class -f "$sql"
"$build/bench/make_record_fixture" "$run/record.sqlite3" 10000 180
mkdir "$run/batches"
"$build/bench/send_backlog" --sql "$run/record.sqlite3" "$run/batches"
send() { # batch numbers: one statement each, the batch written into it
    for i in "$@"; do cat "$run/batches/$(printf %03d "$i").sql"; done
}
send $(seq 0 29) | psql -X -q -h "$sock" -p "$port" -U postgres -d class >/dev/null
psql -X -q -h "$sock" -p "$port" -U postgres -d class -c "VACUUM ANALYZE" -c CHECKPOINT
pg_stop
send $(seq 30 37) >"$run/in.sql"
mkdir "$run/counts"
[ ${#as_pg[@]} -eq 0 ] || chown postgres "$run/counts"
"${as_pg[@]}" valgrind --tool=callgrind --collect-atstart=no --toggle-collect=PortalRun \
    --toggle-collect=CommitTransactionCommand --toggle-collect=jsonb_in \
    --toggle-collect=array_in \
    --dump-after=CommitTransactionCommand --callgrind-out-file="$run/counts/out" \
    "$pgbin/postgres" --single -D "$cluster" class <"$run/in.sql" >"$run/single.log" 2>"$run/valgrind.log"
if grep -q ERROR "$run/single.log"; then
    grep ERROR "$run/single.log" | head -3 >&2
    exit 1
fi
# One dump a commit, numbered in order; the last three are batches 35 to 37.
for f in $(ls "$run/counts" | sort -t. -k2 -n | tail -n 3); do
    grep -h '^summary:' "$run/counts/$f" | awk '{print $2}'
done | awk '{s += $1; printf "batch %d: %.1f M instructions\n", 34 + NR, $1 / 1e6}
            END {printf "the server takes a batch of 200 attempts in %.1f M instructions (mean of the last three)\n", s / NR / 1e6}'
