#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts the drill window.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing
build "$root/build"
exec "$root/build/kantan-keisan"
