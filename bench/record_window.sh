#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole-process opening of kantan-keisan-record on made-up records, under Xvfb: time from
# exec to the window mapped and to its first drawing (the record read and shown), as the X
# server reports them (bench/startup_waiter), and peak resident memory. Records of 20,000
# attempts (10 a day for six years) and, with KK_BENCH_MILLION=1 (made here, in minutes) or
# KK_BENCH_MILLION=PATH (one made before by make_record_fixture), of a million; and the window
# with no record, to compare with. Prints medians.
# Usage: bench/record_window.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-7}
. "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME"
waiter=$build/bench/startup_waiter
record=$build/kantan-keisan-record

# The bare window first: no record yet (it says so), what the others compare with.
fixtures=("0:$work/none.sqlite3" "20000:$work/20k.sqlite3")
"$build/bench/make_record_fixture" "$work/20k.sqlite3" 20000 2190 >/dev/null
case "${KK_BENCH_MILLION:-}" in
'') ;;
1)
    "$build/bench/make_record_fixture" "$work/1m.sqlite3" 1000000 100000 >/dev/null
    fixtures+=("1000000:$work/1m.sqlite3")
    ;;
*) fixtures+=("1000000:$KK_BENCH_MILLION") ;;
esac

for fixture in "${fixtures[@]}"; do
    attempts=${fixture%%:*} path=${fixture#*:}
    "$waiter" "$record" --db "$path" >/dev/null 2>&1 || true # warm the caches once
    : >"$work/times"
    for _ in $(seq "$runs"); do
        "$waiter" "$record" --db "$path" 2>>"$work/errors" >>"$work/times" || { cat "$work/errors" >&2; exit 1; }
    done
    printf '%s attempts: mapped %.0f ms, first drawing %.0f ms, peak RSS %d KiB (medians of %d)\n' \
        "$attempts" "$(cut -d' ' -f1 "$work/times" | median)" \
        "$(cut -d' ' -f2 "$work/times" | median)" "$(cut -d' ' -f3 "$work/times" | median)" "$runs"
done
