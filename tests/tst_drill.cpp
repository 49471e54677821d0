// SPDX-License-Identifier: GPL-3.0-or-later
// The drill window's own state: what it shows at start, the operation buttons, the ENTRY
// field and clearing the answer sheet.

#include "support/DrillFixture.h"

#include "resources/ControlIds.h"
#include "resources/Texts.h"

#include <QApplication>
#include <QRadioButton>
#include <QTest>

// Drives the drill window as a learner would and compares what its controls show with the dialog's
// members. Clicks and keys run handlers that change members directly, while UpdateData(false)
// copies members out to the controls, so a test often has to look at both sides. Each test that
// needs a window builds its own DrillFixture, so nothing carries over from one to the next. The
// text tests go through LoadText alone and need no window. A function ending in _data supplies the
// rows for the test of the same name.
class TestDrill : public QObject {
    Q_OBJECT
private slots:
    void initialState() {
        DrillFixture f;
        // Rows are numbered from 1 to 20, both in the control id functions and as index into the
        // dialog's arrays.
        for (int r = 1; r <= 20; ++r) {
            QCOMPARE(f.text(ctl::LeftOperand(r)), QString("0"));
            QCOMPARE(f.text(ctl::RightOperand(r)), QString("0"));
            QVERIFY(f.text(ctl::Operator(r)).isEmpty());
            QVERIFY(f.text(ctl::Answer(r)).isEmpty());
            QVERIFY(f.text(ctl::Mark(r)).isEmpty());
        }
        // The counters are integers, so at zero they show "0". The text fields in the next loop
        // start out blank instead.
        for (int id : {ctl::kCorrectNow, ctl::kCorrectPrev, ctl::kBlankNow, ctl::kBlankPrev,
                       ctl::kSecondsNow, ctl::kSecondsPrev})
            QCOMPARE(f.text(id), QString("0"));
        for (int id : {ctl::kStatus, ctl::kTimerState, ctl::kEntry})
            QVERIFY(f.text(id).isEmpty());
        // Left and right lengths in turn for +, -, x and /: 2-1, 2-1, 1-1, 2-1. The loop adds i to
        // the first id, so the eight length fields must keep consecutive ids in this order; i = 4
        // is the left length for x, "1".
        const QStringList lengths = {"2", "1", "2", "1", "1", "1", "2", "1"};
        for (int i = 0; i < 8; ++i)
            QCOMPARE(f.text(ctl::kAddLeftLength + i), lengths[i]);
        QCOMPARE(f.text(ctl::kSettingsState), QString("初期設定"));
        // The five operation ids must be consecutive too. With no button checked, m_nOperation is
        // 0, which is none of the codes 1 to 5.
        for (int id = ctl::kSelectAdd; id <= ctl::kSelectAll; ++id)
            QVERIFY(!static_cast<QRadioButton*>(f.widget(id))->isChecked());
        QCOMPARE(f.dlg().m_nOperation, 0);
        QCOMPARE(f.dlg().m_bGenerated, 0);
        QCOMPARE(QApplication::focusWidget(), f.widget(ctl::kClose));
        // These members hold the lengths in force, apart from the text in the length fields.
        // Joined in the order of the list above, they are checked by one comparison: 2-1, 2-1,
        // 1-1, 2-1 gives "21211121".
        QCOMPARE(f.dlg().m_strAddLeftLen + f.dlg().m_strAddRightLen + f.dlg().m_strSubLeftLen +
                     f.dlg().m_strSubRightLen + f.dlg().m_strMulLeftLen + f.dlg().m_strMulRightLen +
                     f.dlg().m_strDivLeftLen + f.dlg().m_strDivRightLen,
                 QString("21211121"));
        QVERIFY(f.takeMessages().isEmpty());
    }

