#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole-process start-up of kantan-keisan against the bare baseline dialog, under Xvfb: time
# from exec to the window mapped and to its first drawing, as the X server reports them
# (bench/startup_waiter, which waits for the events and resolves a fraction of a
# millisecond), and peak resident memory. The two programs run interleaved, so a change of
# the machine's pace touches both alike. Prints medians, and the median of the paired ratios.
# Usage: bench/startup.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-21}
. "$(dirname "$0")/lib.sh"
export XDG_RUNTIME_DIR=$(mktemp -d)
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
waiter=$build/bench/startup_waiter
drill=$build/kantan-keisan
baseline=$build/bench/startup_baseline

"$waiter" "$drill" >/dev/null 2>&1 # warm the caches once
"$waiter" "$baseline" >/dev/null 2>&1
: >"$XDG_RUNTIME_DIR/drill" && : >"$XDG_RUNTIME_DIR/baseline"
for _ in $(seq "$runs"); do
    "$waiter" "$drill" 2>/dev/null >>"$XDG_RUNTIME_DIR/drill"
    "$waiter" "$baseline" 2>/dev/null >>"$XDG_RUNTIME_DIR/baseline"
done
for name in drill baseline; do
    f=$XDG_RUNTIME_DIR/$name
    read -r map paint rss <<<"$(cut -d' ' -f1 "$f" | median) $(cut -d' ' -f2 "$f" | median) $(cut -d' ' -f3 "$f" | median)"
    printf '%s: mapped %.1f ms, first drawing %.1f ms, peak RSS %d KiB (medians of %d)\n' \
        "$( [ $name = drill ] && echo kantan-keisan || echo startup_baseline)" "$map" "$paint" "$rss" "$runs"
done
# Each run of the drill against the baseline run beside it: the median of those ratios, so a
# change of pace between runs cancels out.
paste -d' ' "$XDG_RUNTIME_DIR/drill" "$XDG_RUNTIME_DIR/baseline" >"$XDG_RUNTIME_DIR/pairs"
ratio() { awk -v a="$1" -v b="$2" '{ printf "%.4f\n", $a / $b }' "$XDG_RUNTIME_DIR/pairs" | median; }
printf 'ratios (median of %d paired runs): mapped %.2fx, first drawing %.2fx, peak RSS %.2fx\n' \
    "$runs" "$(ratio 1 4)" "$(ratio 2 5)" "$(ratio 3 6)"
