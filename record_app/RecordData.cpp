// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_app/RecordData.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace {
QSqlQuery Query(const QString& connection) {
    QSqlQuery query(QSqlDatabase::database(connection, false));
    query.setForwardOnly(true);
    return query;
}
} // namespace

std::vector<AttemptSummary> LoadSummaries(const QString& connection) {
    std::vector<AttemptSummary> result;
    QSqlQuery q = Query(connection);
    if (!q.exec(QStringLiteral(
            "SELECT id, graded_at, learner, operation, lengths, seed, reposed, correct, wrong, "
            "blank, seconds FROM attempts ORDER BY graded_at DESC, id DESC")))
        return result;
    while (q.next()) {
        AttemptSummary a;
        a.id = q.value(0).toLongLong();
        a.gradedAt = q.value(1).toString();
        a.at = QDateTime::fromString(a.gradedAt, Qt::ISODate);
        a.learner = q.value(2).toString();
        a.operation = q.value(3).toString();
        a.lengths = q.value(4).toString();
        a.seed = q.value(5).toInt();
        a.reposed = q.value(6).toInt() != 0;
        a.correct = q.value(7).toInt();
        a.wrong = q.value(8).toInt();
        a.blank = q.value(9).toInt();
        if (!q.value(10).isNull())
            a.seconds = q.value(10).toInt();
        result.push_back(std::move(a));
    }
    // Times written in different offsets sort by the instant, not by the text.
    std::stable_sort(result.begin(), result.end(),
                     [](const AttemptSummary& x, const AttemptSummary& y) { return x.at > y.at; });
    return result;
}

std::vector<AttemptRow> LoadProblems(const QString& connection, qint64 attemptId) {
    std::vector<AttemptRow> rows;
    QSqlQuery q = Query(connection);
    q.prepare(QStringLiteral("SELECT left_operand, operator, right_operand, expected, answer, mark "
                             "FROM problems WHERE attempt_id = ? ORDER BY row"));
    q.addBindValue(attemptId);
    if (!q.exec())
        return rows;
    while (q.next())
        rows.push_back({static_cast<std::int16_t>(q.value(0).toInt()), q.value(1).toString(),
                        static_cast<std::int16_t>(q.value(2).toInt()),
                        static_cast<std::int16_t>(q.value(3).toInt()), q.value(4).toString(),
                        q.value(5).toString()});
    return rows;
}

std::vector<PracticeItem> LoadPractice(const QString& connection, int limit) {
    std::vector<PracticeItem> items;
    QSqlQuery q = Query(connection);
    q.prepare(QStringLiteral(
        // The counts are named apart from the attempts' own columns "wrong" and "blank".
        "SELECT p.left_operand, p.operator, p.right_operand, count(*) AS n_posed,"
        " sum(p.mark = '誤') AS n_wrong, sum(p.mark = '無') AS n_blank,"
        " max(CASE WHEN p.mark = '正' THEN a.graded_at END) AS last_correct"
        " FROM problems p JOIN attempts a ON a.id = p.attempt_id"
        " GROUP BY p.left_operand, p.operator, p.right_operand"
        " HAVING n_wrong + n_blank > 0"
        " ORDER BY n_wrong + n_blank DESC, n_wrong DESC, n_posed DESC, p.operator,"
        " p.left_operand, p.right_operand LIMIT ?"));
    q.addBindValue(limit);
    if (!q.exec())
        return items;
    while (q.next())
        items.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(),
                         q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt(),
                         q.value(6).toString()});
    return items;
}

qint64 DataVersion(const QString& connection) {
    QSqlQuery q = Query(connection);
    return q.exec(QStringLiteral("PRAGMA data_version")) && q.next() ? q.value(0).toLongLong() : -1;
}

bool PassesFilter(const AttemptSummary& a, const QString& operation, Period period,
                  const QDateTime& now) {
    if (!operation.isEmpty() && a.operation != operation)
        return false;
    switch (period) {
    case Period::All:
        return true;
    case Period::Last30Days:
        return a.at.isValid() && a.at >= now.addDays(-30);
    case Period::Last7Days:
        return a.at.isValid() && a.at >= now.addDays(-7);
    }
    return true;
}
