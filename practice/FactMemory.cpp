// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/FactMemory.h"

#include "record/Facts.h"
#include "resources/Texts.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

constexpr qint64 kJulianDayOfEpoch = 2440588; // 1970-01-01

// Returns false in every case, so a caller can report and leave in one step: "return Fail(q,
// error)" or "q.exec() || Fail(q, error)".
bool Fail(const QSqlQuery& q, QString* error) {
    if (error)
        *error = q.lastError().text();
    return false;
}

// Both Collect and AppendFactAnswers add their answers through here, so the same filter holds for
// stored and for fresh attempts. Correctness comes from the recorded mark, not from a new
// comparison of numbers; it therefore depends on the recorded text being equal to the MarkCorrect
// text.
void Append(std::vector<practice::Answer>& answers, std::int64_t ms, int day, int left,
            const QString& op, int right, int expected, const QString& mark,
            std::optional<int> answerMs) {
    if (!IsFact(left, op, right, expected))
        return;
    answers.push_back({{op, left, right}, ms, day, mark == LoadText(Text::MarkCorrect), answerMs});
}

// Keeps a missing time apart from a time of 0 ms, which toInt alone would give for both.
std::optional<int> OptionalInt(const QVariant& v) {
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

// Where a learner's memory has got to: the newest attempt taken in, in the order of the
// answers (time as written, then id).
struct Mark {
    // Kept as the text of graded_at, since CatchUpFactMemory compares it as a string with the
    // times from the attempts table.
    QString at;
    qint64 id = 0;
};

// What CatchUpFactMemory works on for one learner. touched holds the facts of the answers being
// taken in: it selects the rows to load and, unless the memory is rebuilt, the rows to store.
struct Learner {
    practice::LearnerMemory memory;
    Mark last;
    std::set<practice::FactKey> touched;
};

// Never a null string, which Qt binds as NULL.
QString NotNull(const QString& s) {
    return s.isNull() ? QStringLiteral("") : s;
}

// The inverse of InputOf: the times 812 and 640 become "812,640". An empty list must give an empty
// text and not a null one, as the column is NOT NULL.
QString InputText(const std::vector<int>& ms) {
    QStringList parts;
    for (int m : ms)
        parts << QString::number(m);
    return NotNull(parts.join(u','));
}

std::vector<int> InputOf(const QString& text) {
    std::vector<int> ms;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts))
        ms.push_back(part.toInt());
    return ms;
}

// The learner's input times and where their memory has got to.
bool LoadLearner(QSqlDatabase& db, const QString& learner, Learner& l, bool* known) {
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("SELECT input, last_at, last_id FROM learner_memory WHERE learner = ?"));
    q.addBindValue(learner);
    if (!q.exec())
        return false;
    *known = q.next();
    // No row is not an error: the learner is simply not known yet, and the caller then builds the
    // memory from the start.
    if (*known) {
        l.memory.inputMs = InputOf(q.value(0).toString());
        l.last = {q.value(1).toString(), q.value(2).toLongLong()};
    }
    return true;
}

practice::FactState StateOf(const QSqlQuery& f, int first) {
    practice::FactState s;
    s.memory = {f.value(first).toDouble(), f.value(first + 1).toDouble()};
    s.lastMs = f.value(first + 2).toLongLong();
    s.lastDay = f.value(first + 3).toInt();
    s.reviews = f.value(first + 4).toInt();
    s.box = std::clamp(f.value(first + 5).toInt(), 0, practice::kBoxMost);
    s.slow = f.value(first + 6).toBool();
    return s;
}

// A memory whose figures are numbers (a record edited by hand may hold NaN or infinities):
// any other is as none, and is made again from the next answer.
bool IsSound(const practice::FactState& s) {
    return std::isfinite(s.memory.stability) && std::isfinite(s.memory.difficulty) &&
           s.memory.stability > 0;
}

constexpr const char* kStateColumns =
    "stability, difficulty, last_ms, last_day, reviews, box, slow";

