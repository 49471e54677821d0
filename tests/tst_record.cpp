// SPDX-License-Identifier: GPL-3.0-or-later
// The learning record: what the real window records at each grading, in a real SQLite file;
// the faults under which the drill goes on and nothing is lost; the settings; the exports of
// the real kantan-keisan-record.

#include "grade/AnswerConversion.h"
#include "record_read/CsvExport.h"
#include "support/DrillFixture.h"
#include "support/ForeignSymlink.h"
#include "support/OlderRecord.h"

#include "practice/FactMemory.h"
#include "practice/RecordPractice.h"
#include "record/AttemptShape.h"
#include "record/AttemptTally.h"
#include "record/BackgroundRecorder.h"
#include "record/ClassServer.h"
#include "record/FactTable.h"
#include "record/RecordColumns.h"
#include "record/RecordSettings.h"
#include "record/RecordStore.h"
#include "record/Recorder.h"
#include "resources/ControlIds.h"
#include "resources/Texts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <semaphore>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A connection of the test's own to a record file.
class Db {
public:
    explicit Db(const QString& path, const QString& options = {}) {
        static int serial = 0;
        m_name = QStringLiteral("test-%1").arg(++serial);
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(options);
        db.open();
    }
    ~Db() {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    QList<QVariantList> rows(const QString& sql) const {
        QSqlQuery q(db());
        QList<QVariantList> result;
        if (!q.exec(sql))
            qWarning() << q.lastError().text();
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            result << row;
        }
        return result;
    }
    QVariant value(const QString& sql) const {
        const auto r = rows(sql);
        return r.isEmpty() ? QVariant() : r.front().front();
    }
    bool exec(const QString& sql) const {
        QSqlQuery q(db());
        return q.exec(sql);
    }

private:
    QString m_name;
};

// What a recorder said on its report stream.
struct Report {
    std::FILE* file = std::tmpfile();
    ~Report() { std::fclose(file); }
    QString text() const {
        std::fflush(file);
        std::rewind(file);
        QByteArray all;
        char buffer[512];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file))
            all.append(buffer, qsizetype(n));
        return QString::fromUtf8(all);
    }
};

QString AnswerOf(DrillFixture& f, int r) {
    const int left = f.text(ctl::LeftOperand(r)).toInt();
    const int right = f.text(ctl::RightOperand(r)).toInt();
    const QString op = f.text(ctl::Operator(r));
    const int answer = op == "+"   ? left + right
                       : op == "-" ? left - right
                       : op == "x" ? left * right
                                   : left / right;
    return QString::number(answer);
}

QByteArray Sha(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

int Count(const QString& path) {
    Db db(path);
    return db.value("SELECT count(*) FROM attempts").toInt();
}

struct Run {
    int exitCode = -1;
    QByteArray out, err;
};

Run RunRecord(const QStringList& args) {
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + "/../kantan-keisan-record", args);
    p.waitForFinished();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// The drill's set graded times times into the record at path, by a recorder of its own.
void GradeInto(const QString& path, DrillFixture& f, int times) {
    Recorder recorder(path, nullptr, {});
    f.dlg().SetAttemptSink(&recorder);
    for (int i = 0; i < times; ++i)
        f.click(ctl::kGrade);
    f.dlg().SetAttemptSink(nullptr);
}

// An attempt of hana's at that time, its rows all 0 + 0 unmarked.
Attempt HanasAttempt(const QString& uid, const QString& gradedAt, const QString& operation) {
    Attempt a;
    a.uid = uid;
    a.gradedAt = gradedAt;
    a.learner = "hana";
    a.operation = operation;
    a.lengths = "2-1 2-1 1-1 2-1";
    return a;
}

// The cells of a CSV as RFC 4180 writes them, each with whether it was quoted.
struct CsvCell {
    QString text;
    bool quoted = false;
};
std::vector<std::vector<CsvCell>> ParseCsv(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes);
    std::vector<std::vector<CsvCell>> rows(1);
    CsvCell cell;
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                cell.text += text[++i];
            else if (c == '"')
                inQuotes = false;
            else
                cell.text += c;
        } else if (c == '"') {
            inQuotes = cell.quoted = true;
        } else if (c == ',' || c == '\n') {
            rows.back().push_back(std::exchange(cell, {}));
            if (c == '\n')
                rows.emplace_back();
        } else if (c != '\r') {
            cell.text += c;
        }
    }
    if (rows.back().empty())
        rows.pop_back();
    return rows;
}

// A spreadsheet file as LibreOffice Calc reads it, saved as CSV with its text cells quoted
// (numbers and dates not); empty when it is not installed.
std::optional<QByteArray> ReadByCalc(const QString& xlsx) {
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        return std::nullopt;
    QTemporaryDir work;
    QProcess p;
    p.start(soffice, {"-env:UserInstallation=file://" + work.filePath("profile"), "--headless",
                      "--convert-to",
                      "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,false,false,false",
                      "--outdir", work.path(), xlsx});
    p.waitForFinished(120000);
    QFile out(work.filePath(QFileInfo(xlsx).completeBaseName() + ".csv"));
    if (!out.open(QIODevice::ReadOnly))
        return QByteArray();
    return out.readAll();
}

} // namespace

