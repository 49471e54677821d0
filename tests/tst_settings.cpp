// SPDX-License-Identifier: GPL-3.0-or-later
// The operand-length settings.

#include "support/DrillFixture.h"

#include "resources/ControlIds.h"
#include "resources/Texts.h"

#include <QApplication>
#include <QTest>

namespace {

// The loop needs the eight length ids to be consecutive. The texts come back in the order of
// Applied and kDefaults, so the lists compare index by index.
QStringList Fields(DrillFixture& f) {
    QStringList texts;
    for (int id = ctl::kAddLeftLength; id <= ctl::kDivRightLength; ++id)
        texts << f.text(id);
    return texts;
}

// The lengths in force, which can differ from what Fields shows: a refused text stays in its field
// while the member keeps the last admitted length. Index i belongs to control kAddLeftLength + i.
QStringList Applied(CDrillDlg& d) {
    return {d.m_strAddLeftLen, d.m_strAddRightLen, d.m_strSubLeftLen, d.m_strSubRightLen,
            d.m_strMulLeftLen, d.m_strMulRightLen, d.m_strDivLeftLen, d.m_strDivRightLen};
}

// Selecting the old text first lets the first key overwrite it, so no message for an emptied field
// comes in between.
void Replace(DrillFixture& f, int id, const QString& keys) {
    f.edit(id)->setFocus(Qt::MouseFocusReason);
    f.edit(id)->selectAll();
    f.type(id, keys);
}

const QStringList kDefaults = {"2", "1", "2", "1", "1", "1", "2", "1"};

} // namespace

