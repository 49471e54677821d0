// SPDX-License-Identifier: GPL-3.0-or-later
// The drill in practice mode: the same window, "問題" posing the practice set of the learner's
// own record after the same checks, no lock, and its gradings recorded as practice.

#include "practice/RecordPractice.h"
#include "record/AttemptShape.h"
#include "record/RecordStore.h"
#include "resources/ControlIds.h"
#include "resources/Texts.h"
#include "support/DrillFixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Catch : AttemptSink {
    std::vector<Attempt> got;
    void Record(const Attempt& a) override { got.push_back(a); }
};

// A learner who missed 7 x 8 and 6 x 7 and knows 2 x 2 to 2 x 9.
std::vector<Attempt> History() {
    std::vector<Attempt> attempts;
    for (int day = 1; day <= 3; ++day) {
        Attempt a;
        a.uid = QStringLiteral("u%1").arg(day);
        a.gradedAt = QStringLiteral("2026-12-%1T17:00:00+09:00").arg(day + 10);
        a.learner = LoginName();
        a.operation = "x";
        a.lengths = "2-1 2-1 1-1 2-1";
        for (int r = 0; r < 20; ++r) {
            const int right = 2 + r % 8;
            a.rows[std::size_t(r)] = {
                2,    "x", std::int16_t(right), std::int16_t(2 * right), QString::number(2 * right),
                "正", 1200};
        }
        a.rows[0] = {7, "x", 8, 56, "54", "誤", 4000};
        a.rows[1] = {6, "x", 7, 42, "", "無", std::nullopt};
        a.correct = 18;
        a.wrong = 1;
        a.blank = 1;
        attempts.push_back(a);
    }
    return attempts;
}

QStringList Rows(DrillFixture& f) {
    QStringList rows;
    for (int r = 1; r <= 20; ++r)
        rows << f.text(ctl::LeftOperand(r)) + " " + f.text(ctl::Operator(r)) + " " +
                    f.text(ctl::RightOperand(r));
    return rows;
}

} // namespace

class TestPracticeDrill : public QObject {
    Q_OBJECT
private slots:
    // The history: 7 x 8 wrong and 6 x 7 blank (box 0), 2 x 2 to 2 x 9 fluent on three days
    // (box 3, due three days after). Ten due: new facts enter (5 x 2 to 5 x 9, the first of the
    // teaching order) in rows 2 to 9, as many as leave room for every due fact once and two
    // typing probes (no typing known yet), never in row 1.
    void posesTheLearnersPracticeSet() {
        QTemporaryDir dir;
        const QString path = dir.filePath("record.sqlite3");
        {
            RecordStore store(path);
            QVERIFY(store.Write(History(), nullptr));
        }
        RecordPractice source(path, LoginName());
        DrillFixture f(&source);
        QCOMPARE(f.window()->windowTitle(), LoadText(Text::PracticeCaption));
        f.generate(ctl::kSelectMul, 1798000000); // 2026-12-23, after the history
        const QStringList rows = Rows(f);
        const QString all = rows.join(", ");
        QVERIFY2(rows[1] == "5 x 2" && rows[2] == "5 x 3" && rows[3] == "5 x 4", qPrintable(all));
        QStringList once{"7 x 8", "6 x 7", "5 x 2", "5 x 3", "5 x 4",
                         "5 x 5", "5 x 6", "5 x 7", "5 x 8", "5 x 9"};
        for (int n = 2; n <= 9; ++n)
            once << QString("2 x %1").arg(n);
        for (const QString& row : once)
            QVERIFY2(rows.count(row) == 1, qPrintable(row + ": " + all));
        int probes = 0;
        for (int r = 0; r < 20; ++r)
            probes += rows[r].startsWith("1 x ") || rows[r].endsWith(" x 1");
        QCOMPARE(probes, 2);
        QVERIFY(!rows[0].startsWith("1 x ") && !rows[0].endsWith(" x 1"));
        for (int r = 1; r <= 20; ++r)
            QCOMPARE(f.dlg().m_nExpected[r],
                     std::int16_t(f.dlg().m_nLeft[r] * f.dlg().m_nRight[r]));
        // The first set says what it holds, on the caption and on the first answer (where the
        // focus went); a new fact's answer field says it is new until it is marked.
        const QString line = "新しい問題 8問、復習 10問、練習 2問";
        QCOMPARE(f.window()->windowTitle(), LoadText(Text::PracticeCaption) + "　" + line);
        const auto description = [&](int r) {
            return QAccessible::queryAccessibleInterface(f.widget(ctl::Answer(r)))
                ->text(QAccessible::Description);
        };
        QVERIFY2(description(1).endsWith("。" + line), qPrintable(description(1)));
        QCOMPARE(description(2), QString("5 かける 2、新しい問題"));
        QCOMPARE(description(4), QString("5 かける 4、新しい問題"));
        QVERIFY(!description(1).startsWith("新しい問題"));
        for (int r = 10; r <= 20; ++r)
            QVERIFY2(!description(r).contains("新しい問題"), qPrintable(description(r)));
        f.click(ctl::kGrade);
        QVERIFY(!description(2).contains("新しい問題"));
        // A mark says its problem, as the answer does.
        QCOMPARE(QAccessible::queryAccessibleInterface(f.widget(ctl::Mark(2)))
                     ->text(QAccessible::Description),
                 QString("5 かける 2、無"));
        // The next set: the caption and the first answer plain again.
        f.generate(ctl::kSelectMul, 1798000600);
        QCOMPARE(f.window()->windowTitle(), LoadText(Text::PracticeCaption));
        QVERIFY(!description(1).contains("新しい問題 "));
    }