// Every fact's memory of the learner.
bool LoadFacts(QSqlDatabase& db, const QString& learner, Learner& l) {
    QSqlQuery f(db);
    f.setForwardOnly(true);
    f.prepare(QStringLiteral("SELECT operator, left_operand, right_operand, %1 FROM fact_memory "
                             "WHERE learner = ?")
                  .arg(QLatin1String(kStateColumns)));
    f.addBindValue(learner);
    if (!f.exec())
        return false;
    while (f.next())
        if (const auto s = StateOf(f, 3); IsSound(s))
            l.memory.facts[{f.value(0).toString(), f.value(1).toInt(), f.value(2).toInt()}] = s;
    return true;
}

// Only the memory of these facts: a grading touches twenty at most.
bool LoadFacts(QSqlDatabase& db, const QString& learner, const std::set<practice::FactKey>& keys,
               Learner& l) {
    QSqlQuery f(db);
    f.prepare(QStringLiteral("SELECT %1 FROM fact_memory WHERE learner = ? AND operator = ? AND "
                             "left_operand = ? AND right_operand = ?")
                  .arg(QLatin1String(kStateColumns)));
    for (const practice::FactKey& key : keys) {
        f.addBindValue(learner);
        f.addBindValue(key.op);
        f.addBindValue(key.left);
        f.addBindValue(key.right);
        if (!f.exec())
            return false;
        if (f.next())
            if (const auto s = StateOf(f, 0); IsSound(s))
                l.memory.facts[key] = s;
    }
    return true;
}

bool StoreLearner(QSqlDatabase& db, const QString& learner, const Learner& l, bool all,
                  QString* error) {
    QSqlQuery q(db);
    if (all) {
        q.prepare(QStringLiteral("DELETE FROM fact_memory WHERE learner = ?"));
        q.addBindValue(NotNull(learner));
        if (!q.exec())
            return Fail(q, error);
    }
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO fact_memory (learner, operator, left_operand, "
                             "right_operand, %1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                  .arg(QLatin1String(kStateColumns)));
    for (const auto& [key, s] : l.memory.facts) {
        if (!all && !l.touched.contains(key))
            continue;
        for (const QVariant& v :
             {QVariant(NotNull(learner)), QVariant(key.op), QVariant(key.left), QVariant(key.right),
              QVariant(s.memory.stability), QVariant(s.memory.difficulty),
              QVariant(qint64(s.lastMs)), QVariant(s.lastDay), QVariant(s.reviews), QVariant(s.box),
              QVariant(int(s.slow))})
            q.addBindValue(v);
        if (!q.exec())
            return Fail(q, error);
    }
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO learner_memory VALUES (?, ?, ?, ?)"));
    q.addBindValue(NotNull(learner));
    q.addBindValue(InputText(l.memory.inputMs));
    q.addBindValue(NotNull(l.last.at));
    q.addBindValue(l.last.id);
    return q.exec() || Fail(q, error);
}

// The answers of one learner's attempts (all, or those after `after` by id), oldest first.
// %1 the condition; %2 the time to order by: "+a.graded_at" for the few newest attempts, so
// that they are found by their ids (in the order of the index of times, every attempt of the
// learner would be scanned for them).
constexpr const char* kAnswers =
    ("SELECT a.learner, a.graded_at, a.id, p.left_operand, p.operator, p.right_operand, "
     "p.expected, p.mark, p.answer_ms FROM attempts a JOIN problems p ON p.attempt_id = a.id "
     "WHERE %1 AND p.right_operand BETWEEN 0 AND 9 ORDER BY a.learner, %2, a.id, p.row");

// The instant of a time as written; none if it is not one.
std::optional<std::int64_t> InstantOf(const QString& text) {
    std::int64_t ms = 0;
    int day = 0;
    return ReadAnswerTime(text, &ms, &day) ? std::optional(ms) : std::nullopt;
}

// The answers of a query of kAnswers in the order of their instants (of the same instant, as
// the query gave them), and the newest attempt among them.
Mark Collect(QSqlQuery& q, std::vector<practice::Answer>& answers) {
    QString lastText;
    std::int64_t ms = 0;
    int day = 0;
    bool timed = false;
    Mark last;
    std::optional<std::int64_t> newest;
    const std::size_t first = answers.size();
    while (q.next()) {
        const QString at = q.value(1).toString();
        if (at != lastText) {
            lastText = at;
            timed = ReadAnswerTime(at, &ms, &day);
        }
        if (timed && (!newest || ms >= *newest)) {
            newest = ms;
            last = {at, q.value(2).toLongLong()};
        } else if (!newest) {
            last = {at, q.value(2).toLongLong()};
        }
        if (timed)
            Append(answers, ms, day, q.value(3).toInt(), q.value(4).toString(), q.value(5).toInt(),
                   q.value(6).toInt(), q.value(7).toString(), OptionalInt(q.value(8)));
    }
    // The text's order is not the instants' where the zone changed (a laptop that travels, a
    // change of daylight-saving time).
    std::stable_sort(
        answers.begin() + std::ptrdiff_t(first), answers.end(),
        [](const practice::Answer& a, const practice::Answer& b) { return a.atMs < b.atMs; });
    return last;
}

} // namespace

