// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_read/RecordRepository.h"

#include "practice/FactMemory.h"
#include "record/AttemptTally.h"
#include "record/FactTable.h"
#include "record/Facts.h"
#include "record/ProblemTally.h"
#include "record/RecordColumns.h"
#include "resources/Operations.h"
#include "resources/Texts.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>
#include <functional>
#include <map>

namespace {

// The learners of the server's attempts, one index step each. ORDER BY ... LIMIT 1, not
// min(): there is no min() of the name type, and min(learner::text) cannot use the index.
QString SkipScanOfLearners() {
    return QStringLiteral(
        "WITH RECURSIVE l AS ((SELECT learner FROM attempts ORDER BY learner LIMIT 1) UNION ALL "
        "SELECT (SELECT a.learner FROM attempts a WHERE a.learner > l.learner ORDER BY a.learner "
        "LIMIT 1) FROM l WHERE l.learner IS NOT NULL) SELECT learner FROM l WHERE learner IS NOT "
        "NULL");
}

// The server's attempts, each learner's newest (the limit bound next), in one index scan per
// learner (a skip scan for the learners, then attempts_by_learner backwards), not a sort of
// the whole class. oneLearner: with " AND learner = ?" bound first.
QString NewestPerLearner(bool oneLearner) {
    return QStringLiteral("(SELECT n.* FROM (") + SkipScanOfLearners() +
           QStringLiteral(") ls CROSS JOIN LATERAL (SELECT * FROM attempts ") +
           (oneLearner ? QStringLiteral("WHERE learner = ls.learner AND learner = ?")
                       : QStringLiteral("WHERE learner = ls.learner")) +
           QStringLiteral(" ORDER BY graded_at DESC, uid LIMIT ?) n)");
}

// The attempt's own columns as the list has them, read by the list's loaders: a column added
// there comes with them. The local record's id first.
struct SummaryColumns {
    std::vector<const AttemptColumn*> read;
    QString select; // "SELECT id, uid, ... FROM "
};

SummaryColumns SummaryColumnsOf(Where where) {
    SummaryColumns columns;
    QStringList names;
    if (where == Where::Local)
        names << QStringLiteral("id");
    for (const AttemptColumn& c : AttemptColumns())
        if (Loads(c, where)) {
            columns.read.push_back(&c);
            names << ReadAs(c.column, where);
        }
    columns.select =
        QStringLiteral("SELECT ") + names.join(QLatin1String(", ")) + QStringLiteral(" FROM ");
    return columns;
}

// Runs q and reads each row's attempt by the list's loaders into list, in the order of the
// rows, each row also given to row as it is read; false if the query failed.
bool ReadSummaryRows(QSqlQuery& q, const SummaryColumns& c, bool withId, AttemptList& list,
                     const std::function<void(const QSqlQuery&)>& row = {}) {
    if (!q.exec())
        return false;
    const int first = withId ? 1 : 0;
    AttemptHeader a;
    while (q.next()) {
        for (std::size_t i = 0; i < c.read.size(); ++i)
            c.read[i]->load(a, q.value(first + int(i)));
        list.emplace_back(a, withId ? q.value(0).toLongLong() : 0);
        if (row)
            row(q);
    }
    return !q.lastError().isValid();
}

std::optional<AttemptList> ReadSummaries(QSqlQuery& q, const SummaryColumns& c, bool withId,
                                         QString* error) {
    AttemptList result;
    if (!ReadSummaryRows(q, c, withId, result)) {
        if (error)
            *error = q.lastError().text();
        return std::nullopt;
    }
    // Times written in different offsets sort by the instant, not by the text.
    SortNewestFirst(result);
    return result;
}

// The problems of one attempt, by the list's own loaders, as the query selects them.
std::optional<std::vector<AttemptRow>> ReadProblems(QSqlQuery& q,
                                                    const std::vector<const ProblemColumn*>& read) {
    if (!q.exec())
        return std::nullopt;
    std::vector<AttemptRow> rows;
    Attempt a;
    for (std::size_t row = 0; q.next() && row < a.rows.size(); ++row) {
        for (std::size_t i = 0; i < read.size(); ++i)
            read[i]->load(a, row, q.value(int(i)));
        rows.push_back(a.rows[row]);
    }
    if (q.lastError().isValid())
        return std::nullopt;
    return rows;
}

// "SELECT left_operand, ... FROM problems " and the columns read, where the record has them.
QString ProblemSelect(Where where, std::vector<const ProblemColumn*>& read) {
    QStringList names;
    for (const ProblemColumn& c : ProblemColumns())
        if (Loads(c, where)) {
            read.push_back(&c);
            names << QString::fromLatin1(c.column.name);
        }
    return QStringLiteral("SELECT %1 FROM problems ").arg(names.join(QLatin1String(", ")));
}

QStringList Strings(QSqlQuery& q, const QString& sql) {
    QStringList values;
    if (q.exec(sql))
        while (q.next())
            values << q.value(0).toString();
    return values;
}

std::optional<QString> FirstText(QSqlQuery& q, const QString& sql) {
    if (!q.exec(sql) || !q.next())
        return std::nullopt;
    return q.value(0).toString();
}

// The problems to practise from rows of a tally of problems (see ProblemTally.h) named t, each
// problem summed over the learners and kinds of set they take in: the most often missed first, then
// the most often wrong, the most often posed. The limit is bound last.
QString PracticeOf(const QString& tally) {
    return QStringLiteral("SELECT t.left_operand, t.operator, t.right_operand, CAST(sum(t.posed) "
                          "AS integer), CAST(sum(t.wrong) AS integer), CAST(sum(t.blank) AS "
                          "integer), max(t.last_correct) FROM ") +
           tally +
           QStringLiteral(" GROUP BY t.left_operand, t.operator, t.right_operand HAVING "
                          "sum(t.missed) > 0 ORDER BY sum(t.missed) DESC, sum(t.wrong) DESC, "
                          "sum(t.posed) DESC, t.operator, t.left_operand, t.right_operand LIMIT ?");
}

// left, operator, right, posed, wrong, blank, last right: the problems to practise.
std::optional<std::vector<PracticeItem>> ReadPractice(QSqlQuery& q) {
    if (!q.exec())
        return std::nullopt;
    std::vector<PracticeItem> items;
    while (q.next())
        items.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(),
                         q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt(),
                         q.value(6).toString()});
    if (q.lastError().isValid())
        return std::nullopt;
    return items;
}

