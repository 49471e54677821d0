// SPDX-License-Identifier: GPL-3.0-or-later
// A learner's threshold, the statuses with time passing, and the choice of a practice set, on
// small records made here.

#include "practice/Practice.h"

#include <QTest>
#include <algorithm>
#include <set>

using practice::Answer;
using practice::FactKey;
using practice::Status;

namespace {

constexpr std::int64_t kDay = 86400000;

FactKey X(int l, int r) {
    return {QStringLiteral("x"), l, r};
}

// n answers to the fact, one a day from day `from`, right or not, taking ms.
void Answered(std::vector<Answer>& answers, const FactKey& f, int n, bool right, int ms,
              int from = 0) {
    for (int i = 0; i < n; ++i)
        answers.push_back({f, (from + i) * kDay + 3600000, from + i, right, ms});
}

int Count(const std::array<FactKey, practice::kSetSize>& set, const FactKey& f) {
    return int(std::count(set.begin(), set.end(), f));
}

void CheckShape(const std::array<FactKey, practice::kSetSize>& set) {
    for (std::size_t i = 1; i < set.size(); ++i)
        QVERIFY2(!(set[i] == set[i - 1]), qPrintable(QString("twice in a row at %1").arg(i)));
}

} // namespace

class TestPractice : public QObject {
    Q_OBJECT
private slots:
    void threshold_data() {
        QTest::addColumn<int>("answers"); // right answers to x 1 facts
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("threshold");
        QTest::newRow("none: 1.0 s assumed") << 0 << 0 << 3000;
        QTest::newRow("four are too few") << 4 << 2500 << 3000;
        QTest::newRow("five at 2.5 s") << 5 << 2500 << 4500;
        QTest::newRow("quicker than 1 s adds nothing") << 8 << 600 << 3000;
        QTest::newRow("at most 10 s") << 20 << 12000 << 10000;
    }
    void threshold() {
        QFETCH(int, answers);
        QFETCH(int, ms);
        QFETCH(int, threshold);
        std::vector<Answer> a;
        Answered(a, X(7, 8), 6, true, 9000); // a fact that needs recall counts not
        for (int i = 0; i < answers; ++i)
            Answered(a, X(1, i % 10), 1, true, ms, i);
        QCOMPARE(practice::ThresholdMs(practice::InputTimeMs(a)), threshold);
    }

    // The newest 20 decide, by their median.
    void inputTimeIsTheMedianOfTheNewest() {
        std::vector<Answer> a;
        Answered(a, X(3, 0), 30, true, 9000); // old and slow
        for (int i = 0; i < 20; ++i)
            Answered(a, X(0, 4), 1, true, 1000 + 100 * i, 40 + i);
        QCOMPARE(practice::InputTimeMs(a), (1900 + 2000) / 2);
    }

    // Known after three quick right answers; known but fading (復習) once a stability has
    // passed; to practise after a wrong one; slower than the threshold, nearly known.
    void statusesWithTimePassing() {
        std::vector<Answer> a;
        Answered(a, X(7, 8), 3, true, 2000);
        Answered(a, X(6, 7), 3, true, 2000);
        a.push_back({X(6, 7), 3 * kDay, 3, false, 4000});
        Answered(a, X(9, 9), 3, true, 5000);
        const auto states = practice::StatesOf(a, 3000);
        const practice::FactState& s = states.at(X(7, 8));
        const std::int64_t now = 3 * kDay;
        QCOMPARE(practice::StatusOf(&s, 3000, now), Status::Known);
        QCOMPARE(practice::StatusOf(&s, 3000, practice::DueMs(s) - 60000), Status::Known);
        QCOMPARE(practice::StatusOf(&s, 3000, practice::DueMs(s) + 60000), Status::Review);
        QCOMPARE(practice::StatusOf(&states.at(X(6, 7)), 3000, now), Status::Practise);
        QCOMPARE(practice::StatusOf(&states.at(X(9, 9)), 3000, now), Status::Nearly);
        QCOMPARE(practice::StatusOf(&states.at(X(9, 9)), 6000, now), Status::Known);
        QCOMPARE(practice::StatusOf(nullptr, 3000, now), Status::NotYet);
    }

    // A learner with no record: the first new facts of the teaching order that need recall,
    // each twice and at least three problems apart; the rest facts that need none (5 x 1 among
    // them); the same set for the same seed.
    void freshLearner() {
        const auto set = practice::ChooseSet({}, "x", 3000, 0, 7);
        CheckShape(set);
        for (const FactKey& f : {X(5, 2), X(5, 3), X(5, 4), X(5, 5)}) {
            QCOMPARE(Count(set, f), 2);
            const auto first = std::find(set.begin(), set.end(), f);
            const auto second = std::find(first + 1, set.end(), f);
            QVERIFY(second - first >= 4);
        }
        for (const FactKey& f : set)
            QVERIFY(f.left == 5 || practice::NeedsNoRecall(f));
        QCOMPARE(Count(set, X(5, 1)), 1);
        QCOMPARE(practice::ChooseSet({}, "x", 3000, 0, 7), set);
        // All the operations mixed: facts of each.
        std::set<QString> ops;
        for (const FactKey& f : practice::ChooseSet({}, "ALL", 3000, 0, 7))
            ops.insert(f.op);
        QCOMPARE(ops.size(), std::size_t(4));
    }

