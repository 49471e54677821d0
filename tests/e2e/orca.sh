#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A drill done with the real screen reader: the program under Orca on its own X server,
# with its own D-Bus session, speech server (sound into nothing) and window manager.
# orca.py presses the keys and reads what Orca speaks from its debug file.
#   orca.sh DRILL [RECORD]: with the record program, the record window is walked too.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${KK_ORCA_INNER:-}" ]; then
    export KK_ORCA_INNER=1
    # Orca will not start beside another Orca of the same user; a PID namespace of its own
    # also ends every process of the run with it.
    if [ "$(id -u)" -eq 0 ] && unshare --pid --fork --kill-child --mount-proc true 2>/dev/null; then
        exec unshare --pid --fork --kill-child --mount-proc "$0" "$@"
    fi
    exec "$0" "$@"
fi
unset QT_QPA_PLATFORM
run=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    # In a PID namespace of its own (this shell its first process), the helpers those started
    # too; then all of them ended before their folder goes, or one still ending writes a last
    # file into it as it is removed, and the removal fails a run that passed.
    for p in "${pids[@]}"; do timeout 5 tail --pid="$p" -f /dev/null 2>/dev/null || true; done
    if [ $$ -eq 1 ]; then
        kill -TERM -1 2>/dev/null || true
        # kill -0 -1: whether any process but this one is left (the builtin forks none).
        for _ in $(seq 50); do
            kill -0 -1 2>/dev/null || break
            sleep 0.1
        done
    fi
    if [ -n "${KK_ORCA_KEEP:-}" ]; then echo "kept: $run"; else rm -rf "$run"; fi
}
trap cleanup EXIT
export HOME=$run/home XDG_RUNTIME_DIR=$run/runtime XDG_CONFIG_HOME=$run/home/.config
export XDG_DATA_HOME=$run/home/.local/share XDG_CACHE_HOME=$run/home/.cache XDG_STATE_HOME=$run/home/.local/state
export XDG_CONFIG_DIRS=$run/config-dirs
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$run/speechd" "$run/orca-prefs"
chmod 700 "$XDG_RUNTIME_DIR"

e2e_xvfb_log=$run/xvfb.log e2e_start_xvfb -screen 0 1600x1200x24 -nolisten tcp -noreset
pids+=("$e2e_xvfb_pid")
export DISPLAY=":$e2e_display"
openbox >"$run/openbox.log" 2>&1 &
pids+=($!)

dbus-daemon --session --nofork --print-address=1 >"$run/bus" 2>"$run/dbus.log" &
pids+=($!)
wait_for '[ -s "$run/bus" ]' 10
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$run/bus")
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$run/atspi.log" 2>&1 &
pids+=($!)
wait_for 'dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1' 10

printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$HOME/.asoundrc"
cat >"$run/speechd/speechd.conf" <<CONF
AudioOutputMethod "alsa"
AudioALSADevice "default"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
LogLevel 5
CONF
speech-dispatcher -s -t 0 -C "$run/speechd" -c unix_socket -S "$run/speechd.sock" \
    -L "$run/speechd-log" -l 5 >"$run/speechd.out" 2>&1 &
pids+=($!)
export SPEECHD_ADDRESS=unix_socket:$run/speechd.sock
wait_for '[ -S "$run/speechd.sock" ]' 10

cat >"$run/orca-prefs/user-settings.conf" <<'CONF'
{
  "general": {
    "enableSpeech": true, "speechServerFactory": "orca.speechdispatcherfactory",
    "keyboardLayout": 1, "enableKeyEcho": true, "enableBraille": false,
    "enableSound": false, "enableTutorialMessages": false, "orcaModifierKeys": ["Insert", "KP_Insert"],
    "profile": ["Default", "default"], "startingProfile": ["Default", "default"]
  },
  "keybindings": {}, "profiles": {"default": {"profile": ["Default", "default"]}},
  "pronunciations": {}
}
CONF
cat >"$run/orca-prefs/orca-customizations.py" <<'CONF'
import sys
from orca import debug
if debug.debugFile:
    debug.debugFile.reconfigure(line_buffering=True)
CONF
orca --debug-file="$run/orca-debug.out" -u "$run/orca-prefs" >"$run/orca.log" 2>&1 &
pids+=($!)

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb LANG=C.UTF-8
/usr/bin/python3 "$here/orca.py" "$program" "$run" ${2:+"$(readlink -f "$2")"}