QString Iso(const QDateTime& at) {
    return at.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace

QSqlQuery RecordRepository::Query() const {
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    return query;
}

QString RecordRepository::PracticeRows(const RecordScope&) const {
    return QStringLiteral(" FROM problems p JOIN attempts a ON ") + AttemptOfProblem();
}

void RecordRepository::BindPracticeRows(QSqlQuery&, const RecordScope&) const {}

std::optional<std::vector<PracticeItem>>
RecordRepository::Practice(int limit, const RecordScope& scope) const {
    QSqlQuery q = Query();
    QString from = PracticeRows(scope);
    QStringList where;
    if (!scope.learner.isEmpty())
        where << QStringLiteral("a.learner = ?");
    if (!scope.operation.isEmpty())
        where << QStringLiteral("a.operation = ?");
    if (scope.since.isValid())
        where << SinceCondition();
    if (!where.isEmpty())
        from += QStringLiteral(" WHERE ") + where.join(QLatin1String(" AND "));
    q.prepare(PracticeOf(QLatin1Char('(') +
                         ProblemTallyOf(from, QStringLiteral("a.") + TimeAsWritten()) +
                         QStringLiteral(") t")));
    BindPracticeRows(q, scope);
    if (!scope.learner.isEmpty())
        q.addBindValue(scope.learner);
    if (!scope.operation.isEmpty())
        q.addBindValue(scope.operation);
    if (scope.since.isValid())
        BindSince(q, scope.since);
    q.addBindValue(limit);
    return ReadPractice(q);
}

namespace {
// The learner and the fact, the first five columns of a fact's row.
template <typename Row> void ReadFactColumns(const QSqlQuery& q, Row& r) {
    r.learner = q.value(0).toString();
    r.op = q.value(1).toString();
    r.left = q.value(2).toInt();
    r.right = q.value(3).toInt();
    r.expected = q.value(4).toInt();
}
} // namespace

std::optional<std::vector<FactAnswerRow>>
RecordRepository::FactAnswers(const QString& learner, const FactAnswersOf& which) const {
    QString where = FactConditionSql(QStringLiteral("p"));
    if (!learner.isEmpty())
        where += QStringLiteral(" AND a.learner = ?");
    if (which.since.isValid())
        where += QStringLiteral(" AND ") + SinceCondition();
    // One fact: its rows by the index of fact rows (whose condition is repeated to match).
    if (!which.op.isEmpty())
        where += QStringLiteral(" AND p.operator = ? AND p.left_operand = ? AND p.right_operand = "
                                "? AND p.right_operand BETWEEN 0 AND 9");
    QSqlQuery q = Query();
    q.prepare(QStringLiteral("SELECT a.learner, p.operator, p.left_operand, p.right_operand, "
                             "p.expected, p.answer, p.mark, p.answer_ms, a.%1 FROM problems p JOIN "
                             "attempts a ON %2 WHERE %3 ORDER BY a.graded_at DESC, a.%4 DESC, "
                             "p.row DESC")
                  .arg(TimeAsWritten(), AttemptOfProblem(), where, AttemptKey()));
    if (!learner.isEmpty())
        q.addBindValue(learner);
    if (which.since.isValid())
        BindSince(q, which.since);
    if (!which.op.isEmpty()) {
        q.addBindValue(which.op);
        q.addBindValue(which.left);
        q.addBindValue(which.right);
    }
    if (!q.exec())
        return std::nullopt;
    std::vector<FactAnswerRow> rows;
    while (q.next()) {
        FactAnswerRow r;
        ReadFactColumns(q, r);
        if (!IsFact(r.left, r.op, r.right, r.expected))
            continue;
        r.answer = q.value(5).toString();
        r.mark = q.value(6).toString();
        if (!q.value(7).isNull())
            r.answerMs = q.value(7).toInt();
        r.gradedAt = q.value(8).toString();
        // An attempt's twenty rows come together: its time is read once.
        if (!rows.empty() && rows.back().gradedAt == r.gradedAt) {
            r.gradedAt = rows.back().gradedAt; // shared, not copied
            r.at = rows.back().at;
        } else {
            r.at = QDateTime::fromString(r.gradedAt, Qt::ISODate);
        }
        rows.push_back(std::move(r));
    }
    if (q.lastError().isValid())
        return std::nullopt;
    return rows;
}

std::optional<std::vector<FactTally>> RecordRepository::FactTallies(const QString& learner,
                                                                    std::int64_t nowMs) const {
    const bool memory = KeepsMemory();
    QSqlQuery q = Query();
    q.prepare(
        QStringLiteral("SELECT learner, operator, left_operand, right_operand, expected, "
                       "posed, correct, wrong, blank, mark1, ms1, mark2, ms2, mark3, ms3, %3%1 "
                       "FROM facts%2")
            .arg(memory ? QStringLiteral(", m.stability, m.last_ms, l.input, m.box, m.slow, "
                                         "m.last_day, m.reviews")
                        : QString(),
                 memory ? QStringLiteral(" LEFT JOIN fact_memory m USING (learner, "
                                         "operator, left_operand, right_operand) LEFT JOIN "
                                         "learner_memory l USING (learner)")
                        : QString(),
                 NewestAnswerTime()) +
        (learner.isEmpty() ? QString() : QStringLiteral(" WHERE learner = ?")));
    if (!learner.isEmpty())
        q.addBindValue(learner);
    if (!q.exec())
        return std::nullopt;
    if (nowMs == 0)
        nowMs = QDateTime::currentMSecsSinceEpoch();
    const int today = LocalDayOf(nowMs); // for whether each fact is due
    std::vector<FactTally> tallies;
    std::map<QString, int> thresholds; // the learners' input times, read once each
    while (q.next()) {
        FactTally t;
        ReadFactColumns(q, t);
        t.posed = q.value(5).toInt();
        t.correct = q.value(6).toInt();
        t.wrong = q.value(7).toInt();
        t.blank = q.value(8).toInt();
        for (int slot = 0; std::size_t(slot) < kDecidingAnswers && !q.value(9 + 2 * slot).isNull();
             ++slot) {
            const QVariant ms = q.value(10 + 2 * slot);
            t.newest.push_back({q.value(9 + 2 * slot).toString(),
                                ms.isNull() ? std::nullopt : std::optional<int>(ms.toInt())});
        }
        t.lastAnswered = q.value(15).toString();
        // (A memory that is no number, as none.)
        if (memory && !q.value(16).isNull() && std::isfinite(q.value(16).toDouble()) &&
            q.value(16).toDouble() > 0) {
            practice::FactState s;
            s.memory.stability = q.value(16).toDouble();
            s.lastMs = q.value(17).toLongLong();
            s.box = q.value(19).toInt();
            s.slow = q.value(20).toBool();
            s.lastDay = q.value(21).toInt();
            s.reviews = q.value(22).toInt();
            t.retrievability = practice::RetrievabilityAt(s, nowMs);
            t.dueMs = practice::DueMs(s);
            t.box = practice::BoxOf(s, today);
            const auto known = thresholds.find(t.learner);
            t.thresholdMs = known != thresholds.end()
                                ? known->second
                                : thresholds[t.learner] = ThresholdOfInput(q.value(18).toString());
        }
        tallies.push_back(std::move(t));
    }
    if (q.lastError().isValid())
        return std::nullopt;
    return tallies;
}

std::optional<std::vector<FactClassCount>> RecordRepository::ClassFacts(const QDateTime&) const {
    return std::nullopt;
}

std::optional<practice::LearnerMemory>
RecordRepository::LearnerMemory(const QString& learner) const {
    if (KeepsMemory()) {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (auto kept = ReadLearnerMemory(db, learner))
            return kept;
    }
    const auto answers = FactAnswers(learner);
    if (!answers)
        return std::nullopt;
    practice::LearnerMemory memory;
    for (auto a = answers->rbegin(); a != answers->rend(); ++a) // oldest first
        LearnFrom(memory, *a);
    return memory;
}

// The local record.

std::optional<QString> LocalRecord::ChangeToken() const {
    QSqlQuery q = Query();
    return FirstText(q, QStringLiteral("PRAGMA data_version"));
}

std::optional<AttemptList> LocalRecord::Summaries(const RecordScope& scope, QString* error) const {
    const SummaryColumns columns = SummaryColumnsOf(Where::Local);
    QStringList where;
    if (!scope.learner.isEmpty())
        where << QStringLiteral("learner = ?");
    // Attempts have a rising id: those after the newest one read are the new ones.
    if (scope.afterId > 0)
        where << QStringLiteral("id > ?");
    QSqlQuery q = Query();
    q.prepare(columns.select + QStringLiteral("attempts") +
              (where.isEmpty() ? QString()
                               : QStringLiteral(" WHERE ") + where.join(QLatin1String(" AND "))) +
              // In the order written, newest first: the table's own order, read straight (by the
              // index of times, each row would be looked up in the table). ReadSummaries puts
              // them in the order of their instants, which for attempts written as the drill
              // grades them is this one already.
              QStringLiteral(" ORDER BY id DESC LIMIT ?"));
    if (!scope.learner.isEmpty())
        q.addBindValue(scope.learner);
    if (scope.afterId > 0)
        q.addBindValue(scope.afterId);
    q.addBindValue(scope.limit);
    return ReadSummaries(q, columns, true, error);
}

std::optional<std::vector<AttemptRow>> LocalRecord::Problems(const AttemptSummary& attempt) const {
    std::vector<const ProblemColumn*> read;
    QSqlQuery q = Query();
    q.prepare(ProblemSelect(Where::Local, read) +
              QStringLiteral("WHERE attempt_id = ? ORDER BY row"));
    q.addBindValue(attempt.id);
    return ReadProblems(q, read);
}

std::optional<std::vector<PracticeItem>> LocalRecord::Practice(int limit,
                                                               const RecordScope& scope) const {
    if (scope.since.isValid())
        return RecordRepository::Practice(limit, scope);
    // The tally's rows of the problems, summed over the kinds of set (and learners) the scope
    // takes in, in the order the answers themselves give.
    QStringList where;
    if (!scope.learner.isEmpty())
        where << QStringLiteral("learner = ?");
    if (!scope.operation.isEmpty())
        where << QStringLiteral("operation = ?");
    QSqlQuery q = Query();
    q.prepare(PracticeOf(QStringLiteral("problem_tally t") +
                         (where.isEmpty()
                              ? QString()
                              : QStringLiteral(" WHERE ") + where.join(QLatin1String(" AND ")))));
    if (!scope.learner.isEmpty())
        q.addBindValue(scope.learner);
    if (!scope.operation.isEmpty())
        q.addBindValue(scope.operation);
    q.addBindValue(limit);
    return ReadPractice(q);
}

QStringList LocalRecord::Learners() const {
    // From the tally and the memory, a row per learner and fact: never every attempt. (A
    // learner who has answered no fact yet is not among them.)
    QSqlQuery q = Query();
    return Strings(q, QStringLiteral("SELECT learner FROM learner_memory UNION SELECT learner "
                                     "FROM facts ORDER BY 1"));
}

namespace {

// The conditions of which, and their values bound in order; prefix "WHERE " or " AND ".
struct Conditions {
    QStringList where;
    QVariantList values;
    QString Sql(const char* first) const {
        return where.isEmpty() ? QString()
                               : QLatin1String(first) + where.join(QLatin1String(" AND "));
    }
    void Bind(QSqlQuery& q) const {
        for (const QVariant& v : values)
            q.addBindValue(v);
    }
};

Conditions ConditionsOf(const AttemptsOf& which) {
    Conditions c;
    if (!which.learner.isEmpty()) {
        c.where << QStringLiteral("learner = ?");
        c.values << which.learner;
    }
    if (!which.operation.isEmpty()) {
        c.where << QStringLiteral("operation = ?");
        c.values << which.operation;
    }
    return c;
}

} // namespace

bool LocalRecord::ReadsInPages() const {
    QSqlQuery q = Query();
    return q.exec(QStringLiteral("SELECT count(*) FROM temp.sqlite_master WHERE name = "
                                 "'day_tally'")) &&
           q.next() && q.value(0).toInt() == 0;
}

bool LocalRecord::UpgradedSinceOpened() const {
    QSqlQuery q = Query();
    return !ReadsInPages() && q.exec(QStringLiteral("PRAGMA main.user_version")) && q.next() &&
           q.value(0).toInt() >= kRecordSchemaVersion;
}

std::optional<AttemptPage> LocalRecord::Page(const AttemptsOf& which,
                                             const std::optional<PageEnd>& after, int count) const {
    // Newest first by the instant (the index of instants), then by id; attempts whose time
    // cannot be read come last, newest written first.
    const SummaryColumns columns = SummaryColumnsOf(Where::Local);
    const QString key = AttemptOrderKey();
    AttemptPage page;
    // One run of the list: the attempts with a time after (or from) a key, or those without.
    const auto read = [&](bool timed, const std::optional<PageEnd>& from, int wanted) {
        Conditions c = ConditionsOf(which);
        if (which.since.isValid()) {
            c.where << key + QStringLiteral(" >= julianday(?)");
            c.values << Iso(which.since);
        }
        c.where << key + (timed ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
        if (!timed) {
            if (from) {
                c.where << QStringLiteral("id < ?");
                c.values << from->id;
            }
        } else if (from) {
            // As two conditions, not one of row values: the index is searched, not scanned.
            c.where << QStringLiteral("%1 <= ? AND (%1 < ? OR id < ?)").arg(key);
            c.values << *from->key << *from->key << from->id;
        }
        QSqlQuery q = Query();
        q.setForwardOnly(true);
        // The key read last, where the next page begins.
        q.prepare(columns.select.chopped(6) + QStringLiteral(", %1 FROM attempts").arg(key) +
                  c.Sql(" WHERE ") + QStringLiteral(" ORDER BY %1 DESC, id DESC LIMIT ?").arg(key));
        c.Bind(q);
        q.addBindValue(wanted);
        const int keyColumn = int(columns.read.size()) + 1;
        return ReadSummaryRows(q, columns, true, page.attempts, [&](const QSqlQuery& row) {
            page.end = PageEnd{timed ? std::optional<double>(row.value(keyColumn).toDouble())
                                     : std::nullopt,
                               page.attempts.back().id};
        });
    };
    const bool fromTimed = !after || after->key;
    if (fromTimed && !read(true, after, count))
        return std::nullopt;
    const int left = count - int(page.attempts.size());
    if (left > 0 && !which.since.isValid() && !read(false, fromTimed ? std::nullopt : after, left))
        return std::nullopt;
    if (int(page.attempts.size()) < count)
        page.end.reset(); // the end of the list
    return page;
}

std::optional<ProgressFigures> LocalRecord::Progress(const AttemptsOf& which,
                                                     const ProgressFigures* before,
                                                     std::optional<qint64> sinceDay) const {
    const Conditions c = ConditionsOf(which);
    ProgressFigures f;
    // The totals and the ends of every kind of set the filters take in.
    QSqlQuery q = Query();
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT learner, practice, attempts, correct, best, dated, first_ms, "
                             "first_day, last_ms, last_day, timed, first_timed_ms, "
                             "first_timed_day, last_timed_ms, last_timed_day FROM kind_tally") +
              c.Sql(" WHERE "));
    c.Bind(q);
    if (!q.exec())
        return std::nullopt;
    // The ends of a row's attempts (their count in column n, the ends from column at on).
    const auto endsOf = [&q](int n, int at) {
        return TallyEnds{std::size_t(q.value(n).toLongLong()), q.value(at).toLongLong(),
                         q.value(at + 2).toLongLong(), q.value(at + 1).toLongLong(),
                         q.value(at + 3).toLongLong()};
    };
    TallyEnds dated, timed;
    QString learner;
    while (q.next()) {
        const qint64 attempts = q.value(2).toLongLong();
        if (attempts == 0)
            continue;
        if (learner.isNull())
            learner = q.value(0).toString();
        f.severalLearners = f.severalLearners || q.value(0).toString() != learner;
        f.attempts += std::size_t(attempts);
        f.correct += q.value(3).toLongLong();
        if (!q.value(4).isNull() && (!f.best || q.value(4).toInt() < *f.best))
            f.best = q.value(4).toInt();
        if (const qint64 n = q.value(5).toLongLong(); n > 0) {
            const qint64 first = q.value(6).toLongLong(), last = q.value(8).toLongLong();
            f.oldest = std::min(f.oldest.value_or(first), first);
            f.newest = std::max(f.newest.value_or(last), last);
            if (q.value(1).toInt() == 0) {
                dated.Add(endsOf(5, 6));
                timed.Add(endsOf(10, 11));
            }
        }
    }
    if (q.lastError().isValid())
        return std::nullopt;
    ChooseGrouping(f);

    // The groups: a day's rows, or a group of weeks' (of the week tally, a row a week). Those
    // before the group of sinceDay as read before, when they are grouped alike.
    if (f.grouping != Grouping::Attempt) {
        const bool byDay = f.grouping == Grouping::Day;
        std::optional<qint64> from;
        if (before && sinceDay && before->grouping == f.grouping && before->weeks == f.weeks &&
            before->severalLearners == f.severalLearners) {
            from = byDay ? *sinceDay : WeekGroupKey(*sinceDay, f.weeks);
            for (std::size_t op = 0; op < f.groups.size(); ++op)
                for (std::size_t practice = 0; practice < 2; ++practice)
                    for (const ProgressGroup& p : before->groups[op][practice])
                        if (p.key < *from)
                            f.groups[op][practice].push_back(p);
        }
        const QString group =
            byDay ? QStringLiteral("day")
                  : QStringLiteral("(week - ((week % %1) + %1) % %1) / %1").arg(f.weeks);
        Conditions rows = c;
        if (from) {
            // By the tables' keys: each kind of set from that day or week on.
            rows.where << QStringLiteral("practice IN (0, 1) AND %1 >= ?")
                              .arg(byDay ? QStringLiteral("day") : QStringLiteral("week"));
            rows.values << (byDay ? *from : FloorDiv(*from + 3, 7));
        }
        QSqlQuery g = Query();
        g.setForwardOnly(true);
        g.prepare(QStringLiteral("SELECT operation, practice, %1 AS g, sum(attempts), sum(timed), "
                                 "sum(correct), sum(seconds), count(DISTINCT learner) FROM %2%3 "
                                 "GROUP BY 1, 2, 3 ORDER BY 1, 2, 3")
                      .arg(group,
                           byDay ? QStringLiteral("day_tally") : QStringLiteral("week_tally"),
                           rows.Sql(" WHERE ")));
        rows.Bind(g);
        if (!g.exec())
            return std::nullopt;
        while (g.next()) {
            const std::optional<int> op = OperationNumberOf(g.value(0).toString());
            if (!op)
                continue; // drawn by no series
            const bool practice = g.value(1).toInt() != 0;
            const qint64 k = g.value(2).toLongLong();
            ProgressGroup p;
            p.key = std::int32_t(byDay ? k : k * f.weeks * 7 - 3);
            p.attempts = g.value(3).toLongLong();
            p.correct = g.value(5).toLongLong();
            if (!practice) { // practice's seconds are no mean of the drill's
                p.timed = g.value(4).toLongLong();
                p.seconds = g.value(6).toLongLong();
            }
            p.learners = f.severalLearners ? g.value(7).toInt() : 1;
            f.groups[std::size_t(*op - 1)][practice].push_back(p);
        }
        if (g.lastError().isValid())
            return std::nullopt;
    }

    // The first and the last week, by the own days of the earliest and the latest attempt
    // (an attempt's own day may lie outside the two, its offset differing).
    const auto week = [&](const TallyEnds& ends,
                          bool seconds) -> std::optional<std::pair<double, double>> {
        if (ends.counted < 2 || ends.latestDay - ends.earliestDay < 7)
            return std::nullopt;
        const auto mean = [&](const char* side, qint64 day) -> std::optional<double> {
            QSqlQuery m = Query();
            m.prepare(QStringLiteral("SELECT sum(%1), sum(%2) FROM day_tally WHERE practice = 0 "
                                     "AND day %3 ?")
                          .arg(seconds ? QStringLiteral("seconds") : QStringLiteral("correct"),
                               seconds ? QStringLiteral("timed") : QStringLiteral("attempts"),
                               QLatin1String(side)) +
                      c.Sql(" AND "));
            m.addBindValue(day);
            c.Bind(m);
            if (!m.exec() || !m.next() || m.value(1).toLongLong() == 0)
                return std::nullopt;
            return m.value(0).toDouble() / m.value(1).toDouble();
        };
        const auto early = mean("<", ends.earliestDay + 7), late = mean(">", ends.latestDay - 7);
        if (!early || !late)
            return std::nullopt;
        return std::pair{*early, *late};
    };
    f.correctWeeks = week(dated, false);
    f.secondsWeeks = week(timed, true);
    f.dated = dated.counted;
    f.timed = timed.counted;
    return f;
}

