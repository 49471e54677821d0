#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sending a backlog of 10,000 attempts to a local PostgreSQL server (started here, on a Unix
# socket): bench/class_record.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
run=$(mktemp -d)
chmod 755 "$run"
as_pg=()
if [ "$(id -u)" -eq 0 ]; then as_pg=(runuser -u postgres --); fi
mkdir -p "$run/cluster" "$run/socket"
[ ${#as_pg[@]} -eq 0 ] || chown postgres "$run/cluster" "$run/socket"
trap '"${as_pg[@]}" "$pgbin/pg_ctl" -D "$run/cluster" -m immediate stop >/dev/null 2>&1 || true; rm -rf "$run"' EXIT
port=$(( 20000 + $$ % 20000 ))
"${as_pg[@]}" "$pgbin/initdb" -D "$run/cluster" -A trust -U postgres >/dev/null
"${as_pg[@]}" "$pgbin/pg_ctl" -D "$run/cluster" -w -l "$run/cluster/log" \
    -o "-c listen_addresses='' -k $run/socket -p $port" start >/dev/null
export PGOPTIONS="-c client_min_messages=warning"
createdb -h "$run/socket" -p "$port" -U postgres class
psql -X -q -h "$run/socket" -p "$port" -U postgres -d class -f "$root/packaging/postgresql/class-record.sql"
psql -X -q -h "$run/socket" -p "$port" -U postgres -d class -c "CREATE ROLE hana LOGIN IN ROLE kantan_learner"
"$build/bench/make_record_fixture" "$run/record.sqlite3" 10000 180
PGUSER=hana "$build/bench/send_backlog" "$run/record.sqlite3" "postgresql:///class?host=$run/socket&port=$port"
