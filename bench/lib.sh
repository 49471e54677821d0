# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the whole-process benchmarks (with no arguments, so they keep their own): runs
# the script again on an X server of its own, as the end-to-end tests do.
. "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/lib.sh"
e2e_enter_xvfb "$0" "$@"

# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
