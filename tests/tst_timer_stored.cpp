// SPDX-License-Identifier: GPL-3.0-or-later
// The drill timer, storing and re-posing a set, and clearing the counts.

#include "support/DrillFixture.h"

#include "resources/ControlIds.h"
#include "resources/Texts.h"

#include <QApplication>
#include <QTest>
#include <tuple>

namespace {

// One text per row, such as "12+3", so that two sets can be compared as a whole, operators
// included.
QStringList Sheet(DrillFixture& f) {
    QStringList rows;
    for (int r = 1; r <= 20; ++r)
        rows << f.text(ctl::LeftOperand(r)) + f.text(ctl::Operator(r)) +
                    f.text(ctl::RightOperand(r));
    return rows;
}

// Types every row's correct answer.
void AnswerAll(DrillFixture& f) {
    // Rows count from 1, in the control ids as in m_nExpected. The answers come from the dialog
    // itself, so this works for whichever set is on the sheet.
    for (int r = 1; r <= 20; ++r)
        f.type(ctl::Answer(r), QString::number(f.dlg().m_nExpected[r]));
}

} // namespace

// The tests drive the timer through the fixture's clock, whose wall time and elapsed time can be
// moved separately. The usual path is a set, start, some passing time, end; start is refused
// without a set, so generate comes first. Later tests add store, re-pose and grading, and check
// which of the sheet, the marks, the counts, the seconds and the state text each command touches.
class TestTimerStored : public QObject {
    Q_OBJECT
private slots:
    void elapsedSeconds_data() {
        QTest::addColumn<int>("startHour");
        QTest::addColumn<int>("startMinute");
        QTest::addColumn<int>("startSecond");
        QTest::addColumn<int>("seconds"); // how long the attempt takes
        QTest::addColumn<int>("shown");
        QTest::newRow("within a minute") << 10 << 15 << 20 << 40 << 40;
        QTest::newRow("within the hour") << 10 << 15 << 20 << 105 << 105;
        // 10:59:50 to 11:00:10: the end minute is smaller than the start minute, so subtracting
        // the two would go negative.
        QTest::newRow("across the top of an hour") << 10 << 59 << 50 << 20 << 20;
        // 10:20:00 to 11:25:00: minutes and seconds alone would give 300, so the full hour has to
        // be counted from elsewhere.
        QTest::newRow("over an hour") << 10 << 20 << 0 << 3900 << 3900;
        QTest::newRow("across midnight") << 23 << 59 << 30 << 45 << 45;
        // 32767 is the largest 16-bit signed value; a longer attempt stops there and does not wrap
        // to a negative number.
        QTest::newRow("capped") << 8 << 0 << 0 << 40000 << 32767;
        QTest::newRow("at once") << 8 << 0 << 0 << 0 << 0;
    }

    void elapsedSeconds() {
        QFETCH(int, startHour);
        QFETCH(int, startMinute);
        QFETCH(int, startSecond);
        QFETCH(int, seconds);
        QFETCH(int, shown);
        DrillFixture f;
        f.generate(ctl::kSelectAdd, 9);
        // Set before the start is clicked, because the start minute and second are taken from the
        // wall clock at that moment.
        f.clock.SetWallLocal(startHour, startMinute, startSecond);
        f.click(ctl::kTimerStart);
        QCOMPARE(f.text(ctl::kTimerState), QString("スタート"));
        QCOMPARE(f.text(ctl::kSecondsNow), QString("0"));
        QCOMPARE(QApplication::focusWidget(), f.widget(ctl::Answer(1)));
        f.clock.Advance(seconds);
        f.click(ctl::kTimerEnd);
        QVERIFY(f.takeMessages().isEmpty());
        QCOMPARE(f.text(ctl::kTimerState), QString("終了"));
        QCOMPARE(f.text(ctl::kSecondsNow), QString::number(shown));
        // QCOMPARE wants both sides of one type, hence the casts to int.
        QCOMPARE(int(f.dlg().m_nStartMinute), startMinute);
        QCOMPARE(int(f.dlg().m_nStartSecond), startSecond);
        // Only minute and second are kept, so the hour falls away. Across midnight: 86370 + 45 =
        // 86415, and the remainder by 3600 is 15, so the end reads minute 0, second 15.
        const int end = (startHour * 3600 + startMinute * 60 + startSecond + seconds) % 3600;
        QCOMPARE(int(f.dlg().m_nEndMinute), end / 60);
        QCOMPARE(int(f.dlg().m_nEndSecond), end % 60);
    }

