#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs drill.py against the real program: its own X server, its own D-Bus session with the
# accessibility bus, and Qt's accessibility bridge switched on.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
E2E_WRAP="dbus-run-session --" e2e_enter_xvfb "$0" "$@"
export XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_CONFIG_HOME=$XDG_RUNTIME_DIR/config XDG_CONFIG_DIRS=$XDG_RUNTIME_DIR/config-dirs
export XDG_DATA_HOME=$XDG_RUNTIME_DIR/data XDG_STATE_HOME=$XDG_RUNTIME_DIR/state
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
trap 'kill $launcher 2>/dev/null || true; rm -rf "$XDG_RUNTIME_DIR"' EXIT
wait_for 'dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1' 10
/usr/bin/python3 "$(dirname "$0")/${2:-drill.py}" "$1"
