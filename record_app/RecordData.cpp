// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_app/RecordData.h"

#include "record/FactTable.h"
#include "record/Facts.h"
#include "record/RecordColumns.h"
#include "resources/Texts.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <map>
#include <tuple>

namespace {
QSqlQuery Query(const QString& connection) {
    QSqlQuery query(QSqlDatabase::database(connection, false));
    query.setForwardOnly(true);
    return query;
}
} // namespace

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
// the whole class. where: " WHERE learner = ?" for one learner, else empty.
QString NewestPerLearner(const QString& where) {
    return QStringLiteral("(SELECT n.* FROM (") + SkipScanOfLearners() +
           QStringLiteral(") ls CROSS JOIN LATERAL (SELECT * FROM attempts ") +
           (where.isEmpty() ? QStringLiteral("WHERE learner = ls.learner")
                            : QStringLiteral("WHERE learner = ls.learner AND learner = ?")) +
           QStringLiteral(" ORDER BY graded_at DESC, uid LIMIT ?) n)");
}

} // namespace

std::optional<std::vector<AttemptSummary>> LoadSummaries(const QString& connection,
                                                         const RecordScope& scope, QString* error) {
    std::vector<AttemptSummary> result;
    QSqlQuery q = Query(connection);
    const bool server = scope.source == RecordSource::Server;
    const QString where =
        scope.learner.isEmpty() ? QString() : QStringLiteral(" WHERE learner = ?");
    // Attempts have a rising id: those after the newest one read are the new ones.
    const QString after = scope.afterId > 0 ? (where.isEmpty() ? QStringLiteral(" WHERE id > ?")
                                                               : QStringLiteral(" AND id > ?"))
                                            : QString();
    // The attempt's own columns, read by the list's loaders: a column added there comes too.
    const Where dialect = server ? Where::Server : Where::Local;
    std::vector<const AttemptColumn*> read;
    QStringList columns;
    if (!server)
        columns << QStringLiteral("id"); // the server's attempts have no local id
    for (const AttemptColumn& c : AttemptColumns())
        if (c.load && (server ? c.column.postgres : c.column.sqlite)) {
            read.push_back(&c);
            columns << ReadAs(c.column, dialect);
        }
    const QString select =
        QStringLiteral("SELECT ") + columns.join(QLatin1String(", ")) + QStringLiteral(" FROM ");
    // On the server, each learner's newest: one learner cannot crowd the others out of the
    // class's view by sending many attempts.
    q.prepare(server ? select + NewestPerLearner(where) +
                           QStringLiteral(" a ORDER BY graded_at DESC, uid")
                     : select + QStringLiteral("attempts") + where + after +
                           QStringLiteral(" ORDER BY graded_at DESC, id DESC LIMIT ?"));
    if (!scope.learner.isEmpty())
        q.addBindValue(scope.learner);
    if (!server && scope.afterId > 0)
        q.addBindValue(scope.afterId);
    q.addBindValue(scope.limit);
    const auto failed = [&]() -> std::optional<std::vector<AttemptSummary>> {
        if (error)
            *error = q.lastError().text();
        return std::nullopt;
    };
    if (!q.exec())
        return failed();
    const int first = server ? 0 : 1;
    while (q.next()) {
        AttemptSummary a;
        if (!server)
            a.id = q.value(0).toLongLong();
        for (std::size_t i = 0; i < read.size(); ++i)
            read[i]->load(a, q.value(first + int(i)));
        a.at = QDateTime::fromString(a.gradedAt, Qt::ISODate);
        result.push_back(std::move(a));
    }
    if (q.lastError().isValid())
        return failed();
    // Times written in different offsets sort by the instant, not by the text.
    std::stable_sort(result.begin(), result.end(),
                     [](const AttemptSummary& x, const AttemptSummary& y) { return x.at > y.at; });
    return result;
}

std::vector<AttemptRow> LoadProblems(const QString& connection, const AttemptSummary& attempt,
                                     RecordSource source) {
    // The columns the list says hold something of a problem, read by the list's own loaders:
    // a column added to the list comes with them.
    const bool server = source == RecordSource::Server;
    std::vector<const ProblemColumn*> read;
    QStringList names;
    for (const ProblemColumn& c : ProblemColumns())
        if (c.load && (server ? c.column.postgres : c.column.sqlite)) {
            read.push_back(&c);
            names << QString::fromLatin1(c.column.name);
        }
    QSqlQuery q = Query(connection);
    const QString columns =
        QStringLiteral("SELECT %1 FROM problems ").arg(names.join(QLatin1String(", ")));
    if (server) {
        q.prepare(columns + QStringLiteral("WHERE uid = ?::uuid ORDER BY row"));
        q.addBindValue(attempt.uid);
    } else {
        q.prepare(columns + QStringLiteral("WHERE attempt_id = ? ORDER BY row"));
        q.addBindValue(attempt.id);
    }
    std::vector<AttemptRow> rows;
    if (!q.exec())
        return rows;
    Attempt a;
    for (std::size_t row = 0; q.next() && row < a.rows.size(); ++row) {
        for (std::size_t i = 0; i < read.size(); ++i)
            read[i]->load(a, row, q.value(int(i)));
        rows.push_back(a.rows[row]);
    }
    return rows;
}

