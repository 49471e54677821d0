#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole-process start-up of kantan-keisan against the bare baseline dialog, under Xvfb:
# time from exec to the window mapped, and peak resident memory. Prints medians and ratios.
# Usage: bench/startup.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$1
runs=${2:-15}
if [ -z "${KK_BENCH_INNER:-}" ]; then
    export KK_BENCH_INNER=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
unset QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=$(mktemp -d)

# One run: prints "milliseconds-to-map peak-rss-kib".
measure() {
    local program=$1 start pid mapped rss
    start=$(date +%s%N)
    "$program" 2>/dev/null &
    pid=$!
    # Poll briskly: xdotool's own --sync waits half a second between looks.
    until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do sleep 0.005; done
    mapped=$(date +%s%N)
    sleep 0.3 # let the first paint settle before reading the peak
    rss=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$(( (mapped - start) / 1000000 )) $rss"
}

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

declare -A ms rss
for name in kantan-keisan startup_baseline; do
    program=$build/$name
    [ "$name" = startup_baseline ] && program=$build/bench/$name
    measure "$program" >/dev/null # warm the caches once
    results=$(for _ in $(seq "$runs"); do measure "$program"; done)
    ms[$name]=$(echo "$results" | cut -d' ' -f1 | median)
    rss[$name]=$(echo "$results" | cut -d' ' -f2 | median)
    echo "$name: start-up ${ms[$name]} ms, peak RSS ${rss[$name]} KiB (medians of $runs)"
done
awk -v a="${ms[kantan-keisan]}" -v b="${ms[startup_baseline]}" -v c="${rss[kantan-keisan]}" -v d="${rss[startup_baseline]}" \
    'BEGIN {printf "ratios: start-up %.2fx, peak RSS %.2fx\n", a / b, c / d}'
