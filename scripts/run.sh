#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building and running needs, builds the programs only, and starts the drill
# window.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing
KK_TARGETS=$program_targets build "$root/build" -DKK_BENCHMARKS=OFF
exec "$root/build/kantan-keisan" "$@"
