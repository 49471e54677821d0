#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Presses keys in the real program under Orca and reads what Orca speaks after each.

Explore mode (KK_ORCA_EXPLORE=keys separated by blanks) only prints the speech."""
import os
import re
import subprocess
import sys
import time

program, run = sys.argv[1], sys.argv[2]
debug_path = os.path.join(run, "orca-debug.out")
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)' ?\{'established")


def speech_lines():
    try:
        with open(debug_path, encoding="utf-8", errors="replace") as f:
            return [m.group(1) for m in map(SPEECH.search, f) if m]
    except FileNotFoundError:
        return []


def settle(quiet=0.6, limit=15.0):
    """Waits until Orca's debug file has been quiet for a while."""
    start = time.time()
    last_size, last_change = -1, time.time()
    while time.time() - start < limit:
        size = os.path.getsize(debug_path) if os.path.exists(debug_path) else 0
        if size != last_size:
            last_size, last_change = size, time.time()
        elif time.time() - last_change >= quiet:
            return
        time.sleep(0.05)


def press(key):
    before = len(speech_lines())
    subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True)
    settle()
    return speech_lines()[before:]


def type_text(text):
    before = len(speech_lines())
    subprocess.run(["xdotool", "type", "--delay", "120", text], check=True)
    settle()
    return speech_lines()[before:]


def wait_for_orca():
    for _ in range(300):
        if os.path.exists(debug_path) and os.path.getsize(debug_path) > 0:
            break
        time.sleep(0.1)
    settle(1.0, 30)


def start_program():
    log = open(os.path.join(run, "program.log"), "w")
    proc = subprocess.Popen([program], stdout=log, stderr=log)
    wid = subprocess.run(["timeout", "30", "xdotool", "search", "--sync", "--onlyvisible",
                          "--name", "^簡単計算学習ソフト$"], capture_output=True, text=True,
                         check=True).stdout.split()[0]
    subprocess.run(["xdotool", "windowactivate", "--sync", wid], check=False)
    settle(1.0, 20)
    return proc, wid


def main():
    wait_for_orca()
    before = len(speech_lines())
    proc, _ = start_program()
    print("on start:", speech_lines()[before:])
    explore = os.environ.get("KK_ORCA_EXPLORE")
    if explore:
        for key in explore.split():
            if key.startswith("type:"):
                print(key, "->", type_text(key[5:]))
            else:
                print(key, "->", press(key))
        proc.kill()
        return 0
    return 0


sys.exit(main())