    // After 採点, the caption and the spoken result say the facts known and today's change:
    // 2 x 9, fluent on two days before (box 2), answered right today is known (box 3) beside
    // 2 x 2 .. 2 x 8, known since the third; four days on, when they are due, a set left blank
    // loses them again.
    void progressAfterGrading() {
        QTemporaryDir dir;
        const QString path = dir.filePath("record.sqlite3");
        {
            std::vector<Attempt> attempts = History();
            for (AttemptRow& row : attempts.back().rows)
                if (row.left == 2 && row.right == 9)
                    row = {2, "x", 8, 16, "16", "正", 1200};
            RecordStore store(path);
            QVERIFY(store.Write(attempts, nullptr));
        }
        RecordPractice source(path, LoginName());
        DrillFixture f(&source);
        // The drill stamps a grading with the system's clock: the sets are posed at it too.
        const std::int64_t now = QDateTime::currentSecsSinceEpoch();
        f.generate(ctl::kSelectMul, now);
        QVERIFY(Rows(f).contains("2 x 9"));
        for (int r = 1; r <= 20; ++r)
            f.type(ctl::Answer(r), QString::number(f.dlg().m_nExpected[r]));
        f.click(ctl::kGrade);
        const QString gained = "覚えた 8（きょう +1）";
        QCOMPARE(f.window()->windowTitle(), LoadText(Text::PracticeCaption) + "　" + gained);
        QCOMPARE(f.dlg().LastAnnouncement(), QString("20問正解、0問誤り、0問無解答。") + gained);
        f.generate(ctl::kSelectMul, now + 4 * 86400);
        f.click(ctl::kGrade);
        QVERIFY2(f.window()->windowTitle().contains("（きょう -"),
                 qPrintable(f.window()->windowTitle()));
    }

    // The window starts on the operation practised last: 問題 poses its facts at once.
    void startsOnTheOperationPractisedLast() {
        QTemporaryDir dir;
        const QString path = dir.filePath("record.sqlite3");
        {
            Attempt a = History().front();
            a.practice = true;
            a.operation = "/";
            RecordStore store(path);
            QVERIFY(store.Write({History().back(), a}, nullptr));
        }
        RecordPractice source(path, LoginName());
        DrillFixture f(&source);
        QVERIFY(qobject_cast<QAbstractButton*>(f.widget(ctl::kSelectDiv))->isChecked());
        // The lengths play no part: their fields and buttons shown so, saying why.
        for (const int control :
             {ctl::kMulLeftLength, ctl::kApplySettings, ctl::kDefaultSettings}) {
            QVERIFY(!f.widget(control)->isEnabled());
            QCOMPARE(QAccessible::queryAccessibleInterface(f.widget(control))
                         ->text(QAccessible::Description),
                     LoadText(Text::PracticeNoLengths));
        }
        DrillFixture drill; // the drill's own window keeps them
        QVERIFY(drill.widget(ctl::kMulLeftLength)->isEnabled());
        f.clock.SetWall(1798000000);
        f.click(ctl::kProblem);
        QVERIFY(f.takeMessages().isEmpty());
        for (const QString& row : Rows(f))
            QVERIFY2(row.contains(" / "), qPrintable(row));
    }

    // No lock on a second practice set; the checks of "問題" otherwise as they are; a grading
    // is recorded as practice, and the next set follows it.
    void noLockAndRecordedAsPractice() {
        QTemporaryDir dir;
        RecordPractice source(dir.filePath("none.sqlite3"), LoginName());
        Catch sink;
        DrillFixture f(&source);
        f.dlg().SetAttemptSink(&sink);
        // No record yet: said once, at the start, captioned as the practice window.
        QCOMPARE(f.messages.requests.size(), std::size_t(1));
        QCOMPARE(f.messages.requests.front().caption, LoadText(Text::PracticeCaption));
        QCOMPARE(f.takeMessages(), QStringList{LoadText(Text::PracticeNoRecord)});
        f.click(ctl::kProblem);
        QCOMPARE(f.takeMessages(), QStringList{LoadText(Text::ChooseOperation)});
        f.generate(ctl::kSelectMul, 1798000000);
        QVERIFY(f.takeMessages().isEmpty());
        const QStringList first = Rows(f);
        QVERIFY2(first.contains("5 x 2"), qPrintable(first.join(", "))); // the teaching order
        for (int r = 1; r <= 20; ++r)
            f.type(ctl::Answer(r), QString::number(f.dlg().m_nExpected[r]));
        f.click(ctl::kGrade);
        QCOMPARE(sink.got.size(), std::size_t(1));
        QVERIFY(sink.got.front().practice);
        QCOMPARE(sink.got.front().lengths, QString(kPracticeLengths)); // not the settings'
        QVERIFY(!ShapeProblem(sink.got.front())); // a record and a server take it
        // Every right answer is marked right: practice poses no fact whose answer is 0.
        QCOMPARE(sink.got.front().correct, 20);
        f.clock.SetWall(1798000000 + 86400);
        f.click(ctl::kProblem); // no ENTRY code: practice sets are not locked
        QVERIFY(f.takeMessages().isEmpty());
        QVERIFY(Rows(f) != first);
    }
};

QTEST_MAIN(TestPracticeDrill)
#include "tst_practice_drill.moc"