    // Whole seconds elapsed, never rounded up: 40.999 s is 40, 0.6 s is 0.
    void secondsAreTruncated() {
        for (const auto& [seconds, ms, shown] : {std::tuple{40, 999, 40}, std::tuple{0, 600, 0}}) {
            // A fresh fixture per case, so that no seconds are left over from the one before.
            DrillFixture f;
            f.generate(ctl::kSelectAdd, 9);
            f.click(ctl::kTimerStart);
            f.clock.Advance(seconds);
            f.clock.AdvanceMs(ms);
            f.click(ctl::kTimerEnd);
            QCOMPARE(f.text(ctl::kSecondsNow), QString::number(shown));
        }
    }

    // The seconds come from the time that passed, not from the difference of two wall clock
    // readings, which would be negative here: 9:00:00 against 10:30:00.
    void wallClockSetBackDoesNotDistort() {
        DrillFixture f;
        f.generate(ctl::kSelectAdd, 9);
        f.clock.SetWallLocal(10, 30, 0);
        f.click(ctl::kTimerStart);
        f.clock.Advance(30);
        f.clock.SetWallLocal(9, 0, 0); // the wall clock is put back an hour and a half
        f.click(ctl::kTimerEnd);
        QCOMPARE(f.text(ctl::kSecondsNow), QString("30"));
    }

    // The end button needs a running timer. It is refused without a set, with a set that was not
    // started, and after an end that has already stopped the timer.
    void endWithoutStart() {
        DrillFixture f;
        f.click(ctl::kTimerEnd); // no set
        QCOMPARE(f.takeMessages(), QStringList{LoadText(Text::NotStarted)});
        f.generate(ctl::kSelectAdd, 9);
        f.click(ctl::kTimerEnd); // set, never started
        f.click(ctl::kTimerStart);
        f.clock.Advance(12);
        f.click(ctl::kTimerEnd);
        f.clock.Advance(50);
        f.click(ctl::kTimerEnd); // twice
        // Two messages for three clicks: the end that follows the start is accepted silently.
        QCOMPARE(f.takeMessages(),
                 (QStringList{LoadText(Text::NotStarted), LoadText(Text::NotStarted)}));
        // The 50 seconds after the first end are not added, because a refused end leaves the
        // result alone.
        QCOMPARE(f.text(ctl::kSecondsNow), QString("12"));
        QCOMPARE(f.text(ctl::kTimerState), QString("終了"));
    }

    // Each accepted start moves the current seconds to the previous ones and sets the current to
    // 0. With 25 and then 7 seconds the display reads 7 and 25.
    void startMovesTheSeconds() {
        DrillFixture f;
        f.generate(ctl::kSelectAdd, 9);
        f.click(ctl::kTimerStart);
        f.clock.Advance(25);
        f.click(ctl::kTimerEnd);
        f.click(ctl::kTimerStart);
        QCOMPARE(f.text(ctl::kSecondsPrev), QString("25"));
        QCOMPARE(f.text(ctl::kSecondsNow), QString("0"));
        f.clock.Advance(7);
        f.click(ctl::kTimerEnd);
        QCOMPARE(f.text(ctl::kSecondsNow) + " " + f.text(ctl::kSecondsPrev), QString("7 25"));
        f.click(ctl::kTimerClear); // after END: both 0, the state stays
        QVERIFY(f.takeMessages().isEmpty());
        QCOMPARE(f.text(ctl::kSecondsNow) + " " + f.text(ctl::kSecondsPrev), QString("0 0"));
        QCOMPARE(f.text(ctl::kTimerState), QString("終了"));
    }

    // Two refusals and their order: a missing set is reported before unconfirmed settings, so both
    // conditions are needed at once to tell which check runs first.
    void startRefusals() {
        DrillFixture f;
        // An empty state text is what marks the settings as unconfirmed.
        f.dlg().m_strSettingsState.clear();
        f.dlg().UpdateData(false);
        f.click(ctl::kTimerStart); // no set comes first, even with the settings pending
        QCOMPARE(f.takeMessages(), QStringList{LoadText(Text::NoProblems)});
        // Restoring the defaults fills the state again; without it the problem command would
        // refuse the set needed next.
        f.click(ctl::kDefaultSettings);
        f.generate(ctl::kSelectAdd, 9);
        f.type(ctl::kAddLeftLength, "");
        f.key(ctl::kAddLeftLength, Qt::Key_Backspace);
        // The admitted "3" empties the state again, now with a set on the sheet, so the start gets
        // past its first check and stops at the second.
        f.type(ctl::kAddLeftLength, "3");
        f.takeMessages();
        f.click(ctl::kTimerStart);
        QCOMPARE(f.takeMessages(), QStringList{LoadText(Text::SettingsPending)});
        QVERIFY(f.text(ctl::kTimerState).isEmpty());
    }

