#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs drill.py against the real program: its own X server, its own D-Bus session with the
# accessibility bus, and Qt's accessibility bridge switched on.
set -euo pipefail
if [ -z "${KK_E2E_INNER:-}" ]; then
    export KK_E2E_INNER=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- "$0" "$@"
fi
unset QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_CONFIG_HOME=$XDG_RUNTIME_DIR/config XDG_CONFIG_DIRS=$XDG_RUNTIME_DIR/config-dirs
export XDG_DATA_HOME=$XDG_RUNTIME_DIR/data
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
trap 'kill $launcher 2>/dev/null || true; rm -rf "$XDG_RUNTIME_DIR"' EXIT
sleep 1
/usr/bin/python3 "$(dirname "$0")/drill.py" "$1"
