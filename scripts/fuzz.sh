#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang and runs each for KK_FUZZ_SECONDS (default 30)
# from a copy of its seed corpus. Longer: KK_FUZZ_SECONDS=3600 bash scripts/fuzz.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing clang libclang-rt-14-dev
seconds=${KK_FUZZ_SECONDS:-30}
targets="answer dialog_int length unlock_file"
CXX=clang++ KK_TARGETS="$(printf 'fuzz_%s ' $targets)" build "$root/build-fuzz" -DKK_FUZZ=ON -DKK_BENCHMARKS=OFF
for target in $targets; do
    work=$(mktemp -d)
    cp "$root/fuzz/corpus/$target/"* "$work/"
    out=$("$root/build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 "$work" 2>&1) || {
        echo "$out" | tail -40
        echo "fuzz_$target: FAILED (the input that failed is in the lines above)"
        exit 1
    }
    runs=$(echo "$out" | sed -n 's/^stat::number_of_executed_units: *//p')
    echo "fuzz_$target: $runs executions in ${seconds}s, no failure"
    rm -rf "$work"
done
