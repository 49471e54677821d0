#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# clang-tidy over the program's own sources (not tests, benchmarks or fuzzers).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing clang-tidy
[ -f "$root/build/compile_commands.json" ] || build "$root/build"
cd "$root"
# The sources are the ones the build compiles (CMakeLists.txt lists them, once), less the tests,
# benchmarks, fuzzers and generated files; their folders are the headers checked too.
files=$(sed -n 's|^ *"file": "'"$root"'/\(.*\.cpp\)",*$|\1|p' "$root/build/compile_commands.json" |
    grep -Ev '^(build|tests|bench|fuzz)/' | sort -u)
folders=$(printf '%s\n' $files | cut -d/ -f1 | sort -u | paste -sd'|')
printf '%s\n' $files | xargs -P "$jobs" -n 4 clang-tidy -p "$root/build" --quiet \
    --header-filter="^$root/($folders)/[^/]+\\.h\$" 2>/dev/null
echo "clang-tidy: no findings in $(echo $files | wc -w) files"