    void commandsRefusedWhileTheTimerRuns_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("message");
        const QString running = LoadText(Text::TimerRunning);
        QTest::newRow("ｽﾀｰﾄ") << ctl::kTimerStart << running;
        QTest::newRow("timer ｸﾘｱ-") << ctl::kTimerClear << running;
        QTest::newRow("解答") << ctl::kGrade << running;
        QTest::newRow("記憶") << ctl::kStore << running;
        QTest::newRow("再問題") << ctl::kRepose << running;
        QTest::newRow("counts ｸﾘｱ-") << ctl::kCountsClear << running;
        QTest::newRow("設定の変更") << ctl::kApplySettings << running;
        QTest::newRow("初期設定") << ctl::kDefaultSettings << running;
        // The problem command has a message of its own; the other eight share one.
        QTest::newRow("問題") << ctl::kProblem << LoadText(Text::EndTimerFirst);
    }

    void commandsRefusedWhileTheTimerRuns() {
        QFETCH(int, button);
        QFETCH(QString, message);
        DrillFixture f;
        f.dlg().SetUnlockCode(UnlockCode::FromHash("$6$rounds=1000$salt$" + std::string(86, 'a')));
        f.generate(ctl::kSelectAdd, 9);
        // Store and grade run before the start, since a running timer refuses both. They give
        // re-pose a stored set and the counts a result, so the refusals below cannot come from
        // missing data.
        f.click(ctl::kStore);
        f.click(ctl::kGrade);
        f.dlg().m_bGenerated = 0; // so the problem command reaches its timer check
        f.click(ctl::kTimerStart);
        f.clock.Advance(3);
        f.takeMessages();
        // Snapshots for the comparison after the click: a refused command must leave the sheet,
        // the counts and the timer state as they were.
        const QStringList sheet = Sheet(f);
        const QString counts = f.text(ctl::kBlankNow);
        f.click(button);
        QCOMPARE(f.takeMessages(), QStringList{message});
        QCOMPARE(Sheet(f), sheet);
        QCOMPARE(f.text(ctl::kBlankNow), counts);
        QCOMPARE(f.text(ctl::kTimerState), QString("スタート"));
        // Typing answers, choosing an operation and editing lengths still work.
        f.type(ctl::Answer(2), "4");
        QCOMPARE(f.dlg().m_nAnswer[2], 4);
        f.click(ctl::kSelectDiv);
        QCOMPARE(f.dlg().m_nOperation, 4);
    }

    // Without a stored set re-pose is refused, and without a set on the sheet so is store. The
    // refused store leaves the status empty, so it does not claim that something was stored.
    void reposeBeforeStore() {
        DrillFixture f;
        f.click(ctl::kRepose);
        QCOMPARE(f.takeMessages(), QStringList{LoadText(Text::NotStored)});
        f.click(ctl::kStore);
        QCOMPARE(f.takeMessages(), QStringList{LoadText(Text::NoProblems)});
        QVERIFY(f.text(ctl::kStatus).isEmpty());
    }

    void storeNewSetGradeRepose() {
        DrillFixture f;
        f.dlg().SetUnlockCode(UnlockCode{});
        f.generate(ctl::kSelectAll, 4242);
        const QStringList stored = Sheet(f);
        // A copy, because the second set overwrites the dialog's expected answers.
        PerRow<std::int16_t> expected = f.dlg().m_nExpected;
        f.click(ctl::kStore);
        QCOMPARE(f.text(ctl::kStatus), QString("記憶済み"));
        f.dlg().m_bGenerated = 0; // no code configured here: let the second set through
        f.generate(ctl::kSelectMul, 99);
        // If both sets were alike, finding the stored one again later would prove nothing.
        QVERIFY(Sheet(f) != stored);
        f.type(ctl::Answer(1), "3");
        // A timed attempt leaves 10 seconds and an end state behind, so the checks below can tell
        // what re-pose keeps from what it clears.
        f.click(ctl::kTimerStart);
        f.clock.Advance(10);
        f.click(ctl::kTimerEnd);
        f.click(ctl::kGrade);
        const QString counts = f.text(ctl::kCorrectNow) + "/" + f.text(ctl::kBlankNow);
        f.click(ctl::kRepose);
        QVERIFY(f.takeMessages().isEmpty());
        QCOMPARE(Sheet(f), stored);
        // Re-pose empties answers and marks in the fields and the numbers behind them, and brings
        // back the expected results of the stored set.
        for (int r = 1; r <= 20; ++r) {
            QVERIFY(f.text(ctl::Answer(r)).isEmpty());
            QVERIFY(f.text(ctl::Mark(r)).isEmpty());
            QCOMPARE(f.dlg().m_nAnswer[r], 0);
            QCOMPARE(f.dlg().m_nExpected[r], expected[r]);
        }
        // The timer state goes, while the counts and the seconds of the last attempt stay.
        QVERIFY(f.text(ctl::kTimerState).isEmpty());
        QCOMPARE(f.text(ctl::kCorrectNow) + "/" + f.text(ctl::kBlankNow), counts);
        QCOMPARE(f.text(ctl::kSecondsNow), QString("10"));
        QCOMPARE(QApplication::focusWidget(), f.widget(ctl::Answer(1)));
        // Graded against the stored answers.
        AnswerAll(f);
        f.click(ctl::kGrade);
        // All 20 are correct only if grading uses the expected results that came back, and not
        // those of the multiplication set.
        QCOMPARE(f.text(ctl::kCorrectNow), QString("20"));
        // Again: the answers typed since are emptied again.
        f.click(ctl::kRepose);
        QVERIFY(f.text(ctl::Answer(5)).isEmpty());
        QCOMPARE(Sheet(f), stored);
    }

    void storeNeedsOnlyASetAndAStoppedTimer() {
        DrillFixture f;
        f.generate(ctl::kSelectSub, 31);
        f.type(ctl::kSubLeftLength, "3"); // settings now pending
        // The ended state is not empty, yet it does not block storing; only the running state
        // does.
        f.dlg().m_strTimer = LoadText(Text::TimerEndedState);
        f.dlg().UpdateData(false);
        f.takeMessages();
        f.click(ctl::kStore);
        QVERIFY(f.takeMessages().isEmpty());
        QCOMPARE(f.text(ctl::kStatus), QString("記憶済み"));
        // One stored operator for each of the 20 rows.
        QCOMPARE(f.dlg().m_arrStoredOperators.size(), 20);
    }

    // Re-pose puts the stored set on the sheet, so storing again saves the same rows. The addition
    // set then replaces the sheet, and the last re-pose must still bring back the first.
    void storeAfterReposeKeepsTheSet() {
        DrillFixture f;
        f.generate(ctl::kSelectDiv, 8);
        const QStringList first = Sheet(f);
        f.click(ctl::kStore);
        f.click(ctl::kRepose);
        f.click(ctl::kStore);
        f.dlg().m_bGenerated = 0;
        f.generate(ctl::kSelectAdd, 600);
        f.click(ctl::kRepose);
        QCOMPARE(Sheet(f), first);
    }

    void countsClear() {
        DrillFixture f;
        f.generate(ctl::kSelectAdd, 3);
        f.type(ctl::Answer(1), QString::number(f.dlg().m_nExpected[1]));
        f.click(ctl::kGrade);
        // The second grading moves the first count to the previous field, so both hold 1 and the
        // joined text is "11". Clearing then has something to remove in both.
        f.click(ctl::kGrade);
        QCOMPARE(f.text(ctl::kCorrectNow) + f.text(ctl::kCorrectPrev), QString("11"));
        f.click(ctl::kCountsClear);
        QVERIFY(f.takeMessages().isEmpty());
        for (int id : {ctl::kCorrectNow, ctl::kCorrectPrev, ctl::kBlankNow, ctl::kBlankPrev})
            QCOMPARE(f.text(id), QString("0"));
        QCOMPARE(f.text(ctl::Mark(1)), QString("正")); // the marks stay
    }

    // A new set empties the timer state but keeps the seconds: the 8 of the finished attempt are
    // still there to become the previous value at the next start.
    void newSetAfterEndEmptiesTheTimerState() {
        DrillFixture f;
        f.dlg().SetUnlockCode(UnlockCode{});
        f.generate(ctl::kSelectAdd, 3);
        f.click(ctl::kTimerStart);
        f.clock.Advance(8);
        f.click(ctl::kTimerEnd);
        f.dlg().m_bGenerated = 0;
        f.generate(ctl::kSelectAdd, 4);
        QVERIFY(f.text(ctl::kTimerState).isEmpty());
        f.click(ctl::kTimerStart);
        QCOMPARE(f.text(ctl::kSecondsPrev), QString("8"));
    }
};

QTEST_MAIN(TestTimerStored)
#include "tst_timer_stored.moc"
