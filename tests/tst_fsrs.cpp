// SPDX-License-Identifier: GPL-3.0-or-later
// The memory model against the reference implementation (ts-fsrs, run by node from the build
// folder, where the test command installs it): a few hundred random review histories.

#include "practice/Fsrs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <cmath>

namespace {

// The tolerance is relative above 1 and absolute below it: against a reference of 400 a gap of
// 4e-4 passes, against 0.5 only 1e-6. A NaN on our side makes the comparison false, so it fails
// instead of slipping through.
bool Near(double ours, double theirs) {
    // ts-fsrs rounds each state to 8 decimals, and carries that rounding on.
    return std::abs(ours - theirs) <= 1e-6 * std::max(1.0, std::abs(theirs));
}

} // namespace

// One test sends random histories as JSON to a node script and replays them through First and
// Next, comparing the state after each review. The other needs no process and checks the recall
// curve on its own.
class TestFsrs : public QObject {
    Q_OBJECT
private slots:
    void agreesWithTheReference() {
        // This folder is used twice: to look for the package here, and as NODE_PATH so the script
        // can load it. If the variable is unset, the check below fails with instructions before
        // node is started.
        const QString modules = qEnvironmentVariable("KK_FSRS_ORACLE");
        QVERIFY2(QFile::exists(modules + "/ts-fsrs/package.json"),
                 "ts-fsrs is missing: the test command installs it (npm install --prefix "
                 "build/oracle ts-fsrs)");
        // The fixed seed gives the same histories on each run, so the history and review numbers
        // in a failure message can be found again.
        QRandomGenerator random(20261225);
        QJsonArray histories;
        for (int h = 0; h < 400; ++h) {
            QJsonArray history;
            // bounded excludes its limit, so a history has 1 to 25 reviews, about 13 on average.
            const int reviews = 1 + int(random.bounded(25));
            for (int i = 0; i < reviews; ++i) {
                // Same-day reviews, days, weeks and years apart; every grade.
                static constexpr int kGaps[] = {0, 0, 1, 2, 3, 7, 20, 90, 400, 3000};
                // The extra 0 to 2 days spread each gap: 7 becomes 7, 8 or 9. The first review has
                // no predecessor, hence 0.
                const int days = i == 0 ? 0 : kGaps[random.bounded(10)] + int(random.bounded(3));
                history.append(QJsonArray{days, 1 + int(random.bounded(4))});
            }
            histories.append(history);
        }
        QProcess node;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("NODE_PATH", modules);
        node.setProcessEnvironment(env);
        node.start("node", {QFINDTESTDATA("fsrs_oracle.js")});
        QVERIFY(node.waitForStarted());
        node.write(QJsonDocument(histories).toJson(QJsonDocument::Compact));
        // Closing our end gives the script its end of input once the pending data is written.
        node.closeWriteChannel();
        QVERIFY(node.waitForFinished(60000));
        QVERIFY2(node.exitCode() == 0, node.readAllStandardError().constData());
        // Indexed as history, then review, then stability, difficulty, recall and interval.
        // Unparsable output becomes an empty array, which the size check catches.
        const QJsonArray theirs = QJsonDocument::fromJson(node.readAllStandardOutput()).array();
        QCOMPARE(theirs.size(), histories.size());
        const fsrs::Parameters p;
        int compared = 0;
        for (qsizetype h = 0; h < histories.size(); ++h) {
            fsrs::Memory memory;
            const QJsonArray history = histories[h].toArray();
            for (qsizetype i = 0; i < history.size(); ++i) {
                const int days = history[i].toArray()[0].toInt();
                const auto grade = static_cast<fsrs::Grade>(history[i].toArray()[1].toInt());
                const QJsonArray want = theirs[h].toArray()[i].toArray();
                // Recall depends on the stability left by the previous review, so it is compared
                // before memory moves on.
                if (i > 0 && days > 0) {
                    const double r = fsrs::Retrievability(p, days, memory.stability);
                    QVERIFY2(Near(r, want[2].toDouble()),
                             qPrintable(QString("history %1 review %2: R %3, reference %4")
                                            .arg(h)
                                            .arg(i)
                                            .arg(r)
                                            .arg(want[2].toDouble())));
                }
                // Memory carries our own result forward and is never reset to the reference, so a
                // small deviation can grow over a history and show up.
                memory = i == 0 ? fsrs::First(p, grade) : fsrs::Next(p, memory, days, grade);
                const auto says = [&](const char* what, double ours, double ref) {
                    return qPrintable(QString("history %1 review %2: %3 %4, reference %5")
                                          .arg(h)
                                          .arg(i)
                                          .arg(what)
                                          .arg(ours, 0, 'g', 12)
                                          .arg(ref, 0, 'g', 12));
                };
                QVERIFY2(Near(memory.stability, want[0].toDouble()),
                         says("stability", memory.stability, want[0].toDouble()));
                QVERIFY2(Near(memory.difficulty, want[1].toDouble()),
                         says("difficulty", memory.difficulty, want[1].toDouble()));
                // Intervals are whole days and must match exactly, with no tolerance.
                QCOMPARE(fsrs::IntervalDays(p, memory.stability), want[3].toInt());
                ++compared;
            }
        }
        // Guards against a run that passes by comparing almost nothing; 400 histories of about 13
        // reviews give some 5200 comparisons.
        QVERIFY(compared > 4000);
    }

    // Recall falls to 90 % after exactly one stability, whatever the stability.
    void ninetyPercentAfterOneStability() {
        const fsrs::Parameters p;
        // The same number serves as elapsed time and as stability, so fractions of a day are
        // covered too.
        for (double s : {0.5, 2.3065, 17.0, 400.0})
            QVERIFY(std::abs(fsrs::Retrievability(p, s, s) - 0.9) < 1e-12);
        QCOMPARE(fsrs::Retrievability(p, 0, 3.0), 1.0);
    }
};

QTEST_MAIN(TestFsrs)
#include "tst_fsrs.moc"