// The statements must run in this order, since the last one fills a table made just before it.
// That single row with id 0 is needed: CatchUpFactMemory fails if memory_seen is empty, and its
// UPDATE would change nothing.
QStringList FactMemorySteps(bool temp) {
    const QString table =
        temp ? QStringLiteral("CREATE TEMP TABLE ") : QStringLiteral("CREATE TABLE ");
    return {table + QStringLiteral("fact_memory (learner TEXT NOT NULL, operator TEXT NOT NULL, "
                                   "left_operand INTEGER NOT NULL, right_operand INTEGER NOT NULL, "
                                   "stability REAL NOT NULL, difficulty REAL NOT NULL, last_ms "
                                   "INTEGER NOT NULL, last_day INTEGER NOT NULL, reviews INTEGER "
                                   "NOT NULL, PRIMARY KEY (learner, operator, left_operand, "
                                   "right_operand)) WITHOUT ROWID"),
            // Each learner's input times and the newest attempt in their memory; and the
            // highest attempt id taken in, of the whole record.
            table +
                QStringLiteral("learner_memory (learner TEXT PRIMARY KEY, input TEXT NOT NULL, "
                               "last_at TEXT NOT NULL, last_id INTEGER NOT NULL) WITHOUT ROWID"),
            table + QStringLiteral("memory_seen (id INTEGER NOT NULL)"),
            QStringLiteral("INSERT INTO memory_seen VALUES (0)")};
}

QStringList FactBoxSteps() {
    // The box is made from every answer, so the memory is made again at the next grading.
    return {QStringLiteral("ALTER TABLE fact_memory ADD COLUMN box INTEGER NOT NULL DEFAULT 0"),
            QStringLiteral("ALTER TABLE fact_memory ADD COLUMN slow INTEGER NOT NULL DEFAULT 0"),
            QStringLiteral("DELETE FROM fact_memory"), QStringLiteral("DELETE FROM learner_memory"),
            QStringLiteral("UPDATE memory_seen SET id = 0")};
}

bool CatchUpFactMemory(QSqlDatabase& db, QString* error) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT id FROM memory_seen")) || !q.next())
        return Fail(q, error);
    const qint64 seen = q.value(0).toLongLong();
    // The learners of the new attempts, and the oldest instant of each (a time that is none
    // counts as the oldest: the memory is made again, in order).
    q.prepare(QStringLiteral("SELECT learner, graded_at, id FROM attempts WHERE id > ?"));
    q.addBindValue(seen);
    if (!q.exec())
        return Fail(q, error);
    struct Fresh {
        std::optional<std::int64_t> oldestMs;
        bool unreadable = false;
    };
    std::map<QString, Fresh> fresh;
    qint64 newestId = seen;
    while (q.next()) {
        Fresh& f = fresh[q.value(0).toString()];
        if (const auto ms = InstantOf(q.value(1).toString()))
            f.oldestMs = f.oldestMs ? std::min(*f.oldestMs, *ms) : *ms;
        else
            f.unreadable = true;
        newestId = std::max(newestId, q.value(2).toLongLong());
    }
    if (fresh.empty())
        return true;
    for (const auto& [name, f] : fresh) {
        Learner l;
        bool known = false;
        if (!LoadLearner(db, name, l, &known))
            return Fail(q, error);
        // Older than the memory's newest, as instants: the whole memory again, in order. (One
        // of the same instant comes after it: ids only grow.)
        const std::optional<std::int64_t> lastMs = InstantOf(l.last.at);
        const bool again =
            !known || f.unreadable || !lastMs || !f.oldestMs || *f.oldestMs < *lastMs;
        if (again)
            l = Learner{};
        QSqlQuery answers(db);
        answers.setForwardOnly(true);
        answers.prepare(QString::fromLatin1(kAnswers).arg(
            again ? QStringLiteral("a.learner = ?") : QStringLiteral("a.learner = ? AND a.id > ?"),
            again ? QStringLiteral("a.graded_at") : QStringLiteral("+a.graded_at")));
        answers.addBindValue(name);
        if (!again)
            answers.addBindValue(seen);
        if (!answers.exec())
            return Fail(answers, error);
        std::vector<practice::Answer> taken;
        const Mark last = Collect(answers, taken);
        for (const practice::Answer& a : taken)
            l.touched.insert(a.fact);
        if (!again && !LoadFacts(db, name, l.touched, l))
            return Fail(answers, error);
        l.memory.Learn(taken);
        if (!last.at.isEmpty())
            l.last = last;
        if (!StoreLearner(db, name, l, again, error))
            return false;
    }
    q.prepare(QStringLiteral("UPDATE memory_seen SET id = ?"));
    q.addBindValue(newestId);
    return q.exec() || Fail(q, error);
}