QString LocalRecord::AttemptOfProblem() const {
    return QStringLiteral("a.id = p.attempt_id");
}

QString LocalRecord::TimeAsWritten() const {
    return QStringLiteral("graded_at");
}

QString LocalRecord::AttemptKey() const {
    return QStringLiteral("id");
}

QString LocalRecord::SinceCondition() const {
    // Times are texts with their offsets, compared as instants; the text a day earlier (no
    // offset is as large) lets the index of times find them.
    return QStringLiteral("a.graded_at >= ? AND julianday(a.graded_at) >= julianday(?)");
}

void LocalRecord::BindSince(QSqlQuery& query, const QDateTime& since) const {
    query.addBindValue(since.toUTC().addDays(-1).toString(Qt::ISODate));
    query.addBindValue(Iso(since));
}

// The class record.

std::optional<QString> ClassRecord::ChangeToken() const {
    // What the server counts of the sends and take-ins the role may read: every commit
    // changes it. A server from before it: the newest arrival (a send committed after a later
    // one shows at the next).
    QSqlQuery q = Query();
    if (auto counted = FirstText(q, QStringLiteral("SELECT public.kantan_arrivals()")))
        return counted;
    return FirstText(q,
                     QStringLiteral("SELECT coalesce(max(received_at)::text, '') FROM attempts"));
}

