// SPDX-License-Identifier: GPL-3.0-or-later
// Which problems are facts, and how well a learner knows a fact from their answers to it.

#include "record/Facts.h"
#include "resources/Kuku.h"
#include "resources/Texts.h"

#include <QTest>
#include <vector>

// Checks, by tables and without a window, which problems count as facts, which status a list of
// answers earns and how a product is read aloud. Answers() turns short strings into the FactAnswer
// list that StatusOf takes, newest answer first, and the status depends on that order. Registering
// FactStatus as a metatype here lets it be a column in the test tables and be fetched again with
// QFETCH.
Q_DECLARE_METATYPE(FactStatus)

namespace {
// "正3.1" is a right answer in 3.1 s, "正" one of unknown time, "誤", "無".
std::vector<FactAnswer> Answers(const QStringList& spec) {
    std::vector<FactAnswer> answers;
    for (const QString& s : spec) {
        // The mark is the first character, and the time stays unset unless digits follow, so
        // "unknown" is never confused with 0 ms.
        FactAnswer a{s.left(1), std::nullopt};
        // "正3.1" leaves "3.1", which becomes 3100 ms. Rounding matters because a decimal fraction
        // times 1000 can land just below the whole number, and plain truncation would lose a
        // millisecond.
        if (s.size() > 1)
            a.answerMs = qRound(s.mid(1).toDouble() * 1000);
        answers.push_back(a);
    }
    return answers;
}
} // namespace

class TestFacts : public QObject {
    Q_OBJECT
private slots:
    void whichAreFacts_data() {
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("fact");
        // For + and x the rows accept operands of one digit: 9 + 9 is in, 10 + 1 and 12 x 3 are
        // out.
        QTest::newRow("9 + 9") << 9 << "+" << 9 << 18 << true;
        QTest::newRow("0 + 0") << 0 << "+" << 0 << 0 << true;
        QTest::newRow("10 + 1") << 10 << "+" << 1 << 11 << false;
        QTest::newRow("7 x 8") << 7 << "x" << 8 << 56 << true;
        QTest::newRow("12 x 3") << 12 << "x" << 3 << 36 << false;
        // For - it is the number taken away and the result that have one digit: 15 - 7 = 8 is in
        // although 15 has two, 35 - 4 = 31 is out.
        QTest::newRow("15 - 7") << 15 << "-" << 7 << 8 << true;
        QTest::newRow("35 - 4") << 35 << "-" << 4 << 31 << false;
        QTest::newRow("9 - 0") << 9 << "-" << 0 << 9 << true;
        QTest::newRow("20 - 10") << 20 << "-" << 10 << 10 << false;
        // For / the divisor and the quotient have one digit: 56 / 8 = 7 is in, 90 / 9 = 10 is out.
        QTest::newRow("56 / 8") << 56 << "/" << 8 << 7 << true;
        QTest::newRow("0 / 3") << 0 << "/" << 3 << 0 << true;
        QTest::newRow("90 / 9") << 90 << "/" << 9 << 10 << false;
        QTest::newRow("8 / 0") << 8 << "/" << 0 << 0 << false;
        // 3 x 2 is 6, not 7, so a division with a remainder is no fact even though all its numbers
        // are small.
        QTest::newRow("7 / 2, not exact") << 7 << "/" << 2 << 3 << false;
    }

    void whichAreFacts() {
        QFETCH(int, left);
        QFETCH(QString, op);
        QFETCH(int, right);
        QFETCH(int, expected);
        QFETCH(bool, fact);
        QCOMPARE(IsFact(left, op, right, expected), fact);
    }

    void status_data() {
        QTest::addColumn<QStringList>("newestFirst");
        QTest::addColumn<FactStatus>("status");
        // Taking a QStringList parameter lets the rows below pass a braced list, which the stream
        // operator could not accept directly.
        const auto row = [](const char* name, QStringList answers, FactStatus s) {
            QTest::newRow(name) << answers << s;
        };
        row("never posed", {}, FactStatus::NotYet);
        // 3.0 s still counts as quick; the 3.1 s in the next row does not.
        row("three quick right answers", {"正1.2", "正3.0", "正0.8"}, FactStatus::Known);
        row("one of them slow", {"正1.2", "正3.1", "正0.8"}, FactStatus::Nearly);
        row("one of them without a time", {"正1.2", "正", "正0.8"}, FactStatus::Nearly);
        // Three answers are needed for Known, however quick the two are.
        row("only two answers", {"正1.0", "正1.0"}, FactStatus::Nearly);
        row("a wrong one among the last three", {"正1.0", "正1.0", "誤2.0"}, FactStatus::Practise);
        // A blank counts as a miss just like a wrong answer.
        row("a blank one, the newest", {"無", "正1.0", "正1.0"}, FactStatus::Practise);
        // Only the newest three decide: 1.0, 2.0 and 2.9 s are right and quick, and the two misses
        // behind them are not looked at.
        row("a miss longer ago counts no more", {"正1.0", "正2.0", "正2.9", "誤", "無"},
            FactStatus::Known);
        // A miss outranks having too few answers, so this is Practise and not Nearly.
        row("a single wrong answer", {"誤1.0"}, FactStatus::Practise);
        // A fact posed twice in one set: both answers count, as two answers.
        row("twice in the newest set, then once", {"正1.0", "正1.0", "正1.5"}, FactStatus::Known);
    }

    void status() {
        QFETCH(QStringList, newestFirst);
        QFETCH(FactStatus, status);
        const std::vector<FactAnswer> answers = Answers(newestFirst);
        QCOMPARE(StatusOf(answers), status);
    }

    void statusNames() {
        QCOMPARE(FactStatusName(FactStatus::NotYet), QString("まだ"));
        QCOMPARE(FactStatusName(FactStatus::Practise), QString("要練習"));
        QCOMPARE(FactStatusName(FactStatus::Nearly), QString("もう少し"));
        QCOMPARE(FactStatusName(FactStatus::Known), QString("覚えた"));
    }

    // The 九九 as recited: products of one digit with が.
    void kukuReadings_data() {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<QString>("reading");
        // With a product of one digit が comes before it, as here and for 4 and 9. From 10 on it is
        // left out, as in 3 x 8 = 24.
        QTest::newRow("1 x 1") << 1 << 1 << "いんいちがいち";
        QTest::newRow("2 x 2") << 2 << 2 << "ににんがし";
        QTest::newRow("3 x 3") << 3 << 3 << "さざんがく";
        // Readings can't be assembled from the digits: 8 is ぱ here and in 8 x 8, but は in 7 x 8.
        QTest::newRow("3 x 8") << 3 << 8 << "さんぱにじゅうし";
        QTest::newRow("5 x 9") << 5 << 9 << "ごっくしじゅうご";
        QTest::newRow("7 x 8") << 7 << 8 << "しちはごじゅうろく";
        QTest::newRow("8 x 8") << 8 << 8 << "はっぱろくじゅうし";
        QTest::newRow("9 x 9") << 9 << 9 << "くくはちじゅういち";
        // 0 and 10 lie just outside the table on either side and give an empty reading.
        QTest::newRow("0 x 5: none") << 0 << 5 << "";
        QTest::newRow("5 x 10: none") << 5 << 10 << "";
    }
    void kukuReadings() {
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(QString, reading);
        QCOMPARE(KukuReading(left, right), reading);
    }
};

QTEST_MAIN(TestFacts)
#include "tst_facts.moc"
