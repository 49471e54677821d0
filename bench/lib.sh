# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the whole-process benchmarks (with no arguments, so they keep their own): runs
# the script again under an Xvfb of its own, then leaves Qt to find the display there.
# -noreset: the server resets when its last client leaves, and a run starting meanwhile would
# find no display.
if [ -z "${KK_BENCH_INNER:-}" ]; then
    export KK_BENCH_INNER=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi
unset QT_QPA_PLATFORM

# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
