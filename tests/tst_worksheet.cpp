// SPDX-License-Identifier: GPL-3.0-or-later
// Worksheets from the real kantan-keisan-worksheet, read back with pdftotext: the very sets
// the window poses for the same seeds, the answer key, the page count, and every refusal.

#include "support/DrillFixture.h"
#include "support/ForeignSymlink.h"

#include "practice/FactMemory.h"
#include "practice/RecordPractice.h"
#include "record/Facts.h"
#include "record/RecordReader.h"
#include "record/RecordStore.h"
#include "resources/ControlIds.h"
#include "resources/Texts.h"
#include "worksheet/ClassReportSheet.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Run {
    int exitCode = -1;
    QString err;
};

// An attempt of hana's at a time as the drill writes it, its set timed for seconds (or not).
Attempt HanasAttempt(const QString& uid, const QString& at, std::optional<int> seconds) {
    Attempt a;
    a.uid = uid;
    a.gradedAt = at;
    a.learner = "hana";
    a.operation = "x";
    a.lengths = "2-1 2-1 1-1 2-1";
    a.seconds = seconds;
    return a;
}

Run Worksheet(const QStringList& args) {
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + "/../kantan-keisan-worksheet", args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError())};
}

QString PageText(const QString& pdf, int page) {
    QProcess p;
    p.start("pdftotext",
            {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

int Pages(const QString& pdf) {
    QProcess p;
    p.start("pdfinfo", {pdf});
    p.waitForFinished();
    const auto m =
        QRegularExpression(R"(Pages:\s+(\d+))").match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The PDF's title, as a reader's window or a print queue shows it.
QString PdfTitle(const QString& pdf) {
    QProcess p;
    p.start("pdfinfo", {pdf});
    p.waitForFinished();
    const auto m = QRegularExpression(R"(Title:\s+(\S.*))")
                       .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// The problems of a sheet page, by number: "L op R" with the window's operator signs.
QMap<int, QString> Problems(const QString& text) {
    QMap<int, QString> problems;
    static const QRegularExpression problem(R"(\((\d+)\)\s+(\d+) (\S) (\d+) =)");
    const QMap<QString, QString> window{{"+", "+"}, {"−", "-"}, {"×", "x"}, {"÷", "/"}};
    for (auto it = problem.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        problems[m.captured(1).toInt()] =
            m.captured(2) + window.value(m.captured(3), "?") + m.captured(4);
    }
    return problems;
}

QMap<int, int> Answers(const QString& block) {
    QMap<int, int> answers;
    static const QRegularExpression answer(R"(\((\d+)\)\s+(-?\d+))");
    for (auto it = answer.globalMatch(block); it.hasNext();) {
        const auto m = it.next();
        answers[m.captured(1).toInt()] = m.captured(2).toInt();
    }
    return answers;
}

} // namespace

class TestWorksheet : public QObject {
    Q_OBJECT
private slots:
    // The sheets are the window's own sets: pose each seed in the real window and compare.
    void sheetsAreTheWindowsSets_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("control");
        QTest::addColumn<QString>("lengths");
        QTest::addColumn<int>("seed");
        QTest::newRow("ALL, default lengths")
            << "ALL" << int(ctl::kSelectAll) << QString() << 65534;
        QTest::newRow("division") << "/" << int(ctl::kSelectDiv) << "2-1 2-1 1-1 3-1" << 777;
        QTest::newRow("addition, long") << "+" << int(ctl::kSelectAdd) << "3-2 2-1 1-1 2-1" << 0;
        QTest::newRow("subtraction") << "-" << int(ctl::kSelectSub) << "2-1 3-2 1-1 2-1" << 31000;
        QTest::newRow("multiplication")
            << "x" << int(ctl::kSelectMul) << "2-1 2-1 2-1 2-1" << 12345;
    }

    void sheetsAreTheWindowsSets() {
        QFETCH(QString, op);
        QFETCH(int, control);
        QFETCH(QString, lengths);
        QFETCH(int, seed);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("sheet.pdf");
        QStringList args{"--op", op, "--seed", QString::number(seed), "--sets", "3", "-o", pdf};
        if (!lengths.isEmpty())
            args << "--lengths" << lengths;
        const Run run = Worksheet(args);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(Pages(pdf), 3 + 1);
        DrillFixture f;
        if (!lengths.isEmpty())
            f.applyLengths(lengths.split(QRegularExpression("[ -]")));
        QVERIFY(f.takeMessages().isEmpty());
        const QString key = PageText(pdf, 4);
        for (int i = 0; i < 3; ++i) {
            const int s = (seed + i) % 65536; // 65534, 65535, 0
            f.dlg().m_bGenerated = 0;         // the lock is no matter here
            f.generate(control, s);
            QVERIFY(f.takeMessages().isEmpty());
            const QString page = PageText(pdf, i + 1);
            QVERIFY2(page.contains(LoadText(Text::SheetNumber).arg(s)), qPrintable(page));
            const QMap<int, QString> problems = Problems(page);
            QCOMPARE(problems.size(), 20);
            // The key: the block of this set, up to the next one.
            const int from = key.indexOf(LoadText(Text::SheetKeyNumber).arg(s));
            QVERIFY(from >= 0);
            const int next = key.indexOf(LoadText(Text::SheetKeyNumber).arg((s + 1) % 65536), from);
            const QMap<int, int> answers = Answers(key.mid(from, next < 0 ? -1 : next - from));
            QCOMPARE(answers.size(), 20);
            for (int r = 1; r <= 20; ++r) {
                QCOMPARE(problems.value(r), f.text(ctl::LeftOperand(r)) + f.text(ctl::Operator(r)) +
                                                f.text(ctl::RightOperand(r)));
                QCOMPARE(answers.value(r), int(f.dlg().m_nExpected[r]));
            }
        }
    }

    void pageCount_data() {
        QTest::addColumn<int>("sets");
        QTest::addColumn<int>("pages");
        QTest::newRow("1") << 1 << 2;
        QTest::newRow("6") << 6 << 7;
        QTest::newRow("7") << 7 << 9;
        QTest::newRow("100") << 100 << 117;
    }

    void pageCount() {
        QFETCH(int, sets);
        QFETCH(int, pages);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("sheets.pdf");
        QCOMPARE(Worksheet({"--sets", QString::number(sets), "--seed", "9", "-o", pdf}).exitCode,
                 0);
        QCOMPARE(Pages(pdf), pages);
        const QString first = PageText(pdf, 1);
        QVERIFY(first.contains(LoadText(Text::SheetTitle)));
        QVERIFY(first.contains(LoadText(Text::SheetName)) &&
                first.contains(LoadText(Text::SheetScore)));
    }

    void refusals_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        const QString pdf = "@out.pdf";
        QTest::newRow("unknown operation")
            << QStringList{"--op", "*", "-o", pdf} << "計算の種類が違います";
        QTest::newRow("lengths not four pairs")
            << QStringList{"--lengths", "2-1 2-1", "-o", pdf} << "4組";
        QTest::newRow("addition left refused")
            << QStringList{"--lengths", "4-1 2-1 1-1 2-1", "-o", pdf}
            << LoadText(Text::AddLeftLength);
        QTest::newRow("division right refused")
            << QStringList{"--lengths", "2-1 2-1 1-1 2-2", "-o", pdf}
            << LoadText(Text::DivRightLength);
        QTest::newRow("subtraction pair") << QStringList{"--lengths", "2-1 1-2 1-1 2-1", "-o", pdf}
                                          << LoadText(Text::SubLengthPair);
        QTest::newRow("full-width digit") << QStringList{"--lengths", "２-1 2-1 1-1 2-1", "-o", pdf}
                                          << LoadText(Text::AddLeftLength);
        QTest::newRow("seed too large")
            << QStringList{"--seed", "65536", "-o", pdf} << "0 から 65535";
        QTest::newRow("seed negative") << QStringList{"--seed", "-1", "-o", pdf} << "0 から 65535";
        QTest::newRow("sets 0") << QStringList{"--sets", "0", "-o", pdf} << "1 から 1000";
        QTest::newRow("sets 1001") << QStringList{"--sets", "1001", "-o", pdf} << "1 から 1000";
        QTest::newRow("paper") << QStringList{"--paper", "a3", "-o", pdf} << "a4 か letter";
        QTest::newRow("no output") << QStringList{"--sets", "2"} << "-o";
        QTest::newRow("unknown option")
            << QStringList{"--colour", "red", "-o", pdf} << "不明な使い方";
        QTest::newRow("a value missing")
            << QStringList{"-o", pdf, "--op"} << "--op のあとに値を書いてください";
        QTest::newRow("folder missing")
            << QStringList{"-o", "@missing/out.pdf"} << "書き込めません";
        QTest::newRow("a folder") << QStringList{"-o", "@"} << "書き込めません";
    }

    void refusals() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QTemporaryDir dir;
        for (QString& a : args)
            if (a.startsWith('@'))
                a = dir.filePath(a.mid(1));
        const Run run = Worksheet(args);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.err.startsWith("kantan-keisan-worksheet: "));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList()); // nothing left behind
    }

    // A practice sheet from a learner's record: the facts to practise (most missed first),
    // then those nearly known (slowest first), then other problems often missed; each at most
    // twice, never twice in a row; no 問題番号; the key after. Nothing to practise: refused.
    void practiceSheet() {
        QTemporaryDir dir;
        const QString db = dir.filePath("record.sqlite3");
        std::vector<Attempt> attempts;
        for (int i = 0; i < 3; ++i) {
            Attempt a;
            a.uid = QStringLiteral("u%1").arg(i);
            a.gradedAt = QStringLiteral("2026-12-%1T10:00:00+09:00").arg(10 + i);
            a.learner = "hana";
            a.operation = "ALL";
            a.lengths = "2-1 2-1 1-1 2-1";
            a.rows[0] = {7, "x", 8, 56, "54", "誤", 3000}; // missed 3 times
            a.rows[1] = {6, "x", 7, 42, i == 0 ? "" : "42", i == 0 ? "無" : "正", 2000}; // once
            a.rows[2] = {9, "+", 8, 17, "17", "正", 4000 + 1000 * i}; // right but slow
            a.rows[3] = {3, "+", 4, 7, "7", "正", 900};               // known
            a.rows[4] = {35, "-", 4, 31, "30", "誤", 5000};           // no fact, missed
            // Two more right but slow, the three ordered by their newest time, slowest first
            // (the table's own order would put them 4 + 5, 8 + 5, 9 + 8).
            a.rows[5] = {8, "+", 5, 13, "13", "正", 3100 + 200 * i};
            a.rows[6] = {4, "+", 5, 9, "9", "正", 4100 + 200 * i};
            attempts.push_back(a);
        }
        {
            RecordStore store(db);
            QVERIFY(store.Write(attempts, nullptr));
        }
        // Exactly the set that practice mode poses from the same record at the same second.
        const auto printed = [&](const QStringList& more) {
            const QString pdf = dir.filePath("practice.pdf");
            const std::int64_t before = QDateTime::currentSecsSinceEpoch();
            const Run made = Worksheet(QStringList{"--practice", "--db", db, "-o", pdf} + more);
            const std::int64_t after = QDateTime::currentSecsSinceEpoch();
            struct Printed {
                QStringList first;               // the problems printed
                std::vector<QStringList> second; // practice mode's sets in those seconds
                bool titled = false;
            } result;
            if (made.exitCode != 0) {
                qWarning() << made.err;
                return result;
            }
            const QString page = PageText(pdf, 1);
            // Its title, whose it is, and its key saying so too.
            const QString key = PageText(pdf, 2);
            result.titled =
                page.contains("練習プリント") && page.contains("hana さんの学習の記録から") &&
                !page.contains("問題番号") && PdfTitle(pdf) == "練習プリント" &&
                key.contains("練習プリントの答え") && key.contains("hana さんの学習の記録から");
            static const QRegularExpression problem(
                QStringLiteral("\\((\\d+)\\)\\s+(\\d+ \\S \\d+) ="));
            std::map<int, QString> byNumber;
            for (auto m = problem.globalMatch(page); m.hasNext();) {
                const auto match = m.next();
                byNumber[match.captured(1).toInt()] = match.captured(2);
            }
            for (const auto& [n, text] : byNumber)
                result.first << text;
            const OpenedRecord opened = OpenRecordReadOnly(db);
            {
                QSqlDatabase read = QSqlDatabase::database(opened.connection, false);
                const auto memory = ReadLearnerMemory(read, "hana");
                const QString op = more.size() == 2 ? more[1] : QString("ALL");
                static const std::map<QString, QString> symbols{
                    {"+", "+"}, {"-", "−"}, {"x", "×"}, {"/", "÷"}};
                for (std::int64_t t = before; t <= after; ++t) {
                    QStringList set;
                    for (const auto& p : PracticeSetAt(*memory, op, t))
                        set << QString("%1 %2 %3").arg(p.left).arg(symbols.at(p.op)).arg(p.right);
                    result.second.push_back(set);
                }
            }
            CloseRecord(opened.connection);
            return result;
        };
        const auto [all, expected, titled] = printed({});
        QVERIFY(titled);
        QCOMPARE(all.size(), 20);
        QVERIFY2(std::find(expected.begin(), expected.end(), all) != expected.end(),
                 qPrintable(all.join(", ")));
        QVERIFY(all.contains("7 × 8")); // missed each time: to practise
        // One operation: its facts only, new ones among them when few are due.
        for (const char* op : {"+", "/"}) {
            const auto [one, its, alsoTitled] = printed({"--op", op});
            QCOMPARE(one.size(), 20);
            QVERIFY2(std::find(its.begin(), its.end(), one) != its.end(),
                     qPrintable(one.join(", ")));
        }
    }

    // The week's report: each day of the week by the learner's own clock (an attempt graded
    // on Sunday evening in another zone is Sunday's, though it is Monday in Japan), minutes
    // from the attempts' times or else their rows', and the facts at the week's end (not
    // now: an answer of the next week does not count) against a week before.
    void weekReport() {
        QTemporaryDir dir;
        const QString db = dir.filePath("record.sqlite3");
        Attempt before = HanasAttempt("a1", "2026-12-13T23:30:00+09:00", 90); // the Sunday before
        for (std::size_t r = 0; r < 3; ++r)
            before.rows[r] = {7, "x", 8, 56, "56", "正", 800};
        before.rows[3] = {3, "x", 4, 12, "12", "正", 800};
        Attempt monday = HanasAttempt("a2", "2026-12-14T08:00:00+09:00", 120);
        monday.rows[0] = {3, "x", 4, 12, "12", "正", 800};
        monday.rows[1] = {3, "x", 4, 12, "12", "正", 800};
        monday.rows[2] = {7, "x", 8, 56, "54", "誤", 2000};
        Attempt sunday =
            HanasAttempt("a3", "2026-12-20T23:30:00-08:00", std::nullopt); // in UTC a Monday
        sunday.rows[0] = {2, "x", 2, 4, "4", "正", 30000};
        sunday.rows[1] = {2, "x", 2, 4, "4", "正", 30000};
        Attempt next = HanasAttempt("a4", "2026-12-21T00:10:00+09:00", 60); // the week after
        next.rows[0] = {3, "x", 4, 12, "11", "誤", 1000};
        {
            RecordStore store(db);
            QVERIFY(store.Write({before, monday, sunday, next}, nullptr));
        }
        const QString pdf = dir.filePath("report.pdf");
        const Run made = Worksheet({"--report", "--db", db, "--week", "2026-12-17", "-o", pdf});
        QVERIFY2(made.exitCode == 0, qPrintable(made.err));
        QCOMPARE(Pages(pdf), 1);
        QCOMPARE(PdfTitle(pdf), QString("今週の記録"));
        const QString text = PageText(pdf, 1);
        const auto line = [&](const QString& head) {
            for (const QString& l : text.split('\n'))
                if (l.trimmed().startsWith(head))
                    return l.simplified();
            return QString();
        };
        QVERIFY2(text.contains("hanaさん"), qPrintable(text));
        QVERIFY(text.contains("2026/12/14〜12/20"));
        QCOMPARE(line("月 12/14"),
                 QString("月 12/14 火 12/15 水 12/16 木 12/17 金 12/18 土 12/19 日 12/20"));
        QCOMPARE(line("採点した回数"), QString("採点した回数 1 0 0 0 0 0 1"));
        QCOMPARE(line("練習した時間"), QString("練習した時間（分） 2 0 0 0 0 0 1"));
        QVERIFY2(text.contains("この週: 採点 2回、練習 3分、目標を達成した日 0日"),
                 qPrintable(text));
        // 3 x 4 known by the week's end (three right at 0.8 s), 7 x 8 no longer (missed on
        // Monday), 2 x 2 right but slow.
        // (On two lines: one did not fit the column.)
        QVERIFY2(line("覚えた").startsWith("覚えた 1問（1週間前 1問）"),
                 qPrintable(line("覚えた")));
        QVERIFY2(line("今週覚えた").startsWith("今週覚えた 1問 復習の時期 0問"),
                 qPrintable(line("今週覚えた")));
        QVERIFY(text.contains("かけ算（×）"));
        QVERIFY(!text.contains("たし算"));
        QVERIFY(text.contains("覚えた問題に答えた時間（中央値）: 0.8秒"));
        // A week with nothing graded says so.
        const Run empty = Worksheet({"--report", "--db", db, "--week", "2026-12-01", "-o", pdf});
        QCOMPARE(empty.exitCode, 0);
        QVERIFY(PageText(pdf, 1).contains("この週は採点がありません。"));
        QCOMPARE(Worksheet({"--report", "--db", db, "--week", "12/07", "-o", pdf}).exitCode, 2);
    }

    // Siblings on one login: --practice --learner prints the named learner's practice, not
    // the newest attempt's learner's.
    void practiceSheetOfTheLearnerNamed() {
        QTemporaryDir dir;
        const QString db = dir.filePath("record.sqlite3");
        Attempt hana = HanasAttempt("h", "2026-12-20T17:00:00+09:00", 60);
        hana.rows[0] = {7, "x", 8, 56, "54", "誤", 3000};
        Attempt taro = HanasAttempt("t", "2026-12-19T17:00:00+09:00", 60);
        taro.learner = "taro";
        taro.rows[0] = {6, "x", 7, 42, "40", "誤", 3000};
        {
            RecordStore store(db);
            QVERIFY(store.Write({hana, taro}, nullptr));
        }
        const QString pdf = dir.filePath("practice.pdf");
        const Run made =
            Worksheet({"--practice", "--db", db, "--learner", "taro", "--op", "x", "-o", pdf});
        QVERIFY2(made.exitCode == 0, qPrintable(made.err));
        const QString page = PageText(pdf, 1);
        QVERIFY2(page.contains("taro さんの学習の記録から") && page.contains("6 × 7"),
                 qPrintable(page));
    }

    // What comes next, for each operation practised, from practice's own chooser: the fact
    // missed today before the one known (fluent on three days), which comes last; a fact
    // whose answer is 0 is 練習しない, on the grid and in the legend, and never comes next.
    void weekReportNextPerOperation() {
        QTemporaryDir dir;
        const QString db = dir.filePath("record.sqlite3");
        const QDateTime now = QDateTime::currentDateTime().addSecs(-60);
        std::vector<Attempt> attempts;
        for (int back = 2; back >= 0; --back) {
            Attempt a = HanasAttempt(QString("d%1").arg(back), IsoLocal(now.addDays(-back)), 60);
            a.operation = "ALL";
            a.rows[0] = {6, "x", 7, 42, "42", "正", std::nullopt}; // row 1: no time, fluent
            a.rows[1] = {5, "+", 8, 13, "13", "正", 900};
            if (back == 0) {
                a.rows[2] = {4, "x", 8, 32, "31", "誤", 2000};
                a.rows[3] = {9, "+", 7, 16, "15", "誤", 2000};
                a.rows[4] = {7, "x", 0, 0, "0", "無", 900};
            }
            attempts.push_back(a);
        }
        {
            RecordStore store(db);
            QVERIFY(store.Write(attempts, nullptr));
        }
        const QString pdf = dir.filePath("report.pdf");
        const Run made = Worksheet(
            {"--report", "--db", db, "--week", now.date().toString(Qt::ISODate), "-o", pdf});
        QVERIFY2(made.exitCode == 0, qPrintable(made.err));
        const QString text = PageText(pdf, 1).simplified();
        const auto next = [&](const QString& operation) {
            const QString head = QString("次に練習する問題（%1）: ").arg(operation);
            const qsizetype at = text.indexOf(head);
            if (at < 0)
                return QStringList();
            QString list = text.mid(at + head.size());
            for (const QString& end : {QString("次に練習する問題（"), QString("覚えた問題に")})
                if (list.contains(end))
                    list.truncate(list.indexOf(end));
            return list.simplified().remove(' ').split("、");
        };
        const QStringList times = next("かけ算（×）"), sums = next("たし算（+）");
        QVERIFY2(times.size() > 2 && sums.size() > 2, qPrintable(text));
        QVERIFY2(times.indexOf("4×8") >= 0 && times.last() == "6×7", qPrintable(times.join(" ")));
        QVERIFY2(sums.indexOf("9+7") >= 0 && sums.last() == "5+8", qPrintable(sums.join(" ")));
        QCOMPARE(QStringList(times).removeDuplicates(), 0);
        for (const QString& fact : times)
            QVERIFY2(!fact.contains("×0") && !fact.startsWith("0×"), qPrintable(fact));
        QVERIFY2(text.contains("－ 練習しない"), qPrintable(text));
    }

    // Minutes from the answers' own times when the timer did not run, summed before they
    // are rounded; a day of the goal's minutes, as shown, meets it. (299.8 s of answers: 5
    // minutes, the goal of 5 met; 279.8 s: 5 too, which whole seconds an answer made 260 s, 4;
    // 269 s: 4, not met.)
    void weekReportMinutesAndTheGoal() {
        QTemporaryDir dir;
        const QString db = dir.filePath("record.sqlite3");
        const auto untimed = [](const QString& uid, const QString& at, int ms) {
            Attempt a = HanasAttempt(uid, at, std::nullopt);
            for (auto& row : a.rows)
                row = {3, "x", 4, 12, "12", "正", ms};
            a.correct = 20;
            return a;
        };
        {
            RecordStore store(db);
            QVERIFY(store.Write({untimed("m", "2026-12-14T17:00:00+09:00", 14990),
                                 untimed("t", "2026-12-15T17:00:00+09:00", 13990),
                                 untimed("w", "2026-12-16T17:00:00+09:00", 13450)},
                                nullptr));
        }
        const QString pdf = dir.filePath("report.pdf");
        const Run made =
            Worksheet({"--report", "--db", db, "--week", "2026-12-17", "--goal", "5", "-o", pdf});
        QVERIFY2(made.exitCode == 0, qPrintable(made.err));
        const QString text = PageText(pdf, 1);
        QVERIFY2(text.simplified().contains("練習した時間（分） 5 5 4 0 0 0 0"), qPrintable(text));
        QVERIFY2(text.contains("目標を達成した日 2日"), qPrintable(text));
        // A learner the record does not hold: refused, naming those it does.
        const Run unknown = Worksheet({"--report", "--db", db, "--learner", "hanna", "-o", pdf});
        QCOMPARE(unknown.exitCode, 2);
        QVERIFY2(unknown.err.contains("hanna の記録はありません") && unknown.err.contains("hana"),
                 qPrintable(unknown.err));
    }

    void helpAndVersion() {
        for (const char* help : {"--help", "-h"}) {
            QProcess p;
            p.start(QCoreApplication::applicationDirPath() + "/../kantan-keisan-worksheet", {help});
            p.waitForFinished();
            QCOMPARE(p.exitCode(), 0);
            QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains("--lengths"));
        }
    }

    // "-o -" is standard output, as for the record's exports: the same PDF, no file "-".
    void toStandardOutput() {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("sheet.pdf");
        QCOMPARE(Worksheet({"--seed", "77", "--op", "x", "-o", pdf}).exitCode, 0);
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.setStandardOutputFile(dir.filePath("piped.pdf"));
        p.start(QCoreApplication::applicationDirPath() + "/../kantan-keisan-worksheet",
                {"--seed", "77", "--op", "x", "-o", "-"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(!QFile::exists(dir.filePath("-")));
        QCOMPARE(PageText(dir.filePath("piped.pdf"), 1), PageText(pdf, 1));
        QCOMPARE(PageText(dir.filePath("piped.pdf"), 2), PageText(pdf, 2));
    }

    // A sheet is its owner's alone, whatever the umask, and never written through a symlink
    // that another user planted in a sticky folder (as in /tmp): not to the file it points
    // to, nor as a new file where it points nowhere.
    void sheetIsPrivateAndNotThroughAForeignSymlink() {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("sheet.pdf");
        const mode_t before = ::umask(022);
        const Run made = Worksheet({"--seed", "1", "-o", pdf});
        ::umask(before);
        QVERIFY2(made.exitCode == 0, qPrintable(made.err));
        QCOMPARE(QFileInfo(pdf).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner),
                 QFileDevice::Permissions());
        if (::geteuid() != 0)
            QSKIP("making a symlink of another user takes root");
        const PlantedLink place = PrepareStickyFolder(dir);
        QVERIFY(place.made);
        for (const QString& target : {place.victim, dir.filePath("made-by-the-link.txt")}) {
            QVERIFY(PlantForeignSymlink(place, "sheet.pdf", target));
            const Run run = Worksheet({"--seed", "1", "-o", place.folder + "/sheet.pdf"});
            QCOMPARE(run.exitCode, 2);
            QVERIFY2(run.err.contains(LoadText(Text::TargetIsForeignSymlink)), qPrintable(run.err));
        }
        QVERIFY(VictimUntouched(place));
        QVERIFY(!QFileInfo::exists(dir.filePath("made-by-the-link.txt")));
    }

    // The class's report on paper: a class longer than a page goes on with its heading again;
    // the flags are words on their learners' lines; every operation answered has its bands and
    // its grid of shares.
    void classReportOnPaper() {
        ClassReport report;
        report.at = QDateTime(QDate(2026, 12, 25), QTime(15, 0));
        for (int i = 0; i < 45; ++i) {
            ClassReportLine line;
            line.learner = QStringLiteral("s%1").arg(i, 2, 10, QLatin1Char('0'));
            line.days = i % 14;
            line.sets = i;
            line.minutes = 2 * i;
            line.lastGradedAt = "2026-12-24T09:05:00+09:00";
            line.knownNow = {i, 0, 100 - i, 0};
            line.knownBefore = {i, 0, 100 - i, 0};
            report.learners.push_back(line);
        }
        report.learners[3].idle = true;
        report.learners[3].lastGradedAt = "2026-12-01T09:05:00+09:00";
        report.learners[44].knownBefore[2] = 80; // 56 now: 24 fewer
        ClassReportOperation mul;
        mul.op = "x";
        mul.facts = 100;
        mul.bands = {1, 2, 3, 4, 35};
        for (const FactCellKey& key : FactGridOf("x"))
            mul.grid.push_back({key.left, key.right, key.expected, 40, 2.5, true});
        mul.grid[9 * 10 + 7].knowing = 9;
        mul.grid[0] = {0, 0, 0, 0, std::nullopt, false}; // nobody was asked 0 x 0
        mul.grid[9 * 10 + 7].medianSeconds = 4.25;
        report.operations.push_back(mul);

        QTemporaryDir dir;
        const QString pdf = dir.filePath("class.pdf");
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QString error;
        QVERIFY(WriteClassReportPdf(file, report, QPageSize::A4, &error));
        file.close();
        QVERIFY(Pages(pdf) >= 2);
        const QString first = PageText(pdf, 1), second = PageText(pdf, 2);
        QVERIFY(first.contains("最近14日（2026/12/12〜12/25）"));
        QVERIFY(first.contains(QRegularExpression(R"(^ *s03 +3 +3 +6 +12/01 09:05 .*▲ 7日練習なし)",
                                                  QRegularExpression::MultilineOption)));
        QVERIFY(!first.contains("覚えた数が減った"));
        QVERIFY2(second.contains("学習者") && second.contains("気をつけること"),
                 qPrintable(second));
        QVERIFY(second.contains(QRegularExpression(R"(^ *s44 .*56 \(-24\) .*▼ 覚えた数が減った)",
                                                   QRegularExpression::MultilineOption)));
        QString all;
        for (int page = 1; page <= Pages(pdf); ++page)
            all += PageText(pdf, page);
        QVERIFY(all.contains(QRegularExpression(R"(かけ算（×） +1人 +2人 +3人 +4人 +35人)")));
        QVERIFY(all.contains("かけ算（×）: 覚えた人の割合と答えた時間（中央値）"));
        QVERIFY(all.contains("20%")); // 9 of 45 know 9 x 7
        QVERIFY(all.contains("4.3秒") || all.contains("4.2秒"));
        QCOMPARE(all.count("89%"), 98); // 40 of 45 know each other fact
        QCOMPARE(all.count("2.5秒"), 98);
        // 0 x 0, which nobody was asked, is no 0 %.
        QCOMPARE(all.count(QRegularExpression("(?<![0-9])0%")), 0);
        QVERIFY(all.contains("—"));
    }
};

QTEST_MAIN(TestWorksheet)
#include "tst_worksheet.moc"