// Gives what CatchUpFactMemory last stored, without taking in new attempts itself. A learner with
// no rows gets an empty memory; nullopt means that a query failed.
std::optional<practice::LearnerMemory> ReadLearnerMemory(QSqlDatabase& db, const QString& learner) {
    Learner l;
    QSqlQuery input(db);
    input.prepare(QStringLiteral("SELECT input FROM learner_memory WHERE learner = ?"));
    input.addBindValue(learner);
    if (!input.exec() || !LoadFacts(db, learner, l))
        return std::nullopt;
    if (input.next())
        l.memory.inputMs = InputOf(input.value(0).toString());
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(
        QStringLiteral("SELECT operator, left_operand, right_operand, mark1, ms1, mark2, ms2, "
                       "mark3, ms3 FROM facts WHERE learner = ?"));
    q.addBindValue(learner);
    if (!q.exec())
        return std::nullopt;
    const QString right = LoadText(Text::MarkCorrect);
    while (q.next()) {
        const auto s =
            l.memory.facts.find({q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt()});
        // The facts table may list a fact that has no stored memory; it is skipped, not added.
        if (s == l.memory.facts.end())
            continue;
        // Marks stand in columns 3, 5 and 7 and their times in 4, 6 and 8, so slot 2 reads 7 and
        // 8. The first NULL mark ends the list.
        for (int slot = 0; slot < 3 && !q.value(3 + 2 * slot).isNull(); ++slot)
            s->second.newest.emplace_back(q.value(3 + 2 * slot).toString() == right,
                                          OptionalInt(q.value(4 + 2 * slot)));
    }
    return l.memory;
}

// Needs no database: a memory holding only the input times is enough to ask for the threshold.
int ThresholdOfInput(const QString& input) {
    practice::LearnerMemory memory;
    memory.inputMs = InputOf(input);
    return memory.Threshold();
}

// The day is the date as written, while ms is the instant: "1970-01-02T00:30:00+09:00" gives day 1
// but 55800000 ms, which is still 1 January in UTC. On failure both outputs are left untouched, so
// callers must look at the result first.
bool ReadAnswerTime(const QString& text, std::int64_t* ms, int* day) {
    const QDateTime at = QDateTime::fromString(text, Qt::ISODate);
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    if (!at.isValid() || !date.isValid())
        return false;
    *ms = at.toMSecsSinceEpoch();
    *day = int(date.toJulianDay() - kJulianDayOfEpoch);
    return true;
}

int LocalDayOf(std::int64_t ms) {
    return int(QDateTime::fromMSecsSinceEpoch(ms).date().toJulianDay() - kJulianDayOfEpoch);
}

// Adds to the end of answers, keeping what is there. An attempt whose time cannot be read adds
// nothing, just as in Collect.
void AppendFactAnswers(const Attempt& attempt, std::vector<practice::Answer>& answers) {
    std::int64_t ms = 0;
    int day = 0;
    if (!ReadAnswerTime(attempt.gradedAt, &ms, &day))
        return;
    for (const AttemptRow& r : attempt.rows)
        Append(answers, ms, day, r.left, r.op, r.right, r.expected, r.mark, r.answerMs);
}
