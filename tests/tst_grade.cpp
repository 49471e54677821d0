// SPDX-License-Identifier: GPL-3.0-or-later
// Typed answers and grading.

#include "support/DrillFixture.h"

#include "grade/AnswerConversion.h"
#include "resources/ControlIds.h"
#include "resources/Texts.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace {

// Puts a known set on the sheet: row r is r + 10 plus 1, expected r + 11.
void KnownSet(DrillFixture& f) {
    // The generated numbers don't matter, since the loop overwrites all twenty rows. Index 0 is
    // left alone because rows count from 1.
    f.generate(ctl::kSelectAdd, 1);
    CDrillDlg& d = f.dlg();
    for (int r = 1; r <= 20; ++r) {
        d.m_nLeft[r] = std::int16_t(r + 10);
        d.m_nRight[r] = 1;
        d.m_nExpected[r] = std::int16_t(r + 11);
    }
    // Passing false copies the members out to the controls; without it the sheet would still show
    // the generated problems.
    d.UpdateData(false);
}

// Joins the marks of rows 1 to 20 into one string. An unmarked row becomes ".", so a missing mark
// can't shift the ones after it.
QString Marks(DrillFixture& f) {
    QString marks;
    for (int r = 1; r <= 20; ++r)
        marks += f.text(ctl::Mark(r)).isEmpty() ? QString(".") : f.text(ctl::Mark(r));
    return marks;
}

// Formats right/blank for this grading, then for the previous one. Wrong answers have no figure
// here: "4/14 0/0" leaves 20 - 4 - 14 = 2 wrong.
QString Counts(DrillFixture& f) {
    return f.text(ctl::kCorrectNow) + "/" + f.text(ctl::kBlankNow) + " " +
           f.text(ctl::kCorrectPrev) + "/" + f.text(ctl::kBlankPrev);
}

} // namespace

