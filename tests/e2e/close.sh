#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program under its own X server and closes the window twice: once with
# Esc, once by clicking "終了". Each time the program must end with exit code 0.
set -euo pipefail
program=$1
if [ -z "${KK_E2E_INNER:-}" ]; then
    # No display at all: a plain message and exit code 1, not the toolkit's abort.
    rc=0
    err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1 >/dev/null) || rc=$?
    [ "$rc" -eq 1 ] || { echo "without a display: exit code $rc, wanted 1"; exit 1; }
    echo "$err" | grep -q 'ディスプレイを開けません' || { echo "without a display, stderr: $err"; exit 1; }
    echo "without a display: says so, exit code 1"

    export KK_E2E_INNER=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
unset QT_QPA_PLATFORM # the real X server, not the offscreen one
export XDG_RUNTIME_DIR=$(mktemp -d)
pid=
trap 'rm -rf "$XDG_RUNTIME_DIR"; [ -z "$pid" ] || kill "$pid" 2>/dev/null || true' EXIT
title='^簡単計算学習ソフト$'

start() {
    "$program" 2>>"$XDG_RUNTIME_DIR/stderr" &
    pid=$!
    wid=$(timeout 30 xdotool search --sync --onlyvisible --name "$title" | head -n 1)
    [ -n "$wid" ] || { echo "window did not appear"; exit 1; }
    xdotool windowfocus --sync "$wid"
}

finish() { # $1: how it was closed
    local rc=0
    timeout 30 tail --pid="$pid" -f /dev/null || { echo "$1: program did not end"; kill "$pid"; exit 1; }
    wait "$pid" || rc=$?
    pid=
    [ "$rc" -eq 0 ] || { echo "$1: exit code $rc"; exit 1; }
    echo "$1: closed, exit code 0"
}

start
# The window carries its icon, for the task bar and the window switcher.
icon=$(xprop -id "$wid" -notype 32c _NET_WM_ICON)
case "$icon" in "_NET_WM_ICON = 256, 256,"*) echo "window icon: 256 x 256" ;;
    *) echo "no window icon: ${icon:0:200}"; exit 1 ;; esac
xdotool key Escape
finish "Esc"

start
# The centre of "終了" (290, 202; 24 x 11 dialog units) in pixels: ask the window for its size
# and scale, since the units come from the font.
eval "$(xdotool getwindowgeometry --shell "$wid")"
x=$(( (290 + 12) * WIDTH / 320 ))
y=$(( (202 + 5) * HEIGHT / 217 ))
xdotool mousemove --window "$wid" "$x" "$y" click 1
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