std::optional<AttemptList> ClassRecord::Summaries(const RecordScope& scope, QString* error) const {
    // Each learner's newest: one learner cannot crowd the others out of the class's view by
    // sending many attempts.
    const SummaryColumns columns = SummaryColumnsOf(Where::Server);
    QSqlQuery q = Query();
    q.prepare(columns.select + NewestPerLearner(!scope.learner.isEmpty()) +
              QStringLiteral(" a ORDER BY graded_at DESC, uid"));
    if (!scope.learner.isEmpty())
        q.addBindValue(scope.learner);
    q.addBindValue(scope.limit);
    return ReadSummaries(q, columns, false, error);
}

std::optional<std::vector<AttemptRow>> ClassRecord::Problems(const AttemptSummary& attempt) const {
    std::vector<const ProblemColumn*> read;
    QSqlQuery q = Query();
    q.prepare(ProblemSelect(Where::Server, read) +
              QStringLiteral("WHERE uid = ?::uuid ORDER BY row"));
    q.addBindValue(attempt.Uid());
    return ReadProblems(q, read);
}

QStringList ClassRecord::Learners() const {
    // One index step per learner (a skip scan of attempts_by_learner), not a pass over every
    // attempt of the class.
    QSqlQuery q = Query();
    return Strings(q, QStringLiteral("SELECT learner::text FROM (") + SkipScanOfLearners() +
                          QStringLiteral(") s"));
}

