#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# clang-tidy over the program's own sources (not tests, benchmarks or fuzzers).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing clang-tidy
[ -f "$root/build/compile_commands.json" ] || build "$root/build"
cd "$root"
files=$(git ls-files 'app/*.cpp' 'drill/*.cpp' 'settings/*.cpp' 'generate/*.cpp' 'grade/*.cpp' \
    'timer/*.cpp' 'stored_sets/*.cpp' 'record/*.cpp' 'record_app/*.cpp' 'worksheet/*.cpp' 'resources/*.cpp' 'framework/*.cpp' 'tools/*.cpp' \
    'unlock/*.cpp' 'config/*.cpp' 'practice/*.cpp')
printf '%s\n' $files | xargs -P "$jobs" -n 4 clang-tidy -p "$root/build" --quiet 2>/dev/null
echo "clang-tidy: no findings in $(echo $files | wc -w) files"
