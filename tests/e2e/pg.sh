# SPDX-License-Identifier: GPL-3.0-or-later
# A real PostgreSQL server for one test: initdb in the test's folder (as the postgres user
# when run as root), a Unix socket only, the class database made from the given SQL file.
# Source it after lib.sh, with run set to the test's folder; it sets sock, port, pg_start,
# pg_stop, psql_as and pg_cleanup (call it from the test's EXIT trap).

pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
as_pg=()
if [ "$(id -u)" -eq 0 ]; then as_pg=(runuser -u postgres --); fi
cluster=$run/cluster
sock=$run/socket
mkdir -p "$cluster" "$sock"
chmod 755 "$run"
[ ${#as_pg[@]} -eq 0 ] || chown postgres "$cluster" "$sock"
port=$(( 20000 + $$ % 20000 ))
export PGOPTIONS="-c client_min_messages=warning"
"${as_pg[@]}" "$pgbin/initdb" -D "$cluster" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >"$run/initdb.log"
pg_start() {
    "${as_pg[@]}" "$pgbin/pg_ctl" -D "$cluster" -w -l "$cluster/log" \
        -o "-c listen_addresses='' -k $sock -p $port" start >/dev/null
}
pg_stop() { "${as_pg[@]}" "$pgbin/pg_ctl" -D "$cluster" -w -m fast stop >/dev/null; }
pg_cleanup() { "${as_pg[@]}" "$pgbin/pg_ctl" -D "$cluster" -m immediate stop >/dev/null 2>&1 || true; }
psql_as() { # role, then psql arguments
    local role=$1
    shift
    psql -X -q -v ON_ERROR_STOP=1 -h "$sock" -p "$port" -U "$role" -d class "$@"
}
pg_start
"$pgbin/createdb" -h "$sock" -p "$port" -U postgres class