QString ClassRecord::NewestAnswerTime() const {
    return QStringLiteral("(SELECT t.graded_at_text FROM attempts t WHERE t.uid = facts.attempt1)");
}

QString ClassRecord::AttemptOfProblem() const {
    return QStringLiteral("a.uid = p.uid");
}

QString ClassRecord::TimeAsWritten() const {
    return QStringLiteral("graded_at_text");
}

QString ClassRecord::AttemptKey() const {
    return QStringLiteral("uid");
}

QString ClassRecord::SinceCondition() const {
    return QStringLiteral("a.graded_at >= ?::timestamptz");
}

void ClassRecord::BindSince(QSqlQuery& query, const QDateTime& since) const {
    query.addBindValue(Iso(since));
}

namespace {
// Only the attempts shown count, when not all of them are (a class's newest).
bool RecentOnly(const RecordScope& scope) {
    return scope.limit < RecordScope{}.limit;
}
} // namespace

QString ClassRecord::PracticeRows(const RecordScope& scope) const {
    if (!RecentOnly(scope))
        return RecordRepository::PracticeRows(scope);
    // Each learner's newest attempts, then their problems by the primary key: never a pass
    // over every problem of the class.
    return QStringLiteral(" FROM ") + NewestPerLearner(false) +
           QStringLiteral(" a CROSS JOIN LATERAL (SELECT * FROM problems q WHERE q.uid = a.uid) p");
}