    // The program's own texts, restated character for character: "－" (U+FF0D) in the two
    // messages, "ー" (U+30FC) in the timer state and "タイマーを終了させて下さい".
    void textsAreExact_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        const std::pair<Text, const char16_t*> texts[] = {
            {Text::AppTitle, u"Windows アプリケーション SUMIRO"},
            {Text::EnterInteger, u"整数値を入力してください。"},
            {Text::InternalError, u"アプリケーション内部エラー。"},
            {Text::ChooseOperation, u"処理を選択して下さい"},
            {Text::Restricted, u"この処理は制限されています"},
            {Text::RunSettings, u"設定を実行して下さい"},
            {Text::EndTimerFirst, u"タイマ\u30FCを終了させて下さい"},
            {Text::NotValidLength, u"有効桁数ではありません"},
            {Text::AddLeftLength, u"足し算の前の桁数が違います"},
            {Text::AddRightLength, u"足し算の後の桁数が違います"},
            {Text::SubLeftLength, u"引き算の前の桁数が違います"},
            {Text::SubRightLength, u"引き算の後の桁数が違います"},
            {Text::SubLengthPair, u"引き算の前と後の桁数が違います"},
            {Text::MulLeftLength, u"掛け算の前の桁数が違います"},
            {Text::MulRightLength, u"掛け算の後の桁数が違います"},
            {Text::DivLeftLength, u"割り算の前の桁数が違います"},
            {Text::DivRightLength, u"割り算の後の桁数が違います"},
            {Text::TimerRunning, u"タイマ\uFF0D実行中です"},
            {Text::SettingsPending, u"設定が未処理です"},
            {Text::NoProblems, u"問題がありません"},
            {Text::NotStarted, u"スタ\uFF0Dトしていません"},
            {Text::NotStored, u"記憶していません"},
            {Text::StateDefaults, u"初期設定"},
            {Text::StateApplied, u"設定変更済み"},
            {Text::TimerRunningState, u"スタ\u30FCト"},
            {Text::TimerEndedState, u"終了"},
            {Text::Stored, u"記憶済み"},
            {Text::MarkCorrect, u"正"},
            {Text::MarkWrong, u"誤"},
            {Text::MarkBlank, u"無"},
            {Text::OpAdd, u"+"},
            {Text::OpSub, u"-"},
            {Text::OpMul, u"x"},
            {Text::OpDiv, u"/"},
        };
        // The id travels as an int, so Text needs no metatype, and it also names the row: a
        // failure reports the number of the enumerator.
        for (const auto& [id, text] : texts)
            QTest::addRow("%d", int(id)) << int(id) << QString::fromUtf16(text);
    }

    void textsAreExact() {
        QFETCH(int, id);
        QFETCH(QString, text);
        QCOMPARE(LoadText(Text(id)), text);
    }

    // Walks the values from 0 up to Count, so an enumerator added without a text fails here even
    // if nobody adds a row to the table above. Count must stay last.
    void everyTextIsThere() {
        for (int t = 0; t < int(Text::Count); ++t)
            QVERIFY2(!LoadText(Text(t)).isEmpty(), qPrintable(QString::number(t)));
    }

    // The operation codes follow the order of the buttons, 1 for + to 5 for ALL.
    void operationButtons_data() {
        QTest::addColumn<int>("control");
        QTest::addColumn<int>("operation");
        QTest::newRow("+") << ctl::kSelectAdd << 1;
        QTest::newRow("-") << ctl::kSelectSub << 2;
        QTest::newRow("x") << ctl::kSelectMul << 3;
        QTest::newRow("/") << ctl::kSelectDiv << 4;
        QTest::newRow("ALL") << ctl::kSelectAll << 5;
    }

    void operationButtons() {
        QFETCH(int, control);
        QFETCH(int, operation);
        DrillFixture f;
        f.dlg().m_strStatus = "unsaved"; // a button must not exchange
        f.click(control);
        QCOMPARE(int(f.dlg().m_nOperation), operation);
        // "unsaved" was set in the member only. Had the click's handler called UpdateData(false),
        // the text would now be in the field.
        QVERIFY(f.text(ctl::kStatus).isEmpty());
        QVERIFY(f.takeMessages().isEmpty());
    }

    // Typing reaches both m_strUnlock and m_strEntry without an UpdateData call: the field's
    // change handler takes the text over at each keystroke.
    void entryFollowsEveryChange() {
        DrillFixture f;
        f.type(ctl::kEntry, "Ab1");
        QCOMPARE(f.dlg().m_strUnlock, QString("Ab1"));
        QCOMPARE(f.dlg().m_strEntry, QString("Ab1"));
        // One Backspace for each character of "Ab1"; the member must follow down to empty as well
        // as up.
        for (int i = 0; i < 3; ++i)
            f.key(ctl::kEntry, Qt::Key_Backspace);
        QVERIFY(f.dlg().m_strUnlock.isEmpty());
        f.key(ctl::kEntry, Qt::Key_Return); // a line break, not "終了"
        QVERIFY(f.window()->isVisible());
        QCOMPARE(f.dlg().m_strUnlock, QString("\n"));
    }

    void entryIsMasked() {
        DrillFixture f;
        f.type(ctl::kEntry, "secret");
        QCOMPARE(f.edit(ctl::kEntry)->echoMode(), QLineEdit::Password);
        // displayText() is what the field paints, the mask characters, while text() would still
        // return what was typed.
        QVERIFY(!f.edit(ctl::kEntry)->displayText().contains("secret"));
    }

    // Clearing wipes the answers, marks and timer state but keeps the problems, the results and
    // the status. Everything is first given a value other than its default, so that wiped and kept
    // can be told apart.
    void clearAnswerSheet() {
        DrillFixture f;
        CDrillDlg& d = f.dlg();
        for (int r = 1; r <= 20; ++r) {
            // The value differs by row, 11 in row 1 up to 30 in row 20, so operands that moved to
            // another row would be noticed.
            d.m_nLeft[r] = std::int16_t(r + 10);
            d.m_strAnswer[r] = "7";
            d.m_strMark[r] = LoadText(Text::MarkWrong);
            d.m_nAnswer[r] = 7;
            d.m_nExpected[r] = 9;
        }
        d.m_strTimer = LoadText(Text::TimerEndedState);
        d.m_nCorrectNow = 3;
        d.m_nSecondsNow = 42;
        d.m_strStatus = LoadText(Text::Stored);
        // Puts the values on screen first. Without this the answer and mark fields would be blank
        // before the clear, and the checks on them would prove nothing.
        d.UpdateData(false);
        // No UpdateData follows, so the blank fields below show that ClearAnswerSheet updates the
        // controls itself.
        d.ClearAnswerSheet();
        for (int r = 1; r <= 20; ++r) {
            QVERIFY(f.text(ctl::Answer(r)).isEmpty());
            QVERIFY(f.text(ctl::Mark(r)).isEmpty());
            // The parsed answer goes back to 0 together with its text, while the expected result
            // further down stays 9.
            QCOMPARE(d.m_nAnswer[r], 0);
            QCOMPARE(f.text(ctl::LeftOperand(r)), QString::number(r + 10));
            QCOMPARE(d.m_nExpected[r], 9);
        }
        QVERIFY(f.text(ctl::kTimerState).isEmpty());
        QCOMPARE(f.text(ctl::kCorrectNow), QString("3"));
        QCOMPARE(f.text(ctl::kSecondsNow), QString("42"));
        QCOMPARE(f.text(ctl::kStatus), LoadText(Text::Stored));
    }
};

// Supplies main() with a QApplication and runs the private slots in the order they are declared.
// The moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestDrill)
#include "tst_drill.moc"
