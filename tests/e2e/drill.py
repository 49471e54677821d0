#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""One whole drill on the real program, through the accessibility layer as a screen reader
would see it, with real key presses for the answers.

Run by drill.sh inside its own X server and D-Bus session."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi import app_of, check, index, keys, press, text, wait_for  # noqa: E402

PROGRAM = sys.argv[1]


proc = subprocess.Popen([PROGRAM])
app = wait_for("the program on the accessibility bus", lambda: app_of(proc.pid))
window = wait_for("the drill window", lambda: next(
    (app.getChildAtIndex(i) for i in range(app.childCount)
     if app.getChildAtIndex(i) is not None and app.getChildAtIndex(i).name == "簡単計算学習ソフト"), None))
c = index(window)
check(lambda: all(name in c for name in ["問題", "解答", "ｽﾀｰﾄ", "END", "記憶", "再問題", "まぜた計算",
                                  "1問目の答え", "20問目の判定", "今回の正解数"]),
      "controls are named for assistive tools")

press(c["まぜた計算"])  # the operation button "ALL", named in words
press(c["問題"])


def problem(r):
    return (text(c[f"{r}問目の左の数"]), text(c[f"{r}問目の演算子"]), text(c[f"{r}問目の右の数"]))


def sheet():
    return [problem(r) for r in range(1, 21)]


check(lambda: all(op in "+-x/" and left != "0" for left, op, right in sheet()), "twenty problems are up")
rows = sheet()


def answer(left, op, right):
    a, b = int(left), int(right)
    return {"+": a + b, "-": a - b, "x": a * b, "/": a // b}[op]


press(c["ｽﾀｰﾄ"])
check(lambda: text(c["タイマーの状態"]) == "スタート", "the timer runs")
# The focus is in row 1's answer: type every answer, Tab to the next row. Row 19 gets a
# wrong answer, row 20 none.
for r, (left, op, right) in enumerate(rows, start=1):
    if r == 19:
        keys("type", str(answer(left, op, right) + 1))
    elif r < 19:
        keys("type", str(answer(left, op, right)))
    keys("key", "Tab")
time.sleep(0.5)
check(lambda: text(c["3問目の答え"]) == str(answer(*rows[2])), "answers typed")
press(c["END"])
check(lambda: text(c["タイマーの状態"]) == "終了", "the timer ended")
press(c["解答"])
def marks():
    return "".join(text(c[f"{r}問目の判定"]) for r in range(1, 21))


check(lambda: marks() == "正" * 18 + "誤無", "marks after grading: 18 正, then 誤 and 無")
check(lambda: text(c["今回の正解数"]) == "18" and text(c["今回の無解答数"]) == "1", "counts of this time")
press(c["記憶"])
check(lambda: text(c["状況"]) == "記憶済み", "the set is stored")
press(c["再問題"])
check(lambda: sheet() == rows, "the stored set is posed again")
check(lambda: all(text(c[f"{r}問目の答え"]) == "" and text(c[f"{r}問目の判定"]) == "" for r in range(1, 21)),
      "answers and marks are empty again")
check(lambda: text(c["今回の正解数"]) == "18", "the counts stay")

keys("key", "Escape")
check(lambda: proc.wait(timeout=30) == 0, "closed with Esc, exit code 0")
