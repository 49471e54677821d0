// SPDX-License-Identifier: GPL-3.0-or-later
// A learner's threshold, each fact's fluency box and what is due, and the choice of a practice
// set, on small records made here; then the chooser's invariants over many records, moments
// and seeds, checked against rules written here.

#include "practice/Practice.h"

#include "bench/RecordFixture.h"
#include "practice/FactMemory.h"
#include "practice/RecordPractice.h"
#include "record/RecordReader.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <set>

using practice::Answer;
using practice::ChosenSet;
using practice::FactKey;
using practice::FactStates;
using practice::Status;

namespace {

constexpr std::int64_t kDay = 86400000;

FactKey X(int l, int r) {
    return {QStringLiteral("x"), l, r};
}

// n answers to the fact, one a day from day `from`, right or not, taking ms.
void Answered(std::vector<Answer>& answers, const FactKey& f, int n, bool right,
              std::optional<int> ms, int from = 0) {
    for (int i = 0; i < n; ++i)
        answers.push_back({f, (from + i) * kDay + 3600000, from + i, right, ms});
}

int Count(const ChosenSet& set, const FactKey& f) {
    return int(std::count(set.facts.begin(), set.facts.end(), f));
}

practice::Moment Day(int day) {
    return {day * kDay + 17 * 3600000, day};
}

// The facts that need recall, in the teaching order.
std::vector<FactKey> Taught(const QString& op) {
    std::vector<FactKey> taught;
    for (const FactKey& f : practice::TeachingOrder(op))
        if (practice::IsTaught(f))
            taught.push_back(f);
    return taught;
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
            Answered(a, X(1, 1 + i % 9), 1, true, ms, i);
        QCOMPARE(practice::ThresholdMs(practice::InputTimeMs(a)), threshold);
    }

    // The newest 20 decide, by their median; a fact whose answer is 0 never measures typing.
    void inputTimeIsTheMedianOfTheNewest() {
        std::vector<Answer> a;
        Answered(a, X(3, 1), 30, true, 9000); // old and slow
        for (int i = 0; i < 20; ++i)
            Answered(a, X(1, 4), 1, true, 1000 + 100 * i, 40 + i);
        Answered(a, X(4, 0), 10, true, 100, 70); // right by no rule of the drill's, ignored
        QCOMPARE(practice::InputTimeMs(a), (1900 + 2000) / 2);
    }

    // A fact's box after each answer: fluent answers on separate days in a row; a slow 正, a 誤
    // or a 無 sends it back to 0; an answer with no time (row 1) counts as fluent.
    void boxAfterEachAnswer_data() {
        QTest::addColumn<QString>("answers"); // day:mark:ms, mark f(luent) s(low) w(rong) n(o time)
        QTest::addColumn<QString>("boxes");   // after each
        QTest::addColumn<QString>("slow");
        QTest::newRow("fluent on four days") << "0:f 1:f 2:f 3:f"
                                             << "1 2 3 4"
                                             << "0 0 0 0";
        QTest::newRow("twice a day rises once") << "0:f 0:f 1:f 1:f"
                                                << "1 1 2 2"
                                                << "0 0 0 0";
        QTest::newRow("slow sends back, marked slow") << "0:f 1:f 2:s"
                                                      << "1 2 0"
                                                      << "0 0 1";
        QTest::newRow("wrong sends back") << "0:f 1:f 2:w 3:f"
                                          << "1 2 0 1"
                                          << "0 0 0 0";
        QTest::newRow("wrong then fluent the same day") << "0:w 0:f 1:f"
                                                        << "0 0 1"
                                                        << "0 0 0";
        QTest::newRow("no time counts as fluent") << "0:n 1:n"
                                                  << "1 2"
                                                  << "0 0";
        QTest::newRow("at most 8") << "0:f 1:f 2:f 3:f 4:f 5:f 6:f 7:f 8:f 9:f"
                                   << "1 2 3 4 5 6 7 8 8 8"
                                   << "0 0 0 0 0 0 0 0 0 0";
    }
    void boxAfterEachAnswer() {
        QFETCH(QString, answers);
        QFETCH(QString, boxes);
        QFETCH(QString, slow);
        practice::FactStates states;
        QStringList gotBoxes, gotSlow;
        for (const QString& a : answers.split(' ')) {
            const int day = a.section(':', 0, 0).toInt();
            const QChar kind = a.section(':', 1, 1).at(0);
            const std::optional<int> ms = kind == 'n'   ? std::nullopt
                                          : kind == 's' ? std::optional(5000)
                                                        : std::optional(2000);
            const Answer answer{X(7, 8), day * kDay, day, kind != 'w', ms};
            practice::Apply(states, std::span(&answer, 1), 3000);
            gotBoxes << QString::number(states.at(X(7, 8)).box);
            gotSlow << QString::number(int(states.at(X(7, 8)).slow));
        }
        QCOMPARE(gotBoxes.join(' '), boxes);
        QCOMPARE(gotSlow.join(' '), slow);
    }

