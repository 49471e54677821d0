#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds with warnings as errors, and runs the whole suite
# headless: once as built, once under AddressSanitizer and UndefinedBehaviorSanitizer.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing "${test_packages[@]}"
export QT_QPA_PLATFORM=offscreen
# The suite's own locale: Japanese texts in UTF-8, whatever the machine's (or none).
export LC_ALL=C.UTF-8

# The reference implementation the memory model is tested against, into the build folder
# only (never used by the programs), with Debian's node and npm.
command -v npm >/dev/null || install_missing nodejs npm
npm install --prefix "$root/build/oracle" --no-audit --no-fund --silent ts-fsrs@5.4.2
build "$root/build" -DKK_WERROR=ON -DKK_BENCHMARKS=ON
(cd "$root/build" && ctest --output-on-failure -j "$jobs")

npm install --prefix "$root/build-asan/oracle" --no-audit --no-fund --silent ts-fsrs@5.4.2
build "$root/build-asan" -DKK_WERROR=ON -DKK_SANITIZE=ON -DKK_BENCHMARKS=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$root/build-asan" && ctest --output-on-failure -j "$jobs")

bash "$root/scripts/fuzz.sh"
bash "$root/scripts/tidy.sh"
bash "$root/scripts/package.sh"