// Tests text conversion alone first, then through the sheet's fields and the grade button. Each
// test that needs the dialog builds its own fixture, so marks and counts don't carry over between
// tests or data rows.
class TestGrade : public QObject {
    Q_OBJECT
private slots:
    // The rows pin one rule: skip leading spaces and tabs, take at most one sign, read ASCII
    // digits up to the first other character, and clamp to -32768..32767. Text with no digits at
    // that point gives 0.
    void conversion_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "42" << 42;
        QTest::newRow("leading blanks") << "  42" << 42;
        QTest::newRow("leading tab") << "\t42" << 42;
        QTest::newRow("letters after") << "42abc" << 42;
        QTest::newRow("blank inside") << "1 2" << 1;
        QTest::newRow("line break") << "12\n" << 12;
        QTest::newRow("plus") << "+7" << 7;
        QTest::newRow("minus") << "-7" << -7;
        QTest::newRow("two signs") << "--7" << 0;
        QTest::newRow("sign only") << "-" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("letters") << "abc" << 0;
        QTest::newRow("full-width digits") << "１２" << 0;
        QTest::newRow("full-width after digit") << "1２" << 1;
        // Unlike a space or tab, a leading line break is not skipped, so reading stops before the
        // 1.
        QTest::newRow("other blank first") << "\n12" << 0;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("highest") << "32767" << 32767;
        QTest::newRow("lowest") << "-32768" << -32768;
        // 65541 is 65536 + 5, so keeping only the low 16 bits would give 5.
        QTest::newRow("beyond: saturates, not 5") << "65541" << 32767;
        QTest::newRow("beyond: saturates, not 0") << "65536" << 32767;
        // Wrapped to 16 signed bits this would be 40000 - 65536 = -25536.
        QTest::newRow("beyond: not negative") << "40000" << 32767;
        // Too large for 32 bits as well, so the limit has to hold while digits are still being
        // read.
        QTest::newRow("far beyond") << "99999999999" << 32767;
        QTest::newRow("far below") << "-99999999999" << -32768;
        QTest::newRow("leading zeros") << "0007" << 7;
    }

    void conversion() {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(int(ConvertAnswer(text)), value);
    }

    void everyChangeConverts() {
        DrillFixture f;
        KnownSet(f);
        QList<int> seen;
        QObject::connect(f.edit(ctl::Answer(3)), &QLineEdit::textEdited,
                         [&] { seen << f.dlg().m_nAnswer[3]; });
        f.type(ctl::Answer(3), "12");
        QCOMPARE(f.dlg().m_nAnswer[3], 12);
        f.key(ctl::Answer(3), Qt::Key_Backspace);
        QCOMPARE(f.dlg().m_nAnswer[3], 1);
        f.key(ctl::Answer(3), Qt::Key_Backspace);
        QCOMPARE(f.dlg().m_nAnswer[3], 0);
        f.type(ctl::Answer(3), "12");
        f.key(ctl::Answer(3), Qt::Key_Return);
        // Return puts a line break into the field, yet the value stays 12 because conversion stops
        // there.
        QCOMPARE(f.text(ctl::Answer(3)), QString("12\n"));
        QCOMPARE(f.dlg().m_nAnswer[3], 12);
        // With everything selected, the next key replaces "12" and its line break instead of
        // adding to them.
        f.edit(ctl::Answer(3))->selectAll();
        QTest::keyClicks(f.widget(ctl::Answer(3)), "7");
        QCOMPARE(f.dlg().m_nAnswer[3], 7);
        // The paste lands after the 7, giving 75, so changes that aren't typed digit by digit
        // convert too.
        QApplication::clipboard()->setText("5");
        f.key(ctl::Answer(3), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.dlg().m_nAnswer[3], 75);
        f.type(ctl::Answer(11), "9");
        QCOMPARE(f.dlg().m_nAnswer[11], 9);
        // Typing in rows 3 and 11 must leave the other eighteen values at 0.
        for (int r = 1; r <= 20; ++r)
            if (r != 3 && r != 11)
                QCOMPARE(f.dlg().m_nAnswer[r], 0);
        QVERIFY(f.takeMessages().isEmpty());
    }

    void grading_data() {
        QTest::addColumn<QStringList>("answers"); // rows 1.. as typed; the rest blank
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QString>("counts");
        QTest::newRow("all blank") << QStringList{} << QString(20, u'無') << "0/20 0/0";
        QStringList right;
        for (int r = 1; r <= 20; ++r)
            right << QString::number(r + 11);
        QTest::newRow("all right") << right << QString(20, u'正') << "20/0 0/0";
        // Rows 1 to 9 expect 12 to 20. Rows 1, 6, 7 and 8 convert to the expected number; -13 and
        // 99 are wrong. A typed "0", "ab" and full-width digits all convert to 0 and count as
        // blank, so 3 + 11 untouched rows make 14.
        QTest::newRow("mixed") << QStringList{"12",  "-13", "0",   "ab", "１６",
                                              "17x", " 18", "19 ", "99"}
                               << QString("正誤無無無正正正誤") + QString(11, u'無') << "4/14 0/0";
    }

    void grading() {
        QFETCH(QStringList, answers);
        QFETCH(QString, marks);
        QFETCH(QString, counts);
        DrillFixture f;
        KnownSet(f);
        for (int i = 0; i < answers.size(); ++i)
            f.type(ctl::Answer(i + 1), answers[i]);
        f.click(ctl::kGrade);
        QVERIFY(f.takeMessages().isEmpty());
        QCOMPARE(Marks(f), marks);
        QCOMPARE(Counts(f), counts);
        f.click(ctl::kGrade); // again: same marks, the first counts move to "前回"
        QCOMPARE(Marks(f), marks);
        // Takes the part before the space, such as "4/14", so the second grading must read "4/14
        // 4/14".
        const QString now = counts.section(' ', 0, 0);
        QCOMPARE(Counts(f), now + " " + now);
    }

    void beyondTheRangeIsWrongNotRight() {
        DrillFixture f;
        KnownSet(f);
        f.dlg().m_nExpected[1] = 5;               // what the low 16 bits of 65541 would be
        f.edit(ctl::Answer(1))->setText("65541"); // any change of the text converts it
        // The low 16 bits of 65536 are 0, which would be marked blank instead of wrong.
        f.edit(ctl::Answer(2))->setText("65536");
        f.click(ctl::kGrade);
        QCOMPARE(f.text(ctl::Mark(1)), QString("誤"));
        QCOMPARE(f.text(ctl::Mark(2)), QString("誤"));
    }

    void refusals_data() {
        QTest::addColumn<bool>("withSet");
        QTest::addColumn<bool>("settingsPending");
        QTest::addColumn<bool>("timerRunning");
        QTest::addColumn<QString>("message");
        // All three obstacles are present here, and each later row removes the foremost one, so
        // the rows fix the order in which they are checked.
        QTest::newRow("timer first") << false << true << true << LoadText(Text::TimerRunning);
        QTest::newRow("then settings") << false << true << false << LoadText(Text::SettingsPending);
        QTest::newRow("then the set") << false << false << false << LoadText(Text::NoProblems);
    }

    void refusals() {
        QFETCH(bool, withSet);
        QFETCH(bool, settingsPending);
        QFETCH(bool, timerRunning);
        QFETCH(QString, message);
        DrillFixture f;
        if (withSet)
            KnownSet(f);
        // This count and the mark below are planted values that a grading would replace; finding
        // them afterwards shows the refusal changed nothing.
        f.dlg().m_nCorrectNow = 7;
        f.dlg().m_strMark[2] = "正";
        if (settingsPending)
            f.dlg().m_strSettingsState.clear();
        if (timerRunning)
            f.dlg().m_strTimer = LoadText(Text::TimerRunningState);
        f.dlg().UpdateData(false);
        f.click(ctl::kGrade);
        // Comparing the whole list also proves that only one message appears, even when several
        // obstacles apply.
        QCOMPARE(f.takeMessages(), QStringList{message});
        QCOMPARE(f.text(ctl::kCorrectNow), QString("7"));
        QCOMPARE(f.text(ctl::Mark(2)), QString("正"));
        QVERIFY(f.text(ctl::Mark(1)).isEmpty());
    }

    void gradingAfterEndProceeds() {
        DrillFixture f;
        KnownSet(f);
        // Only a running timer blocks grading; the ended state lets it through, and the untouched
        // sheet counts 20 blanks.
        f.dlg().m_strTimer = LoadText(Text::TimerEndedState);
        f.dlg().UpdateData(false);
        f.click(ctl::kGrade);
        QVERIFY(f.takeMessages().isEmpty());
        QCOMPARE(f.text(ctl::kBlankNow), QString("20"));
    }
};

QTEST_MAIN(TestGrade)
#include "tst_grade.moc"
