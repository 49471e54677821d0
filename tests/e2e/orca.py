#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Presses keys in the real program under Orca and reads what Orca speaks after each.

orca.py DRILL RUN [RECORD]: the drill alone, or, given the record program, a drill graded and
then the record window walked keyboard-only. Explore mode (KK_ORCA_EXPLORE=keys separated by
blanks) only prints the speech (in the record window, when RECORD is given)."""
import datetime
import os
import re
import sqlite3
import subprocess
import sys
import time
import uuid

program, run = sys.argv[1], sys.argv[2]
record_program = sys.argv[3] if len(sys.argv) > 3 else None
debug_path = os.path.join(run, "orca-debug.out")
# An utterance, whole: its text may span lines (a label's line breaks), and Orca ends it with
# " {'established..." or "[{'established...".
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)' ?\[?\{'established", re.S)


def speech_lines():
    try:
        with open(debug_path, encoding="utf-8", errors="replace") as f:
            return [m.group(1) for m in SPEECH.finditer(f.read())]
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


def press(*keys, delay=None):
    before = len(speech_lines())
    command = ["xdotool", "key", "--clearmodifiers"]
    if delay:
        command += ["--delay", str(delay)]
    subprocess.run(command + list(keys), check=True)
    settle()
    return speech_lines()[before:]


def fail(message, heard):
    print("FAIL:", message)
    print("heard:", heard)
    sys.exit(1)


def move_until(key, wanted, limit=45):
    """Presses key until Orca speaks wanted; returns all that was heard on the way."""
    heard = []
    for _ in range(limit):
        said = press(key)
        heard += said
        if any(line.strip().rstrip(".") == wanted for line in said):
            return said
    fail("never reached %r" % wanted, heard[-10:])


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


def start_program(path=None, title="^簡単計算学習ソフト$", log_name="program.log", args=()):
    log = open(os.path.join(run, log_name), "w")
    proc = subprocess.Popen([path or program, *args], stdout=log, stderr=log)
    wid = subprocess.run(["timeout", "30", "xdotool", "search", "--sync", "--onlyvisible",
                          "--name", title], capture_output=True, text=True,
                         check=True).stdout.split()[0]
    activate(wid)
    return proc, wid


def activate(wid):
    subprocess.run(["xdotool", "windowactivate", "--sync", wid], check=False)
    settle(1.0, 20)


def explore(proc):
    for key in os.environ["KK_ORCA_EXPLORE"].split():
        if key.startswith("type:"):
            print(key, "->", type_text(key[5:]))
        else:
            print(key, "->", press(key))
    proc.kill()
    return 0


def heard_line(heard, *parts):
    """Whether one utterance holds all the parts."""
    return any(all(p in line for p in parts) for line in heard)


def practice_walk():
    """Practice mode without a record: the notice, the caption, a fact of the teaching order
    heard on the first answer, the set's line, and a new fact's answer saying it is new."""
    before = len(speech_lines())
    # The notice comes first, captioned as the practice window (modal over it).
    proc, _ = start_program(title="^簡単計算学習ソフト（練習）$", args=["--practice"])
    heard = speech_lines()[before:]
    expect(heard, "the notice without a record", "まだ学習の記録がありません")
    heard = press("Return")
    settle(1.0, 20)
    expect(speech_lines()[before:], "the window's caption", "簡単計算学習ソフト（練習）")
    # As in the drill: the operation row is one tab stop before 終了.
    expect(press("shift+Tab"), "the operation row", "radio button")
    press("Right")
    expect(press("Right"), "x chosen, named in words", "かけ算")
    move_until("shift+Tab", "問題 push button")
    heard = press("space")
    expect(heard, "the first answer says its fact", "1問目の答え", "かける")
    # The first set says what it holds: ten new facts, two typing probes and four more
    # facts met once, and new ones again to fill a first set.
    expect(heard, "the set's line", "新しい問題 10問", "復習 0問", "練習 10問")
    expect(press("Tab"), "a new fact's answer says it is new", "2問目の答え", "新しい問題")
    proc.kill()
    print("orca: practice mode's notice, caption, the set's line and a new fact heard")
    return 0


def main():
    wait_for_orca()
    if os.environ.get("KK_ORCA_PRACTICE"):
        return practice_walk()
    before = len(speech_lines())
    proc, wid = start_program()
    print("on start:", speech_lines()[before:])
    if record_program:
        return record_walk(proc, wid)
    if os.environ.get("KK_ORCA_EXPLORE"):
        return explore(proc)

    # The operation, from the keyboard: the row is one tab stop before "終了".
    heard = press("shift+Tab")
    if not any("radio button" in line for line in heard):
        fail("Shift+Tab from 終了 did not reach the operation row", heard)
    heard = press("Right")
    if not any(line.startswith("ひき算") for line in heard) or not any("selected radio button" in line for line in heard):
        fail("Right did not choose '-', said as ひき算", heard)
    print("operation chosen:", heard)

    # ENTRY: heard as a password field, and nothing typed into it is spoken.
    heard = press("shift+Tab")
    if not any("ENTRY" in line and "password" in line for line in heard):
        fail("ENTRY not announced", heard)
    typed = "Kq7w"
    heard = type_text(typed) + press("BackSpace")
    for line in heard:
        if any(c.lower() in line.lower() for c in typed) and "backspace" not in line.lower():
            fail("a typed character of ENTRY was spoken", heard)
    print("ENTRY typing heard as:", heard)

    # Pose a set: focus goes to answer 1, which says its problem.
    move_until("shift+Tab", "問題 push button")
    heard = press("space")
    spoken = " ".join(heard)
    problem = re.search(r"(\d+) ひく (\d+)", spoken)
    if "1問目の答え" not in spoken or not problem:
        fail("answer 1 did not say its problem", heard)
    print("after 問題:", heard)
    answer = int(problem.group(1)) - int(problem.group(2))
    type_text(str(answer))

    # Grade: the counts are spoken at once.
    heard = press(*(["Tab"] * 42), delay=60)
    if not any("解答 push button" in line for line in heard[-3:]):
        fail("42 tabs from answer 1 did not reach 解答", heard[-5:])
    heard = press("space")
    if not any("1問正解、0問誤り、19問無解答" in line for line in heard):
        fail("grading was not announced", heard)
    print("after 解答:", heard)
    proc.kill()
    print("orca: operation chosen, ENTRY silent, problem heard on its answer, grading heard")
    return 0



def grade_a_product():
    """In the drill, from 終了: x chosen, a set posed, the first answered right, graded."""
    heard = press("shift+Tab")
    if not any("radio button" in line for line in heard):
        fail("Shift+Tab from 終了 did not reach the operation row", heard)
    press("Right")
    heard = press("Right")
    if not heard_line(heard, "かけ算"):
        fail("Right, Right did not choose 'x', said as かけ算", heard)
    move_until("shift+Tab", "問題 push button")
    spoken = " ".join(press("space"))
    problem = re.search(r"(\d+) かける (\d+)", spoken)
    if not problem:
        fail("answer 1 did not say its product", spoken)
    type_text(str(int(problem.group(1)) * int(problem.group(2))))
    press(*(["Tab"] * 42), delay=60)
    heard = press("space")
    if not heard_line(heard, "1問正解"):
        fail("grading was not announced", heard)
    return problem.group(1) + " かける " + problem.group(2)


def add_older_attempts():
    """Two weeks ago, ten sets of 5 right: the chart has a first and a last week to compare."""
    path = os.path.join(os.environ["XDG_DATA_HOME"], "kantan-keisan", "record.sqlite3")
    db = sqlite3.connect(path, timeout=5)
    learner = db.execute("SELECT learner FROM attempts LIMIT 1").fetchone()[0]
    for i in range(10):
        when = (datetime.datetime.now().astimezone() - datetime.timedelta(days=14, hours=i))
        cursor = db.execute(
            "INSERT INTO attempts (uid, graded_at, learner, operation, lengths, seed, reposed, "
            "correct, wrong, blank, seconds) VALUES (?, ?, ?, 'x', '2-1 2-1 1-1 2-1', ?, 0, 5, "
            "15, 0, 90)", (str(uuid.uuid4()), when.isoformat(timespec="seconds"), learner, i))
        for row in range(1, 21):
            db.execute("INSERT INTO problems (attempt_id, row, left_operand, operator, "
                       "right_operand, expected, answer, mark, answer_ms) VALUES (?, ?, 3, 'x', "
                       "4, 12, ?, ?, 2000)",
                       (cursor.lastrowid, row, "12" if row <= 5 else "11",
                        "正" if row <= 5 else "誤"))
    db.commit()
    db.close()


def expect(heard, what, *parts):
    """All the parts were heard, in one utterance or across them."""
    spoken = " ".join(heard)
    if not all(p in spoken for p in parts):
        fail(what, heard)
    print(what + ":", heard)


def attempts_table(pid):
    """The record window's table of attempts, over the accessibility bus."""
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.get_process_id() != pid:
            continue
        stack = [app]
        while stack:
            node = stack.pop()
            if node is None:
                continue
            if node.getRole() == pyatspi.ROLE_TABLE and node.name == "採点の一覧":
                return node
            stack.extend(node.getChildAtIndex(k) for k in range(node.childCount))
    fail("no table of attempts in the record window", [])


