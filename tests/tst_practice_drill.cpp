// SPDX-License-Identifier: GPL-3.0-or-later
// The drill in practice mode: the same window, "問題" posing the practice set of the learner's
// own record after the same checks, no lock, and its gradings recorded as practice.

#include "practice/FactMemory.h"
#include "practice/RecordPractice.h"
#include "record/RecordStore.h"
#include "resources/ControlIds.h"
#include "resources/Texts.h"
#include "support/DrillFixture.h"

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
        QVERIFY(f.takeMessages().isEmpty()); // a record read: nothing to say
        const std::int64_t now = 1798000000; // 2026-12-23, after the history
        f.generate(ctl::kSelectMul, now);
        QVERIFY(f.takeMessages().isEmpty());
        const QStringList rows = Rows(f);
        // What the chooser makes of the same answers, at the same moment, with the same seed.
        std::vector<practice::Answer> answers;
        for (const Attempt& a : History())
            AppendFactAnswers(a, answers);
        const int threshold = practice::ThresholdMs(practice::InputTimeMs(answers));
        const auto set = practice::ChooseSet(practice::StatesOf(answers, threshold), "x", threshold,
                                             now * 1000, std::uint16_t(now & 0xFFFF));
        QStringList expected;
        for (const auto& fact : set)
            expected << QString("%1 x %2").arg(fact.left).arg(fact.right);
        QCOMPARE(rows, expected);
        QVERIFY(rows.contains("7 x 8") && rows.contains("6 x 7"));
        for (int r = 1; r <= 20; ++r)
            QCOMPARE(f.dlg().m_nExpected[r],
                     std::int16_t(f.dlg().m_nLeft[r] * f.dlg().m_nRight[r]));
    }

    // No lock on a second practice set; the checks of "問題" otherwise as they are; a grading
    // is recorded as practice, and the next set follows it.
    void noLockAndRecordedAsPractice() {
        QTemporaryDir dir;
        RecordPractice source(dir.filePath("none.sqlite3"), LoginName());
        Catch sink;
        DrillFixture f(&source);
        f.dlg().SetAttemptSink(&sink);
        // No record yet: said once, at the start.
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
        QCOMPARE(
            sink.got.front().correct, 20 - [&] {
                int zero = 0; // an answer of 0 is blank
                for (int r = 1; r <= 20; ++r)
                    zero += f.dlg().m_nExpected[r] == 0;
                return zero;
            }());
        f.clock.SetWall(1798000000 + 86400);
        f.click(ctl::kProblem); // no ENTRY code: practice sets are not locked
        QVERIFY(f.takeMessages().isEmpty());
        QVERIFY(Rows(f) != first);
    }
};

QTEST_MAIN(TestPracticeDrill)
#include "tst_practice_drill.moc"