void ClassRecord::BindPracticeRows(QSqlQuery& query, const RecordScope& scope) const {
    if (RecentOnly(scope))
        query.addBindValue(scope.limit);
}

std::optional<std::vector<FactClassCount>> ClassRecord::ClassFacts(const QDateTime& since) const {
    // The statuses of StatusOf, for every learner and fact at once, where the rows are: the
    // whole record, from the server's tally (a server from before it: the answers); a
    // period, from the last three answers per learner and fact within it (newest first as
    // FactAnswers reads them).
    QSqlQuery q = Query();
    const auto counts = [&]() -> std::optional<std::vector<FactClassCount>> {
        if (!q.exec())
            return std::nullopt;
        std::vector<FactClassCount> result;
        while (q.next()) {
            FactClassCount c{q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt(), {}};
            int column = 3;
            for (const FactStatusRow& row : FactStatuses())
                c.learners[row.status] = q.value(column++).toInt();
            result.push_back(std::move(c));
        }
        return result;
    };
    QString byStatus = QStringLiteral("SELECT operator, left_operand, right_operand");
    for (const FactStatusRow& row : FactStatuses())
        byStatus +=
            QStringLiteral(", count(*) FILTER (WHERE status = '%1')").arg(QLatin1String(row.key));
    byStatus += QStringLiteral(" FROM statuses GROUP BY 1, 2, 3 ORDER BY 1, 2, 3");
    // Each learner's own threshold and each fact's recall now, from the server's memory (a
    // server from before it: the fixed threshold, no recall).
    static const practice::Schedule schedule;
    const FactBoxSql box{QStringLiteral("m.box"), QStringLiteral("m.slow"),
                         QStringLiteral("m.last_day"),
                         LocalDayOf(QDateTime::currentMSecsSinceEpoch()), schedule.boxDays};
    const auto statusOf = [&](const QString& of, bool memory) {
        return memory
                   ? FactStatusSql(of,
                                   QStringLiteral("public.kantan_threshold(coalesce(l.input, ''))"),
                                   QStringLiteral("public.kantan_retrievability((?::bigint - "
                                                  "m.last_ms) / 86400000.0, m.stability)"),
                                   box)
                   : FactStatusSql(of, QString::number(kKnownWithinMs));
    };
    const QString memoryJoin =
        QStringLiteral(" LEFT JOIN fact_memory m USING (learner, operator, left_operand, "
                       "right_operand) LEFT JOIN learner_memory l USING (learner)");
    const auto bindStatus = [&](bool memory) {
        BindFactStatusSql(q);
        if (memory)
            q.addBindValue(QVariant::fromValue<qint64>(QDateTime::currentMSecsSinceEpoch()));
    };
    for (const bool memory : {true, false}) {
        if (!since.isValid()) {
            q.prepare(QStringLiteral("WITH statuses AS (SELECT operator, left_operand, "
                                     "right_operand, %1 AS status FROM facts%2) ")
                          .arg(statusOf(QStringLiteral("facts"), memory),
                               memory ? memoryJoin : QString()) +
                      byStatus);
            bindStatus(memory);
            if (auto tallied = counts())
                return tallied;
        }
        // A period, or a server from before the tally: each learner's three newest answers
        // to each fact, from the answers.
        QStringList newest;
        for (int n = 1; n <= int(kDecidingAnswers); ++n)
            newest << QStringLiteral("max(mark) FILTER (WHERE n = %1) AS mark%1, max(answer_ms) "
                                     "FILTER (WHERE n = %1) AS ms%1")
                          .arg(n);
        q.prepare(
            QStringLiteral(
                "WITH answers AS (SELECT a.learner, p.operator, p.left_operand, p.right_operand, "
                "p.mark, p.answer_ms, row_number() OVER (PARTITION BY a.learner, p.operator, "
                "p.left_operand, p.right_operand ORDER BY a.graded_at DESC, a.uid DESC, p.row "
                "DESC) AS n FROM problems p JOIN attempts a ON a.uid = p.uid WHERE %1 "
                "AND (?::timestamptz IS NULL OR a.graded_at >= ?::timestamptz)), "
                "newest AS (SELECT learner, operator, left_operand, right_operand, %2 FROM "
                "answers WHERE n <= %3 GROUP BY learner, operator, left_operand, right_operand), "
                "statuses AS (SELECT operator, left_operand, right_operand, %4 AS status FROM "
                "newest%5) ")
                .arg(FactConditionSql(QStringLiteral("p")), newest.join(QLatin1String(", ")))
                .arg(kDecidingAnswers)
                .arg(statusOf(QStringLiteral("newest"), memory), memory ? memoryJoin : QString()) +
            byStatus);
        const QVariant when =
            since.isValid() ? QVariant(Iso(since)) : QVariant(QMetaType::fromType<QString>());
        q.addBindValue(when);
        q.addBindValue(when);
        bindStatus(memory);
        if (auto answered = counts())
            return answered;
    }
    return std::nullopt;
}