// Lengths reach the dialog in two ways. Typing applies an admitted length at once and empties the
// settings state; the apply button then checks all the fields and fills the state again. Until
// that happens the problem command is refused. takeMessages hands over what was shown since its
// last call, so a call with its result dropped clears the messages of the preparation.
class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void typingALength_data() {
        QTest::addColumn<int>("control");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("admitted");
        // The highest digit each field admits; the lowest is 1. Index 0 takes 1 to 3, index 5 only
        // 1, so 17 of the 48 rows are admitted.
        const int longest[] = {3, 2, 3, 2, 2, 1, 3, 1};
        for (int i = 0; i < 8; ++i) {
            const int id = ctl::kAddLeftLength + i;
            // 0 and 4 lie outside the range of all eight fields, so both ends are tested on each.
            for (int digit = 0; digit <= 4; ++digit)
                QTest::addRow("%d: %d", id, digit)
                    << id << QString::number(digit) << (digit >= 1 && digit <= longest[i]);
            QTest::addRow("%d: letter", id) << id << "a" << false;
        }
    }

    void typingALength() {
        QFETCH(int, control);
        QFETCH(QString, keys);
        QFETCH(bool, admitted);
        DrillFixture f;
        // Taken before typing, so that the comparison also shows the other seven lengths
        // unchanged.
        const QStringList before = Applied(f.dlg());
        Replace(f, control, keys); // one change: the digit replaces the selected one
        QCOMPARE(f.takeMessages(),
                 admitted ? QStringList{} : QStringList{LoadText(Text::NotValidLength)});
        QStringList expected = before;
        if (admitted)
            expected[control - ctl::kAddLeftLength] = keys;
        QCOMPARE(Applied(f.dlg()), expected);
        // The state is emptied by a refused edit as well as by an admitted one.
        QVERIFY(f.text(ctl::kSettingsState).isEmpty());
        QCOMPARE(f.text(control), keys); // the field keeps what was typed
    }

    // An empty field is no valid length: it brings the message, and division keeps its applied
    // "2".
    void deletingTheOnlyCharacter() {
        DrillFixture f;
        // The cursor goes to the end without selecting, so Backspace removes the "2" itself.
        f.edit(ctl::kDivLeftLength)->end(false);
        f.key(ctl::kDivLeftLength, Qt::Key_Backspace);
        QCOMPARE(f.takeMessages(), QStringList{LoadText(Text::NotValidLength)});
        QCOMPARE(f.dlg().m_strDivLeftLen, QString("2"));
        QVERIFY(f.text(ctl::kSettingsState).isEmpty());
        f.generate(ctl::kSelectDiv, 1); // unconfirmed settings stop the problem command
        QCOMPARE(f.takeMessages(), QStringList{LoadText(Text::RunSettings)});
        QCOMPARE(QApplication::focusWidget(), f.widget(ctl::Answer(1)));
    }

    // Return enters a line break in the field and must not close the window. The "2" alone is
    // admitted silently; "2\n" is then refused, first on typing and again by the apply button,
    // which checks the field's text anew.
    void lineBreakIsRefused() {
        DrillFixture f;
        Replace(f, ctl::kAddLeftLength, "");
        f.takeMessages();
        f.type(ctl::kAddLeftLength, "2");
        f.key(ctl::kAddLeftLength, Qt::Key_Return);
        QCOMPARE(f.text(ctl::kAddLeftLength), QString("2\n"));
        QVERIFY(f.window()->isVisible());
        QCOMPARE(f.takeMessages(), QStringList{LoadText(Text::NotValidLength)});
        f.click(ctl::kApplySettings);
        QCOMPARE(f.takeMessages(), QStringList{LoadText(Text::AddLeftLength)});
    }

    void applyChecksInOrder_data() {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("copied"); // how many applied lengths took the field's text
        const Text messages[] = {Text::AddLeftLength,  Text::AddRightLength, Text::SubLeftLength,
                                 Text::SubRightLength, Text::MulLeftLength,  Text::MulRightLength,
                                 Text::DivLeftLength,  Text::DivRightLength};
        // Values just outside the limits: "4" where 3 is the longest, "3" where 2 is, "2" where 1
        // is, and one "0" for the lower end.
        const char* bad[] = {"4", "3", "0", "3", "3", "2", "4", "2"};
        for (int i = 0; i < 8; ++i) {
            QStringList fields = {"3", "2", "3", "2", "2", "1", "3", "1"};
            fields[i] = bad[i];
            for (int j = i + 1; j < 8; ++j)
                fields[j] = "x"; // later fields are refused too, but not reached
            // The number of fields before the bad one is also the number copied: "field 1" copies
            // none, "field 8" copies seven.
            QTest::addRow("field %d", i + 1) << fields << LoadText(messages[i]) << i;
        }
        // 1 and 2 are valid alone, but the left operand would be shorter than the right. Both are
        // copied before the pair is compared, hence 4, and the pair is reported before the "x"
        // that follows.
        QTest::newRow("subtraction pair") << QStringList{"3", "2", "1", "2", "x", "x", "x", "x"}
                                          << LoadText(Text::SubLengthPair) << 4;
    }

    void applyChecksInOrder() {
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        QFETCH(int, copied);
        DrillFixture f;
        CDrillDlg& d = f.dlg();
        // Same order as the fields column, so that index i means the same length in both.
        QString* edits[] = {&d.m_strAddLeftEdit,  &d.m_strAddRightEdit, &d.m_strSubLeftEdit,
                            &d.m_strSubRightEdit, &d.m_strMulLeftEdit,  &d.m_strMulRightEdit,
                            &d.m_strDivLeftEdit,  &d.m_strDivRightEdit};
        for (int i = 0; i < 8; ++i)
            *edits[i] = fields[i];
        d.UpdateData(false); // the fields hold these texts; no length was typed
        f.click(ctl::kApplySettings);
        QCOMPARE(f.takeMessages(), QStringList{message});
        QCOMPARE(QApplication::focusWidget(), f.widget(ctl::Answer(1)));
        // Lengths are copied one at a time up to the refusal. For "field 3" two are taken, which
        // gives 3, 2 and then the defaults 2, 1, 1, 1, 2, 1.
        QStringList expected = kDefaults;
        for (int i = 0; i < copied; ++i)
            expected[i] = fields[i];
        QCOMPARE(Applied(f.dlg()), expected);
        QCOMPARE(f.text(ctl::kSettingsState), QString("初期設定")); // a refusal leaves it
    }

    // Typing checks a length by itself, so a left of 1 and a right of 2 are both applied without a
    // message. Only the apply button compares the pair, and its refusal leaves the settings
    // unconfirmed.
    void subtractionPairTypedThenConfirmed() {
        DrillFixture f;
        Replace(f, ctl::kSubLeftLength, "1");
        Replace(f, ctl::kSubRightLength, "2");
        QVERIFY(f.takeMessages().isEmpty());
        QCOMPARE(f.dlg().m_strSubLeftLen + f.dlg().m_strSubRightLen, QString("12"));
        f.click(ctl::kApplySettings);
        QCOMPARE(f.takeMessages(), QStringList{LoadText(Text::SubLengthPair)});
        QVERIFY(f.text(ctl::kSettingsState).isEmpty());
        f.generate(ctl::kSelectSub, 3);
        QCOMPARE(f.takeMessages(), QStringList{LoadText(Text::RunSettings)});
    }

    void applyUnchangedAndRestore() {
        DrillFixture f;
        f.click(ctl::kApplySettings);
        QVERIFY(f.takeMessages().isEmpty());
        QCOMPARE(f.text(ctl::kSettingsState), QString("設定変更済み"));
        Replace(f, ctl::kAddLeftLength, "3");
        // 7 is refused, so this field and its applied length now differ, and the restore has to
        // put both right.
        Replace(f, ctl::kMulLeftLength, "7");
        f.takeMessages();
        f.click(ctl::kDefaultSettings);
        QVERIFY(f.takeMessages().isEmpty());
        QCOMPARE(Fields(f), kDefaults);
        QCOMPARE(Applied(f.dlg()), kDefaults);
        QCOMPARE(f.text(ctl::kSettingsState), QString("初期設定")); // no change handler ran
        QCOMPARE(QApplication::focusWidget(), f.widget(ctl::Answer(1)));
    }

    void buttonsRefusedWhileTheTimerRuns() {
        DrillFixture f;
        // The buttons go by the timer's state text, so setting it is enough here; no set and no
        // real start are needed.
        f.dlg().m_strTimer = LoadText(Text::TimerRunningState);
        f.dlg().UpdateData(false);
        Replace(f, ctl::kAddLeftLength, "3"); // typing still applies and empties the state
        QVERIFY(f.takeMessages().isEmpty());
        QCOMPARE(f.dlg().m_strAddLeftLen, QString("3"));
        for (int button : {ctl::kApplySettings, ctl::kDefaultSettings}) {
            f.click(button);
            QCOMPARE(f.takeMessages(), QStringList{LoadText(Text::TimerRunning)});
            QVERIFY(f.text(ctl::kSettingsState).isEmpty());
            // Still "3": a restore that got through would have put "2" back.
            QCOMPARE(f.text(ctl::kAddLeftLength), QString("3"));
        }
    }

    void setsFollowTheAppliedLengths() {
        DrillFixture f;
        f.applyLengths({"3", "2", "3", "2", "2", "1", "3", "1"});
        QVERIFY(f.takeMessages().isEmpty());
        QCOMPARE(f.text(ctl::kSettingsState), QString("設定変更済み"));
        f.generate(ctl::kSelectAll, 777);
        QVERIFY(f.takeMessages().isEmpty());
        for (int r = 1; r <= 20; ++r) {
            const int L = f.text(ctl::LeftOperand(r)).toInt();
            const int R = f.text(ctl::RightOperand(r)).toInt();
            const QString op = f.text(ctl::Operator(r));
            // Two digits mean 10 to 99 and three mean 100 to 999. A right operand of one digit
            // starts at 2, so 0 and 1 do not occur. An empty field reads as 0 and fails too.
            const bool leftOk = op == "x" ? (L >= 10 && L <= 99) : (L >= 100 && L <= 999);
            const bool rightOk =
                (op == "+" || op == "-") ? (R >= 10 && R <= 99) : (R >= 2 && R <= 9);
            QVERIFY2(leftOk && rightOk, qPrintable(QString::number(L) + op + QString::number(R)));
        }
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