    // Box 0 is due at once; boxes 1..8 after 2, 2, 3, 3, 4, 6, 12, 16 of the learner's days.
    // The statuses follow: 要練習 box 0 after a mistake, もう少し box 0 after a slow answer or
    // boxes 1 and 2, 覚えた from box 3, 復習 once due.
    void dueAndStatus_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<bool>("slow");
        QTest::addColumn<int>("daysAfter");
        QTest::addColumn<bool>("due");
        QTest::addColumn<int>("status");
        const auto row = [](const char* name, int box, bool slow, int after, bool due,
                            Status status) {
            QTest::newRow(name) << box << slow << after << due << int(status);
        };
        row("box 0 after a mistake", 0, false, 0, true, Status::Practise);
        row("box 0 after a slow answer", 0, true, 0, true, Status::Nearly);
        row("box 1 the same day", 1, false, 0, false, Status::Nearly);
        row("box 1 a day later", 1, false, 1, false, Status::Nearly);
        row("box 1 two days later", 1, false, 2, true, Status::Nearly);
        row("box 2 a day later", 2, false, 1, false, Status::Nearly);
        row("box 3 two days later", 3, false, 2, false, Status::Known);
        row("box 3 three days later", 3, false, 3, true, Status::Review);
        row("box 4 two days later", 4, false, 2, false, Status::Known);
        row("box 5 three days later", 5, false, 3, false, Status::Known);
        row("box 5 four days later", 5, false, 4, true, Status::Review);
        row("box 6 six days later", 6, false, 6, true, Status::Review);
        row("box 8 fifteen days later", 8, false, 15, false, Status::Known);
        row("box 8 sixteen days later", 8, false, 16, true, Status::Review);
    }
    void dueAndStatus() {
        QFETCH(int, box);
        QFETCH(bool, slow);
        QFETCH(int, daysAfter);
        QFETCH(bool, due);
        QFETCH(int, status);
        practice::FactState s;
        s.reviews = 5;
        s.box = box;
        s.slow = slow;
        s.lastDay = 100;
        QCOMPARE(practice::IsDue(s, 100 + daysAfter), due);
        QCOMPARE(int(practice::StatusOf(&s, 100 + daysAfter)), status);
        QCOMPARE(practice::StatusOf(nullptr, 100), Status::NotYet);
    }

    // What practice poses: never a fact whose answer is 0; x 1 only as typing probes; for x
    // the 64 facts 2..9 x 2..9, for / their 64 quotients.
    void whatIsPractised() {
        for (const QString op : {"+", "-", "x", "/"}) {
            int taught = 0;
            for (const FactKey& f : practice::TeachingOrder(op)) {
                QVERIFY(!(practice::IsTaught(f) && practice::IsTypingProbe(f)));
                if (practice::IsTaught(f) || practice::IsTypingProbe(f)) {
                    QVERIFY2(practice::ExpectedOf(f) != 0, qPrintable(op));
                    QVERIFY(f.left != 0);
                }
                taught += practice::IsTaught(f);
            }
            QCOMPARE(taught, op == "x" || op == "/" ? 64 : 81);
        }
        QVERIFY(!practice::IsPractised(X(0, 7)) && !practice::IsPractised(X(7, 0)));
        QVERIFY(practice::IsTypingProbe(X(7, 1)) && !practice::IsTaught(X(7, 1)));
        QVERIFY(!practice::IsPractised({"-", 4, 4}) && !practice::IsPractised({"/", 0, 3}));
    }

    // A learner with no record: the first ten facts of the teaching order in rows 2 to 11;
    // two typing probes, never in row 1; four more facts met once; the new ones again to fill
    // the set; the same set for the same seed.
    void freshLearner() {
        const ChosenSet set = practice::ChooseSet({}, "x", Day(0), 7, 0);
        const std::vector<FactKey> taught = Taught("x");
        int newPosed = 0;
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(set.facts[std::size_t(1 + i)], taught[std::size_t(i)]);
            QVERIFY(set.fresh[std::size_t(1 + i)]);
            const int n = Count(set, taught[std::size_t(i)]);
            QVERIFY(n >= 1 && n <= 3);
            newPosed += n;
        }
        QCOMPARE(newPosed, 20 - 2 - 4);
        for (int i = 10; i < 14; ++i)
            QCOMPARE(Count(set, taught[std::size_t(i)]), 1);
        QCOMPARE(Count(set, taught[14]), 0);
        int probes = 0;
        for (std::size_t r = 0; r < set.facts.size(); ++r)
            if (practice::IsTypingProbe(set.facts[r])) {
                ++probes;
                QVERIFY(r != 0);
            }
        QCOMPARE(probes, 2);
        QVERIFY(!set.fresh[0]);
        QCOMPARE(set.makeup.fresh + set.makeup.review + set.makeup.other, 20);
        QCOMPARE(set.makeup.fresh, 10);
        QCOMPARE(set.makeup.review, 0);
        QCOMPARE(practice::ChooseSet({}, "x", Day(0), 7, 0).facts, set.facts);
        // Typing known (six answers): no probes.
        for (const FactKey& f : practice::ChooseSet({}, "x", Day(0), 7, 6).facts)
            QVERIFY(!practice::IsTypingProbe(f));
        // A schedule that poses a new fact twice: again nine rows later.
        practice::Schedule twice;
        twice.newPosings = 2;
        twice.manyNew = 4;
        const ChosenSet both = practice::ChooseSet({}, "x", Day(0), 7, 0, twice);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(both.facts[std::size_t(1 + i)], taught[std::size_t(i)]);
            QCOMPARE(both.facts[std::size_t(10 + i)], taught[std::size_t(i)]);
            QVERIFY(both.fresh[std::size_t(10 + i)]);
        }
        QCOMPARE(both.makeup.fresh, 8);
        // All the operations mixed: facts of each.
        std::set<QString> ops;
        for (const FactKey& f : practice::ChooseSet({}, "ALL", Day(0), 7, 0).facts)
            ops.insert(f.op);
        QCOMPARE(ops.size(), std::size_t(4));
    }

    // How many new facts enter at each number due: 10 below 11, 4 below 14, none from 14.
    void newFactsByWhatIsDue_data() {
        QTest::addColumn<int>("due");
        QTest::addColumn<int>("entering");
        for (const auto& [due, entering] :
             {std::pair(0, 10), {4, 10}, {10, 10}, {11, 4}, {13, 4}, {14, 0}, {18, 0}})
            QTest::addRow("%d due", due) << due << entering;
    }
    void newFactsByWhatIsDue() {
        QFETCH(int, due);
        QFETCH(int, entering);
        const std::vector<FactKey> taught = Taught("x");
        std::vector<Answer> a;
        for (int i = 0; i < due; ++i) // wrong yesterday: box 0
            Answered(a, taught[std::size_t(40 + i)], 1, false, 4000, 9);
        const ChosenSet set = practice::ChooseSet(practice::StatesOf(a, 3000), "x", Day(10), 3, 20);
        // The new ones: the first of the teaching order, once each, rows 2..
        for (int i = 0; i < entering; ++i)
            QCOMPARE(set.facts[std::size_t(1 + i)], taught[std::size_t(i)]);
        QCOMPARE(int(std::count(set.fresh.begin(), set.fresh.end(), true)), entering);
        QCOMPARE(set.makeup.fresh, entering);
        QCOMPARE(set.makeup.review, std::min(due, 20 - entering));
        // Beyond them, facts never posed come once each at most (as the set has room), never
        // as new ones.
        for (std::size_t i = std::size_t(entering); i < taught.size() && i < 40; ++i)
            QVERIFY(Count(set, taught[i]) <= 1);
    }

    // What is due comes in order: box 0 first, then by box, the oldest answer first, as many
    // as fit; then facts met and not due, the longest unseen first.
    void dueInOrderThenTheLongestUnseen() {
        const std::vector<FactKey> taught = Taught("x");
        std::vector<Answer> a;
        for (int i = 0; i < 8; ++i) // box 2, due (a day past): two fluent days, 2 days ago...
            Answered(a, taught[std::size_t(i)], 2, true, 2000, 20 + i % 2);
        for (int i = 8; i < 24; ++i) // box 0: wrong, oldest first in this order
            Answered(a, taught[std::size_t(i)], 1, false, 4000, 10 + i);
        const FactStates states = practice::StatesOf(a, 3000);
        const ChosenSet set = practice::ChooseSet(states, "x", Day(40), 5, 20);
        // 24 due, 20 rows: the 16 of box 0, then the four of box 2 answered longest ago.
        for (int i = 8; i < 24; ++i)
            QCOMPARE(Count(set, taught[std::size_t(i)]), 1);
        std::vector<FactKey> box2(taught.begin(), taught.begin() + 8);
        std::stable_sort(box2.begin(), box2.end(), [&](const FactKey& x, const FactKey& y) {
            return states.at(x).lastMs < states.at(y).lastMs;
        });
        for (std::size_t i = 0; i < 8; ++i)
            QCOMPARE(Count(set, box2[i]), i < 4 ? 1 : 0);

        // Little due: every fact met comes after it, the longest unseen first.
        std::vector<Answer> b;
        for (int i = 0; i < 30; ++i) // box 3, not due until day 60 + i / 10
            Answered(b, taught[std::size_t(i)], 3, true, 2000, 57 + i / 10 - 2);
        const FactStates known = practice::StatesOf(b, 3000);
        const ChosenSet later = practice::ChooseSet(known, "x", Day(59), 9, 20);
        QCOMPARE(later.makeup.review, 0);
        QCOMPARE(later.makeup.fresh, 10); // ten new facts
        // 10 rows left: the first 10 met (answered longest ago) once each, none of the rest.
        for (int i = 0; i < 30; ++i)
            QCOMPARE(Count(later, taught[std::size_t(i)]), i < 10 ? 1 : 0);
    }

    // Over records of every kind, many moments and seeds and every operation: never a left
    // operand of 0 in row 1 nor an answer of 0 anywhere (the drill could not grade them),
    // never the same fact twice in a row, no new fact in row 1 and new ones in rows 2..11, as
    // many new facts as what is due allows, and every due fact posed before any that is not.
    void invariantsOverManyRecords() {
        QRandomGenerator random(11);
        for (const QString op : {"+", "-", "x", "/", "ALL"}) {
            std::vector<FactKey> taught;
            for (const FactKey& f : practice::TeachingOrder(op))
                if (practice::IsTaught(f))
                    taught.push_back(f);
            std::vector<FactKey> any = practice::TeachingOrder(op);
            for (int record = 0; record < 40; ++record) {
                // A random history over the operation's facts, those practice never poses among
                // them (an older drill's rows).
                std::vector<Answer> a;
                const int answers = int(random.bounded(600));
                for (int i = 0; i < answers; ++i) {
                    const FactKey& f = any[random.bounded(quint32(any.size()))];
                    const int day = i / 20;
                    const std::optional<int> ms =
                        random.bounded(10) ? std::optional(int(800 + random.bounded(6000)))
                                           : std::nullopt;
                    a.push_back({f, day * kDay + i * 1000, day, random.bounded(5) != 0, ms});
                }
                const FactStates states = practice::StatesOf(a, 3000);
                for (int moment = 0; moment < 20; ++moment) {
                    const int today = answers / 20 + int(random.bounded(20));
                    const auto seed = std::uint16_t(random.bounded(65536));
                    const int typing = int(random.bounded(25));
                    const ChosenSet set = practice::ChooseSet(states, op, Day(today), seed, typing);
                    const QString where = QString("%1 record %2 day %3 seed %4")
                                              .arg(op)
                                              .arg(record)
                                              .arg(today)
                                              .arg(seed);
                    QVERIFY2(set.facts[0].left != 0 && !set.fresh[0], qPrintable(where));
                    int due = 0, unmet = 0;
                    for (const FactKey& f : taught) {
                        const auto s = states.find(f);
                        if (s == states.end() || s->second.reviews == 0)
                            ++unmet;
                        else
                            due += practice::IsDue(s->second, today);
                    }
                    // As many as leave room for every due fact and the typing probes.
                    const int probes = typing < 6 ? 2 : 0;
                    const int entering = std::min({unmet,
                                                   due < 11   ? 10
                                                   : due < 14 ? 4
                                                              : 0,
                                                   std::max(0, 20 - due - probes)});
                    int fresh = 0;
                    for (std::size_t r = 0; r < set.facts.size(); ++r) {
                        const FactKey& f = set.facts[r];
                        QVERIFY2(practice::ExpectedOf(f) != 0, qPrintable(where));
                        QVERIFY2(practice::IsTaught(f) || practice::IsTypingProbe(f),
                                 qPrintable(where));
                        if (r > 0)
                            QVERIFY2(!(f == set.facts[r - 1]), qPrintable(where));
                        if (set.fresh[r]) {
                            ++fresh;
                            QVERIFY2(r >= 1 && r <= 10, qPrintable(where));
                        }
                    }
                    QVERIFY2(fresh == entering, qPrintable(where));
                    // Every due fact is posed if any met fact that is not due is.
                    bool restPosed = false, dueLeft = false;
                    for (const FactKey& f : taught) {
                        const auto s = states.find(f);
                        if (s == states.end() || s->second.reviews == 0)
                            continue;
                        const bool posed = Count(set, f) > 0;
                        if (practice::IsDue(s->second, today))
                            dueLeft |= !posed;
                        else
                            restPosed |= posed;
                    }
                    QVERIFY2(!(restPosed && dueLeft), qPrintable(where));
                }
            }
        }
    }

    // Every second of a day (every seed the drill draws) on a beginner's, a month's and a
    // year's made-up record, read as practice mode reads it, for every operation: row 1 never
    // has a left operand of 0 and no row an answer of 0.
    void everySecondOfADayOnMadeUpRecords() {
        QTemporaryDir dir;
        const qint64 midnight = QDate::currentDate().startOfDay().toSecsSinceEpoch();
        for (const auto& [attempts, days] : {std::pair{3, 1}, {60, 30}, {700, 365}}) {
            const QString path = dir.filePath(QString("record-%1.sqlite3").arg(days));
            QVERIFY(MakeRecordFixture(path, attempts, days));
            const OpenedRecord opened = OpenRecordReadOnly(path);
            std::optional<practice::LearnerMemory> memory;
            {
                QSqlDatabase db = QSqlDatabase::database(opened.connection, false);
                memory = ReadLearnerMemory(db, "hana");
            }
            CloseRecord(opened.connection);
            QVERIFY(memory && !memory->facts.empty());
            for (const QString op : {"+", "-", "x", "/", "ALL"})
                for (qint64 second = 0; second < 86400; ++second) {
                    const PosedSet set = PracticeSetAt(*memory, op, midnight + second);
                    const auto bad = std::find_if(set.begin(), set.end(), [&](const PosedRow& r) {
                        return r.expected == 0 || (&r == &set[0] && r.left == 0);
                    });
                    if (bad != set.end())
                        QFAIL(qPrintable(QString("%1 days, %2 at second %3: row %4 is %5 %6 %7")
                                             .arg(days)
                                             .arg(op)
                                             .arg(second)
                                             .arg(bad - set.begin() + 1)
                                             .arg(bad->left)
                                             .arg(bad->op)
                                             .arg(bad->right)));
                }
        }
    }
};

QTEST_MAIN(TestPractice)
#include "tst_practice.moc"
