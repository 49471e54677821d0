#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program records a grading that survives a SIGKILL right after it, and the real
# kantan-keisan-record reads it back.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1
record_program=$2
e2e_enter_xvfb "$0" "$@"
umask 022 # a desktop's ordinary umask: the record must still be the learner's alone
run=$(mktemp -d)
export XDG_RUNTIME_DIR=$run/runtime XDG_DATA_HOME=$run/data XDG_CONFIG_HOME=$run/config
export XDG_STATE_HOME=$run/state
export XDG_CONFIG_DIRS=$run/config-dirs
mkdir -m 700 "$XDG_RUNTIME_DIR"
pid=
trap 'rm -rf "$run"; [ -z "$pid" ] || kill -9 "$pid" 2>/dev/null || true' EXIT
db=$XDG_DATA_HOME/kantan-keisan/record.sqlite3

# A learner named on the command line (siblings on one login), and a name refused.
if "$program" --learner "$(printf 'a\033b')" 2>"$run/stderr"; then echo "a name with an escape taken"; exit 1; fi
grep -q "学習者の名前 \"a\\\\u001Bb\"" "$run/stderr" || { echo "refusal (the escape shown, not sent): $(cat -v "$run/stderr")"; exit 1; }
"$program" --learner じろう 2>"$run/stderr" &
pid=$!
wait_window '^簡単計算学習ソフト$'
click_control kSelectMul
click_control kProblem # taken before the keys that follow: the program reads its events in order
xdotool type --delay 50 "42"
xdotool key Tab # to row 2, by the learner: its time is the time it had the focus
xdotool type --delay 50 "7"
click_control kGrade
# Killed as soon as the grading is in the file: no chance to close anything cleanly.
wait_for '[ -f "$db" ] && [ "$(sqlite3 "file:$db?mode=ro" "SELECT count(*) FROM attempts" 2>/dev/null)" = 1 ]' 5
# While the program holds it open, the record, its companions and its folder.
modes=$(stat -c %a "${db%/*}" "$db" "$db-wal" "$db-shm" | tr '\n' ' ')
[ "$modes" = "700 600 600 600 " ] || { echo "modes of the folder, record, -wal, -shm: $modes"; exit 1; }
# The set graded again, and the program killed the moment the attempt the window handed to
# the recorder's thread is in the file: it stays there, the record sound.
click_control kGrade
wait_for '[ "$(sqlite3 "file:$db?mode=ro" "SELECT count(*) FROM attempts" 2>/dev/null)" = 2 ]' 5
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=
[ "$(sqlite3 "file:$db?mode=ro" "SELECT count(*) FROM attempts")" = 2 ] || {
    echo "killed after the second grading: $(sqlite3 "file:$db?mode=ro" "SELECT count(*) FROM attempts") attempts"; exit 1; }
[ "$(sqlite3 "$db" 'PRAGMA integrity_check')" = ok ] || { echo "record damaged"; exit 1; }
csv=$("$record_program" --csv)
lines=$("$record_program" --csv | wc -l)
[ "$lines" -eq 3 ] || { echo "export: $csv"; exit 1; }
case "$csv" in
    # Not re-posed; rows 1 and 2 answered (42 may even be right, 7 is no product of 2 to 9),
    # the rest blank; no seconds.
    *",x,2-1 2-1 1-1 2-1,"*",0,0,2,18,"* | *",x,2-1 2-1 1-1 2-1,"*",0,1,1,18,"*) ;;
    *) echo "export: $csv"; exit 1 ;;
esac
"$record_program" --csv | sed -n 2p | grep -q '^じろう,' || { echo "learner: $csv"; exit 1; }
problems=$("$record_program" --csv-problems | tail -n +2 | wc -l)
[ "$problems" -eq 40 ] || { echo "problems: $problems"; exit 1; }
"$record_program" --csv-problems | sed -n 2p | grep -q ',1,.*,x,.*,42,' || {
    echo "row 1: $("$record_program" --csv-problems | sed -n 2p)"; exit 1; }
# Row 2, turned to and typed into, has the time it was worked on; row 1, answered where
# posing put the focus, has none (the learner may have read the sheet first), nor have the
# empty rows.
"$record_program" --csv-problems | sed -n 2p | grep -Eq ',42,[正誤],'$'\r''$' || {
    echo "row 1's answer time: $("$record_program" --csv-problems | sed -n 2p)"; exit 1; }
"$record_program" --csv-problems | sed -n 3p | grep -Eq ',7,誤,[0-9]+\.[0-9]'$'\r''$' || {
    echo "row 2's answer time: $("$record_program" --csv-problems | sed -n 3p)"; exit 1; }
[ "$(sqlite3 "$db" 'SELECT count(*) FROM problems WHERE answer_ms IS NULL')" = 38 ] || {
    echo "times of empty rows: $(sqlite3 "$db" 'SELECT row, answer_ms FROM problems')"; exit 1; }
# A set of "x" at its lengths (1-1) is all facts: each one posed is a line of its own.
facts=$("$record_program" --csv-facts | tail -n +2 | wc -l)
[ "$facts" -ge 1 ] && [ "$facts" -le 20 ] || { echo "facts: $("$record_program" --csv-facts)"; exit 1; }
echo "record: the grading survived SIGKILL, integrity ok, exported: ${csv##*$'\n'}; $facts facts"

# The record window of the real program shows it, with its own icon.
"$record_program" 2>"$run/record-stderr" &
pid=$!
wait_window '^学習の記録' || { echo "record window: $(cat "$run/record-stderr")"; exit 1; }
# The icon comes a moment after the window (set once the event loop runs).
wait_for 'xprop -id "$wid" -notype 32c _NET_WM_ICON | grep -q "^_NET_WM_ICON = 256, 256,"' 5 ||
    { echo "record window: no icon"; exit 1; }
# A second start brings the first window forward and ends; no second window.
timeout 10 "$record_program" 2>>"$run/record-stderr" || { echo "second start: $?"; exit 1; }
[ "$(xdotool search --onlyvisible --name '^学習の記録' | wc -l)" = 1 ] || { echo "two record windows"; exit 1; }
# A first window that cannot come forward (stopped, as one dying or hung) still takes the
# request; a second start that has no answer opens its own window instead of nothing.
kill -STOP "$pid"
"$record_program" 2>>"$run/record-stderr" &
second=$!
wait_for '[ "$(xdotool search --onlyvisible --name "^学習の記録" | wc -l)" = 2 ]' 30 ||
    { kill -CONT "$pid"; kill "$second"; echo "second start, the first stopped: no window"; exit 1; }
kill -CONT "$pid"
kill "$pid" "$second"
wait "$pid" "$second" 2>/dev/null || true
pid=
echo "record window: shown with its icon; a second start raises it, or opens its own when it cannot"