def fact_in_three_keys():
    """A freshly opened window to 7 x 8: Alt+4 (the 計算表, the grid taking the focus), then
    7 and 8. Orca's own setting reads a row in full when the focus enters it (the cells of the
    row the grid opens on and of the 7の段); what the window says besides stays short."""
    record, _ = start_program(record_program, "^学習の記録", "record-again.log")
    heard = press("alt+4")
    expect(heard, "Alt+4 goes to the 九九 grid", "九九 100問のうち")
    # Typed as a learner types them (the second within the grid's 1.5 s, whatever the
    # machine's load makes of the reader's pace meanwhile).
    typed = type_text("78")
    expect(typed, "the first digit names its row", "7の段")
    expect(typed, "the second digit lands on the fact", "7 かける 8 は 56")
    heard += typed
    own = [line for line in heard
           if not re.match(r"^(かけられる数 \d row header )?(かける数 \d column header )?"
                           r"\d かける \d は", line) or "7 かける 8" in line]
    if len(own) > 10:
        fail("more than ten utterances besides the rows read", own)
    record.kill()


def record_walk(drill, drill_wid):
    product = grade_a_product()
    add_older_attempts()
    record, record_wid = start_program(record_program, "^学習の記録", "record.log")
    if os.environ.get("KK_ORCA_EXPLORE"):
        return explore(record)
    # The window opens on the 計算 filter; a value chosen is said.
    expect(press("Down"), "a filter's value is said", "たし算")
    expect(press("Up"), "and back", "すべて")
    # CSVに保存… opened from the keyboard says its first item at once.
    move_until("Tab", "CSVに保存… push button", limit=4)
    expect(press("space"), "the CSV menu opens on its first item", "採点の一覧（1回1行）")
    expect(press("Escape"), "and closes back to its button", "CSVに保存… push button")
    move_until("shift+Tab", "計算: combo box", limit=4)
    # The attempts: entering the table says the newest attempt, with the column names.
    expect(press("ctrl+Tab"), "Ctrl+Tab from the filter turns the page", "採点の記録", "page tab")
    expect(press("Tab"), "the newest attempt on entering the table", "計算 かけ算")
    expect(press("Tab"), "then the button to print it", "この問題をプリント")
    heard = press("Tab")
    expect(heard, "its problems in words with their marks", product, "判定 正")
    # Along the row, the column's name once: Orca says the header, the cell no more.
    heard = press("Right")
    expect(heard, "a cell along the row says its column", "問題 column header")
    if heard_line(heard, "問題 column header 問題"):
        fail("the cell repeated its column's name", heard)
    press("shift+Tab")
    expect(press("space"), "この問題をプリント says where it went", "プリントのページに")
    # The chart: its scope and its trend.
    expect(press("ctrl+Tab"), "back to the first page", "進み具合", "page tab")
    heard = press("Tab")
    expect(heard, "the chart's scope", "すべての計算、全部の期間")
    expect(heard, "the chart's trend", "最初の週", "下がっています")
    # PDFに保存: where it was saved.
    press("ctrl+shift+Tab")
    move_until("Tab", "PDFに保存 push button", limit=12)
    heard = press("space")
    expect(heard, "the file dialog", "PDFに保存")
    pdf = os.path.join(run, "sheet.pdf")
    type_text(pdf)
    heard = press("Return")
    expect(heard, "PDFに保存 says where it saved", pdf, "保存しました")
    if not os.path.getsize(pdf) > 1000:
        fail("no PDF", heard)
    # The 計算表: a grid entered says its counts; 3 then 4 go to 3 x 4 and the reader stays on
    # it (the list of its answers, refilled beside it, takes nothing); "where am I" names the
    # row and the column by their operands.
    press("ctrl+shift+Tab")
    heard = move_until("Tab", "九九", limit=8)
    expect(heard, "the 九九 grid says its counts on entry", "九九 100問のうち", "要練習")
    heard = type_text("34")
    expect(heard, "3 then 4 reach the fact", "3 かける 4 は 12")
    if any("選んだ計算の答え" in line for line in heard):
        fail("the answers list took the reader from the grid", heard)
    expect(press("KP_Enter"), "where am I names the operands", "かける数 4", "かけられる数 3")
    # A grading in the drill with the record window open: the drill's counts, and nothing
    # from the record window as it follows the record behind the drill.
    attempts = attempts_table(record.pid)
    shown = attempts.queryTable().nRows
    activate(drill_wid)
    before = len(speech_lines())
    press("space")
    # Until the record window has taken the new attempt in, then a marker that must come
    # after anything it said meanwhile: the drill's own "where am I".
    end = time.time() + 20
    while attempts.queryTable().nRows == shown and time.time() < end:
        time.sleep(0.1)
    if attempts.queryTable().nRows == shown:
        fail("the record window did not follow the grading", [])
    settle()
    heard = speech_lines()[before:] + press("KP_Enter")
    expect(heard, "the drill's grading", "1問正解")
    expect(heard[-1:], "then the marker, the drill's button", "解答 push button")
    for line in heard:
        if any(w in line for w in ("採点の一覧", "layered pane", "table", "学習の記録", "進み具合")):
            fail("the record window spoke behind the drill", heard)
    record.kill()
    record.wait()  # gone, so that the next start is not handed to it as its second start
    fact_in_three_keys()
    drill.kill()
    print("orca: the record window walked keyboard-only; nothing heard from it behind the drill")
    return 0


sys.exit(main())
