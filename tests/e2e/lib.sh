# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the end-to-end scripts: their own X server, waiting for a window or a condition,
# and clicking a control of the drill window where its template puts it.
# Source it after `set -euo pipefail`.

e2e_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
e2e_template=$e2e_here/../../resources/DrillTemplate.cpp
e2e_ids=$e2e_here/../../resources/ControlIds.h

# Window titles and texts are Japanese: the tests match them in UTF-8 whatever the caller's
# locale (a login shell may have none).
export LC_ALL=C.UTF-8

# Under `set -e` a failing command ends the script silently: say which one, and where.
set -o errtrace
trap 'echo "failed (exit code $?) at ${BASH_SOURCE[0]##*/}:$LINENO: $BASH_COMMAND" >&2' ERR

# e2e_start_xvfb ARGS...: an X server of its own, with ARGS, on the first free display of
# KK_TEST_DISPLAYS ("FROM-TO", 99-599 unless told), so that two suites on one machine, each
# given its own range, never meet. Its number in e2e_display, its pid in e2e_xvfb_pid, its
# log in $e2e_xvfb_log (none unless told).
e2e_start_xvfb() {
    local range=${KK_TEST_DISPLAYS:-99-599} n
    [[ $range =~ ^([0-9]+)-([0-9]+)$ ]] || { echo "KK_TEST_DISPLAYS: FROM-TO, not $range" >&2; return 1; }
    for ((n = BASH_REMATCH[1]; n <= BASH_REMATCH[2]; n++)); do
        [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" "$@" >>"${e2e_xvfb_log:-/dev/null}" 2>&1 &
        e2e_xvfb_pid=$!
        # Ours once the lock names it and it answers; another that took the number first
        # makes ours exit.
        for _ in $(seq 100); do
            if [ "$(tr -d ' ' 2>/dev/null <"/tmp/.X$n-lock")" = "$e2e_xvfb_pid" ] &&
                DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
                e2e_display=$n
                return 0
            fi
            kill -0 "$e2e_xvfb_pid" 2>/dev/null || break
            sleep 0.05
        done
        kill "$e2e_xvfb_pid" 2>/dev/null || true
        wait "$e2e_xvfb_pid" 2>/dev/null || true
    done
    echo "no free X display in $range" >&2
    return 1
}

# e2e_enter_xvfb "$0" "$@": runs the script again on an X server of its own (once), with
# any command given in E2E_WRAP (such as dbus-run-session --) around it.
e2e_enter_xvfb() {
    if [ -z "${KK_E2E_INNER:-}" ]; then
        export KK_E2E_INNER=1
        # -noreset: the server resets when its last client leaves (a check that looked at the
        # display, a helper that set a property), and the program starting meanwhile found no
        # display.
        e2e_start_xvfb -screen 0 1280x1024x24 -noreset -nolisten tcp
        local rc=0
        # shellcheck disable=SC2086
        DISPLAY=":$e2e_display" ${E2E_WRAP:-} "$@" || rc=$?
        kill "$e2e_xvfb_pid" 2>/dev/null || true
        wait "$e2e_xvfb_pid" 2>/dev/null || true
        exit "$rc"
    fi
    unset QT_QPA_PLATFORM # the real X server, not the offscreen one
}

# wait_for 'CONDITION' [SECONDS]: evaluates the condition afresh every 0.1 s until it holds;
# fails, naming it, when it has not held within the time (15 s unless told).
wait_for() {
    local condition=$1 tries=$(( ${2:-15} * 10 ))
    for _ in $(seq "$tries"); do
        eval "$condition" && return 0
        sleep 0.1
    done
    echo "waited ${2:-15} s in vain for: $condition" >&2
    return 1
}

# wait_window TITLE-REGEX: the visible window's id in wid, focused, its size in WIDTH and HEIGHT.
wait_window() {
    wid=$(timeout 30 xdotool search --sync --onlyvisible --name "$1" | head -n 1) || true
    [ -n "$wid" ] || { echo "window did not appear: $1" >&2; return 1; }
    xdotool windowfocus --sync "$wid"
    eval "$(xdotool getwindowgeometry --shell "$wid")"
}

# control_rect NAME: "x y w h" in dialog units of the control the program calls ctl::NAME
# (kGrade, kSelectMul, ...), as the drill's template has it (control_rects prints it).
control_rect() {
    local id
    id=$(sed -n -E "s/^ *inline constexpr int $1 = ([0-9]+);.*/\1/p" "$e2e_ids")
    [ -n "$id" ] || { echo "no control ctl::$1" >&2; return 1; }
    "${KK_CONTROL_RECTS:?the control_rects program}" | awk -v id="$id" '$1 == id { print $2, $3, $4, $5; found = 1 }
        END { if (!found) { print "no control " id " in the template" > "/dev/stderr"; exit 1 } }'
}

# click_control NAME: clicks the centre of a drill control in window $wid. Dialog
# units come from the font, so the window's size in them (the template's) scales.
click_control() {
    local rect x y w h size tw th
    rect=$(control_rect "$1")
    read -r x y w h <<<"$rect"
    size=$("$KK_CONTROL_RECTS" | awk '$1 == "window" { print $2, $3 }')
    read -r tw th <<<"$size"
    xdotool mousemove --window "$wid" $(( (x + w / 2) * WIDTH / tw )) \
        $(( (y + h / 2) * HEIGHT / th )) click 1
}

# wait_exit PID WHAT: waits up to 30 s for the process to end, and fails unless with code 0.
wait_exit() {
    local rc=0
    timeout 30 tail --pid="$1" -f /dev/null || { echo "$2: did not end" >&2; kill "$1"; return 1; }
    wait "$1" || rc=$?
    [ "$rc" -eq 0 ] || { echo "$2: exit code $rc" >&2; return 1; }
}
