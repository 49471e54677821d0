#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program under its own X server and closes the window twice: once with
# Esc, once by clicking "終了". Each time the program must end with exit code 0.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1
if [ -z "${KK_E2E_INNER:-}" ]; then
    # No display at all: a plain message and exit code 1, not the toolkit's abort.
    rc=0
    err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1 >/dev/null) || rc=$?
    [ "$rc" -eq 1 ] || { echo "without a display: exit code $rc, wanted 1"; exit 1; }
    echo "$err" | grep -q 'ディスプレイを開けません' || { echo "without a display, stderr: $err"; exit 1; }
    echo "without a display: says so, exit code 1"

    # Its options answer without a window; anything else is refused with exit code 2.
    env -u DISPLAY "$program" --help | grep -q '^使い方: kantan-keisan' || { echo "--help"; exit 1; }
    env -u DISPLAY "$program" -h | grep -q '^使い方: kantan-keisan' || { echo "-h"; exit 1; }
    [ "$(env -u DISPLAY "$program" --version)" = "kantan-keisan $(sed -n 's/^project(kantan-keisan VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")" ] ||
        { echo "--version: $(env -u DISPLAY "$program" --version)"; exit 1; }
    rc=0
    err=$(env -u DISPLAY "$program" --frob 2>&1 >/dev/null) || rc=$?
    [ "$rc" -eq 2 ] && echo "$err" | grep -q '不明な使い方です: --frob' || { echo "--frob: $rc $err"; exit 1; }
    echo "--help, -h, --version answer; an unknown option is refused (exit code 2)"
fi
e2e_enter_xvfb "$0" "$@"
export XDG_RUNTIME_DIR=$(mktemp -d)
pid=
trap 'rm -rf "$XDG_RUNTIME_DIR"; [ -z "$pid" ] || kill "$pid" 2>/dev/null || true' EXIT
title='^簡単計算学習ソフト$'

start() {
    "$program" 2>>"$XDG_RUNTIME_DIR/stderr" &
    pid=$!
    wait_window "$title"
}

finish() { # $1: how it was closed
    wait_exit "$pid" "$1"
    pid=
    echo "$1: closed, exit code 0"
}

start
# The window carries its icon, for the task bar and the window switcher (set a moment after
# the window is mapped, once the event loop runs).
wait_for 'xprop -id "$wid" -notype 32c _NET_WM_ICON | grep -q "^_NET_WM_ICON = 256, 256,"' 5 ||
    { echo "no window icon: $(xprop -id "$wid" -notype 32c _NET_WM_ICON | cut -c1-200)"; exit 1; }
echo "window icon: 256 x 256"
xdotool key Escape
finish "Esc"

start
click_control kClose
finish "終了"

# A hostile settings file where the administrator's goes: 50 MB of bytes with a marker. The
# program starts as with no code, says once which file is unusable and why (never what is in
# it), and leaves it as it was.
export XDG_CONFIG_DIRS=$XDG_RUNTIME_DIR/system
mkdir -p "$XDG_CONFIG_DIRS/kantan-keisan"
hostile=$XDG_CONFIG_DIRS/kantan-keisan/unlock.ini
{ printf '[unlock]\nhash=HOSTILE-MARKER\n'; head -c 50000000 /dev/urandom; } >"$hostile"
before=$(sha256sum "$hostile")
: >"$XDG_RUNTIME_DIR/stderr"
start
xdotool key Escape
finish "Esc, with a hostile settings file"
[ "$(sha256sum "$hostile")" = "$before" ] || { echo "the settings file changed"; exit 1; }
if grep -q HOSTILE-MARKER "$XDG_RUNTIME_DIR/stderr"; then echo "the file's contents were printed"; exit 1; fi
said=$(grep -c "^kantan-keisan: $hostile: 大きすぎます" "$XDG_RUNTIME_DIR/stderr" || true)
[ "$said" -eq 1 ] || { echo "stderr: $(cat "$XDG_RUNTIME_DIR/stderr")"; exit 1; }
echo "hostile settings file: untouched, named once, not echoed"