std::vector<PracticeItem> LoadPractice(const QString& connection, int limit,
                                       const RecordScope& scope) {
    std::vector<PracticeItem> items;
    QSqlQuery q = Query(connection);
    const bool server = scope.source == RecordSource::Server;
    // Only the attempts shown count, when not all of them are (a class's newest).
    const bool recentOnly = server && scope.limit < RecordScope{}.limit;
    // Each learner's newest attempts, then their problems by the primary key: never a pass
    // over every problem of the class.
    QString from =
        recentOnly ? QStringLiteral(" FROM ") + NewestPerLearner(QString()) +
                         QStringLiteral(" a CROSS JOIN LATERAL (SELECT * FROM problems q WHERE "
                                        "q.uid = a.uid) p")
        : server ? QStringLiteral(" FROM problems p JOIN attempts a ON a.uid = p.uid")
                 : QStringLiteral(" FROM problems p JOIN attempts a ON a.id = p.attempt_id");
    QStringList where;
    if (!scope.learner.isEmpty())
        where << QStringLiteral("a.learner = ?");
    if (!scope.operation.isEmpty())
        where << QStringLiteral("a.operation = ?");
    // Local times are texts with their offsets: compared as instants.
    if (scope.since.isValid())
        where << (server ? QStringLiteral("a.graded_at >= ?::timestamptz")
                         : QStringLiteral("julianday(a.graded_at) >= julianday(?)"));
    if (!where.isEmpty())
        from += QStringLiteral(" WHERE ") + where.join(QLatin1String(" AND "));
    // The counts are named apart from the attempts' own columns "wrong" and "blank".
    const QString missed = QStringLiteral("count(CASE WHEN p.mark <> '正' THEN 1 END)");
    const QString wrong = QStringLiteral("count(CASE WHEN p.mark = '誤' THEN 1 END)");
    q.prepare(
        QStringLiteral("SELECT p.left_operand, p.operator, p.right_operand, count(*), ") + wrong +
        QStringLiteral(", count(CASE WHEN p.mark = '無' THEN 1 END), max(CASE WHEN ") +
        QStringLiteral("p.mark = '正' THEN a.") +
        (server ? QStringLiteral("graded_at_text") : QStringLiteral("graded_at")) +
        QStringLiteral(" END)") + from +
        QStringLiteral(" GROUP BY p.left_operand, p.operator, p.right_operand HAVING ") + missed +
        QStringLiteral(" > 0 ORDER BY ") + missed + QStringLiteral(" DESC, ") + wrong +
        QStringLiteral(" DESC, count(*) DESC, p.operator, p.left_operand, p.right_operand "
                       "LIMIT ?"));
    if (recentOnly)
        q.addBindValue(scope.limit);
    if (!scope.learner.isEmpty())
        q.addBindValue(scope.learner);
    if (!scope.operation.isEmpty())
        q.addBindValue(scope.operation);
    if (scope.since.isValid())
        q.addBindValue(scope.since.toUTC().toString(Qt::ISODateWithMs));
    q.addBindValue(limit);
    if (!q.exec())
        return items;
    while (q.next())
        items.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(),
                         q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt(),
                         q.value(6).toString()});
    return items;
}

QStringList LoadLearners(const QString& connection, RecordSource source) {
    QStringList learners;
    QSqlQuery q = Query(connection);
    // On the server, one index step per learner (a skip scan of attempts_by_learner), not a
    // pass over every attempt of the class.
    if (q.exec(source == RecordSource::Server
                   ? QStringLiteral("SELECT learner::text FROM (") + SkipScanOfLearners() +
                         QStringLiteral(") s")
                   : QStringLiteral("SELECT DISTINCT learner FROM attempts ORDER BY 1")))
        while (q.next())
            learners << q.value(0).toString();
    return learners;
}

std::optional<QString> ChangeToken(const QString& connection, RecordSource source) {
    QSqlQuery q = Query(connection);
    const bool ok =
        q.exec(source == RecordSource::Server
                   // The newest arrival, an index step; a send committed after a later one is told
                   // by the server's notification instead.
                   ? QStringLiteral("SELECT coalesce(max(received_at)::text, '') FROM attempts")
                   : QStringLiteral("PRAGMA data_version"));
    if (!ok || !q.next())
        return std::nullopt;
    return q.value(0).toString();
}