    // Much due: 13 of it, the most overdue first, no new fact, and at least a third known.
    void dueFactsFirst() {
        std::vector<Answer> a;
        const std::vector<FactKey> order = practice::TeachingOrder("x");
        for (int i = 0; i < 15; ++i) // to practise: wrong at their last answer
            Answered(a, order[std::size_t(i)], 1, false, 4000, i);
        for (int i = 15; i < 35; ++i) // known
            Answered(a, order[std::size_t(i)], 3, true, 1500, 20);
        const auto states = practice::StatesOf(a, 3000);
        const std::int64_t now = 23 * kDay;
        const auto set = practice::ChooseSet(states, "x", 3000, now, 1);
        CheckShape(set);
        int due = 0, known = 0, fresh = 0;
        for (const FactKey& f : set) {
            const auto found = states.find(f);
            const Status s =
                practice::StatusOf(found == states.end() ? nullptr : &found->second, 3000, now);
            due += s == Status::Practise;
            known += s == Status::Known || s == Status::Review;
            fresh += s == Status::NotYet;
        }
        QCOMPARE(due, 13);
        QCOMPARE(known, 7);
        QCOMPARE(fresh, 0);
        for (int i = 0; i < 15; ++i) // the oldest answers (lowest recall) first
            QCOMPARE(Count(set, order[std::size_t(i)]), i < 13 ? 1 : 0);
    }

    // More due than a set takes, of each kind: to practise first, then nearly known, then
    // known but fading, as the statuses' practice ranks order them.
    void dueInTheOrderOfTheRanks() {
        std::vector<FactKey> recalled;
        for (const FactKey& f : practice::TeachingOrder("x"))
            if (!practice::NeedsNoRecall(f))
                recalled.push_back(f);
        std::vector<Answer> a;
        for (int i = 0; i < 6; ++i) {
            Answered(a, recalled[std::size_t(i)], 1, false, 4000, 50); // to practise
            Answered(a, recalled[std::size_t(6 + i)], 3, true, 5000);  // nearly, long ago
            Answered(a, recalled[std::size_t(12 + i)], 3, true, 1500); // known, long ago
        }
        const auto states = practice::StatesOf(a, 3000);
        const std::int64_t now = 60 * kDay;
        int practise = 0, nearly = 0;
        for (const FactKey& f : practice::ChooseSet(states, "x", 3000, now, 5)) {
            const auto found = states.find(f);
            const Status s =
                practice::StatusOf(found == states.end() ? nullptr : &found->second, 3000, now);
            practise += s == Status::Practise;
            nearly += s == Status::Nearly;
        }
        QCOMPARE(practise, 6);
        QCOMPARE(nearly, 6); // all before any fading fact, of which 1 is due and 5 wait
    }

    // Little due: new facts enter (4, 3 or 2 of them by how much is due); none at 8 due.
    void newFactsEnterWhileLittleIsDue_data() {
        QTest::addColumn<int>("due");
        QTest::addColumn<int>("entering");
        QTest::newRow("none due") << 0 << 4;
        QTest::newRow("5 due") << 5 << 3;
        QTest::newRow("7 due") << 7 << 2;
        QTest::newRow("8 due") << 8 << 0;
    }
    void newFactsEnterWhileLittleIsDue() {
        QFETCH(int, due);
        QFETCH(int, entering);
        std::vector<Answer> a;
        const std::vector<FactKey> order = practice::TeachingOrder("x");
        for (int i = 0; i < due; ++i)
            Answered(a, order[std::size_t(i)], 1, false, 4000, 10);
        for (int i = 30; i < 50; ++i)
            Answered(a, order[std::size_t(i)], 3, true, 1500, 10);
        const auto states = practice::StatesOf(a, 3000);
        const auto set = practice::ChooseSet(states, "x", 3000, 13 * kDay, 3);
        CheckShape(set);
        int twice = 0, place = 0;
        for (int i = due; i < 30; ++i) {
            if (practice::NeedsNoRecall(order[std::size_t(i)]))
                continue; // not new facts: they fill
            const int n = Count(set, order[std::size_t(i)]);
            QVERIFY(n == 0 || n == 2);
            twice += n == 2;
            if (n == 2) // in the teaching order
                QCOMPARE(place, twice - 1);
            ++place;
        }
        QCOMPARE(twice, entering);
    }
};

QTEST_MAIN(TestPractice)
#include "tst_practice.moc"