class TestRecord : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_state;
private slots:
    // What one test's recorder keeps aside at its end must not reach the next test's record.
    void init() {
        m_state = std::make_unique<QTemporaryDir>();
        qputenv("XDG_STATE_HOME", m_state->path().toLocal8Bit());
    }

    // Every attempt the drill makes has the shape that the class record holds it to (so a
    // genuine one is never set aside), and each way of forging one is caught.
    void drillAttemptsHaveTheirShape() {
        struct Catch : AttemptSink {
            std::vector<Attempt> got;
            void Record(const Attempt& a) override { got.push_back(a); }
        } sink;
        for (int op :
             {ctl::kSelectAdd, ctl::kSelectSub, ctl::kSelectMul, ctl::kSelectDiv, ctl::kSelectAll})
            for (std::int64_t seed : {1, 0x2345, 0xFFFF}) {
                DrillFixture f;
                f.dlg().SetAttemptSink(&sink);
                f.generate(op, seed);
                for (int r = 1; r <= 20; ++r) {
                    static const QString kOthers[] = {"", "0", " -12x", "+99999999", "７"};
                    f.type(ctl::Answer(r), r % 3 == 0 ? AnswerOf(f, r) : kOthers[r % 5]);
                }
                f.click(ctl::kGrade);
                f.click(ctl::kGrade); // graded again: a second attempt of the same set
            }
        QCOMPARE(sink.got.size(), std::size_t{30});
        for (const Attempt& a : sink.got)
            QVERIFY2(!ShapeProblem(a), qPrintable(ShapeProblem(a).value_or("") + a.gradedAt));
        const Attempt good = sink.got.front();
        const std::vector<std::pair<const char*, std::function<void(Attempt&)>>> forged{
            {"a mark that is not the answer's", [](Attempt& a) { a.rows[0].mark = "正"; }},
            {"an expected answer not the operands'", [](Attempt& a) { a.rows[1].expected += 1; }},
            {"counts that are not the marks", [](Attempt& a) { a.correct += 1; }},
            {"an operator the drill has not", [](Attempt& a) { a.rows[2].op = "=HYPERLINK"; }},
            {"a time text with a control character",
             [](Attempt& a) { a.gradedAt += QChar(0x202E); }},
            {"a time text in another form", [](Attempt& a) { a.gradedAt = "yesterday"; }},
            {"a time before 2000", [](Attempt& a) { a.gradedAt = "1999-12-31T23:59:59+09:00"; }},
            {"odd lengths", [](Attempt& a) { a.lengths = "9-9"; }},
            {"a long answer", [](Attempt& a) { a.rows[3].answer = QString(33, u'1'); }},
            // Characters the drill never types (its marks stay what the answer gives).
            {"an escape sequence", [](Attempt& a) { a.rows[4].answer.prepend("\x1b]52;c;"); }},
            {"a C1 control", [](Attempt& a) { a.rows[4].answer.prepend(QChar(0x9b)); }},
            {"a turn of direction", [](Attempt& a) { a.rows[4].answer.prepend(QChar(0x202e)); }},
            {"a non-character", [](Attempt& a) { a.rows[4].answer.append(QChar(0xfffe)); }},
        };
        for (const auto& [what, forge] : forged) {
            Attempt a = good;
            forge(a);
            if (a.rows[4].answer != good.rows[4].answer) // marked as the drill marks it
                a.rows[4].mark =
                    LoadText(MarkOf(ConvertAnswer(a.rows[4].answer), a.rows[4].expected));
            int correct = 0, wrong = 0;
            for (const AttemptRow& row : a.rows) {
                correct += row.mark == "正";
                wrong += row.mark == "誤";
            }
            if (a.rows[4].answer != good.rows[4].answer) {
                a.correct = correct;
                a.wrong = wrong;
                a.blank = 20 - correct - wrong;
            }
            QVERIFY2(ShapeProblem(a), what);
        }
        // A tab, which the drill's reading skips, is typed.
        Attempt tabbed = good;
        tabbed.rows[4].answer.prepend(u'\t');
        QVERIFY(!ShapeProblem(tabbed));
    }

    // What a learner typed that would steer what shows it (an older record's, or a copy's) is
    // written escaped to a terminal and into a spreadsheet, whose XML stays well-formed.
    void learnersTextEscapedWhereShown() {
        const QString typed = QString("\x1b[2J") + QChar(0x202e) + "56" + QChar(0xfffe);
        QCOMPARE(CsvField(typed, CsvFor::Terminal), QByteArray("\\u001B[2J\\u202E56\\uFFFE"));
        QCOMPARE(CsvField(typed, CsvFor::Scripts), typed.toUtf8()); // scripts read it as it is
        QTemporaryDir dir;
        const QString path = dir.filePath("record.sqlite3");
        {
            RecordStore store(path);
            Attempt a = HanasAttempt("esc", "2026-12-02T09:00:00+09:00", "x");
            for (std::size_t r = 0; r < a.rows.size(); ++r)
                a.rows[r] = {2, "x", 3, 6, r == 0 ? typed : "6", r == 0 ? "無" : "正", 1000};
            a.correct = 19;
            a.blank = 1;
            QVERIFY(store.Write({a}, nullptr));
        }
        const QString xlsx = dir.filePath("problems.xlsx");
        QCOMPARE(RunRecord({"--csv-problems", "--xlsx", xlsx, "--db", path}).exitCode, 0);
        QProcess python;
        // Every part of the file parses as XML; a cell holds the answer, escaped.
        python.start("python3", {"-c",
                                 "import sys, zipfile, xml.dom.minidom as m\n"
                                 "z = zipfile.ZipFile(sys.argv[1])\n"
                                 "found = False\n"
                                 "for n in z.namelist():\n"
                                 "    if n.endswith('.xml'):\n"
                                 "        m.parseString(z.read(n))\n"
                                 "        found |= '\\\\u001B[2J' in z.read(n).decode()\n"
                                 "print(found)",
                                 xlsx});
        QVERIFY(python.waitForFinished(30000));
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        QCOMPARE(python.readAllStandardOutput().trimmed(), QByteArray("True"));
    }

    // The record as it is open for writing: a write-ahead log, synced at its checkpoints
    // (NORMAL; OFF would let a power cut damage the file), its keys enforced.
    void openRecordIsDurable() {
        QTemporaryDir dir;
        Attempt a;
        a.uid = "durable";
        a.gradedAt = "2026-12-01T09:00:00+09:00";
        RecordStore store(dir.filePath("record.sqlite3"));
        QVERIFY(store.Write({a}, nullptr));
        QSqlQuery q(QSqlDatabase::database(store.ConnectionName(), false));
        const auto pragma = [&](const char* name) {
            return q.exec(QStringLiteral("PRAGMA %1").arg(name)) && q.next() ? q.value(0).toString()
                                                                             : QString("?");
        };
        QCOMPARE(pragma("journal_mode"), QString("wal"));
        QCOMPARE(pragma("synchronous"), QString("1"));
        QCOMPARE(pragma("foreign_keys"), QString("1"));
    }

    void gradingIsRecordedWhole() {
        QTemporaryDir dir;
        const QString path = dir.filePath("data/kantan-keisan/record.sqlite3");
        Report report;
        Recorder recorder(path, report.file);
        DrillFixture f;
        f.dlg().SetAttemptSink(&recorder);
        QVERIFY(!QFile::exists(path)); // nothing before the first grading
        f.generate(ctl::kSelectSub, 0x12345);
        f.type(ctl::kEntry, "Kq7w");
        f.type(ctl::Answer(1), AnswerOf(f, 1));
        f.type(ctl::Answer(2), "0999");
        f.click(ctl::kGrade);
        QCOMPARE(recorder.Waiting(), std::size_t{0});
        QVERIFY(report.text().isEmpty());

        Db db(path);
        const auto attempts =
            db.rows("SELECT learner, graded_at, operation, lengths, seed, reposed, "
                    "correct, wrong, blank, seconds, uid FROM attempts");
        QCOMPARE(attempts.size(), 1);
        const QVariantList& a = attempts.front();
        QCOMPARE(a[0].toString(), LoginName());
        QVERIFY2(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d$)")
                     .match(a[1].toString())
                     .hasMatch(),
                 qPrintable(a[1].toString()));
        QCOMPARE(a[2].toString(), QString("-"));
        QCOMPARE(a[3].toString(), QString("2-1 2-1 1-1 2-1"));
        QCOMPARE(a[4].toInt(), 0x2345); // the low 16 bits of the clock second
        QCOMPARE(a[5].toInt(), 0);
        QCOMPARE(a[6].toInt(), 1);
        QCOMPARE(a[7].toInt(), 1);
        QCOMPARE(a[8].toInt(), 18);
        QVERIFY(a[9].isNull()); // not timed
        QVERIFY(!a[10].toString().isEmpty());
        const auto problems =
            db.rows("SELECT row, left_operand, operator, right_operand, expected, "
                    "answer, mark FROM problems ORDER BY row");
        QCOMPARE(problems.size(), 20);
        for (int r = 1; r <= 20; ++r) {
            const QVariantList& p = problems[r - 1];
            QCOMPARE(p[0].toInt(), r);
            QCOMPARE(p[1].toString(), f.text(ctl::LeftOperand(r)));
            QCOMPARE(p[2].toString(), f.text(ctl::Operator(r)));
            QCOMPARE(p[3].toString(), f.text(ctl::RightOperand(r)));
            QCOMPARE(p[4].toString(), AnswerOf(f, r));
            QCOMPARE(p[5].toString(), f.text(ctl::Answer(r)));
            QCOMPARE(p[6].toString(), f.text(ctl::Mark(r)));
        }
        QCOMPARE(problems[1][5].toString(), QString("0999")); // as typed, not as converted
        // ENTRY is never recorded, in any table or page of the file.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("Kq7w"));
        QFile wal(path + "-wal");
        if (wal.open(QIODevice::ReadOnly))
            QVERIFY(!wal.readAll().contains("Kq7w"));
        QCOMPARE(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
    }

    // Each answer's time: the focus time before its last change, over every visit, on the
    // monotonic clock; a visit after the last change adds nothing; posing starts afresh; an
    // empty answer has none. Real focus moves and key presses on the real window.
    void answerTimes() {
        QTemporaryDir dir;
        const QString path = dir.filePath("record.sqlite3");
        Recorder recorder(path, nullptr, {});
        DrillFixture f;
        f.dlg().SetAttemptSink(&recorder);
        f.generate(ctl::kSelectAdd, 40);
        f.click(ctl::kStore);
        f.widget(ctl::kEntry)->setFocus(); // posing put the focus on row 1; away from it
        f.clock.AdvanceMs(60000);          // time without the focus never counts
        QWidget* first = f.widget(ctl::Answer(1));
        QWidget* second = f.widget(ctl::Answer(2));
        first->setFocus();
        f.clock.AdvanceMs(1500);
        QTest::keyClicks(first, "1"); // 1.5 s
        f.clock.AdvanceMs(700);
        QTest::keyClicks(first, "2"); // 2.2 s
        second->setFocus();           // row 1 left; its visit ended
        f.clock.AdvanceMs(3000);
        QTest::keyClicks(second, "9"); // row 2: 3.0 s
        first->setFocus();             // back to row 1: 2.2 s so far
        f.clock.AdvanceMs(400);
        QTest::keyClick(first, Qt::Key_Backspace); // 2.6 s
        f.clock.AdvanceMs(5000);                   // looking, not changing: not counted
        f.widget(ctl::Answer(3))->setFocus();
        f.clock.AdvanceMs(9000); // row 3 visited, never changed: no time
        f.click(ctl::kGrade);
        f.dlg().SetUnlockCode({});
        f.type(ctl::kEntry, "x");
        f.click(ctl::kRepose); // the same set again: all afresh, the focus put on row 1
        QVERIFY(f.takeMessages().isEmpty());
        QCOMPARE(QApplication::focusWidget(), f.widget(ctl::Answer(1)));
        f.clock.AdvanceMs(20000); // reading the sheet, or working on row 1: nothing tells
        QTest::keyClicks(f.widget(ctl::Answer(1)), "5");
        f.widget(ctl::Answer(2))->setFocus();
        f.clock.AdvanceMs(800);
        QTest::keyClicks(f.widget(ctl::Answer(2)), "7"); // turned to by the learner: 0.8 s
        f.click(ctl::kGrade);
        Db db(path);
        const auto times = db.rows("SELECT p.row, p.answer_ms FROM problems p JOIN attempts a ON "
                                   "a.id = p.attempt_id WHERE p.row <= 3 ORDER BY a.id, p.row");
        QCOMPARE(times.size(), 6);
        QCOMPARE(times[0][1], QVariant(2600));
        QCOMPARE(times[1][1], QVariant(3000));
        QVERIFY(times[2][1].isNull()); // empty answer
        QVERIFY(times[3][1].isNull()); // answered where posing put the focus: no time
        QCOMPARE(times[4][1], QVariant(800));
        QVERIFY(times[5][1].isNull());
    }

    // A record of the first schema (no answer times) is upgraded when written, keeping every
    // attempt; read without writing, it is read as it is, its times empty.
    void olderRecordGainsAnswerTimes() {
        QTemporaryDir dir;
        const QString path = dir.filePath("record.sqlite3");
        {
            Db old(path);
            for (const QString& statement : LocalMigration(1))
                QVERIFY(old.exec(statement));
            QVERIFY(old.exec("PRAGMA user_version=1"));
            QVERIFY(old.exec("INSERT INTO attempts (uid, graded_at, learner, operation, lengths, "
                             "seed, reposed, correct, wrong, blank) VALUES ('old', "
                             "'2026-01-01T09:00:00+09:00', 'hana', '+', '2-1 2-1 1-1 2-1', 1, 0, "
                             "0, 0, 20)"));
            QVERIFY(old.exec("INSERT INTO problems VALUES (1, 1, 2, '+', 3, 5, '', '無')"));
        }
        const Run read = RunRecord({"--db", path, "--csv-problems"});
        QCOMPARE(read.exitCode, 0);
        QVERIFY2(read.out.endsWith(",1,2,+,3,5,,無,\r\n"), read.out.constData());
        {
            Db db(path);
            QCOMPARE(db.value("PRAGMA user_version").toInt(), 1); // only read
        }
        Recorder recorder(path, nullptr, {});
        DrillFixture f;
        f.dlg().SetAttemptSink(&recorder);
        f.generate(ctl::kSelectAdd, 3);
        f.click(ctl::kGrade);
        f.dlg().SetAttemptSink(nullptr);
        Db db(path);
        QCOMPARE(db.value("PRAGMA user_version").toInt(), kRecordSchemaVersion);
        QCOMPARE(Count(path), 2);
        QVERIFY(db.value("SELECT answer_ms FROM problems WHERE attempt_id = 1").isNull());
    }

    // Re-posed sets keep the stored set's seed; seconds belong only to the set they timed.
    // The facts' memory that the record keeps is the one made from all of a learner's answers
    // in order: written one by one, written newest first, an older record taken in, and a
    // record from before the memory was kept.
    void factMemoryIsTheFoldOfTheAnswers_data() {
        QTest::addColumn<QString>("how");
        for (const char* how :
             {"in order", "newest first", "taken in", "upgraded", "before the box"})
            QTest::newRow(how) << QString(how);
    }

    void factMemoryIsTheFoldOfTheAnswers() {
        QFETCH(QString, how);
        QTemporaryDir dir;
        const QString path = dir.filePath("record.sqlite3");
        std::vector<Attempt> all;
        for (int day = 0; day < 8; ++day) {
            Attempt a = HanasAttempt(
                QString("m%1").arg(day),
                QString("2026-12-%1T09:00:00+09:00").arg(day + 1, 2, 10, QChar('0')), "x");
            for (int r = 0; r < 20; ++r) {
                const auto left = std::int16_t(r % 4), right = std::int16_t((r + day) % 3);
                const bool right_ = (r + day) % 5 != 0;
                a.rows[std::size_t(r)] = {left,
                                          "x",
                                          right,
                                          std::int16_t(left * right),
                                          right_ ? QString::number(left * right) : "1",
                                          right_ ? "正" : "誤",
                                          800 + 450 * ((r * 7 + day) % 9)};
            }
            all.push_back(a);
        }
        {
            RecordStore store(path);
            if (how == "in order") {
                for (const Attempt& a : all)
                    QVERIFY(store.Write({a}, nullptr));
            } else if (how == "newest first") {
                for (auto a = all.rbegin(); a != all.rend(); ++a)
                    QVERIFY(store.Write({*a}, nullptr));
            } else if (how == "taken in") {
                const QString other = dir.filePath("other.sqlite3");
                {
                    RecordStore older(other);
                    QVERIFY(older.Write({all.begin(), all.begin() + 3}, nullptr));
                }
                QVERIFY(store.Write({all.begin() + 3, all.end()}, nullptr));
                QString error;
                QVERIFY2(store.TakeIn(other, &error), qPrintable(error));
            } else if (how == "before the box") {
                {
                    RecordStore before(path);
                    QVERIFY(before.Write(all, nullptr));
                }
                {
                    Db db(path);
                    for (const QString& step : WithoutAttemptTallies())
                        QVERIFY(db.exec(step));
                    QVERIFY(db.exec("ALTER TABLE fact_memory DROP COLUMN box") &&
                            db.exec("ALTER TABLE fact_memory DROP COLUMN slow") &&
                            db.exec("PRAGMA user_version=6"));
                }
                QVERIFY(store.Write({}, nullptr));
            } else {
                {
                    RecordStore before(path);
                    QVERIFY(before.Write(all, nullptr));
                }
                {
                    Db db(path);
                    for (const QString& step : WithoutAttemptTallies())
                        QVERIFY(db.exec(step));
                    QVERIFY(db.exec("DROP TABLE fact_memory") &&
                            db.exec("DROP TABLE learner_memory") &&
                            db.exec("DROP TABLE memory_seen") && db.exec("PRAGMA user_version=5"));
                }
                QVERIFY(store.Write({}, nullptr));
            }
            QSqlDatabase db = QSqlDatabase::database(store.ConnectionName(), false);
            const auto kept = ReadLearnerMemory(db, "hana");
            QVERIFY(kept);
            std::vector<practice::Answer> answers;
            for (const Attempt& a : all)
                AppendFactAnswers(a, answers);
            practice::LearnerMemory made;
            made.Learn(answers);
            QVERIFY(made.Threshold() > 3000); // the input times moved it, answer by answer
            QCOMPARE(kept->inputMs, made.inputMs);
            QCOMPARE(kept->facts.size(), made.facts.size());
            for (const auto& [fact, state] : made.facts) {
                const practice::FactState& k = kept->facts.at(fact);
                QCOMPARE(k.memory.stability, state.memory.stability);
                QCOMPARE(k.memory.difficulty, state.memory.difficulty);
                QCOMPARE(k.lastMs, state.lastMs);
                QCOMPARE(k.reviews, state.reviews);
                QCOMPARE(k.newest, state.newest);
                QCOMPARE(k.box, state.box);
                QCOMPARE(k.slow, state.slow);
            }
        }
    }

    // A record written in one zone and graded in another behaves as one zone: the grading
    // that comes later in time, whose text sorts before the newest (a move west, the hour
    // that repeats at the end of daylight-saving time), is taken in after it, with no memory
    // made again; and the memory is the fold of every answer in the order of their instants.
    // The tallies of attempts the trigger keeps are what counting the attempts gives, however
    // they were written (out of order, in other zones, before 1970, taken in from another
    // record, a learner forgotten); a day is the attempt's own, as its time writes it.
    void attemptTalliesAreTheFoldOfTheAttempts() {
        QTemporaryDir dir;
        const QString path = dir.filePath("record.sqlite3");
        const auto make = [](const QString& uid, const QString& at, const QString& learner,
                             const QString& op, int correct, std::optional<int> seconds,
                             bool practice = false) {
            Attempt a = HanasAttempt(uid, at, op);
            a.learner = learner;
            a.seconds = seconds;
            a.practice = practice;
            a.correct = correct;
            a.wrong = 20 - correct;
            for (int r = 0; r < 20; ++r)
                a.rows[std::size_t(r)] = {
                    2, "+", 3, 5, r < correct ? "5" : "4", r < correct ? "正" : "誤", std::nullopt};
            return a;
        };
        const std::vector<Attempt> written{
            make("a", "2026-12-22T23:30:00+09:00", "hana", "+", 18, 40),
            make("b", "2026-12-22T15:00:00Z", "hana", "+", 12, std::nullopt), // its own day
            make("c", "2026-12-21T08:00:00-05:00", "hana", "+", 20, 35),
            make("d", "1969-12-31T10:00:00+09:00", "hana", "x", 9, 80),
            make("e", "1969-12-28T10:00:00+09:00", "hana", "x", 11, 70),
            make("f", "2026-12-20T10:00:00+09:00", "hana", "x", 15, 50, true),
            make("g", "2026-12-22T10:00:00+09:00", "taro", "+", 7, 90),
        };
        RecordStore store(path);
        for (auto a = written.rbegin(); a != written.rend(); ++a) // newest first, mostly
            QVERIFY(store.Write({*a}, nullptr));
        const auto same = [&](const char* table, const QString& select) {
            Db db(path);
            const QString kept = QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table));
            const QString counted = "SELECT * FROM (" + select + ")";
            for (const auto& [a, b] : {std::pair{kept, counted}, std::pair{counted, kept}}) {
                const auto extra = db.rows(a + " EXCEPT " + b);
                if (!extra.isEmpty())
                    qWarning() << table << extra;
                QVERIFY(extra.isEmpty());
            }
            QVERIFY(db.value(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt() > 0);
        };
        const auto allSame = [&] {
            same("day_tally", DayTallySelect());
            same("week_tally",
                 WeekTallySelect().replace("FROM day_tally", "FROM (" + DayTallySelect() + ")"));
            same("kind_tally", KindTallySelect());
        };
        allSame();
        {
            Db db(path);
            // 2026-12-22 is day 20809 and in the week of Monday 2026-12-21; 1969-12-31 is day
            // -1, in week 0 with 1970-01-01; 1969-12-28, a Sunday, day -4, in week -1.
            QCOMPARE(db.rows("SELECT attempts, correct, timed, seconds FROM day_tally WHERE "
                             "learner = 'hana' AND operation = '+' AND day = 20809"),
                     (QList<QVariantList>{{2, 30, 1, 40}}));
            QCOMPARE(db.rows("SELECT day FROM day_tally WHERE operation = 'x' AND practice = 0 "
                             "ORDER BY day"),
                     (QList<QVariantList>{{-4}, {-1}}));
            QCOMPARE(db.rows("SELECT week, attempts FROM week_tally WHERE operation = 'x' AND "
                             "practice = 0 ORDER BY week"),
                     (QList<QVariantList>{{-1, 1}, {0, 1}}));
            QCOMPARE(db.rows("SELECT attempts, correct, best, dated, timed, first_day, last_day, "
                             "first_timed_day, last_timed_day FROM kind_tally WHERE learner = "
                             "'hana' AND operation = '+' AND practice = 0"),
                     (QList<QVariantList>{{3, 50, 35, 3, 2, 20808, 20809, 20808, 20809}}));
        }
        // Taken in from another record, then a learner forgotten.
        const QString other = dir.filePath("other.sqlite3");
        {
            RecordStore older(other);
            QVERIFY(older.Write({make("h", "2026-12-23T09:00:00+09:00", "hana", "/", 14, 60),
                                 make("i", "2026-12-23T09:05:00+09:00", "taro", "/", 3, 65)},
                                nullptr));
        }
        QString error;
        QVERIFY2(store.TakeIn(other, &error), qPrintable(error));
        allSame();
        QVERIFY(store.Forget("taro", &error));
        allSame();
        Db db(path);
        QCOMPARE(db.value("SELECT count(*) FROM kind_tally WHERE learner = 'taro'").toInt(), 0);
    }

    void gradingInAnotherZoneIsNoOlderArrival_data() {
        QTest::addColumn<QStringList>("times");
        QTest::newRow("Tokyo, then UTC") << QStringList{
            "2026-12-22T10:00:00+09:00", "2026-12-22T02:00:00Z", "2026-12-22T03:00:00Z"};
        QTest::newRow("New York's repeated hour") << QStringList{
            "2026-11-01T01:30:00-04:00", "2026-11-01T01:10:00-05:00", "2026-11-01T01:50:00-05:00"};
    }
    void gradingInAnotherZoneIsNoOlderArrival() {
        QFETCH(QStringList, times);
        QTemporaryDir dir;
        const QString path = dir.filePath("record.sqlite3");
        std::vector<Attempt> all;
        for (int i = 0; i < times.size(); ++i) {
            Attempt a = HanasAttempt(QString("z%1").arg(i), times[i], "x");
            for (int r = 0; r < 20; ++r) {
                const auto left = std::int16_t(2 + (r + i) % 8), right = std::int16_t(3 + r % 5);
                const bool right_ = (r * 3 + i) % 4 != 0;
                a.rows[std::size_t(r)] = {left,
                                          "x",
                                          right,
                                          std::int16_t(left * right),
                                          QString::number(left * right + (right_ ? 0 : 1)),
                                          right_ ? "正" : "誤",
                                          900 + 700 * ((r + i) % 5)};
            }
            all.push_back(a);
        }
        RecordStore store(path);
        QVERIFY(store.Write({all.front()}, nullptr));
        {
            Db db(path);
            QVERIFY(db.exec("CREATE TABLE forgotten (learner TEXT)") &&
                    db.exec("CREATE TRIGGER forgetting AFTER DELETE ON fact_memory BEGIN INSERT "
                            "INTO forgotten VALUES (old.learner); END"));
        }
        for (std::size_t i = 1; i < all.size(); ++i)
            QVERIFY(store.Write({all[i]}, nullptr));
        {
            Db db(path);
            QCOMPARE(db.value("SELECT count(*) FROM forgotten").toInt(), 0);
            // The tally's newest answer of each fact the last grading answered is its.
            for (const AttemptRow& r : all.back().rows)
                QCOMPARE(db.value(QString("SELECT at1 FROM facts WHERE operator = 'x' AND "
                                          "left_operand = %1 AND right_operand = %2")
                                      .arg(r.left)
                                      .arg(r.right))
                             .toString(),
                         times.back());
        }
        std::vector<practice::Answer> answers;
        for (const Attempt& a : all)
            AppendFactAnswers(a, answers);
        std::stable_sort(answers.begin(), answers.end(),
                         [](const auto& a, const auto& b) { return a.atMs < b.atMs; });
        practice::LearnerMemory folded;
        folded.Learn(answers);
        QSqlDatabase db = QSqlDatabase::database(store.ConnectionName(), false);
        const auto kept = ReadLearnerMemory(db, "hana");
        QVERIFY(kept);
        QCOMPARE(kept->facts.size(), folded.facts.size());
        for (const auto& [fact, state] : folded.facts) {
            const practice::FactState& k = kept->facts.at(fact);
            QCOMPARE(k.memory.stability, state.memory.stability);
            QCOMPARE(k.lastMs, state.lastMs);
            QCOMPARE(k.box, state.box);
            QCOMPARE(k.reviews, state.reviews);
        }
    }

    void reposedAndTimedAttempts() {
        QTemporaryDir dir;
        const QString path = dir.filePath("record.sqlite3");
        Recorder recorder(path, nullptr);
        DrillFixture f;
        f.dlg().SetAttemptSink(&recorder);
        f.generate(ctl::kSelectMul, 700);
        f.click(ctl::kStore);
        f.clock.SetWall(900);
        f.click(ctl::kRepose);
        f.click(ctl::kTimerStart);
        f.clock.Advance(42);
        f.click(ctl::kTimerEnd);
        f.click(ctl::kGrade);     // timed, re-posed
        f.click(ctl::kSelectAll); // the choice changes; the set graded next does not
        f.click(ctl::kGrade);     // the same set again: the seconds still belong to it
        f.dlg().SetUnlockCode({});
        f.type(ctl::kEntry, "x");
        f.click(ctl::kRepose);
        f.click(ctl::kGrade); // re-posed again, not timed since
        Db db(path);
        const auto rows =
            db.rows("SELECT operation, seed, reposed, seconds FROM attempts ORDER BY id");
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0], (QVariantList{"x", 700, 1, 42}));
        QCOMPARE(rows[1], (QVariantList{"x", 700, 1, 42}));
        QCOMPARE(rows[2][0].toString(), QString("x"));
        QCOMPARE(rows[2][2].toInt(), 1);
        QVERIFY(rows[2][3].isNull());
    }

    void refusedGradingIsNotRecorded() {
        QTemporaryDir dir;
        const QString path = dir.filePath("record.sqlite3");
        Recorder recorder(path, nullptr);
        DrillFixture f;
        f.dlg().SetAttemptSink(&recorder);
        f.click(ctl::kGrade); // no problems
        QCOMPARE(f.takeMessages(), QStringList{LoadText(Text::NoProblems)});
        QVERIFY(!QFile::exists(path));
    }

    // Whatever fails, the drill shows nothing, the attempt waits, and the next write that
    // succeeds takes it along.
    void faults_data() {
        QTest::addColumn<QString>("fault");
        for (const char* fault :
             {"folder cannot be made", "database full", "locked", "read-only file"})
            QTest::newRow(fault) << QString(fault);
    }

    void faults() {
        QFETCH(QString, fault);
        if (fault == "read-only file" && ::geteuid() == 0) {
            // Root writes read-only files: this case runs again as an ordinary user.
            QTemporaryDir home;
            QVERIFY(QFile::setPermissions(home.path(),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                              QFileDevice::WriteOther | QFileDevice::ExeOther));
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            for (const char* name : {"HOME", "TMPDIR", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME",
                                     "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
                env.insert(name, home.path());
            const QStringList asNobody{"--reuid=nobody", "--regid=nogroup", "--clear-groups"};
            QProcess reach; // a build folder only root may enter: nothing to run as another
            reach.start("setpriv", asNobody + QStringList{"test", "-x",
                                                          QCoreApplication::applicationFilePath()});
            if (!reach.waitForFinished() || reach.exitStatus() != QProcess::NormalExit ||
                reach.exitCode() != 0)
                QSKIP("root writes read-only files, and no other user may run this test");
            QProcess child;
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start("setpriv", asNobody + QStringList{QCoreApplication::applicationFilePath(),
                                                          "faults:read-only file"});
            QVERIFY(child.waitForFinished(60000));
            const QString out = QString::fromUtf8(child.readAll());
            QVERIFY2(child.exitCode() == 0 &&
                         out.contains("PASS   : TestRecord::faults(read-only file)"),
                     qPrintable(out));
            return;
        }
        QTemporaryDir dir;
        QString path = dir.filePath("kantan-keisan/record.sqlite3");
        std::unique_ptr<Db> holder;
        if (fault == "folder cannot be made") {
            QFile blocker(dir.filePath("kantan-keisan"));
            QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder goes
        }
        Report report;
        auto recorder = std::make_unique<Recorder>(path, report.file);
        DrillFixture f;
        f.dlg().SetAttemptSink(recorder.get());
        f.generate(ctl::kSelectAdd, 31);
        if (fault != "folder cannot be made") {
            f.click(ctl::kGrade); // a first, sound write
            QCOMPARE(recorder->Waiting(), std::size_t{0});
            if (fault == "database full") {
                Db store(path);
                const QString pages = store.value("PRAGMA page_count").toString();
                QSqlQuery q(QSqlDatabase::database(recorder->Store().ConnectionName(), false));
                QVERIFY(q.exec("PRAGMA max_page_count=" + pages));
            } else if (fault == "locked") {
                holder = std::make_unique<Db>(path);
                QVERIFY(holder->exec("BEGIN EXCLUSIVE"));
                QVERIFY(holder->exec("INSERT INTO attempts (uid, graded_at, learner, operation, "
                                     "lengths, seed, reposed, correct, wrong, blank) VALUES "
                                     "('x', '', '', '', '', 0, 0, 0, 0, 0)"));
            } else {
                // Read-only when the program opens it (an open file stays writable).
                QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
                recorder = std::make_unique<Recorder>(path, report.file);
                f.dlg().SetAttemptSink(recorder.get());
            }
        }
        // A full database takes what still fits in its last pages.
        int written = fault == "folder cannot be made" ? 0 : 1;
        for (int tries = 0; tries < 200 && recorder->Waiting() == 0; ++tries) {
            f.click(ctl::kGrade);
            written += recorder->Waiting() == 0;
        }
        f.click(ctl::kGrade);
        QVERIFY(f.takeMessages().isEmpty());
        QCOMPARE(recorder->Waiting(), std::size_t{2});
        const QString said = report.text();
        QCOMPARE(said.count("kantan-keisan: "), 1); // once, whatever the number of failures
        QVERIFY(said.contains(path));
        // The cause goes away; the next grading writes everything that waited.
        if (fault == "folder cannot be made") {
            QVERIFY(QFile::remove(dir.filePath("kantan-keisan")));
        } else if (fault == "database full") {
            QSqlQuery q(QSqlDatabase::database(recorder->Store().ConnectionName(), false));
            QVERIFY(q.exec("PRAGMA max_page_count=1000000"));
        } else if (fault == "locked") {
            QVERIFY(holder->exec("ROLLBACK"));
            holder.reset();
        } else {
            // SQLite made the journal files beside it read-only too, as the file was.
            for (const char* suffix : {"", "-wal", "-shm"})
                if (QFile::exists(path + suffix))
                    QVERIFY(QFile::setPermissions(path + suffix, QFileDevice::ReadOwner |
                                                                     QFileDevice::WriteOwner));
        }
        f.click(ctl::kGrade);
        QCOMPARE(recorder->Waiting(), std::size_t{0});
        QCOMPARE(Count(path), written + 3);
    }

    // A fault at the very first grading of a run, on a sound record of earlier runs: the
    // record is not "damaged" for it, nothing is moved aside, and the attempt waits.
    void passingFaultsAtTheFirstWrite_data() {
        QTest::addColumn<QString>("fault");
        for (const char* fault : {"locked", "file size limit"})
            QTest::newRow(fault) << QString(fault);
    }

    void passingFaultsAtTheFirstWrite() {
        QFETCH(QString, fault);
        QTemporaryDir dir;
        const QString path = dir.filePath("record.sqlite3");
        DrillFixture f;
        f.generate(ctl::kSelectAdd, 31);
        {
            Recorder earlier(path, nullptr);
            f.dlg().SetAttemptSink(&earlier);
            for (int i = 0; i < 13; ++i)
                f.click(ctl::kGrade);
            f.dlg().SetAttemptSink(nullptr);
        }
        QCOMPARE(Count(path), 13);
        std::unique_ptr<Db> holder;
        Report report;
        Recorder recorder(path, report.file);
        f.dlg().SetAttemptSink(&recorder);
        rlimit saved{};
        if (fault == "locked") {
            holder = std::make_unique<Db>(path);
            QVERIFY(holder->exec("PRAGMA locking_mode=EXCLUSIVE"));
            QVERIFY(holder->exec("BEGIN EXCLUSIVE"));
            QVERIFY(holder->exec("DELETE FROM attempts WHERE 0"));
        } else {
            // As on a full disk: no file may grow past a few kilobytes.
            QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit small{4096, saved.rlim_max};
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        f.click(ctl::kGrade);
        f.click(ctl::kGrade);
        if (fault == "file size limit")
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &saved), 0);
        QVERIFY(f.takeMessages().isEmpty());
        QCOMPARE(recorder.Waiting(), std::size_t{2});
        QCOMPARE(QDir(dir.path()).entryList({"*.damaged-*"}), QStringList());
        QVERIFY(report.text().contains(path));
        holder.reset();
        f.click(ctl::kGrade);
        QCOMPARE(recorder.Waiting(), std::size_t{0});
        QCOMPARE(Count(path), 16);
        QCOMPARE(QDir(dir.path()).entryList({"*.damaged-*"}), QStringList());
    }

    // The record and the files SQLite keeps beside it are the learner's alone from the
    // first byte, with the ordinary umask of a desktop: others cannot read the open -wal.
    void newRecordIsTheLearnersAlone() {
        QTemporaryDir dir;
        const QString folder = dir.filePath("share/kantan-keisan");
        const QString path = folder + "/record.sqlite3";
        const mode_t umaskBefore = ::umask(022);
        {
            Recorder recorder(path, nullptr);
            DrillFixture f;
            f.dlg().SetAttemptSink(&recorder);
            f.generate(ctl::kSelectMul, 12);
            f.click(ctl::kGrade);
            QCOMPARE(recorder.Waiting(), std::size_t{0});
            const auto mode = [](const QString& p) {
                struct stat st {};
                return ::lstat(QFile::encodeName(p).constData(), &st) == 0 ? st.st_mode & 07777
                                                                           : 01;
            };
            QCOMPARE(mode(folder), mode_t(0700));
            for (const char* suffix : {"", "-wal", "-shm"})
                QCOMPARE(mode(path + suffix), mode_t(0600));
        }
        ::umask(umaskBefore);
        // A record that is there keeps the mode its owner gave it.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup));
        Recorder again(path, nullptr);
        DrillFixture f;
        f.dlg().SetAttemptSink(&again);
        f.generate(ctl::kSelectMul, 12);
        f.click(ctl::kGrade);
        QCOMPARE(Count(path), 2);
        QCOMPARE(QFileInfo(path).permissions() & QFileDevice::ReadGroup, QFileDevice::ReadGroup);
    }

    // Still not writable when the program ends: what waits is kept in the state folder and
    // said with its count, and goes into the record with the next write of a later run.
    // With no place to keep it, the count of what is lost is said.
    void waitingAttemptsOutliveTheProgram_data() {
        QTest::addColumn<bool>("placeToKeep");
        QTest::newRow("kept in the state folder") << true;
        QTest::newRow("no place to keep them") << false;
    }

    void waitingAttemptsOutliveTheProgram() {
        QFETCH(bool, placeToKeep);
        QTemporaryDir dir;
        const QString path = dir.filePath("data/record.sqlite3");
        const QString waiting = dir.filePath("state/kantan-keisan/waiting.sqlite3");
        if (!placeToKeep) {
            QFile blocker(dir.filePath("state"));
            QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder goes
        }
        Report report;
        DrillFixture f;
        f.generate(ctl::kSelectAdd, 31);
        int written = 1;
        {
            Recorder recorder(path, report.file, waiting);
            f.dlg().SetAttemptSink(&recorder);
            f.click(ctl::kGrade);
            Db store(path);
            QSqlQuery q(QSqlDatabase::database(recorder.Store().ConnectionName(), false));
            QVERIFY(q.exec("PRAGMA max_page_count=" + store.value("PRAGMA page_count").toString()));
            while (recorder.Waiting() < 3) {
                f.click(ctl::kGrade);
                written += recorder.Waiting() == 0;
            }
            f.dlg().SetAttemptSink(nullptr);
        } // the program ends, the record still full
        const QString said = report.text();
        if (!placeToKeep) {
            QVERIFY2(said.contains(LoadText(Text::RecordLost).arg(3)), qPrintable(said));
            QCOMPARE(Count(path), written);
            return;
        }
        QVERIFY2(said.contains(LoadText(Text::RecordKeptAside).arg(3).arg(waiting, path)),
                 qPrintable(said));
        QCOMPARE(Count(waiting), 3);
        QCOMPARE(QFileInfo(waiting).permissions() &
                     (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
        {
            Recorder later(path, nullptr, waiting); // the next run, with room again
            f.dlg().SetAttemptSink(&later);
            f.click(ctl::kGrade);
            f.dlg().SetAttemptSink(nullptr);
        }
        QCOMPARE(Count(path), written + 3 + 1);
        Db db(path);
        QCOMPARE(db.value("SELECT count(*) FROM problems").toInt(), (written + 4) * 20);
        QVERIFY(!QFile::exists(waiting));
    }

    // The program's recorder writes on a thread of its own: the grading handler only hands
    // the attempt over. Every grading handed over is in the record once it ends, or, where
    // the record cannot be written, kept in the state folder and said, as on the window's
    // thread.
    void backgroundRecorderKeepsEveryGrading_data() {
        QTest::addColumn<bool>("writable");
        QTest::newRow("written") << true;
        QTest::newRow("kept aside") << false;
    }

    void backgroundRecorderKeepsEveryGrading() {
        QFETCH(bool, writable);
        QTemporaryDir dir;
        if (!writable) {
            QFile blocker(dir.filePath("data"));
            QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder goes
        }
        const QString path = dir.filePath("data/record.sqlite3");
        const QString waiting = dir.filePath("state/waiting.sqlite3");
        Report report;
        std::atomic<int> writes{0};
        DrillFixture f;
        f.generate(ctl::kSelectMul, 12);
        {
            BackgroundRecorder recorder(path, report.file, waiting, [&] { ++writes; });
            f.dlg().SetAttemptSink(&recorder);
            for (int i = 0; i < 12; ++i)
                f.click(ctl::kGrade);
            recorder.Settle();
            QCOMPARE(writes > 0, writable);
            f.dlg().SetAttemptSink(nullptr);
        } // the program ends with whatever was still handed over
        if (writable) {
            QCOMPARE(Count(path), 12);
            QVERIFY(!QFile::exists(waiting));
            return;
        }
        QCOMPARE(Count(waiting), 12);
        QVERIFY2(report.text().contains(LoadText(Text::RecordKeptAside).arg(12).arg(waiting, path)),
                 qPrintable(report.text()));
    }

    // A record path that is a symlink (to another program's database, or pointing nowhere) is
    // not written through: the attempts wait, and neither target is touched or made.
    void symlinkedRecordIsNotWritten() {
        QTemporaryDir dir;
        const QString other = dir.filePath("other.sqlite3");
        {
            Db db(other);
            QVERIFY(db.exec("CREATE TABLE notes (x)"));
        }
        const QByteArray before = Sha(other);
        for (const QString& target : {other, dir.filePath("nowhere.sqlite3")}) {
            const QString path = dir.filePath("record.sqlite3");
            QFile::remove(path);
            QVERIFY(QFile::link(target, path));
            Report report;
            Recorder recorder(path, report.file, {});
            DrillFixture f;
            f.dlg().SetAttemptSink(&recorder);
            f.generate(ctl::kSelectAdd, 3);
            f.click(ctl::kGrade);
            QCOMPARE(recorder.Waiting(), std::size_t{1});
            QVERIFY(report.text().contains(path));
            f.dlg().SetAttemptSink(nullptr);
        }
        QCOMPARE(Sha(other), before);
        QVERIFY(!QFile::exists(other + "-wal"));
        QVERIFY(!QFile::exists(dir.filePath("nowhere.sqlite3")));
    }

    // A large record is checked on a thread of its own before its first write: the grading
    // handler never waits for the check; the attempts wait, and go when it ends. A file the
    // check finds damaged is still moved aside.
    void largeRecordIsCheckedAside() {
        QTemporaryDir dir;
        const QString path = dir.filePath("record.sqlite3");
        DrillFixture f;
        f.generate(ctl::kSelectSub, 77);
        GradeInto(path, f, 3);
        {
            // A record of the schema before the tally of facts: upgraded by the check.
            Db db(path);
            for (const QString& step : WithoutAttemptTallies())
                QVERIFY(db.exec(step));
            QVERIFY(db.exec("DROP TRIGGER facts_grow") && db.exec("DROP TABLE facts") &&
                    db.exec("DROP INDEX problems_by_fact") &&
                    db.exec("DROP TRIGGER problem_tally_grows") &&
                    db.exec("DROP TABLE problem_tally") &&
                    db.exec("ALTER TABLE attempts DROP COLUMN practice") &&
                    db.exec("DROP TABLE fact_memory") && db.exec("DROP TABLE learner_memory") &&
                    db.exec("DROP TABLE memory_seen") && db.exec("PRAGMA user_version=2"));
        }
        std::binary_semaphore hold(0);
        {
            Recorder recorder(path, nullptr, {}, 0); // every file counts as large
            recorder.SetBeforeCheck([&] { hold.acquire(); });
            f.dlg().SetAttemptSink(&recorder);
            f.click(ctl::kGrade); // returns while the check is held
            f.click(ctl::kGrade);
            QCOMPARE(recorder.Waiting(), std::size_t{2});
            QCOMPARE(Count(path), 3);
            hold.release();
            QTRY_COMPARE(recorder.Waiting(), std::size_t{0});
            QCOMPARE(Count(path), 5);
            f.click(ctl::kGrade); // checked once: from now on written at once
            QCOMPARE(recorder.Waiting(), std::size_t{0});
            f.dlg().SetAttemptSink(nullptr);
        }
        QCOMPARE(Count(path), 6);
        {
            Db db(path);
            QCOMPARE(db.value("PRAGMA user_version").toInt(), kRecordSchemaVersion);
            const int facts =
                db.value("SELECT count(*) FROM problems p WHERE " + FactConditionSql("p")).toInt();
            QVERIFY(facts > 0);
            QCOMPARE(db.value("SELECT sum(posed) FROM facts").toInt(), facts);
        }
        const QString garbage = dir.filePath("garbage.sqlite3");
        {
            QFile file(garbage);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(70000, '\x5a'));
        }
        Recorder damaged(garbage, nullptr, {}, 0);
        f.dlg().SetAttemptSink(&damaged);
        f.click(ctl::kGrade);
        QTRY_COMPARE(damaged.Waiting(), std::size_t{0});
        f.dlg().SetAttemptSink(nullptr);
        QCOMPARE(Count(garbage), 1);
        QCOMPARE(QDir(dir.path()).entryList({"garbage.sqlite3.damaged-*"}).size(), 1);
    }

    // A large record of this schema is written while its check runs (the first grading of a
    // day does not wait seconds for it); what went into a file the check then finds damaged
    // goes into the new record begun beside the one moved aside.
    void largeRecordIsWrittenWhileChecked() {
        QTemporaryDir dir;
        const QString path = dir.filePath("record.sqlite3");
        DrillFixture f;
        f.generate(ctl::kSelectAdd, 31);
        GradeInto(path, f, 3);
        {
            // Released on leaving too, so that a failed comparison does not leave it held.
            std::counting_semaphore<2> hold(0);
            Recorder recorder(path, nullptr, {}, 0);
            const auto freed = qScopeGuard([&] { hold.release(); });
            recorder.SetBeforeCheck([&] { hold.acquire(); });
            f.dlg().SetAttemptSink(&recorder);
            f.click(ctl::kGrade);
            QCOMPARE(recorder.Waiting(), std::size_t{0});
            QCOMPARE(Count(path), 4); // while the check is held
            hold.release();
            f.click(ctl::kGrade);
            f.dlg().SetAttemptSink(nullptr);
        }
        QCOMPARE(Count(path), 5);
        QCOMPARE(QDir(dir.path()).entryList({"*.damaged-*"}), QStringList());

        // Pages taken off the free list by hand: SQLite's quick check finds them never used,
        // and the file can still be written.
        {
            Db db(path);
            QVERIFY(db.exec("CREATE TABLE scratch (x)"));
            for (int i = 0; i < 200; ++i)
                QVERIFY(db.exec("INSERT INTO scratch VALUES (randomblob(500))"));
            QVERIFY(db.exec("DROP TABLE scratch"));
            QVERIFY(db.exec("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(32)); // the free list's first page and its count
            QCOMPARE(file.write(QByteArray(8, '\0')), qint64{8});
        }
        QVERIFY(Db(path).value("PRAGMA quick_check").toString() != "ok");
        {
            // Released on leaving too, so that a failed comparison does not leave it held.
            std::counting_semaphore<2> hold(0);
            Recorder recorder(path, nullptr, {}, 0);
            const auto freed = qScopeGuard([&] { hold.release(); });
            recorder.SetBeforeCheck([&] { hold.acquire(); });
            f.dlg().SetAttemptSink(&recorder);
            f.click(ctl::kGrade);
            f.click(ctl::kGrade);
            QCOMPARE(recorder.Waiting(), std::size_t{0});
            hold.release();
            QTRY_VERIFY(!recorder.Store().MovedAside().isEmpty());
            f.click(ctl::kGrade);
            f.dlg().SetAttemptSink(nullptr);
        }
        const QStringList aside = QDir(dir.path()).entryList({"record.sqlite3.damaged-*"});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(Count(path), 3); // the two written into the damaged file, and the one after
        QCOMPARE(Count(dir.filePath(aside.front())), 7);
    }

    // What waits when the window closes is written then, if it can be.
    void waitingAttemptsGoWhenTheWindowCloses() {
        QTemporaryDir dir;
        const QString path = dir.filePath("record.sqlite3");
        auto recorder = std::make_unique<Recorder>(path, nullptr);
        {
            DrillFixture f;
            f.dlg().SetAttemptSink(recorder.get());
            f.generate(ctl::kSelectDiv, 8);
            f.click(ctl::kGrade);
            Db holder(path);
            QVERIFY(holder.exec("BEGIN EXCLUSIVE"));
            QVERIFY(holder.exec("DELETE FROM attempts WHERE 0"));
            f.click(ctl::kGrade);
            QCOMPARE(recorder->Waiting(), std::size_t{1});
            QVERIFY(holder.exec("ROLLBACK"));
        }
        recorder.reset(); // as the program ends
        QCOMPARE(Count(path), 2);
    }

    // A file that is no record is kept, renamed aside, and a new record begins.
    void damagedFilesAreMovedAside_data() {
        QTest::addColumn<QByteArray>("content");
        QByteArray garbage(70000, 0);
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = char((i * 7919 + 13) % 251);
        QTest::newRow("garbage") << garbage;
        QTest::newRow("text") << QByteArray("my notes, not a database\n");
    }

    void damagedFilesAreMovedAside() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath("record.sqlite3");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        Report report;
        Recorder recorder(path, report.file);
        DrillFixture f;
        f.dlg().SetAttemptSink(&recorder);
        f.generate(ctl::kSelectAdd, 5);
        f.click(ctl::kGrade);
        QCOMPARE(recorder.Waiting(), std::size_t{0});
        QCOMPARE(Count(path), 1);
        const QStringList aside = QDir(dir.path()).entryList({"record.sqlite3.damaged-*"});
        QCOMPARE(aside.size(), 1);
        QFile kept(dir.filePath(aside.front()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), content);
        QVERIFY(report.text().contains(aside.front()));
    }

    void schemaVersions() {
        QTemporaryDir dir;
        // An empty database of version 0 gets the schema.
        const QString old = dir.filePath("old.sqlite3");
        {
            Db db(old);
            QVERIFY(db.exec("CREATE TABLE notes (x)"));
        }
        Recorder oldRecorder(old, nullptr);
        DrillFixture f;
        f.dlg().SetAttemptSink(&oldRecorder);
        f.generate(ctl::kSelectAdd, 5);
        f.click(ctl::kGrade);
        QCOMPARE(oldRecorder.Waiting(), std::size_t{0});
        QCOMPARE(Db(old).value("PRAGMA user_version").toInt(), kRecordSchemaVersion);
        QCOMPARE(Db(old).value("SELECT count(*) FROM notes").toInt(), 0);
        // A newer program's record is neither written nor moved.
        const QString newer = dir.filePath("newer.sqlite3");
        {
            Db db(newer);
            QVERIFY(db.exec("PRAGMA user_version=99"));
            QVERIFY(db.exec("CREATE TABLE attempts (x)"));
        }
        const QByteArray before = Sha(newer);
        Recorder newerRecorder(newer, nullptr);
        f.dlg().SetAttemptSink(&newerRecorder);
        f.click(ctl::kGrade);
        QCOMPARE(newerRecorder.Waiting(), std::size_t{1});
        QCOMPARE(Sha(newer), before);
        QCOMPARE(QDir(dir.path()).entryList({"newer.sqlite3.damaged-*"}), QStringList());
    }

    // Two drill windows at once: both record into the one file.
    void twoWindowsShareTheRecord() {
        QTemporaryDir dir;
        const QString path = dir.filePath("record.sqlite3");
        Recorder first(path, nullptr), second(path, nullptr);
        DrillFixture f;
        f.generate(ctl::kSelectAdd, 5);
        for (int i = 0; i < 6; ++i) {
            f.dlg().SetAttemptSink(i % 2 ? &second : &first);
            f.click(ctl::kGrade);
        }
        QCOMPARE(first.Waiting() + second.Waiting(), std::size_t{0});
        QCOMPARE(Count(path), 6);
        QCOMPARE(Db(path).value("PRAGMA journal_mode").toString(), QString("wal"));
    }

    void settingsTurnRecordingOff_data() {
        QTest::addColumn<QByteArray>("system");
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("no file") << QByteArray() << QByteArray() << true;
        QTest::newRow("learner off")
            << QByteArray() << QByteArray("[record]\nenabled=false\n") << false;
        QTest::newRow("learner on")
            << QByteArray() << QByteArray("[Record]\n Enabled = true\n") << true;
        QTest::newRow("administrator decides") << QByteArray("[record]\nenabled=no\n")
                                               << QByteArray("[record]\nenabled=true\n") << false;
        QTest::newRow("administrator's file without the key")
            << QByteArray("[record]\nserver=\n") << QByteArray("[record]\nenabled=false\n") << true;
    }

    void settingsTurnRecordingOff() {
        QFETCH(QByteArray, system);
        QFETCH(QByteArray, user);
        QFETCH(bool, enabled);
        QTemporaryDir dir;
        const ConfigFolders folders{{dir.filePath("system")}, dir.filePath("home")};
        const auto put = [](const QString& folder, const QByteArray& content) {
            if (content.isEmpty())
                return;
            QDir().mkpath(folder + "/kantan-keisan");
            QFile file(folder + "/kantan-keisan/record.ini");
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        };
        put(folders.system.front(), system);
        put(folders.user, user);
        QCOMPARE(LoadRecordSettings(folders).enabled, enabled);
    }

    // The exports of the real program, exactly.
    void csvExports() {
        QTemporaryDir dir;
        const QString path = dir.filePath("record.sqlite3");
        {
            RecordStore store(path);
            Attempt a;
            a.uid = "u1";
            a.gradedAt = "2026-12-01T09:00:00+09:00";
            a.learner = "hana";
            a.operation = "ALL";
            a.lengths = "2-1 2-1 1-1 2-1";
            a.seed = 65535;
            a.correct = 18;
            a.wrong = 1;
            a.blank = 1;
            for (int r = 0; r < 20; ++r)
                a.rows[std::size_t(r)] = {std::int16_t(10 + r),    "+", 3, std::int16_t(13 + r),
                                          QString::number(13 + r), "正"};
            a.rows[1].answer = "1,5";
            a.rows[1].mark = "誤";
            a.rows[2].answer = "say \"hi\"\n";
            a.rows[2].mark = "無";
            a.rows[0].answerMs = 4249; // rounded half up to tenths: 4.2, 0.1, 12.0
            a.rows[1].answerMs = 50;
            a.rows[2].answerMs = 11950;
            a.rows[3].answer = "=1+1";
            a.rows[4].answer = "-5";
            a.rows[5].answer = "@SUM(A1)";
            Attempt b = a;
            b.uid = "u2";
            b.gradedAt = "2026-12-02T09:00:00+09:00";
            b.learner = "taro, jr";
            b.reposed = true;
            b.practice = true;
            b.seconds = 95;
            QString error;
            QVERIFY2(store.Write({b, a}, &error), qPrintable(error));
        }
        const QByteArray before = Sha(path);
        const Run attempts = RunRecord({"--db", path, "--csv"});
        QCOMPARE(attempts.exitCode, 0);
        QCOMPARE(
            attempts.out,
            QByteArray("learner,graded_at,operation,lengths,seed,reposed,correct,wrong,blank,"
                       "seconds,practice\r\n"
                       "hana,2026-12-01T09:00:00+09:00,ALL,2-1 2-1 1-1 2-1,65535,0,18,1,1,,0\r\n"
                       "\"taro, jr\",2026-12-02T09:00:00+09:00,ALL,2-1 2-1 1-1 2-1,65535,1,18,"
                       "1,1,95,1\r\n"));
        const QString out = dir.filePath("problems.csv");
        const Run problems = RunRecord({"--csv-problems", out, "--db", path});
        QCOMPARE(problems.exitCode, 0);
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 1 + 40 + 1 + 2); // the quoted line break, and the last CRLF
        QCOMPARE(lines[0], QByteArray("learner,graded_at,row,left,operator,right,expected,answer,"
                                      "mark,answer_seconds\r"));
        QCOMPARE(lines[1], QByteArray("hana,2026-12-01T09:00:00+09:00,1,10,+,3,13,13,正,4.2\r"));
        QCOMPARE(lines[2],
                 QByteArray("hana,2026-12-01T09:00:00+09:00,2,11,+,3,14,\"1,5\",誤,0.1\r"));
        QCOMPARE(lines[3],
                 QByteArray("hana,2026-12-01T09:00:00+09:00,3,12,+,3,15,\"say \"\"hi\"\""));
        QCOMPARE(lines[4], QByteArray("\",無,12.0\r"));
        QCOMPARE(lines[5], QByteArray("hana,2026-12-01T09:00:00+09:00,4,13,+,3,16,=1+1,正,\r"));
        // Written for its owner only, like the record.
        QCOMPARE(QFileInfo(out).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner),
                 QFileDevice::Permissions());
        // For a spreadsheet: a byte order mark, and nothing it would run as a formula.
        const Run sheet = RunRecord({"--csv-problems", "--bom", "--db", path});
        QCOMPARE(sheet.exitCode, 0);
        QVERIFY(sheet.out.startsWith("\xEF\xBB\xBFlearner,graded_at,row,"));
        const QList<QByteArray> sheetLines = sheet.out.split('\n');
        QCOMPARE(sheetLines[5],
                 QByteArray("hana,2026-12-01T09:00:00+09:00,4,13,+,3,16,'=1+1,正,\r"));
        QCOMPARE(sheetLines[6], QByteArray("hana,2026-12-01T09:00:00+09:00,5,14,+,3,17,-5,正,\r"));
        QCOMPARE(sheetLines[7],
                 QByteArray("hana,2026-12-01T09:00:00+09:00,6,15,+,3,18,'@SUM(A1),正,\r"));
        const Run sheetAttempts = RunRecord({"--bom", "--csv", "--db", path});
        QCOMPARE(sheetAttempts.out, "\xEF\xBB\xBF" + attempts.out);
        QCOMPARE(Sha(path), before); // the record is only read
    }

    // The exports as spreadsheet files, read back by LibreOffice Calc: each cell as the CSV has
    // it, numbers as numbers, times as dates, the rest as text (a formula typed as an answer
    // stays its text; "007" stays "007").
    void xlsxReadsBackAsTheCsv() {
        QTemporaryDir dir;
        const QString path = dir.filePath("record.sqlite3");
        {
            RecordStore store(path);
            std::vector<Attempt> attempts;
            for (int i = 0; i < 3; ++i) {
                Attempt a =
                    HanasAttempt(QStringLiteral("u%1").arg(i),
                                 QStringLiteral("2026-12-0%1T09:1%1:05+09:00").arg(i + 1), "x");
                a.learner = i == 2 ? "たろう, jr" : "hana";
                a.seconds = i == 1 ? std::optional<int>{} : std::optional<int>{70 + i};
                for (std::size_t r = 0; r < a.rows.size(); ++r)
                    a.rows[r] = {std::int16_t(2 + r % 8),
                                 "x",
                                 std::int16_t(3 + i),
                                 std::int16_t((2 + r % 8) * (3 + i)),
                                 QString::number((2 + r % 8) * (3 + i)),
                                 "正",
                                 int(900 + 100 * r)};
                a.rows[1].answer = "=1+1";
                a.rows[1].mark = "誤";
                a.rows[2].answer = "007";
                a.rows[2].mark = "誤";
                a.rows[3].answer = "say \"hi\"\n";
                a.rows[3].mark = "無";
                a.rows[3].answerMs = std::nullopt;
                a.correct = 17;
                a.wrong = 2;
                a.blank = 1;
                attempts.push_back(a);
            }
            QString error;
            QVERIFY2(store.Write(attempts, &error), qPrintable(error));
        }
        const QSet<QString> times{"graded_at", "last_answered", "due"};
        const QSet<QString> texts{"learner", "operation", "operator", "answer",
                                  "mark",    "status",    "lengths"};
        for (const char* table : {"--csv", "--csv-problems", "--csv-facts"}) {
            const Run csv = RunRecord({"--db", path, table});
            QCOMPARE(csv.exitCode, 0);
            const QString xlsx = dir.filePath(QString(table).mid(2) + ".xlsx");
            const Run written = RunRecord({table, "--xlsx", xlsx, "--db", path});
            QCOMPARE(written.exitCode, 0);
            QCOMPARE(QFileInfo(xlsx).permissions() &
                         (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                     QFileDevice::Permissions());
            const std::optional<QByteArray> calc = ReadByCalc(xlsx);
            if (!calc) {
                if (qEnvironmentVariableIsSet("CI"))
                    QFAIL("LibreOffice Calc (soffice) is not installed");
                QSKIP("LibreOffice Calc (soffice) is not installed");
            }
            const auto expected = ParseCsv(csv.out), read = ParseCsv(*calc);
            QCOMPARE(read.size(), expected.size());
            QVERIFY(expected.size() > 3);
            const std::vector<CsvCell>& headers = expected.front();
            for (std::size_t r = 0; r < expected.size(); ++r) {
                QCOMPARE(read[r].size(), headers.size());
                for (std::size_t c = 0; c < headers.size(); ++c) {
                    const QString header = headers[c].text;
                    const QString want = c < expected[r].size() ? expected[r][c].text : QString();
                    const CsvCell& got = read[r][c];
                    const QString where = QStringLiteral("%1 row %2 %3: %4 / %5")
                                              .arg(table)
                                              .arg(r)
                                              .arg(header, want, got.text);
                    // (The facts' answer is the fact's own: a number.)
                    const bool text = texts.contains(header) &&
                                      !(header == "answer" && QString(table) == "--csv-facts");
                    if (r == 0 || text) {
                        QVERIFY2(got.text == want && (got.quoted || want.isEmpty()),
                                 qPrintable(where));
                    } else if (want.isEmpty()) {
                        QVERIFY2(got.text.isEmpty(), qPrintable(where));
                    } else if (times.contains(header)) { // the time as written, as a date
                        const QString shown =
                            QDateTime::fromString(want, Qt::ISODate)
                                .toOffsetFromUtc(
                                    QDateTime::fromString(want, Qt::ISODate).offsetFromUtc())
                                .toString("yyyy-MM-dd HH:mm:ss");
                        QVERIFY2(!got.quoted && got.text == shown, qPrintable(where));
                    } else { // a number
                        bool ok = false;
                        QVERIFY2(!got.quoted && got.text.toDouble(&ok) == want.toDouble() && ok,
                                 qPrintable(where));
                    }
                }
            }
        }
    }

    // The facts' export: a line per learner and fact posed, its status from the answers
    // newest first (a fact twice in one set counts twice), non-facts left out.
    void csvFacts() {
        QTemporaryDir dir;
        const QString path = dir.filePath("record.sqlite3");
        Attempt older = HanasAttempt("a", "2026-12-01T09:00:00+09:00", "ALL");
        older.rows[0] = {7, "x", 8, 56, "56", "正", 1000};
        older.rows[1] = {15, "-", 7, 8, "9", "誤", 2500};
        older.rows[2] = {35, "-", 4, 31, "31", "正", 900}; // no fact
        older.rows[3] = {56, "/", 8, 7, "", "無"};
        older.rows[5] = {7, "x", 0, 0, "0", "無"}; // 0 is no answer: practice leaves it out
        Attempt newer = older;
        newer.uid = "b";
        newer.gradedAt = "2026-12-02T09:00:00+09:00";
        newer.rows = {};
        newer.rows[0] = {7, "x", 8, 56, "56", "正", 2000};
        newer.rows[4] = {7, "x", 8, 56, "56", "正", 3500};
        {
            RecordStore store(path);
            QVERIFY(store.Write({older, newer}, nullptr));
        }
        const Run run = RunRecord({"--db", path, "--csv-facts"});
        QCOMPARE(run.exitCode, 0);
        // The memory model's due time and recall now, from the same answers.
        std::vector<practice::Answer> answers;
        for (const Attempt& a : {older, newer})
            AppendFactAnswers(a, answers);
        const auto states = practice::StatesOf(answers, 3000);
        const auto due = [&](const char* op, int l, int r) {
            return QDateTime::fromMSecsSinceEpoch(practice::DueMs(states.at({op, l, r})),
                                                  Qt::OffsetFromUTC, 9 * 3600)
                .toString(Qt::ISODate)
                .toUtf8();
        };
        QCOMPARE(due("-", 15, 7), QByteArray("2026-12-01T14:05:16+09:00")); // 0.212 days after
        QList<QByteArray> lines = run.out.split('\n');
        QList<QByteArray> recall;
        for (QByteArray& line : lines) // the recall now, apart: it moves with the clock
            if (line.count(',') == 13) {
                recall << line.mid(line.lastIndexOf(',') + 1).trimmed();
                line.truncate(line.lastIndexOf(','));
                line += '\r';
            }
        QCOMPARE(
            lines.join('\n'),
            QByteArray("learner,operation,left,right,answer,status,posed,correct,"
                       "wrong,blank,last_seconds,last_answered,due\r\n"
                       "hana,-,15,7,8,要練習,1,0,1,0,2.5,2026-12-01T09:00:00+09:00,") +
                due("-", 15, 7) +
                "\r\nhana,x,7,0,0,練習しない,1,0,0,1,,2026-12-01T09:00:00+09:00," + due("x", 7, 0) +
                "\r\nhana,x,7,8,56,もう少し,3,3,0,0,3.5,2026-12-02T09:00:00+09:00," +
                due("x", 7, 8) + "\r\nhana,/,56,8,7,要練習,1,0,0,1,,2026-12-01T09:00:00+09:00," +
                due("/", 56, 8) + "\r\n");
        QCOMPARE(recall.size(), 5);
        QCOMPARE(recall[0], QByteArray("retrievability"));
        const double now = double(QDateTime::currentMSecsSinceEpoch());
        for (const auto& [line, fact] :
             {std::pair{1, practice::FactKey{"-", 15, 7}}, {3, {"x", 7, 8}}, {4, {"/", 56, 8}}}) {
            const double r = practice::RetrievabilityAt(states.at(fact), std::int64_t(now));
            QVERIFY2(std::abs(recall[line].toDouble() - r) <= 0.011, recall[line].constData());
            QCOMPARE(recall[line].size(), 4); // two decimals
        }
    }

    // Output that fails after it was opened: said as a failure to write, with the cause.
    void csvOutputThatFails() {
        QTemporaryDir dir;
        const QString path = dir.filePath("record.sqlite3");
        {
            RecordStore store(path);
            Attempt a;
            a.uid = "u";
            QVERIFY(store.Write({a}, nullptr));
        }
        QProcess p;
        p.setStandardOutputFile("/dev/full");
        p.start(QCoreApplication::applicationDirPath() + "/../kantan-keisan-record",
                {"--db", path, "--csv-problems"});
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), 2);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(LoadText(Text::StandardOutput) + " に書き込めません"),
                 qPrintable(err));
        QVERIFY2(!err.contains("読めません"), qPrintable(err));
    }

    // A symlink that another user made is not followed: the file itself in a sticky folder
    // (as /tmp) or in a class share that is not sticky (mode 2775), or a folder on the way.
    void csvNotThroughAForeignSymlink_data() {
        QTest::addColumn<unsigned>("mode");
        QTest::addColumn<bool>("folderLink");
        QTest::newRow("file link in a sticky folder") << 01777u << false;
        QTest::newRow("file link in a class share") << 02775u << false;
        QTest::newRow("folder link in a sticky folder") << 01777u << true;
    }
    void csvNotThroughAForeignSymlink() {
        QFETCH(unsigned, mode);
        QFETCH(bool, folderLink);
        if (::geteuid() != 0)
            QSKIP("making a symlink of another user takes root");
        QTemporaryDir dir;
        const PlantedLink place = PrepareStickyFolder(dir, mode);
        const QString out =
            folderLink ? place.folder + "/share/victim.txt" : place.folder + "/export.csv";
        QVERIFY(place.made &&
                (folderLink ? PlantForeignSymlink(place, "share", dir.path())
                            : PlantForeignSymlink(place, "export.csv", place.victim)));
        const Run run = RunRecord({"--db", dir.filePath("none"), "--csv", out});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(QString::fromUtf8(run.err).contains(LoadText(Text::TargetIsForeignSymlink)),
                 run.err.constData());
        QVERIFY(VictimUntouched(place));
    }

    // A file dressed as a record that a read would run: a view in the place of one of its
    // tables (a recursive one is read for ever) or a trigger of someone else's: not a record,
    // said at once. A memory whose figures are no numbers is as none.
    void recordThatWouldRunIsNoRecord_data() {
        QTest::addColumn<QStringList>("sql");
        QTest::newRow("a recursive view for the tally") << QStringList{
            "DROP TABLE facts", "CREATE VIEW facts AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL "
                                "SELECT n + 1 FROM r) SELECT 'hana' AS learner, n FROM r"};
        QTest::newRow("a trigger not ours")
            << QStringList{"CREATE TRIGGER mine AFTER INSERT ON attempts BEGIN SELECT 1; END"};
    }
    void recordThatWouldRunIsNoRecord() {
        QFETCH(QStringList, sql);
        QTemporaryDir dir;
        const QString path = dir.filePath("record.sqlite3");
        {
            RecordStore store(path);
            QVERIFY(store.Write({HanasAttempt("v", "2026-12-01T09:00:00+09:00", "x")}, nullptr));
        }
        {
            Db db(path);
            for (const QString& statement : sql)
                QVERIFY2(db.exec(statement), qPrintable(statement));
        }
        const Run run = RunRecord({"--db", path, "--csv-facts"});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(QString::fromUtf8(run.err).contains("学習の記録ではありません"),
                 run.err.constData());
    }
    void memoryThatIsNoNumberIsNone() {
        QTemporaryDir dir;
        const QString path = dir.filePath("record.sqlite3");
        RecordStore store(path);
        Attempt a = HanasAttempt("n", "2026-12-01T09:00:00+09:00", "x");
        for (auto& row : a.rows)
            row = {7, "x", 8, 56, "56", "正", 1500};
        a.correct = 20;
        QVERIFY(store.Write({a}, nullptr));
        {
            Db db(path);
            QVERIFY(db.exec("UPDATE fact_memory SET stability = 9e999 WHERE operator = 'x'"));
        }
        QSqlDatabase db = QSqlDatabase::database(store.ConnectionName(), false);
        const auto kept = ReadLearnerMemory(db, "hana");
        QVERIFY(kept);
        QVERIFY(!kept->facts.contains({"x", 7, 8}));
        // The next answer makes it again.
        Attempt b = a;
        b.uid = "n2";
        b.gradedAt = "2026-12-02T09:00:00+09:00";
        QVERIFY(store.Write({b}, nullptr));
        const auto again = ReadLearnerMemory(db, "hana");
        QVERIFY(again && again->facts.contains({"x", 7, 8}));
        QVERIFY(std::isfinite(again->facts.at({"x", 7, 8}).memory.stability));
    }

    // A child leaves: --forget removes every row of theirs from the family's record (in
    // every table that names a learner), and nothing of them stays in the file; the other
    // learner's rows stay as they were.
    void forgetALearner() {
        QTemporaryDir dir;
        const QString path = dir.filePath("record.sqlite3");
        {
            RecordStore store(path);
            std::vector<Attempt> attempts;
            for (const char* who : {"hana", "jirokichi"})
                for (int i = 0; i < 3; ++i) {
                    Attempt a = HanasAttempt(QString("%1%2").arg(who).arg(i),
                                             QString("2026-12-0%1T09:00:00+09:00").arg(i + 1), "x");
                    a.learner = who;
                    for (auto& row : a.rows)
                        row = {7, "x", 8, 56, "56", "正", 1500};
                    a.correct = 20;
                    attempts.push_back(a);
                }
            QVERIFY(store.Write(attempts, nullptr));
        }
        const auto rowsOf = [&](const QString& who) {
            Db db(path);
            int n = 0;
            for (const QVariantList& table :
                 db.rows("SELECT name FROM sqlite_master WHERE type = 'table'")) {
                const QString name = table.front().toString();
                if (db.rows(QString("SELECT 1 FROM pragma_table_info('%1') WHERE name = 'learner'")
                                .arg(name))
                        .isEmpty())
                    continue;
                n += db.value(QString("SELECT count(*) FROM \"%1\" WHERE learner = '%2'")
                                  .arg(name, who))
                         .toInt();
            }
            return n;
        };
        const int hanas = rowsOf("hana");
        QVERIFY(rowsOf("jirokichi") > 0 && hanas > 0);
        const Run run = RunRecord({"--forget", "jirokichi", "--db", path});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(QString::fromUtf8(run.out).contains("3 回分"), run.out.constData());
        QCOMPARE(rowsOf("jirokichi"), 0);
        QCOMPARE(rowsOf("hana"), hanas);
        for (const QString& file : {path, path + "-wal"}) {
            QFile f(file);
            if (f.open(QIODevice::ReadOnly))
                QVERIFY2(!f.readAll().contains("jirokichi"), qPrintable(file));
        }
        QCOMPARE(RunRecord({"--forget", "nobody", "--db", dir.filePath("none")}).exitCode, 2);
        // A name as typed reaches the terminal with its control characters escaped.
        const Run odd = RunRecord({"--forget", "x\x1b]0;t\x07", "--db", path});
        QCOMPARE(odd.exitCode, 0);
        QVERIFY2(odd.out.contains("x\\u001B]0;t\\u0007") && !odd.out.contains('\x1b'),
                 odd.out.constData());
    }

    // Options that would write one kind of file under another's name are refused with the
    // usage, and write nothing: a PDF report named .xlsx, a byte-order mark in an .xlsx.
    void mismatchedOutputsRefused_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("report with --xlsx") << QStringList{"--class-report", "--xlsx", "r.xlsx"};
        QTest::newRow("report named .xlsx") << QStringList{"--class-report", "r.xlsx"};
        QTest::newRow("--bom with --xlsx") << QStringList{"--csv", "--bom", "--xlsx", "r.xlsx"};
        QTest::newRow("--bom named .xlsx") << QStringList{"--csv-problems", "--bom", "r.xlsx"};
    }
    void mismatchedOutputsRefused() {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        args.replaceInStrings("r.xlsx", dir.filePath("r.xlsx"));
        const Run run = RunRecord(args + QStringList{"--db", dir.filePath("none")});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(QString::fromUtf8(run.err).contains(LoadText(Text::RecordUsage)),
                 run.err.constData());
        QVERIFY(!QFileInfo::exists(dir.filePath("r.xlsx")));
    }

    // The options in any order: an export's file may follow --bom, and --bom the file.
    void csvOptionsInAnyOrder() {
        QTemporaryDir dir;
        const QString path = dir.filePath("record.sqlite3");
        {
            RecordStore store(path);
            QVERIFY(
                store.Write({HanasAttempt("order", "2026-12-01T09:00:00+09:00", "+")}, nullptr));
        }
        const QString out = dir.filePath("class.csv");
        for (const QStringList& order : {QStringList{"--csv-problems", "--bom", out},
                                         QStringList{"--csv-problems", out, "--bom"},
                                         QStringList{"--bom", "--csv-problems", out}}) {
            QFile::remove(out);
            const Run run = RunRecord(QStringList{"--db", path} + order);
            QVERIFY2(run.exitCode == 0, run.err.constData());
            QFile file(out);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll().startsWith("\xEF\xBB\xBFlearner,"));
        }
    }

    void csvErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown option") << QStringList{"--frob"} << "不明な使い方です";
        QTest::newRow("stray argument") << QStringList{"record.sqlite3"} << "不明な使い方です";
        QTest::newRow("missing file")
            << QStringList{"--db", "@missing", "--csv"} << "ファイルがありません";
        QTest::newRow("not a database")
            << QStringList{"--db", "@garbage", "--csv"} << "学習の記録ではありません";
        QTest::newRow("database, not a record")
            << QStringList{"--db", "@other", "--csv"} << "学習の記録ではありません";
        QTest::newRow("a folder") << QStringList{"--db", "@", "--csv"} << "読めません";
        QTest::newRow("unwritable output")
            << QStringList{"--db", "@record", "--csv", "@nofolder/x.csv"} << "書き込めません";
        QTest::newRow("output over the record")
            << QStringList{"--db", "@record", "--csv", "@record"} << "学習の記録そのもの";
        QTest::newRow("output over the record through a symlink")
            << QStringList{"--db", "@record", "--csv", "@link/record"} << "学習の記録そのもの";
        QTest::newRow("output over the record by another path")
            << QStringList{"--db", "@record", "--csv", "@link/../record"} << "学習の記録そのもの";
        QTest::newRow("output over another database")
            << QStringList{"--db", "@record", "--csv", "@other"} << "データベースのファイル";
    }

    void csvErrors() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QTemporaryDir dir;
        {
            QFile garbage(dir.filePath("garbage"));
            QVERIFY(garbage.open(QIODevice::WriteOnly));
            garbage.write(QByteArray(5000, '\x5a'));
            Db other(dir.filePath("other"));
            QVERIFY(other.exec("CREATE TABLE t (x)"));
            RecordStore store(dir.filePath("record"));
            Attempt a;
            a.uid = "u";
            QVERIFY(store.Write({a}, nullptr));
        }
        QVERIFY(QFile::link(dir.path(), dir.filePath("link")));
        QMap<QString, QByteArray> before;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
            before[name] = Sha(dir.filePath(name));
        for (QString& arg : args)
            if (arg.startsWith('@'))
                arg = dir.filePath(arg.mid(1));
        const Run run = RunRecord(args);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
        QVERIFY(run.err.startsWith("kantan-keisan-record: "));
        QMap<QString, QByteArray> after;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
            after[name] = Sha(dir.filePath(name));
        QCOMPARE(after, before); // nothing read is changed, and nothing is left behind
    }

    // A new record's tables are exactly the column list's local columns, in its order.
    void localSchemaIsTheColumnList() {
        QTemporaryDir dir;
        const QString path = dir.filePath("record.sqlite3");
        {
            RecordStore store(path);
            QVERIFY(store.Write({}, nullptr));
        }
        Db db(path);
        const auto columns = [&](const char* table) {
            QStringList found;
            for (const QVariantList& row :
                 db.rows(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
                found << row[1].toString() + ' ' + row[2].toString();
            return found;
        };
        const auto listed = [](auto list) {
            QStringList names;
            for (const auto& c : list)
                if (c.column.sqlite)
                    names << QString(c.column.name) + ' ' +
                                 QString(c.column.sqlite).section(' ', 0, 0);
            return names;
        };
        QCOMPARE(columns("attempts"), listed(AttemptColumns()));
        QCOMPARE(columns("problems"), listed(ProblemColumns()));
        QCOMPARE(db.value("PRAGMA user_version").toInt(), kRecordSchemaVersion);
    }

    // record.ini's server: every libpq parameter passes, quoted; a password, a parameter
    // libpq does not know, or one that cannot be passed whole refuses the setting.
    void serverUris_data() {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QStringList>("parameters");
        QTest::newRow("socket") << "postgresql:///class?host=/run/pg&port=5433" << true << "/run/pg"
                                << QStringList{};
        QTest::newRow("tls") << "postgresql://db.school.example/class?sslmode=verify-full&"
                                "sslrootcert=/etc/ssl/school-ca.crt"
                             << true << "db.school.example"
                             << QStringList{"sslmode='verify-full'",
                                            "sslrootcert='/etc/ssl/school-ca.crt'"};
        QTest::newRow("user in the address")
            << "postgresql://hana@db/class" << true << "db" << QStringList{"user='hana'"};
        QTest::newRow("quotes and spaces stay inside")
            << "postgresql://db/class?application_name=it%27s%20me%20x%3D1" << true << "db"
            << QStringList{"application_name='it\\'s me x=1'"};
        QTest::newRow("password") << "postgresql://hana:pw@db/class" << false << ""
                                  << QStringList{};
        QTest::newRow("password parameter")
            << "postgresql://db/class?password=pw" << false << "" << QStringList{};
        QTest::newRow("sslpassword")
            << "postgresql://db/class?sslpassword=pw" << false << "" << QStringList{};
        QTest::newRow("misspelt sslmode")
            << "postgresql://db/class?ssl_mode=require" << false << "" << QStringList{};
        QTest::newRow("semicolon") << "postgresql://db/class?application_name=a%3Bsslmode%3Ddisable"
                                   << false << "" << QStringList{};
        QTest::newRow("no database") << "postgresql://db/" << false << "" << QStringList{};
        QTest::newRow("another scheme") << "mysql://db/class" << false << "" << QStringList{};
    }

    void serverUris() {
        QFETCH(QString, uri);
        QFETCH(bool, accepted);
        const std::optional<ServerAddress> address = ParseServerUri(uri);
        QCOMPARE(address.has_value(), accepted);
        if (!address)
            return;
        QFETCH(QString, host);
        QFETCH(QStringList, parameters);
        QCOMPARE(address->host, host);
        QCOMPARE(address->database, QString("class"));
        QCOMPARE(address->parameters, parameters);
    }

    void serverTextsArePrintable() {
        QCOMPARE(PrintableServerText("  FATAL: \x1b[31mrole\x1b[0m \"x\"\x07\r\n  "),
                 QString("FATAL:  [31mrole [0m \"x\""));
    }

    void helpAndVersion() {
        const Run help = RunRecord({"--help"});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.contains("--csv-problems"));
        const Run version = RunRecord({"--version"});
        QCOMPARE(version.exitCode, 0);
        QVERIFY(version.out.startsWith("kantan-keisan-record 1."));
    }
};

QTEST_MAIN(TestRecord)
#include "tst_record.moc"