bool PassesFilter(const AttemptSummary& a, const QString& operation, Period period,
                  const QDateTime& now) {
    if (!operation.isEmpty() && a.operation != operation)
        return false;
    const QDateTime start = PeriodStart(period, now);
    return !start.isValid() || (a.at.isValid() && a.at >= start);
}

QDateTime PeriodStart(Period period, const QDateTime& now) {
    switch (period) {
    case Period::All:
        break;
    case Period::Last30Days:
        return now.toUTC().addDays(-30);
    case Period::Last7Days:
        return now.toUTC().addDays(-7);
    }
    return {};
}

QString When(const QString& iso) {
    const QDateTime at = QDateTime::fromString(iso, Qt::ISODate);
    return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : iso;
}

QString SpokenWord(const QString& op) {
    return LoadText(op == QLatin1String("+")   ? Text::SpokenAdd
                    : op == QLatin1String("-") ? Text::SpokenSub
                    : op == QLatin1String("x") ? Text::SpokenMul
                                               : Text::SpokenDiv);
}

QString AnswerSeconds(const std::optional<int>& ms) {
    if (!ms)
        return {};
    const int tenths = (*ms + 50) / 100;
    return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

std::optional<std::vector<FactAnswerRow>> LoadFactAnswers(const QString& connection,
                                                          RecordSource source,
                                                          const QString& learner,
                                                          const FactAnswersOf& which) {
    const bool local = source == RecordSource::Local;
    QString where = FactConditionSql(QStringLiteral("p"));
    if (!learner.isEmpty())
        where += QStringLiteral(" AND a.learner = ?");
    // Local times are texts with their offsets, compared as instants; the text a day earlier
    // (no offset is as large) lets the index of times find them.
    if (which.since.isValid())
        where += local ? QStringLiteral(" AND a.graded_at >= ? AND julianday(a.graded_at) >= "
                                        "julianday(?)")
                       : QStringLiteral(" AND a.graded_at >= ?::timestamptz");
    // One fact: its rows by the index of fact rows (whose condition is repeated to match).
    if (!which.op.isEmpty())
        where += QStringLiteral(" AND p.operator = ? AND p.left_operand = ? AND p.right_operand = "
                                "? AND p.right_operand BETWEEN 0 AND 9");
    QSqlQuery q = Query(connection);
    q.prepare(
        QStringLiteral("SELECT a.learner, p.operator, p.left_operand, p.right_operand, "
                       "p.expected, p.answer, p.mark, p.answer_ms, a.%1 FROM problems p JOIN "
                       "attempts a ON %2 WHERE %3 ORDER BY a.graded_at DESC, %4 DESC, p.row "
                       "DESC")
            .arg(local ? QStringLiteral("graded_at") : QStringLiteral("graded_at_text"),
                 local ? QStringLiteral("a.id = p.attempt_id") : QStringLiteral("a.uid = p.uid"),
                 where, local ? QStringLiteral("a.id") : QStringLiteral("a.uid")));
    if (!learner.isEmpty())
        q.addBindValue(learner);
    if (which.since.isValid()) {
        if (local)
            q.addBindValue(which.since.toUTC().addDays(-1).toString(Qt::ISODate));
        q.addBindValue(which.since.toUTC().toString(Qt::ISODateWithMs));
    }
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
        r.learner = q.value(0).toString();
        r.op = q.value(1).toString();
        r.left = q.value(2).toInt();
        r.right = q.value(3).toInt();
        r.expected = q.value(4).toInt();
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

std::vector<FactTally> TallyAnswers(const std::vector<FactAnswerRow>& newestFirst) {
    std::map<std::tuple<QString, QString, int, int>, FactTally> tallies;
    const QString correct = LoadText(Text::MarkCorrect), wrong = LoadText(Text::MarkWrong),
                  blank = LoadText(Text::MarkBlank);
    for (const FactAnswerRow& a : newestFirst) {
        FactTally& t = tallies[{a.learner, a.op, a.left, a.right}];
        if (t.posed == 0) {
            t.learner = a.learner;
            t.op = a.op;
            t.left = a.left;
            t.right = a.right;
            t.expected = a.expected;
        }
        ++t.posed;
        t.correct += a.mark == correct;
        t.wrong += a.mark == wrong;
        t.blank += a.mark == blank;
        if (t.newest.size() < kDecidingAnswers)
            t.newest.push_back({a.mark, a.answerMs});
    }
    std::vector<FactTally> result;
    result.reserve(tallies.size());
    for (auto& [key, t] : tallies)
        result.push_back(std::move(t));
    return result;
}

std::optional<std::vector<FactTally>> LoadFactTallies(const QString& connection,
                                                      const QString& learner) {
    QSqlQuery q = Query(connection);
    q.prepare(QStringLiteral("SELECT learner, operator, left_operand, right_operand, expected, "
                             "posed, correct, wrong, blank, mark1, ms1, mark2, ms2, mark3, ms3 "
                             "FROM facts") +
              (learner.isEmpty() ? QString() : QStringLiteral(" WHERE learner = ?")));
    if (!learner.isEmpty())
        q.addBindValue(learner);
    if (!q.exec())
        return std::nullopt;
    std::vector<FactTally> tallies;
    while (q.next()) {
        FactTally t{q.value(0).toString(), q.value(1).toString(),
                    q.value(2).toInt(),    q.value(3).toInt(),
                    q.value(4).toInt(),    q.value(5).toInt(),
                    q.value(6).toInt(),    q.value(7).toInt(),
                    q.value(8).toInt(),    {}};
        for (int slot = 0; std::size_t(slot) < kDecidingAnswers && !q.value(9 + 2 * slot).isNull();
             ++slot) {
            const QVariant ms = q.value(10 + 2 * slot);
            t.newest.push_back({q.value(9 + 2 * slot).toString(),
                                ms.isNull() ? std::nullopt : std::optional<int>(ms.toInt())});
        }
        tallies.push_back(std::move(t));
    }
    if (q.lastError().isValid())
        return std::nullopt;
    return tallies;
}

std::optional<std::vector<FactClassCount>> LoadClassFacts(const QString& connection,
                                                          const QDateTime& since) {
    // The statuses of StatusOf, for every learner and fact at once, where the rows are: the
    // whole record, from the server's tally (a server from before it: the answers); a
    // period, from the last three answers per learner and fact within it (newest first as
    // LoadFactAnswers reads them).
    QSqlQuery q = Query(connection);
    const auto counts = [&]() -> std::optional<std::vector<FactClassCount>> {
        if (!q.exec())
            return std::nullopt;
        std::vector<FactClassCount> result;
        while (q.next())
            result.push_back({q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt(),
                              q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt()});
        return result;
    };
    const QString byStatus = QStringLiteral(
        "SELECT operator, left_operand, right_operand, count(*) FILTER (WHERE status = 'known'), "
        "count(*) FILTER (WHERE status = 'nearly'), count(*) FILTER (WHERE status = 'practise') "
        "FROM statuses GROUP BY 1, 2, 3 ORDER BY 1, 2, 3");
    if (!since.isValid()) {
        q.prepare(QStringLiteral("WITH statuses AS (SELECT operator, left_operand, right_operand, "
                                 "CASE WHEN mark1 <> '正' OR mark2 <> '正' OR mark3 <> '正' THEN "
                                 "'practise' WHEN mark3 IS NOT NULL AND ms1 <= %1 AND ms2 <= %1 "
                                 "AND ms3 <= %1 THEN 'known' ELSE 'nearly' END AS status FROM "
                                 "facts) ")
                      .arg(kKnownWithinMs) +
                  byStatus);
        if (auto tallied = counts())
            return tallied;
    }
    q.prepare(
        QStringLiteral(
            "WITH answers AS (SELECT a.learner, p.operator, p.left_operand, p.right_operand, "
            "p.mark, p.answer_ms, row_number() OVER (PARTITION BY a.learner, p.operator, "
            "p.left_operand, p.right_operand ORDER BY a.graded_at DESC, a.uid DESC, p.row DESC) AS "
            "n "
            "FROM problems p JOIN attempts a ON a.uid = p.uid WHERE %1 "
            "AND (?::timestamptz IS NULL OR a.graded_at >= ?::timestamptz)), "
            "statuses AS (SELECT operator, left_operand, right_operand, CASE "
            "WHEN bool_or(mark <> '正') THEN 'practise' "
            "WHEN count(*) = %2 AND bool_and(answer_ms IS NOT NULL AND answer_ms <= %3) "
            "THEN 'known' ELSE 'nearly' END AS status FROM answers WHERE n <= %2 "
            "GROUP BY learner, operator, left_operand, right_operand) ")
            .arg(FactConditionSql(QStringLiteral("p")))
            .arg(kDecidingAnswers)
            .arg(kKnownWithinMs) +
        byStatus);
    const QVariant when = since.isValid() ? QVariant(since.toUTC().toString(Qt::ISODateWithMs))
                                          : QVariant(QMetaType::fromType<QString>());
    q.addBindValue(when);
    q.addBindValue(when);
    return counts();
}
