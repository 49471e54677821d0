# SPDX-License-Identifier: GPL-3.0-or-later
"""Practice mode of the real drill, through the accessibility layer: said once without a
record, the caption, a practice set of the 九九 in the teaching order, graded and recorded as
practice, and a second set without the lock."""
import os
import sqlite3
import subprocess
import sys

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi import app_of, check, index, keys, press, text, wait_for  # noqa: E402

proc = subprocess.Popen([sys.argv[1], "--practice"])
app = wait_for("the program on the accessibility bus", lambda: app_of(proc.pid))


def child_named(name):
    for i in range(app.childCount):
        node = app.getChildAtIndex(i)
        if node is not None and name in (node.name or "") or (
                node is not None and any(name in n for n in index(node))):
            return node
    return None


# No record yet: said once, before the window.
notice = wait_for("the notice", lambda: child_named("まだ学習の記録がありません"))
press(index(notice)["OK"])
window = wait_for("the practice window, shown", lambda: next(
    (app.getChildAtIndex(i) for i in range(app.childCount)
     if app.getChildAtIndex(i) is not None
     and app.getChildAtIndex(i).name == "簡単計算学習ソフト（練習）"
     and app.getChildAtIndex(i).getState().contains(pyatspi.STATE_SHOWING)), None))
c = index(window)


def radio(root, name):
    """The operation button of that name (named in words; its caption is the sign)."""
    stack = [root]
    while stack:
        node = stack.pop()
        if node is None:
            continue
        if node.name == name and node.getRole() == pyatspi.ROLE_RADIO_BUTTON:
            return node
        stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))
    raise SystemExit("FAILED: no operation button " + name)


press(radio(window, "かけ算"))
press(c["問題"])


def sheet():
    return [(text(c[f"{r}問目の左の数"]), text(c[f"{r}問目の演算子"]), text(c[f"{r}問目の右の数"]))
            for r in range(1, 21)]


check(lambda: all(op == "x" for _, op, _ in sheet()), "twenty products are up")
rows = sheet()
check(lambda: ("5", "x", "2") in rows and all(int(l) <= 9 and int(r) <= 9 for l, _, r in rows),
      "facts of the 九九, the 5 の段 first: " + ", ".join(" ".join(p) for p in rows))
for left, _, right in rows:
    keys("type", str(int(left) * int(right)))
    keys("key", "Tab")
check(lambda: text(c["20問目の答え"]) == str(int(rows[19][0]) * int(rows[19][2])), "answers typed")
press(c["解答"])
zeros = sum(1 for l, _, r in rows if int(l) * int(r) == 0)  # an answer of 0 is blank
check(lambda: text(c["今回の正解数"]) == str(20 - zeros), "graded")
db = os.path.join(os.environ["XDG_DATA_HOME"], "kantan-keisan", "record.sqlite3")
check(lambda: os.path.exists(db) and sqlite3.connect(db).execute(
    "SELECT count(*) FROM attempts WHERE practice = 1").fetchone()[0] == 1, "recorded as practice")
press(c["問題"])  # no ENTRY code: practice sets are not locked
check(lambda: text(c["1問目の答え"]) == "" and all(op == "x" for _, op, _ in sheet()),
      "a second practice set without the lock")
check(lambda: not any((n.name or "").startswith("この処理は制限") for n in
                      (app.getChildAtIndex(i) for i in range(app.childCount)) if n is not None),
      "no message of the lock", timeout=1)
keys("key", "Escape")
check(lambda: proc.wait(timeout=30) == 0, "closed with Esc, exit code 0")
