// SPDX-License-Identifier: GPL-3.0-or-later
// The record window on the class record of a real server; run by e2e/class_record.sh, which
// starts the server, fills it, and gives the address in KK_TEST_SERVER (PGUSER: the role).

#include "drill/Int16.h"
#include "grade/AnswerConversion.h"
#include "practice/FactMemory.h"
#include "practice/Fsrs.h"
#include "practice/RecordPractice.h"
#include "record/ClassServer.h"
#include "record/FactStatus.h"
#include "record/Facts.h"
#include "record/RecordColumns.h"
#include "record/RecordReader.h"
#include "record/RecordStore.h"
#include "record/ServerSender.h"
#include "record_app/FactsPage.h"
#include "record_app/PrintPage.h"
#include "record_app/ProgressChart.h"
#include "record_app/RecordWindow.h"
#include "record_read/ClassReport.h"
#include "record_read/CsvExport.h"
#include "resources/Texts.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <map>
#include <tuple>

namespace {
ServerAddress Server() {
    const auto address = ParseServerUri(qEnvironmentVariable("KK_TEST_SERVER"));
    return address.value_or(ServerAddress{});
}
// The same server, logged in as its owner.
ServerAddress OwnerServer() {
    ServerAddress owner = Server();
    owner.parameters << "user='postgres'";
    return owner;
}
// Runs sql on the server as its owner: empty, or what went wrong.
QString AsOwner(const QString& sql) {
    QString error;
    if (!OpenServer(OwnerServer(), "admin", &error))
        return error.isEmpty() ? QStringLiteral("no connection") : error;
    {
        QSqlQuery q(QSqlDatabase::database("admin"));
        if (!q.exec(sql))
            error = q.lastError().text();
    }
    CloseServer("admin");
    return error;
}
Attempt Make(const QString& gradedAt) {
    Attempt a;
    a.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    a.gradedAt = gradedAt;
    a.learner = "hana";
    a.operation = "+";
    a.lengths = "2-1 2-1 1-1 2-1";
    for (auto& row : a.rows)
        row = {3, "+", 4, 7, "7", "正"};
    a.correct = 20;
    return a;
}
// What one role reads of the last 14 days, counted here: each learner's days by each
// attempt's own calendar, and seconds, the timer's, else the answers' times.
struct Activity {
    QMap<QString, QSet<QDate>> days;
    QMap<QString, double> seconds;
};
Activity ActivityOf(const QString& connection, const QDateTime& now) {
    Activity activity;
    QSqlQuery q(QSqlDatabase::database(connection));
    q.prepare("SELECT learner, graded_at_text, seconds FROM attempts WHERE graded_at >= ?");
    q.addBindValue(now.addDays(-14).toUTC());
    q.exec();
    while (q.next()) {
        const QString who = q.value(0).toString();
        activity.days[who].insert(QDateTime::fromString(q.value(1).toString(), Qt::ISODate).date());
        activity.seconds[who] += q.value(2).toInt();
    }
    q.prepare("SELECT a.learner, p.answer_ms FROM attempts a JOIN problems p USING (uid) WHERE "
              "a.graded_at >= ? AND a.seconds IS NULL AND p.answer_ms IS NOT NULL");
    q.addBindValue(now.addDays(-14).toUTC());
    q.exec();
    while (q.next())
        activity.seconds[q.value(0).toString()] += q.value(1).toInt() / 1000.0;
    return activity;
}

// count attempts from start on, apart by seconds each.
std::vector<Attempt> Spaced(const QDateTime& start, int count, int seconds) {
    std::vector<Attempt> attempts;
    for (int i = 0; i < count; ++i)
        attempts.push_back(Make(start.addSecs(qint64(seconds) * i).toString(Qt::ISODate)));
    return attempts;
}
// A local record in dir holding the attempts.
QString WriteLocalRecord(const QTemporaryDir& dir, const std::vector<Attempt>& attempts) {
    const QString local = dir.filePath("record.sqlite3");
    RecordStore store(local);
    if (!store.Write(attempts, nullptr))
        qWarning("the local record could not be written");
    return local;
}
// Row r of the nth attempt a: the product left x right, right or wrong and its input time
// varied by n and r.
void SetProduct(Attempt& a, int n, int r, int left, int right) {
    const bool correct = (r * 3 + n) % 7 != 0;
    a.rows[std::size_t(r)] = {std::int16_t(left),
                              "x",
                              std::int16_t(right),
                              std::int16_t(left * right),
                              QString::number(left * right + (correct ? 0 : 1)),
                              correct ? "正" : "誤",
                              700 + 613 * ((r * 5 + n * 3) % 11)};
    (correct ? a.correct : a.wrong) += 1;
}
// A learner's backlog of count attempts, 90 minutes apart from April 2020 (under the hourly
// limit), of products with varied marks and input times.
std::vector<Attempt> Backlog(const QString& learner, int count) {
    std::vector<Attempt> backlog;
    const QDateTime start(QDate(2020, 4, 6), QTime(9, 0), QTimeZone(9 * 3600));
    for (int n = 0; n < count; ++n) {
        Attempt a;
        a.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        a.gradedAt = start.addSecs(qint64(n) * 5400).toString(Qt::ISODate);
        a.learner = learner;
        a.operation = "x";
        a.lengths = "2-1 2-1 1-1 2-1";
        // Facts that need no recall (1 x n) among them, for the learner's input time.
        for (int r = 0; r < 20; ++r)
            SetProduct(a, n, r, r % 5 == 0 ? 1 : 2 + (r + n) % 8, 1 + (r * 3 + n) % 9);
        backlog.push_back(a);
    }
    return backlog;
}
// Tallies in one order, by what a reader shows of them.
auto Sorted(const std::vector<FactTally>& tallies) {
    std::vector<std::tuple<QString, QString, int, int, int, int, int, int, int, FactStatus,
                           std::optional<int>>>
        keys;
    for (const FactTally& t : tallies)
        keys.emplace_back(t.learner, t.op, t.left, t.right, t.expected, t.posed, t.correct, t.wrong,
                          t.blank, StatusOf(t.newest), t.newest.front().answerMs);
    std::sort(keys.begin(), keys.end());
    return keys;
}
int Rows(RecordWindow& w) {
    return w.Attempts()->model()->rowCount();
}
} // namespace

class TestClassWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("KK_TEST_SERVER"))
            QSKIP("run by e2e/class_record.sh, which starts the server");
    }

    // class-record.sql makes what the column list says the server keeps, and nothing more.
    void serverSchemaIsTheColumnList() {
        if (qgetenv("PGUSER") != "sensei")
            QSKIP("once, as the teacher");
        QString error;
        QVERIFY2(OpenServer(Server(), "schema", &error), qPrintable(error));
        const auto columns = [](const char* table) {
            QSqlQuery q(QSqlDatabase::database("schema"));
            q.prepare("SELECT column_name || ' ' || udt_name FROM information_schema.columns "
                      "WHERE table_schema = 'public' AND table_name = ? ORDER BY column_name");
            q.addBindValue(QString(table));
            QStringList found;
            if (q.exec())
                while (q.next())
                    found << q.value(0).toString();
            return found;
        };
        const auto listed = [](auto list) {
            // The server's short names of its types.
            const QMap<QString, QString> udt{
                {"integer", "int4"}, {"boolean", "bool"}, {"smallint", "int2"}};
            QStringList names;
            for (const auto& c : list)
                if (c.column.postgres) {
                    const QString type = QString(c.column.postgres).section(' ', 0, 0);
                    names << QString(c.column.name) + ' ' + udt.value(type, type);
                }
            names.sort();
            return names;
        };
        QCOMPARE(columns("attempts"), listed(AttemptColumns()));
        QCOMPARE(columns("problems"), listed(ProblemColumns()));
        CloseServer("schema");
    }

    // A learner's history over several days, sent older than what the server holds and then
    // one newer: checked against the answers in factTallyIsTheAnswers, for the learner and
    // for the teacher.
    void historySentForTheMemory() {
        if (qgetenv("PGUSER") != "hana")
            QSKIP("for a learner");
        QTemporaryDir dir;
        const QString local = dir.filePath("record.sqlite3");
        std::vector<Attempt> history;
        const QDateTime now = QDateTime::currentDateTime().toOffsetFromUtc(9 * 3600);
        for (int day = 0; day <= 8; ++day) {
            Attempt a;
            a.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
            a.gradedAt = (day < 8 ? now.addDays(day - 9) : now.addSecs(-120)).toString(Qt::ISODate);
            a.learner = "hana";
            a.operation = "x";
            a.lengths = "2-1 2-1 1-1 2-1";
            for (int r = 0; r < 20; ++r) {
                // No product 0: the drill marks an answer of 0 無.
                const auto left = std::int16_t(1 + r % 4), right = std::int16_t(1 + (r + day) % 3);
                const bool right_ = (r + day) % 5 != 0;
                a.rows[std::size_t(r)] = {left,
                                          "x",
                                          right,
                                          std::int16_t(left * right),
                                          QString::number(left * right + (right_ ? 0 : 1)),
                                          right_ ? "正" : "誤",
                                          800 + 450 * ((r * 7 + day) % 9)};
                (right_ ? a.correct : a.wrong) += 1;
            }
            // 9 x 9 fluent on every day (and in no other test): known by the box.
            (a.rows[19].mark == "正" ? a.correct : a.wrong) -= 1;
            a.rows[19] = {9, "x", 9, 81, "81", "正", 1400};
            a.correct += 1;
            history.push_back(a);
        }
        QString error;
        QVERIFY(OpenServer(Server(), "history", &error));
        // First the newest of all, so that the others arrive later than it.
        Attempt newest = history.front();
        newest.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        newest.gradedAt = now.addSecs(-60).toString(Qt::ISODate);
        for (const auto& batch :
             {std::vector{newest}, std::vector(history.begin(), history.end() - 1),
              std::vector(history.end() - 1, history.end())}) {
            {
                RecordStore store(local);
                QVERIFY(store.Write(batch, nullptr));
            }
            const SendResult sent = SendPending(local, "history", &error);
            QVERIFY2(sent.complete, qPrintable(error));
            QVERIFY2(sent.sent == int(batch.size()), qPrintable(sent.refusal));
        }
        CloseServer("history");
    }

    // Several answers to one fact in one statement: the server takes them into the fact's
    // memory in their order, each graded at the learner's threshold of then, as this program
    // does from the same memory.
    void memoryTakesABatchInOrder() {
        if (qgetenv("PGUSER") != "hana")
            QSKIP("for a learner");
        QString error;
        QVERIFY(OpenServer(Server(), "batch", &error));
        const auto closing = qScopeGuard([] { CloseServer("batch"); });
        practice::LearnerMemory expected =
            ClassRecord("batch").LearnerMemory("hana").value_or(practice::LearnerMemory{});
        QTemporaryDir dir;
        std::vector<Attempt> batch;
        // Taken in after the learner's others on both sides (a newer answer already there
        // stays the newest on the server).
        const QDateTime at = QDateTime::currentDateTime().toOffsetFromUtc(9 * 3600).addSecs(-30);
        const practice::LearnerMemory before = expected;
        const std::array<std::pair<int, int>, 4> facts{{{3, 4}, {6, 7}, {2, 1}, {8, 9}}};
        for (int n = 0; n < 4; ++n) {
            Attempt a;
            a.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
            a.gradedAt = at.addSecs(n).toString(Qt::ISODate);
            a.learner = "hana";
            a.operation = "x";
            a.lengths = "2-1 2-1 1-1 2-1";
            for (int r = 0; r < 20; ++r) {
                const auto [left, right] = facts[std::size_t(r % 4)];
                SetProduct(a, n, r, left, right);
            }
            batch.push_back(a);
        }
        {
            RecordStore store(dir.filePath("record.sqlite3"));
            QVERIFY(store.Write(batch, nullptr));
        }
        const SendResult sent = SendPending(dir.filePath("record.sqlite3"), "batch", &error);
        QVERIFY2(sent.complete && sent.sent == 4, qPrintable(error + sent.refusal));
        std::vector<practice::Answer> answers;
        for (const Attempt& a : batch)
            AppendFactAnswers(a, answers);
        expected.Learn(answers);
        const auto kept = ClassRecord("batch").LearnerMemory("hana");
        QVERIFY(kept);
        QCOMPARE(kept->inputMs, expected.inputMs);
        for (const auto& [left, right] : facts) {
            const practice::FactKey fact{"x", left, right};
            const practice::FactState& there = kept->facts.at(fact);
            const practice::FactState& here = expected.facts.at(fact);
            QCOMPARE(there.reviews, here.reviews);
            QCOMPARE(there.box, here.box);
            QCOMPARE(there.slow, here.slow);
            const auto was = before.facts.find(fact);
            QCOMPARE(there.lastMs,
                     std::max(here.lastMs,
                              was == before.facts.end() ? here.lastMs : was->second.lastMs));
            QVERIFY2(std::abs(there.memory.stability - here.memory.stability) <=
                             1e-9 * here.memory.stability &&
                         std::abs(there.memory.difficulty - here.memory.difficulty) <= 1e-9,
                     qPrintable(QString("%1 x %2: %3 %4 there, %5 %6 here")
                                    .arg(left)
                                    .arg(right)
                                    .arg(there.memory.stability)
                                    .arg(there.memory.difficulty)
                                    .arg(here.memory.stability)
                                    .arg(here.memory.difficulty)));
        }
    }

    // A backlog of several batches, each stored while a second connection takes the one
    // before into the tally and the memory, then one attempt more: both as if every answer
    // had been taken in one at a time, in order, and nothing left waiting. Also where the
    // server has no kantan_take_in() (the second connection fails at once): the batches after
    // are taken in at their commits, and what it left, at the learner's next commit. (Each
    // a learner of its own, whose record starts empty here.)
    void backlogTakenInWhileStored_data() {
        QTest::addColumn<QString>("learner");
        QTest::addColumn<bool>("takeIn");
        QTest::newRow("on a second connection") << "yuki" << true;
        QTest::newRow("no kantan_take_in()") << "ken" << false;
    }
    void backlogTakenInWhileStored() {
        if (qgetenv("PGUSER") != "hana")
            QSKIP("for a learner");
        QFETCH(QString, learner);
        QFETCH(bool, takeIn);
        QCOMPARE(AsOwner(QString("CREATE ROLE %1 LOGIN IN ROLE kantan_learner").arg(learner)),
                 QString());
        if (!takeIn)
            QCOMPARE(AsOwner("ALTER FUNCTION kantan_take_in() RENAME TO kantan_take_in_away"),
                     QString());
        const auto restoring = qScopeGuard([takeIn] {
            if (!takeIn)
                AsOwner("ALTER FUNCTION kantan_take_in_away() RENAME TO kantan_take_in");
        });
        const std::vector<Attempt> backlog = Backlog(learner, 651);
        QTemporaryDir dir;
        const QString local = WriteLocalRecord(dir, {backlog.begin(), backlog.end() - 1});
        ServerAddress address = Server();
        address.parameters << QString("user='%1'").arg(learner);
        QString error;
        QVERIFY2(OpenServer(address, "backlog", &error), qPrintable(error));
        const auto closing = qScopeGuard([] { CloseServer("backlog"); });
        const SendResult sent = SendPending(local, "backlog", &error);
        QVERIFY2(sent.complete && sent.sent == 650, qPrintable(error + sent.refusal));
        {
            RecordStore store(local);
            QVERIFY(store.Write({backlog.back()}, nullptr));
        }
        const SendResult more = SendPending(local, "backlog", &error);
        QVERIFY2(more.complete && more.sent == 1, qPrintable(error + more.refusal));
        QCOMPARE(AsOwner("DO $$ BEGIN IF EXISTS (SELECT FROM problems_arrived) THEN "
                         "RAISE 'answers left waiting'; END IF; END $$"),
                 QString());
        const auto tallies = ClassRecord("backlog").FactTallies();
        const auto answers = ClassRecord("backlog").FactAnswers();
        QVERIFY(tallies && answers);
        QCOMPARE(answers->size(), std::size_t(651 * 20));
        QCOMPARE(Sorted(*tallies), Sorted(TallyAnswers(*answers)));
        std::vector<practice::Answer> given;
        for (const Attempt& a : backlog)
            AppendFactAnswers(a, given);
        practice::LearnerMemory expected;
        expected.Learn(given);
        const auto kept = ClassRecord("backlog").LearnerMemory(learner);
        QVERIFY(kept);
        QCOMPARE(kept->inputMs, expected.inputMs);
        QCOMPARE(kept->facts.size(), expected.facts.size());
        for (const auto& [fact, here] : expected.facts) {
            const practice::FactState& there = kept->facts.at(fact);
            QCOMPARE(there.reviews, here.reviews);
            QCOMPARE(there.lastMs, here.lastMs);
            // The fluency box, fact by fact, as this program folds it.
            QCOMPARE(there.box, here.box);
            QCOMPARE(there.slow, here.slow);
            QCOMPARE(there.lastDay, here.lastDay);
            QVERIFY2(std::abs(there.memory.stability - here.memory.stability) <=
                             1e-9 * here.memory.stability &&
                         std::abs(there.memory.difficulty - here.memory.difficulty) <= 1e-9,
                     qPrintable(QString("%1 x %2: %3 %4 there, %5 %6 here")
                                    .arg(fact.left)
                                    .arg(fact.right)
                                    .arg(there.memory.stability)
                                    .arg(there.memory.difficulty)
                                    .arg(here.memory.stability)
                                    .arg(here.memory.difficulty)));
        }
    }

    // The server marks an answer as the drill does (it refuses an attempt whose marks are
    // not the drill's): its reading of the text, saturation, 0 as 無.
    void serverMarksAsTheDrill() {
        QString error;
        if (!OpenServer(Server(), "marks", &error))
            QSKIP("a user without a role");
        const auto closing = qScopeGuard([] { CloseServer("marks"); });
        QSqlQuery q(QSqlDatabase::database("marks", false));
        QVERIFY(q.prepare("SELECT kantan_mark(?, ?), kantan_expected(?, ?, ?)"));
        const QStringList answers = {"12",     " 12",
                                     "\t12",   "+12",
                                     "-12",    "012",
                                     "00012",  "12abc",
                                     "1 2",    "",
                                     "  ",     "0",
                                     "-0",     "+",
                                     "-",      "abc",
                                     "99999",  "-99999",
                                     "32767",  "-32768",
                                     "32768",  "000000000012",
                                     "000000", "100000",
                                     "-0070",  "\xef\xbc\x91\xef\xbc\x92",
                                     "00000",  "65536",
                                     "12.0",   "1e2"};
        struct Posed {
            const char* op;
            int left, right;
        };
        for (const Posed& p : {Posed{"x", 3, 4}, Posed{"-", 5, 17}, Posed{"+", 32767, 1},
                               Posed{"/", 7, 0}, Posed{"x", 300, 300}, Posed{"+", 32000, 767}}) {
            const auto left = std::int16_t(p.left), right = std::int16_t(p.right);
            const Arithmetic op = QString(p.op) == "+"   ? Arithmetic::Add
                                  : QString(p.op) == "-" ? Arithmetic::Sub
                                  : QString(p.op) == "x" ? Arithmetic::Mul
                                                         : Arithmetic::Div;
            const std::int16_t expected = ExpectedOf(op, left, right);
            for (const QString& answer : answers) {
                for (const QVariant& v :
                     {QVariant(answer), QVariant(int(expected)), QVariant(QString(p.op)),
                      QVariant(p.left), QVariant(p.right)})
                    q.addBindValue(v);
                QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
                QCOMPARE(q.value(1).toInt(), int(expected));
                QCOMPARE(q.value(0).toString(), LoadText(MarkOf(ConvertAnswer(answer), expected)));
            }
        }
    }

    // The server's memory model is this program's: FSRS-6's steps, the recall and the
    // learner's threshold, on random inputs, to the last bits that double arithmetic allows.
    void memoryArithmeticIsTheLocalOne() {
        QString error;
        if (!OpenServer(Server(), "arithmetic", &error))
            QSKIP("a user without a role");
        QSqlQuery q(QSqlDatabase::database("arithmetic", false));
        QRandomGenerator random(20261225);
        const fsrs::Parameters p;
        for (int i = 0; i < 300; ++i) {
            const int reviews = i % 4 == 0 ? 0 : 1 + int(random.bounded(20));
            const fsrs::Memory m{0.01 + random.generateDouble() * 200,
                                 1 + random.generateDouble() * 9};
            const int days = i % 3 == 0 ? 0 : int(random.bounded(400));
            const auto grade = static_cast<fsrs::Grade>(1 + random.bounded(4));
            const fsrs::Memory here =
                reviews == 0 ? fsrs::First(p, grade) : fsrs::Next(p, m, days, grade);
            QVERIFY(q.prepare("SELECT stability, difficulty FROM kantan_fsrs_step(?, ?, ?, ?, ?)"));
            for (const QVariant& v : {QVariant(m.stability), QVariant(m.difficulty),
                                      QVariant(reviews), QVariant(days), QVariant(int(grade))})
                q.addBindValue(v);
            QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
            QVERIFY2(std::abs(q.value(0).toDouble() - here.stability) <= 1e-9 * here.stability &&
                         std::abs(q.value(1).toDouble() - here.difficulty) <= 1e-9,
                     qPrintable(QString("%1 %2 %3 %4 %5")
                                    .arg(m.stability)
                                    .arg(m.difficulty)
                                    .arg(reviews)
                                    .arg(days)
                                    .arg(int(grade))));
            const double elapsed = random.generateDouble() * 300;
            QVERIFY(q.prepare("SELECT kantan_retrievability(?, ?)"));
            q.addBindValue(elapsed);
            q.addBindValue(m.stability);
            QVERIFY(q.exec() && q.next());
            QVERIFY(std::abs(q.value(0).toDouble() -
                             fsrs::Retrievability(p, elapsed, m.stability)) <= 1e-12);
            practice::LearnerMemory learner;
            for (std::uint32_t n = random.bounded(21); n > 0; --n)
                learner.inputMs.push_back(300 + int(random.bounded(9000)));
            QStringList input;
            for (int ms : learner.inputMs)
                input << QString::number(ms);
            QVERIFY(q.prepare("SELECT kantan_threshold(?)"));
            q.addBindValue(input.join(','));
            QVERIFY(q.exec() && q.next());
            QCOMPARE(q.value(0).toInt(), learner.Threshold());
        }
        q.finish();
        CloseServer("arithmetic");
    }

    // The server's tally of facts, kept as problems arrive (and counted once from the answers
    // of a class record from before it), says what the answers themselves say, for what the
    // role may see.
    void factTallyIsTheAnswers() {
        QString error;
        if (!OpenServer(Server(), "tally", &error))
            QSKIP("a user without a role");
        const auto tallies = ClassRecord("tally").FactTallies();
        const auto answers = ClassRecord("tally").FactAnswers();
        // Each fact's first answer, where a look back stops, whatever order attempts came in.
        QSqlQuery first(QSqlDatabase::database("tally"));
        QVERIFY(first.exec(
            "SELECT count(*) FROM facts f WHERE first_at IS DISTINCT FROM (SELECT "
            "min(a.graded_at) FROM attempts a JOIN problems p USING (uid) WHERE a.learner = "
            "f.learner AND p.operator = f.operator AND p.left_operand = f.left_operand AND "
            "p.right_operand = f.right_operand)"));
        QVERIFY(first.next());
        QCOMPARE(first.value(0).toInt(), 0);
        first.finish();
        CloseServer("tally");
        QVERIFY(tallies && answers);
        QVERIFY(!tallies->empty());
        QCOMPARE(Sorted(*tallies), Sorted(TallyAnswers(*answers)));
        // And its memory holds every answer of each learner's facts, the newest last. (In what
        // order: as they arrived, which only the server knows; its arithmetic is checked in
        // memoryArithmeticIsTheLocalOne.)
        std::map<QString, practice::LearnerMemory> made;
        for (auto a = answers->rbegin(); a != answers->rend(); ++a)
            LearnFrom(made[a->learner], *a);
        QVERIFY(OpenServer(Server(), "memory", &error));
        for (const auto& [learner, memory] : made) {
            const auto kept = ClassRecord("memory").LearnerMemory(learner);
            QVERIFY(kept);
            QCOMPARE(kept->facts.size(), memory.facts.size());
            for (const auto& [fact, state] : memory.facts) {
                const practice::FactState& k = kept->facts.at(fact);
                QCOMPARE(k.lastMs, state.lastMs);
                QCOMPARE(k.reviews, state.reviews);
            }
        }
        CloseServer("memory");
        if (qgetenv("PGUSER") == "hana")
            QVERIFY(std::all_of(tallies->begin(), tallies->end(),
                                [](const FactTally& t) { return t.learner == "hana"; }));
    }

    // The class's 計算表 is counted on the server, and agrees with the one definition of a
    // fact's status applied to the same answers here.
    void classFactsCountedOnTheServer() {
        if (qgetenv("PGUSER") != "sensei")
            QSKIP("for the teacher");
        QString error;
        QVERIFY2(OpenServer(Server(), "facts", &error), qPrintable(error));
        int classSize = 0;
        {
            QSqlQuery learners(QSqlDatabase::database("facts"));
            QVERIFY(learners.exec("SELECT count(DISTINCT learner) FROM attempts") &&
                    learners.next());
            classSize = learners.value(0).toInt();
        }
        const QDateTime weekAgo = QDateTime::currentDateTime().addDays(-7);
        const auto counted = ClassRecord("facts").ClassFacts();
        const auto countedWeek = ClassRecord("facts").ClassFacts(weekAgo);
        const auto answers = ClassRecord("facts").FactAnswers();
        QVERIFY(counted && countedWeek && answers);
        // The rule applied here to the newest answers (since a time), with each learner's own
        // threshold and each fact's recall now, from the server's memory.
        std::map<QString, practice::LearnerMemory> memories;
        for (const FactAnswerRow& a : *answers)
            if (!memories.contains(a.learner))
                memories[a.learner] = ClassRecord("facts").LearnerMemory(a.learner).value();
        CloseServer("facts");
        const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
        using Counts = std::map<std::tuple<QString, int, int>, std::array<int, 4>>;
        const auto countedHere = [&](const QDateTime& since) {
            std::map<std::tuple<QString, QString, int, int>, std::vector<FactAnswer>> perLearner;
            for (const FactAnswerRow& a : *answers)
                if (!since.isValid() || a.at >= since)
                    perLearner[{a.learner, a.op, a.left, a.right}].push_back({a.mark, a.answerMs});
            Counts counts;
            for (const auto& [key, list] : perLearner) {
                const auto& [learner, op, left, right] = key;
                const practice::LearnerMemory& memory = memories[learner];
                auto& n = counts[{op, left, right}];
                const FactStatus status = StatusOf(
                    std::span(list).first(std::min(list.size(), kDecidingAnswers)),
                    {memory.Threshold(),
                     practice::RetrievabilityAt(memory.facts.at({op, left, right}), now),
                     practice::BoxOf(memory.facts.at({op, left, right}), LocalDayOf(now))});
                ++n[status == FactStatus::Known    ? 0
                    : status == FactStatus::Nearly ? 1
                    : status == FactStatus::Review ? 3
                                                   : 2];
            }
            return counts;
        };
        const auto countedThere = [](const std::vector<FactClassCount>& list) {
            Counts counts;
            for (const FactClassCount& c : list)
                counts[{c.op, c.left, c.right}] = {
                    c.learners[FactStatus::Known], c.learners[FactStatus::Nearly],
                    c.learners[FactStatus::Practise], c.learners[FactStatus::Review]};
            return counts;
        };
        Counts here = countedHere({});
        QCOMPARE(countedThere(*counted), here);
        QCOMPARE(countedThere(*countedWeek), countedHere(weekAgo));
        // hana answered 3 x 4 right within 1.5 s twenty times in one set (sent by the
        // learner's test): once it is there, the class's grid says so.
        if (here.count({"x", 3, 4}) == 0)
            return;
        QTemporaryDir dir;
        RecordWindow w(dir.filePath("none.sqlite3"), Server());
        w.show(); // the page counts while it is shown
        w.Tabs()->setCurrentWidget(w.Facts());
        QTRY_VERIFY(w.Facts()
                        ->Grid("x")
                        ->model()
                        ->index(3, 4)
                        .data(Qt::AccessibleTextRole)
                        .toString()
                        .contains(QString("覚えた %1人").arg(here[{"x", 3, 4}][0])));
        // Every status a learner can be at, in the table's order, after the 九九 reading; the
        // class's other learners have not met it (まだ).
        const auto& n = here[{"x", 3, 4}];
        QCOMPARE(w.Facts()->Grid("x")->model()->index(3, 4).data(Qt::AccessibleTextRole).toString(),
                 QString("3 かける 4 は 12、さんしじゅうに、覚えた %1人、復習 %2人、もう少し "
                         "%3人、要練習 %4人、まだ %5人")
                     .arg(n[0])
                     .arg(n[3])
                     .arg(n[1])
                     .arg(n[2])
                     .arg(classSize - n[0] - n[1] - n[2] - n[3]));
        // A fact nobody answered: the whole class まだ.
        for (int left = 2; left <= 9; ++left)
            for (int right = 2; right <= 9; ++right)
                if (here.count({"x", left, right}) == 0) {
                    const QString said = w.Facts()
                                             ->Grid("x")
                                             ->model()
                                             ->index(left, right)
                                             .data(Qt::AccessibleTextRole)
                                             .toString();
                    QVERIFY2(said.endsWith(QString("覚えた 0人、復習 0人、もう少し 0人、要練習 "
                                                   "0人、まだ %1人")
                                               .arg(classSize)),
                             qPrintable(said));
                    return;
                }
    }

    void teacherSeesTheClass() {
        if (qgetenv("PGUSER") != "sensei")
            QSKIP("for the teacher");
        QTemporaryDir dir;
        RecordWindow w(dir.filePath("none.sqlite3"), Server());
        // Read on the link's thread, shown once read.
        QTRY_VERIFY(w.ShowsRecord());
        QComboBox* learners = w.LearnerFilter();
        QVERIFY(!learners->isHidden());
        QCOMPARE(learners->count(), 3);
        QCOMPARE(learners->itemText(0), LoadText(Text::FilterWholeClass));
        QCOMPARE(learners->itemText(1), QString("hana"));
        QCOMPARE(learners->itemText(2), QString("taro"));
        // Its value is said on entering it (not only after an arrow), and Tab goes on to
        // 計算, as the screen reads.
        QCOMPARE(learners->accessibleDescription(), LoadText(Text::FilterWholeClass));
        QCOMPARE(Rows(w), 7);
        // The class's list and chart are each learner's newest 200: said with them.
        const QString newest("学習者ごとに新しい200回まで。");
        QCOMPARE(w.Attempts()->accessibleDescription(), newest);
        QVERIFY2(w.Chart()->accessibleDescription().contains(newest),
                 qPrintable(w.Chart()->accessibleDescription()));
        learners->setCurrentIndex(2);
        emit learners->activated(2);
        QTRY_COMPARE(Rows(w), 1);
        QCOMPARE(w.Attempts()->accessibleDescription(), QString()); // one learner's: all
        QVERIFY(!w.Chart()->accessibleDescription().contains(newest));
        QCOMPARE(w.Attempts()->model()->index(0, 1).data().toString(), QString("taro"));
        QCOMPARE(learners->accessibleDescription(), QString("taro"));
        w.show(); // the page counts while it is shown
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        learners->setFocus();
        QTest::keyClick(learners, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.OperationFilter()));
        w.Tabs()->setCurrentWidget(w.Practice()->parentWidget());
        QTRY_VERIFY(w.Practice()->model()->rowCount() > 0);
        // Its problems, from the server.
        w.Attempts()->selectRow(0);
        QTRY_COMPARE(w.Problems()->model()->rowCount(), 20);
        // The practice sheet follows the learner chosen: taro's, then hana's (whose 3 x 4,
        // answered right and quickly again and again, taro never had).
        PrintPage* print = w.Print();
        w.Tabs()->setCurrentWidget(print);
        print->Kind()->setCurrentIndex(1);
        const auto previewOf = [&]() -> QString {
            const auto& practice = print->PreviewRequest().practice;
            return print->PreviewSets().empty() || !practice ? QString() : practice->learner;
        };
        QCOMPARE(previewOf(), QString("taro"));
        learners->setCurrentIndex(1);
        emit learners->activated(1);
        QTRY_COMPARE(w.Attempts()->model()->index(0, 1).data().toString(), QString("hana"));
        QTRY_COMPARE(previewOf(), QString("hana")); // hana has facts to practise too
        QVERIFY(print->Status()->text().isEmpty());
        // The week's report is made from this PC's record only: PDFに保存 on a class record
        // opens no dialog and says plainly that nothing was saved, and why. (A dialog opened
        // by mistake is closed, so the test fails rather than waits.)
        print->Kind()->setCurrentIndex(2);
        QTimer::singleShot(3000, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        for (QPushButton* b : print->findChildren<QPushButton*>())
            if (b->text() == LoadText(Text::PrintSavePdf))
                QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(w.LastSaid(),
                 LoadText(Text::PrintNotSaved).arg(LoadText(Text::ReportUnavailable)));
    }

    // A learner sees their own only; a new attempt sent from this PC shows within seconds.
    void learnerSeesTheirOwnAsTheyArrive() {
        if (qgetenv("PGUSER") != "hana")
            QSKIP("for a learner");
        QTemporaryDir dir;
        const QString local = dir.filePath("record.sqlite3");
        RecordWindow w(local, Server());
        QTRY_VERIFY(w.ShowsRecord());
        QCOMPARE(w.LearnerFilter()->count(), 1); // no "whole class" for one learner
        const int before = Rows(w);
        QVERIFY(before > 0);
        for (int r = 0; r < Rows(w); ++r)
            QCOMPARE(w.Attempts()->model()->index(r, 1).data().toString(), QString("hana"));
        Attempt a;
        a.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        a.gradedAt = QDateTime::currentDateTime().toOffsetFromUtc(9 * 3600).toString(Qt::ISODate);
        a.learner = "hana";
        a.operation = "x";
        a.lengths = "2-1 2-1 1-1 2-1";
        for (auto& row : a.rows)
            row = {3, "x", 4, 12, "12", "正", 1500}; // answered in 1.5 s
        a.correct = 20;
        {
            RecordStore store(local);
            QVERIFY(store.Write({a}, nullptr));
        }
        QString error;
        QVERIFY(OpenServer(Server(), "send", &error));
        // The attempt selected stays selected as the new one (the newest) arrives above it,
        // at the window's own look (once a second: no notification is raised).
        w.Attempts()->selectRow(0);
        const QString selected = w.Attempts()->model()->index(0, 0).data().toString();
        const SendResult sent = SendPending(local, "send", &error);
        QVERIFY2(sent.complete, qPrintable(error));
        QCOMPARE(sent.sent, 1);
        CloseServer("send");
        QTRY_COMPARE_WITH_TIMEOUT(Rows(w), before + 1, 3000);
        QCOMPARE(w.Attempts()->currentIndex().row(), 1);
        QCOMPARE(w.Attempts()->model()->index(1, 0).data().toString(), selected);
        QTRY_COMPARE(w.Problems()->model()->rowCount(), 20);
    }

    // The class record's CSV lines of an attempt are its local record's, byte for byte: the
    // same fields from the same column list, read in either dialect.
    void classCsvIsTheLocalOne() {
        if (qgetenv("PGUSER") != "hana")
            QSKIP("for a learner");
        QTemporaryDir dir;
        Attempt a = Make(QDateTime::currentDateTime()
                             .addMSecs(QRandomGenerator::global()->bounded(1000000))
                             .toOffsetFromUtc(-5 * 3600)
                             .toString(Qt::ISODate));
        a.reposed = true;
        a.seconds = 95;
        a.seed = 65535;
        a.rows[0].answerMs = 4249;
        a.rows[1] = {-3, "-", 4, -7, "+1,5", "誤", 50};
        a.rows[2].answer = QString();
        a.rows[2].mark = "無";
        a.correct = 18;
        a.wrong = 1;
        a.blank = 1;
        const QString local = WriteLocalRecord(dir, {a});
        const auto linesOf = [&](const RecordRepository& record) {
            QByteArray csv;
            QBuffer attempts, problems;
            attempts.open(QIODevice::WriteOnly);
            problems.open(QIODevice::WriteOnly);
            if (WriteCsv(CsvTable::Attempts, record, attempts, CsvFor::Spreadsheets) !=
                    CsvResult::Written ||
                WriteCsv(CsvTable::Problems, record, problems, CsvFor::Spreadsheets) !=
                    CsvResult::Written)
                return QList<QByteArray>{};
            QList<QByteArray> lines;
            for (const QByteArray& all : {attempts.data(), problems.data()})
                for (const QByteArray& line : all.split('\n'))
                    if (line.startsWith("\xEF\xBB\xBF") || line.contains(a.gradedAt.toUtf8()))
                        lines << line;
            return lines;
        };
        const OpenedRecord opened = OpenRecordReadOnly(local);
        QVERIFY(opened.problem == RecordOpenProblem::None);
        const QList<QByteArray> expected = linesOf(LocalRecord(opened.connection));
        CloseRecord(opened.connection);
        QCOMPARE(expected.size(), 2 + 1 + 20);
        QString error;
        QVERIFY(OpenServer(Server(), "csv", &error));
        const SendResult sent = SendPending(local, "csv", &error);
        QVERIFY2(sent.complete && sent.sent == 1, qPrintable(error + sent.refusal));
        QCOMPARE(linesOf(ClassRecord("csv")), expected);
        CloseServer("csv");
    }

    // The class's report, counted on the server: a line per learner the role may see (a
    // learner their own only), its sets of the last 14 days as the attempts say, and the
    // facts known per operation now and 14 days ago, by the rule this program applies, over
    // the answers the same role reads, counted here.
    void classReportCountedOnTheServer() {
        if (qgetenv("PGUSER") == "parent")
            QSKIP("for a learner or a teacher");
        QString error;
        if (qgetenv("PGUSER") == "hana") {
            // 9 x 7 known three weeks ago, missed three days ago; 2 + 5 known since. Each in
            // an hour of its own, which the server's hourly limit takes whole.
            QTemporaryDir dir;
            std::vector<Attempt> attempts;
            const auto hourOf = [](int days) {
                return QDateTime::currentDateTime().addDays(-days).addSecs(
                    -QRandomGenerator::global()->bounded(20 * 3600));
            };
            const QDateTime old = hourOf(21), recent = hourOf(3);
            for (int i = 0; i < 4; ++i) {
                const bool early = i < 3;
                Attempt a = Make((early ? old : recent)
                                     .addSecs(-60 * i)
                                     .toOffsetFromUtc(9 * 3600)
                                     .toString(Qt::ISODate));
                a.operation = "ALL";
                for (auto& row : a.rows)
                    row = {2, "+", 5, 7, "7", "正", 700};
                a.rows[0] = early ? AttemptRow{9, "x", 7, 63, "63", "正", 700}
                                  : AttemptRow{9, "x", 7, 63, "64", "誤", 700};
                a.correct = early ? 20 : 19;
                a.wrong = early ? 0 : 1;
                attempts.push_back(a);
            }
            for (int i = 0; i < 2; ++i) { // with the fourth, 2 + 5 three times since
                Attempt a = attempts.back();
                a.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
                a.gradedAt =
                    recent.addSecs(-300 - 60 * i).toOffsetFromUtc(9 * 3600).toString(Qt::ISODate);
                attempts.push_back(a);
            }
            // One day of the learner's in Japan, two in UTC; one set timed, the others by
            // their answers (14 s each), the timed one's seconds bringing the learner's 14
            // days to half a minute and a little: 3.5 minutes are 4, not 3.
            QVERIFY(OpenServer(Server(), "before", &error));
            const double before =
                ActivityOf("before", QDateTime::currentDateTime()).seconds.value("hana");
            CloseServer("before");
            const double untimed = before + 3 * 14 + 14; // the three sets since, and one here
            const int timed = 60 + (30 - int(untimed) % 60 + 60) % 60;
            const QDate day = QDate::currentDate().addDays(-8);
            for (const auto& [hour, seconds] : {std::pair{8, timed}, {20, 0}}) {
                Attempt a = attempts.back();
                a.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
                a.gradedAt = QDateTime(day, QTime(hour, 30), Qt::OffsetFromUTC, 9 * 3600)
                                 .toString(Qt::ISODate);
                a.seconds = seconds ? std::optional<int>(seconds) : std::nullopt;
                attempts.push_back(a);
            }
            const QString local = WriteLocalRecord(dir, attempts);
            QVERIFY(OpenServer(Server(), "send", &error));
            const SendResult sent = SendPending(local, "send", &error);
            CloseServer("send");
            QVERIFY2(sent.complete && sent.sent == 8, qPrintable(error + sent.refusal));
        }
        QVERIFY(OpenServer(Server(), "report", &error));
        const auto closing = qScopeGuard([] { CloseServer("report"); });
        QBuffer csv;
        csv.open(QIODevice::WriteOnly);
        QCOMPARE(WriteCsv(CsvTable::Class, ClassRecord("report"), csv), CsvResult::Written);
        QList<QByteArray> lines = csv.data().split('\n');
        QCOMPARE(lines.takeFirst(),
                 QByteArray("learner,days_14,sets_14,minutes_14,last_graded_at,known_add,"
                            "known_sub,known_mul,known_div,known_add_14_days_ago,"
                            "known_sub_14_days_ago,known_mul_14_days_ago,known_div_14_days_ago,"
                            "no_practice_7_days,fewer_known\r"));
        lines.removeAll(QByteArray());
        const QDateTime now = QDateTime::currentDateTime();
        const std::optional<ClassReport> report = MakeClassReport(ClassRecord("report"), now);
        QVERIFY(report);

        // What the same role reads of the attempts, the answers and the tally, counted here.
        QMap<QString, int> sets;
        QSqlQuery q(QSqlDatabase::database("report"));
        q.prepare("SELECT learner, count(*) FROM attempts WHERE graded_at >= ? GROUP BY learner");
        q.addBindValue(now.addDays(-14).toUTC());
        QVERIFY(q.exec());
        while (q.next())
            sets[q.value(0).toString()] = q.value(1).toInt();
        const Activity activity = ActivityOf("report", now);
        QMap<QString, int> lastWeek;
        q.prepare("SELECT learner, count(*) FROM attempts WHERE graded_at >= ? GROUP BY learner");
        q.addBindValue(now.addDays(-7).toUTC());
        QVERIFY(q.exec());
        while (q.next())
            lastWeek[q.value(0).toString()] = q.value(1).toInt();
        // Every answer given until 14 days ago, newest first.
        std::map<std::tuple<QString, QString, int, int>, std::vector<FactAnswer>> until;
        q.prepare("SELECT a.learner, p.operator, p.left_operand, p.right_operand, p.mark, "
                  "p.answer_ms FROM attempts a JOIN problems p USING (uid) WHERE a.graded_at < "
                  "? ORDER BY a.graded_at DESC, a.uid DESC, p.row DESC");
        q.addBindValue(now.addDays(-14).toUTC());
        QVERIFY(q.exec());
        while (q.next()) {
            auto& answers = until[{q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(),
                                   q.value(3).toInt()}];
            if (answers.size() < 3)
                answers.push_back(
                    {q.value(4).toString(),
                     q.value(5).isNull() ? std::nullopt : std::optional<int>(q.value(5).toInt())});
        }
        const auto tallies = ClassRecord("report").FactTallies({}, now.toMSecsSinceEpoch());
        QVERIFY(tallies);
        QMap<QString, std::array<int, 4>> known, knownBefore;
        for (const FactTally& t : *tallies) {
            const auto op = std::size_t(QString("+-x/").indexOf(t.op));
            const FactStatus status = StatusOf(t.newest, {t.thresholdMs, t.retrievability, t.box});
            known[t.learner][op] += status == FactStatus::Known || status == FactStatus::Review;
            const auto then = until.find({t.learner, t.op, t.left, t.right});
            knownBefore[t.learner][op] +=
                then != until.end() && StatusOf(then->second, {t.thresholdMs, std::nullopt,
                                                               std::nullopt}) == FactStatus::Known;
        }
        QStringList learners = known.keys() + sets.keys();
        learners.removeDuplicates();
        learners.sort();
        QCOMPARE(lines.size(), learners.size());
        QCOMPARE(int(report->learners.size()), learners.size());
        QVERIFY(!lines.isEmpty());
        const auto sum = [](const std::array<int, 4>& a) { return a[0] + a[1] + a[2] + a[3]; };
        for (int i = 0; i < lines.size(); ++i) {
            const QStringList fields = QString::fromUtf8(lines[i]).trimmed().split(',');
            QCOMPARE(fields.size(), 15);
            QCOMPARE(fields[0], learners[i]);
            QCOMPARE(fields[1].toInt(), int(activity.days.value(learners[i]).size()));
            QCOMPARE(fields[2].toInt(), sets.value(learners[i]));
            QCOMPARE(fields[3].toInt(), qRound(activity.seconds.value(learners[i]) / 60.0));
            const std::array<int, 4> counts = known.value(learners[i], {});
            const std::array<int, 4> before = knownBefore.value(learners[i], {});
            for (std::size_t op = 0; op < 4; ++op) {
                QCOMPARE(fields[int(5 + op)].toInt(), counts[op]);
                QCOMPARE(fields[int(9 + op)].toInt(), before[op]);
            }
            QCOMPARE(fields[13], QString(lastWeek.value(learners[i]) > 0 ? "0" : "1"));
            QCOMPARE(fields[14], QString(sum(counts) < sum(before) ? "1" : "0"));
        }
        // The class: every learner in one band of each operation answered, each fact's share.
        for (const ClassReportOperation& operation : report->operations) {
            int banded = 0;
            for (const int n : operation.bands)
                banded += n;
            QCOMPARE(banded, learners.size());
        }
        if (qgetenv("PGUSER") == "hana") { // their own line only
            QCOMPARE(learners, QStringList{"hana"});
            const QStringList own = QString::fromUtf8(lines.front()).trimmed().split(',');
            // The minutes at half a minute and a little: rounded up, not floored.
            QCOMPARE(own[3].toInt(), int(std::ceil(activity.seconds.value("hana") / 60.0)));
            // Known now: 9 x 9, fluent on nine days of the learner's history.
            QVERIFY2(own[1].toInt() >= 1 && own[7].toInt() >= 1, lines.front().constData());
            // 9 x 7 was known 14 days ago and is not now (nobody else answers it).
            QVERIFY2(own[11].toInt() >= 1, lines.front().constData());
            const auto mul =
                std::find_if(report->operations.begin(), report->operations.end(),
                             [](const ClassReportOperation& o) { return o.op == "x"; });
            QVERIFY(mul != report->operations.end());
            const ClassReportFact& nineSeven = mul->grid[9 * 10 + 7];
            QCOMPARE(nineSeven.expected, 63);
            QCOMPARE(nineSeven.knowing, 0);
            QCOMPARE(nineSeven.medianSeconds, std::optional<double>(0.7));
        }
        // The window's クラス page: the same lines, the bands in words, and its PDF.
        QTemporaryDir dir;
        RecordWindow w(dir.filePath("none.sqlite3"), Server());
        QTRY_VERIFY(w.ShowsRecord());
        const int classTab = w.Tabs()->indexOf(w.Class());
        QVERIFY(classTab > w.Tabs()->indexOf(w.Facts()));
        w.show();
        w.Tabs()->setCurrentIndex(classTab);
        QTableView* table = w.Class()->Table();
        QTRY_COMPARE(table->model()->rowCount(), learners.size());
        for (int i = 0; i < learners.size(); ++i) {
            const QStringList fields = QString::fromUtf8(lines[i]).trimmed().split(',');
            QCOMPARE(table->model()->index(i, 0).data().toString(), fields[0]);
            QCOMPARE(table->model()->index(i, 2).data().toString(), fields[2]);
            QVERIFY(table->model()->index(i, 7).data().toString().startsWith(fields[7] + " ("));
        }
        // What the numbers mean is said with the table, not only shown above it.
        QVERIFY2(table->accessibleDescription().contains(LoadText(Text::ClassReportKnownNote)),
                 qPrintable(table->accessibleDescription()));
        QVERIFY(w.Class()->Bands()->text().contains("覚えた問題の割合ごとの人数"));
        QVERIFY2(w.Class()->Bands()->text().contains(QRegularExpression(
                     "算（.）: 50%未満 \\d+人、50%以上 \\d+人")) == !report->operations.empty(),
                 qPrintable(w.Class()->Bands()->text()));
        const QString pdf = dir.filePath("class.pdf");
        QVERIFY(w.Class()->SaveTo(pdf));
        QVERIFY(QFileInfo(pdf).size() > 1000);
    }

    // Practice follows the learner to another PC: graded on one (sent to the class record),
    // practised on a second with no record of its own, the set holds the facts they missed on
    // the first, and what the second has not sent yet is taken in on top. A server that does
    // not answer: the second PC practises from its own record within the bound, and says so.
    void practiceFollowsTheLearnerToAnotherPc() {
        if (qgetenv("PGUSER") != "hana")
            QSKIP("for a learner");
        const QString learner = "kenta";
        QCOMPARE(AsOwner(QString("CREATE ROLE %1 LOGIN IN ROLE kantan_learner").arg(learner)),
                 QString());
        ServerAddress address = Server();
        address.parameters << QString("user='%1'").arg(learner);
        const auto missing = [&](const QDateTime& at, int left, int right) {
            Attempt a = Make(at.toString(Qt::ISODate));
            a.learner = learner;
            a.operation = "x";
            for (int r = 0; r < 20; ++r)
                a.rows[std::size_t(r)] = {2, "x", 2, 4, "4", "正", 1200};
            a.rows[4] = {std::int16_t(left),
                         "x",
                         std::int16_t(right),
                         std::int16_t(left * right),
                         "1",
                         "誤",
                         3000};
            a.correct = 19;
            a.wrong = 1;
            return a;
        };
        const QDateTime now = QDateTime::currentDateTime().toOffsetFromUtc(9 * 3600);
        QTemporaryDir home, school, elsewhere;
        {
            const QString first = WriteLocalRecord(home, {missing(now.addSecs(-600), 7, 8)});
            QString error;
            QVERIFY(OpenServer(address, "pc1", &error));
            const SendResult sent = SendPending(first, "pc1", &error);
            CloseServer("pc1");
            QVERIFY2(sent.complete && sent.sent == 1, qPrintable(error + sent.refusal));
        }
        const auto rows = [](const PosedSet& set) {
            QStringList shown;
            for (const PosedRow& p : set)
                shown << QString("%1 x %2").arg(p.left).arg(p.right);
            return shown;
        };
        {
            RecordPractice second(school.filePath("record.sqlite3"), learner, address);
            const QStringList set = rows(second.Pose(7, 3, DefaultLengths()));
            QVERIFY2(set.contains("7 x 8"), qPrintable(set.join(", ")));
            QCOMPARE(second.ReadFrom(), RecordPractice::From::Server);
            QCOMPARE(second.Notice(), QString());
        }
        {
            // This PC's own attempt, not yet sent, on top of the server's memory.
            const QString third = WriteLocalRecord(elsewhere, {missing(now.addSecs(-60), 6, 9)});
            RecordPractice practice(third, learner, address);
            const QStringList set = rows(practice.Pose(7, 3, DefaultLengths()));
            QVERIFY2(set.contains("7 x 8") && set.contains("6 x 9"), qPrintable(set.join(", ")));
            QCOMPARE(practice.ReadFrom(), RecordPractice::From::Server);
        }
        {
            // A server that takes the connection and never answers.
            QTcpServer silent;
            QVERIFY(silent.listen(QHostAddress::LocalHost));
            ServerAddress stalled{"127.0.0.1", int(silent.serverPort()), "class", {}};
            const QString third = elsewhere.filePath("record.sqlite3");
            RecordPractice practice(third, learner, stalled);
            QElapsedTimer took;
            took.start();
            const QStringList set = rows(practice.Pose(7, 3, DefaultLengths()));
            QVERIFY2(took.elapsed() < kPracticeServerWaitMs + 1000,
                     qPrintable(QString::number(took.elapsed())));
            QCOMPARE(practice.ReadFrom(), RecordPractice::From::Local);
            QCOMPARE(practice.Notice(), LoadText(Text::PracticeServerUnreachable));
            QCOMPARE(practice.Notice(), QString());                      // once
            QVERIFY2(set.contains("6 x 9"), qPrintable(set.join(", "))); // its own record's
            QVERIFY2(!set.contains("7 x 8"), qPrintable(set.join(", ")));
        }
    }

    // A server that stops answering (its process stopped) stops nothing of the window: the
    // look returns with the read still waiting on the link's thread, and once the deadline
    // has passed the window shows the local record and says why.
    void stalledServerNeverStopsTheWindow() {
        if (qgetenv("PGUSER") != "hana")
            QSKIP("for a learner");
        QTemporaryDir dir;
        RecordWindow w(WriteLocalRecord(dir, {Make("2026-12-22T12:00:00+09:00")}), Server());
        w.Poll()->stop();
        QTRY_VERIFY(w.ShowsRecord());
        QCOMPARE(w.Source(), RecordSource::Server);
        QString error;
        QVERIFY(OpenServer(Server(), "pids", &error));
        std::vector<pid_t> stopped;
        {
            QSqlQuery q(QSqlDatabase::database("pids"));
            QVERIFY(q.exec("SELECT pid FROM pg_stat_activity WHERE usename = current_user AND "
                           "pid <> pg_backend_pid()"));
            while (q.next())
                if (::kill(pid_t(q.value(0).toInt()), SIGSTOP) == 0)
                    stopped.push_back(pid_t(q.value(0).toInt()));
        }
        CloseServer("pids");
        if (stopped.empty())
            QSKIP("the server's processes cannot be stopped from here");
        const auto resume = qScopeGuard([&] {
            for (pid_t pid : stopped)
                ::kill(pid, SIGCONT);
        });
        w.Refresh(true);
        // Had the look waited for the server, it would have given it up by now.
        QCOMPARE(w.Source(), RecordSource::Server);
        QVERIFY(w.Notice()->isHidden());
        QTRY_COMPARE_WITH_TIMEOUT(w.Source(), RecordSource::Local, 15000);
        QTRY_COMPARE(Rows(w), 1);
        QVERIFY(!w.Notice()->isHidden());
        QVERIFY2(w.Notice()->text().contains("接続できません"), qPrintable(w.Notice()->text()));
    }

    // A login the server refuses (no role for this user): the local record, with a notice
    // that says so; the server is not asked again at every look.
    void refusedLoginShowsTheLocalRecord() {
        if (qgetenv("PGUSER") != "parent")
            QSKIP("for a user without a role on the server");
        QTemporaryDir dir;
        RecordWindow w(WriteLocalRecord(dir, {Make("2026-12-22T12:00:00+09:00")}), Server());
        QVERIFY(w.ShowsRecord());
        QCOMPARE(w.Source(), RecordSource::Local);
        QCOMPARE(Rows(w), 1);
        QVERIFY(!w.Notice()->isHidden());
        QVERIFY2(w.Notice()->text().contains("ログインを受け付けません"),
                 qPrintable(w.Notice()->text()));
        QVERIFY(w.Notice()->text().contains("parent"));
        QVERIFY(w.LearnerFilter()->isHidden());
    }

    // A server that cannot be reached (nothing listens there): the local record meanwhile.
    void unreachableServerShowsTheLocalRecord() {
        if (qgetenv("PGUSER") != "hana")
            QSKIP("for a learner");
        QTemporaryDir dir;
        const QString local = WriteLocalRecord(dir, {Make("2026-12-22T12:00:00+09:00")});
        const auto nowhere = ParseServerUri("postgresql:///class?host=" + dir.path());
        QVERIFY(nowhere);
        RecordWindow w(local, *nowhere);
        QVERIFY(w.ShowsRecord());
        QCOMPARE(w.Source(), RecordSource::Local);
        QCOMPARE(Rows(w), 1);
        QVERIFY2(w.Notice()->text().contains("接続できません"), qPrintable(w.Notice()->text()));
    }

    // What a learner typed arrives as typed, whatever it holds (quotes, backslashes, braces,
    // commas, the word NULL): sent column by column, and sent as JSON to a server from before
    // that (which has only kantan_send).
    void answersArriveAsTyped_data() {
        QTest::addColumn<bool>("olderServer");
        QTest::newRow("columns") << false;
        QTest::newRow("JSON, to an older server") << true;
    }
    void answersArriveAsTyped() {
        QFETCH(bool, olderServer);
        if (qgetenv("PGUSER") != "hana")
            QSKIP("for a learner");
        const QStringList typed = {"\"",  "\\",   "a\"b\\c", "{1,2}", "NULL", " 12 ", "12,",
                                   "'",   "\\\"", "{",       "}",     "$1",   "",     "12",
                                   "1 2", "\t12", "１２",    "-0",    "12)",  "x\"}"};
        Attempt a = Make(olderServer ? "2026-12-23T10:00:00+09:00" : "2026-12-23T11:00:00+09:00");
        a.correct = 0;
        for (std::size_t r = 0; r < a.rows.size(); ++r) {
            AttemptRow& row = a.rows[r];
            row = {3, "x", 4, 12, typed[qsizetype(r)], {}};
            row.mark = LoadText(MarkOf(ConvertAnswer(row.answer), row.expected));
            row.answerMs = r % 3 == 0 ? std::nullopt : std::optional<int>(int(500 + r));
            (row.mark == "正" ? a.correct : row.mark == "誤" ? a.wrong : a.blank) += 1;
        }
        QTemporaryDir dir;
        const QString local = WriteLocalRecord(dir, {a});
        QString error;
        if (olderServer) {
            // What a server from before kantan_send_rows offers: only kantan_send, here the
            // class record's own, in a schema that is the sender's whole search path.
            const QString failed =
                AsOwner("CREATE SCHEMA IF NOT EXISTS older; GRANT USAGE ON SCHEMA older TO "
                        "kantan_learner; CREATE OR REPLACE FUNCTION older.kantan_send(j jsonb) "
                        "RETURNS void LANGUAGE sql AS 'SELECT public.kantan_send(j)'");
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
        }
        const auto dropOlder = qScopeGuard([&] {
            if (olderServer)
                AsOwner("DROP FUNCTION older.kantan_send(jsonb); DROP SCHEMA older");
        });
        QVERIFY(OpenServer(Server(), "send", &error));
        const auto cleanup = qScopeGuard([] { CloseServer("send"); });
        if (olderServer)
            QVERIFY(QSqlQuery(QSqlDatabase::database("send")).exec("SET search_path = older"));
        const SendResult sent = SendPending(local, "send", &error);
        QVERIFY2(sent.complete, qPrintable(error));
        QCOMPARE(sent.sent, 1);
        QSqlQuery q(QSqlDatabase::database("send"));
        QVERIFY(q.prepare("SELECT row, answer, mark, answer_ms FROM public.problems WHERE uid = ? "
                          "ORDER BY row"));
        q.addBindValue(a.uid);
        QVERIFY(q.exec());
        for (const AttemptRow& row : a.rows) {
            QVERIFY(q.next());
            QCOMPARE(q.value(1).toString(), row.answer);
            QCOMPARE(q.value(2).toString(), row.mark);
            QCOMPARE(q.value(3).isNull(), !row.answerMs.has_value());
            if (row.answerMs)
                QCOMPARE(q.value(3).toInt(), *row.answerMs);
        }
        QVERIFY(!q.next());
    }

    // A server that cannot take attempts at all (here its functions to take them are gone, as
    // on a server set up wrong) refuses each attempt too, but that says nothing of them: none
    // is set aside, the round ends and says why, and they all go once the server is mended.
    void serverFaultSetsNothingAside() {
        if (qgetenv("PGUSER") != "hana")
            QSKIP("for a learner");
        QTemporaryDir dir;
        const QString local = WriteLocalRecord(
            dir, {Make("2026-12-24T10:00:00+09:00"), Make("2026-12-24T11:00:00+09:00")});
        QString error;
        const auto rename = [](const QString& suffix, const QString& to) {
            const QString failed = AsOwner(
                QStringLiteral("ALTER FUNCTION kantan_send%1(jsonb) RENAME TO kantan_send%2; "
                               "ALTER FUNCTION kantan_send_rows%1(jsonb, smallint[], integer[], "
                               "text[], integer[], integer[], text[], text[], integer[]) RENAME "
                               "TO kantan_send_rows%2")
                    .arg(suffix, to));
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
        };
        rename("", "_away");
        auto restore = qScopeGuard([&] { rename("_away", ""); });
        QVERIFY(OpenServer(Server(), "send", &error));
        const auto cleanup = qScopeGuard([] { CloseServer("send"); });
        const SendResult broken = SendPending(local, "send", &error);
        QVERIFY(!broken.complete);
        QCOMPARE(broken.sent, 0);
        QCOMPARE(broken.refused, 0);
        QVERIFY2(error.contains("kantan_send"), qPrintable(error));
        restore.dismiss();
        rename("_away", "");
        const SendResult mended = SendPending(local, "send", &error);
        QVERIFY2(mended.complete, qPrintable(error));
        QCOMPARE(mended.sent, 2);
        QCOMPARE(mended.refused, 0);
    }

    // An attempt the server will never take (out of shape: graded in 2099) is set aside,
    // and the ones after it still go.
    void refusedAttemptDoesNotHoldBackTheRest() {
        if (qgetenv("PGUSER") != "hana")
            QSKIP("for a learner");
        QTemporaryDir dir;
        const Attempt future = Make("2099-01-01T10:00:00+09:00");
        const QString local = WriteLocalRecord(dir, {future, Make("2026-12-22T11:00:00+09:00")});
        QString error;
        QVERIFY(OpenServer(Server(), "send", &error));
        const SendResult first = SendPending(local, "send", &error);
        QVERIFY2(first.complete, qPrintable(error));
        QCOMPARE(first.sent, 1);
        QCOMPARE(first.refused, 1);
        QCOMPARE(first.refusedUids, QStringList{future.uid});
        QVERIFY(!first.refusal.isEmpty());
        const SendResult again = SendPending(local, "send", &error);
        QVERIFY(again.complete);
        QCOMPARE(again.sent + again.refused, 0); // not tried again
        CloseServer("send");
    }

    // A backlog goes batch after batch, each batch read while the one before is sent: every
    // attempt arrives once, none skipped at a batch's edge, with one out of shape here and
    // one the server refuses in later batches.
    void backlogGoesWholeInBatches() {
        if (qgetenv("PGUSER") != "hana")
            QSKIP("for a learner");
        QTemporaryDir dir;
        std::vector<Attempt> many =
            Spaced(QDateTime(QDate(2021, 5, 1), QTime(10, 0), QTimeZone(9 * 3600)), 450, 7200);
        many[250].correct = 19;                           // the counts not the marks: never sent
        many[420].gradedAt = "2099-01-01T10:00:00+09:00"; // refused by the server
        const QString local = WriteLocalRecord(dir, many);
        QString error;
        QVERIFY(OpenServer(Server(), "send", &error));
        const auto cleanup = qScopeGuard([] { CloseServer("send"); });
        const SendResult sent = SendPending(local, "send", &error);
        QVERIFY2(sent.complete, qPrintable(error));
        QCOMPARE(sent.sent, 448);
        QCOMPARE(sent.refused, 2);
        QCOMPARE(QSet<QString>(sent.refusedUids.begin(), sent.refusedUids.end()),
                 (QSet<QString>{many[250].uid, many[420].uid}));
        QSet<QString> there;
        QSqlQuery q(QSqlDatabase::database("send"));
        QVERIFY(q.exec("SELECT uid FROM attempts WHERE graded_at >= '2021-05-01' AND graded_at < "
                       "'2021-07-01'"));
        while (q.next())
            there.insert(q.value(0).toString());
        QSet<QString> sentHere;
        for (std::size_t i = 0; i < many.size(); ++i)
            if (i != 250 && i != 420)
                sentHere.insert(many[i].uid);
        QCOMPARE(there, sentHere);
    }

    // More than the server takes in an hour is held back here, not refused: every attempt
    // arrives once the hour has passed (here made to pass by the administrator's clock).
    void limitHoldsBackAndSendsLater() {
        if (qgetenv("PGUSER") != "hana")
            QSKIP("for a learner");
        QTemporaryDir dir;
        const std::vector<Attempt> many =
            Spaced(QDateTime(QDate(2020, 3, 1), QTime(10, 0), QTimeZone(9 * 3600)), 205, 10);
        const QString local = WriteLocalRecord(dir, many);
        QString error;
        QVERIFY(OpenServer(Server(), "send", &error));
        const auto cleanup = qScopeGuard([] { CloseServer("send"); });
        const SendResult first = SendPending(local, "send", &error);
        QVERIFY(!first.complete);
        QVERIFY(first.limited);
        QCOMPARE(first.sent, 200);
        QCOMPARE(first.refused, 0);
        QCOMPARE(first.waiting, 5);
        QVERIFY2(error.contains("200"), qPrintable(error));
        {
            // The sender says so, for the record window.
            ServerSender sender(local, Server(), nullptr, 60000);
            sender.Kick();
            QTRY_COMPARE(sender.HeldBack(), 5);
        }
        QVERIFY(OpenServer(OwnerServer(), "admin", &error));
        {
            QSqlQuery q(QSqlDatabase::database("admin"));
            QVERIFY(q.exec("UPDATE attempts SET received_at = received_at - interval '2 hours' "
                           "WHERE learner = 'hana' AND graded_at < '2020-03-02'"));
            QCOMPARE(q.numRowsAffected(), 200);
        }
        CloseServer("admin");
        const SendResult later = SendPending(local, "send", &error);
        QVERIFY2(later.complete, qPrintable(error));
        QCOMPARE(later.sent, 5);
        QSqlQuery q(QSqlDatabase::database("send"));
        QVERIFY(q.exec("SELECT count(*) FROM attempts WHERE graded_at < '2020-03-02'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 205);
    }

    // Held back by the hourly limit, the sender tries again by itself, each delay twice the
    // one before, and sends what was held once the hour has passed, with no grading to kick
    // it. (A retry of 250 ms here: 500, 1000, 2000 ms.)
    void heldBackIsRetriedWithDoublingDelays() {
        if (qgetenv("PGUSER") != "hana")
            QSKIP("for a learner");
        QCOMPARE(AsOwner("CREATE ROLE sora LOGIN IN ROLE kantan_learner"), QString());
        std::vector<Attempt> many =
            Spaced(QDateTime(QDate(2020, 5, 1), QTime(10, 0), QTimeZone(9 * 3600)), 205, 10);
        for (Attempt& a : many)
            a.learner = "sora";
        QTemporaryDir dir;
        const QString local = WriteLocalRecord(dir, many);
        ServerAddress sora = Server();
        sora.parameters << "user='sora'";
        ServerSender sender(local, sora, nullptr, 250);
        sender.Kick();
        QTRY_COMPARE(sender.HeldBack(), 5);
        // The rounds that follow, none kicked: when each began.
        QElapsedTimer clock;
        clock.start();
        std::vector<qint64> began;
        for (int seen = sender.Rounds(); began.size() < 3 && clock.elapsed() < 20000;) {
            QTest::qWait(10);
            if (sender.Rounds() > seen) {
                seen = sender.Rounds();
                began.push_back(clock.elapsed());
            }
        }
        QCOMPARE(began.size(), std::size_t(3));
        // The third gap twice the second (the machine's load moves both alike; a margin for
        // the time a round itself takes).
        const qint64 second = began[1] - began[0], third = began[2] - began[1];
        QVERIFY2(second >= 800 && third >= 1.6 * second,
                 qPrintable(QString("%1 ms, then %2 ms").arg(second).arg(third)));
        QCOMPARE(AsOwner("UPDATE attempts SET received_at = received_at - interval '2 hours' "
                         "WHERE learner = 'sora'"),
                 QString());
        QTRY_COMPARE_WITH_TIMEOUT(sender.HeldBack(), 0, 20000);
        QCOMPARE(sender.Sent(), 205);
    }

    // The program closing while a backlog's last batches are being taken in on a server that
    // does not answer the call (here it waits for the learner's lock, which the test holds):
    // the sender ends as soon as its stop comes, not after the second connection's own
    // deadline. (Stopping the server's process instead could catch it holding a lock of the
    // server's own, and stall the sender's other connection too.)
    void closingNeverWaitsForAStalledTakeIn() {
        if (qgetenv("PGUSER") != "hana")
            QSKIP("for a learner");
        QCOMPARE(AsOwner("CREATE ROLE rin LOGIN IN ROLE kantan_learner"), QString());
        QTemporaryDir dir;
        const QString local = WriteLocalRecord(dir, Backlog("rin", 1000));
        ServerAddress rin = Server();
        rin.parameters << "user='rin'";
        QString error;
        QVERIFY(OpenServer(OwnerServer(), "locks", &error));
        const auto closing = qScopeGuard([] { CloseServer("locks"); }); // the lock with it
        const auto ask = [](const QString& sql) {
            QSqlQuery q(QSqlDatabase::database("locks"));
            return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
        };
        const auto stored = [&ask] {
            return ask("SELECT count(*) FROM attempts WHERE learner = 'rin'");
        };
        // The learner's memory row held by the owner (the server gives up on it after 5 s; here
        // for as long as the test holds it).
        QCOMPARE(AsOwner("ALTER FUNCTION kantan_take_noted(bigint[], boolean) SET lock_timeout = "
                         "'120s'"),
                 QString());
        const auto restoring = qScopeGuard([] {
            AsOwner("ALTER FUNCTION kantan_take_noted(bigint[], boolean) SET lock_timeout = '5s'");
        });
        QElapsedTimer stopping;
        {
            ServerSender sender(local, rin, nullptr, 60000);
            sender.Kick();
            // After the first batch, which is taken in at its commit.
            QTRY_VERIFY_WITH_TIMEOUT(stored() >= 200, 30000);
            QVERIFY(QSqlDatabase::database("locks").transaction());
            QCOMPARE(ask("SELECT 1 FROM memory_locks WHERE learner = 'rin' FOR UPDATE"), 1);
            QTRY_COMPARE_WITH_TIMEOUT(stored(), 1000, 30000);
            QTRY_COMPARE(ask("SELECT count(*) FROM pg_stat_activity WHERE usename = 'rin' AND "
                             "query = 'SELECT kantan_take_in()' AND wait_event_type = 'Lock'"),
                         1);
            stopping.start();
        }
        // Closed while the take-in still waits for the lock held here (for 120 s): the close
        // did not wait for it to end. Nor for the call's deadline (10 s): the stop's own bound
        // is kSenderStopMs (2.5 s), and 8 s leaves a loaded machine 5.5 s over it.
        QCOMPARE(ask("SELECT count(*) FROM pg_stat_activity WHERE usename = 'rin' AND "
                     "query = 'SELECT kantan_take_in()' AND wait_event_type = 'Lock'"),
                 1);
        QVERIFY2(stopping.elapsed() < 8000, qPrintable(QString("%1 ms").arg(stopping.elapsed())));
        // What the stalled call did not take in is taken in by the next.
        QVERIFY(QSqlDatabase::database("locks").rollback());
        QCOMPARE(AsOwner("DO $$ BEGIN WHILE kantan_take_in() LOOP END LOOP; END $$"), QString());
        QCOMPARE(ask("SELECT count(*) FROM problems_arrived"), 0);
    }

    // A sender that could not reach the server tries again by itself, with no grading or
    // start to kick it: the server appears (its socket where the sender looks), the attempt
    // arrives.
    void senderTriesAgainUntilTheServerAnswers() {
        if (qgetenv("PGUSER") != "hana")
            QSKIP("for a learner");
        QTemporaryDir dir;
        const QString local = WriteLocalRecord(dir, {Make("2026-12-22T13:00:00+09:00")});
        QTemporaryDir sockets;
        ServerAddress later = Server();
        later.host = sockets.path();
        ServerSender sender(local, later, nullptr, 300);
        sender.Kick();
        QTRY_VERIFY(sender.Rounds() >= 1);
        QCOMPARE(sender.Sent(), 0);
        const QString socket = QStringLiteral("/.s.PGSQL.%1").arg(Server().port);
        QVERIFY(QFile::link(Server().host + socket, sockets.path() + socket));
        QTRY_COMPARE_WITH_TIMEOUT(sender.Sent(), 1, 10000);
    }

    // A local record that cannot be marked (here a trigger refuses every change, as a
    // read-only record would, also for root): the round stops and says why; it does not send
    // the same batch again and again.
    void unmarkableLocalRecordStopsTheRound() {
        if (qgetenv("PGUSER") != "hana")
            QSKIP("for a learner");
        QTemporaryDir dir;
        const QString local = WriteLocalRecord(dir, {Make("2026-12-22T12:00:00+09:00")});
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "lock");
            db.setDatabaseName(local);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("CREATE TRIGGER no_marks BEFORE UPDATE ON attempts BEGIN "
                           "SELECT RAISE(ABORT, 'read-only'); END"));
        }
        QSqlDatabase::removeDatabase("lock");
        QString error;
        QVERIFY(OpenServer(Server(), "send", &error));
        const SendResult result = SendPending(local, "send", &error);
        CloseServer("send");
        QVERIFY(!result.complete);
        QCOMPARE(result.sent, 0);
        QVERIFY2(error.contains("read-only"), qPrintable(error));
    }
};

QTEST_MAIN(TestClassWindow)
#include "tst_class_window.moc"
