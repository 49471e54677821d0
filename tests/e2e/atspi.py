# SPDX-License-Identifier: GPL-3.0-or-later
"""Finding, reading and pressing the real program's controls over the accessibility bus, for
the end-to-end scripts."""
import subprocess
import time

import pyatspi


def wait_for(what, find, timeout=30.0):
    end = time.time() + timeout
    while time.time() < end:
        found = find()
        if found is not None:
            return found
        time.sleep(0.1)
    raise SystemExit(f"timed out waiting for {what}")


def app_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def index(root):
    """Every named accessible below root, by name (the first of each name)."""
    found = {}
    stack = [root]
    while stack:
        node = stack.pop()
        if node is None:
            continue
        if node.name and node.name not in found:
            found[node.name] = node
        stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))
    return found


def text(node):
    t = node.queryText()
    return t.getText(0, t.characterCount)


def press(node):
    node.queryAction().doAction(0)
    time.sleep(0.3)


def keys(*args):
    subprocess.run(["xdotool", *args], check=True)


def check(condition, message, timeout=20.0):
    """condition: a function; polled, since the program handles what it is sent in its own
    time (a slow or sanitized build may take a while)."""
    end = time.time() + timeout
    while not condition():
        if time.time() > end:
            raise SystemExit("FAILED: " + message)
        time.sleep(0.05)
    print("ok:", message)
