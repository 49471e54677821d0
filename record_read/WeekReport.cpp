// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_read/WeekReport.h"

#include "practice/FactMemory.h"
#include "practice/RecordPractice.h"
#include "record/Facts.h"

#include <QDateTime>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <array>
#include <map>
#include <tuple>

namespace {

using FactId = std::tuple<QString, int, int>; // operator, left, right

// Uses the record's named connection as it stands; the false keeps Qt from opening it here.
// Forward-only has to be set before the query runs, and its rows can then be walked once, with
// next().
QSqlQuery QueryOf(const RecordRepository& record) {
    QSqlQuery query(QSqlDatabase::database(record.Connection(), false));
    query.setForwardOnly(true);
    return query;
}

// The first problem row (by rowid) of an attempt whose id is at least id: rows are written
// after their attempt, so rowids rise with attempt ids, and the search takes a few index
// steps (the problems have no index of their attempts).
std::optional<qint64> FirstProblemRowFrom(const RecordRepository& record, qint64 id) {
    QSqlQuery last = QueryOf(record);
    if (!last.exec(QStringLiteral("SELECT coalesce(max(rowid), 0) FROM problems")) || !last.next())
        return std::nullopt;
    // high starts one past the last rowid, which is the result when no row qualifies. An empty
    // table gives low = high = 1, and the loop does not run.
    qint64 low = 1, high = last.value(0).toLongLong() + 1;
    QSqlQuery probe = QueryOf(record);
    if (!probe.prepare(QStringLiteral(
            "SELECT attempt_id FROM problems WHERE rowid >= ? ORDER BY rowid LIMIT 1")))
        return std::nullopt;
    while (low < high) {
        const qint64 middle = low + (high - low) / 2;
        probe.bindValue(0, middle);
        if (!probe.exec())
            return std::nullopt;
        // The probe reads the first row at or after middle, so gaps in the rowids do no harm. The
        // result is a boundary, not always a row that exists: with rows 1 to 5 too early and row
        // 10 the first to qualify, it is 6. That suits callers that use it as a range's end.
        if (!probe.next() || probe.value(0).toLongLong() >= id)
            high = middle;
        else
            low = middle + 1;
        // Resets the statement so that the next round can bind and run it again.
        probe.finish();
    }
    return low;
}

// The newest answers (up to three) of a learner to a fact among the problem rows before
// rowid before, newest first: a few steps back along the index of facts. (The range that
// admits the partial index is wrapped in likely(): bare, SQLite searches by it instead of by
// the fact's right operand, and sorts all the fact's answers.)
class NewestBefore {
public:
    // Prepared once and run again for each fact. A failed prepare is remembered in m_ready, and Of
    // then reports it.
    explicit NewestBefore(const RecordRepository& record) : m_query(QueryOf(record)) {
        m_ready = m_query.prepare(QStringLiteral(
            "SELECT p.mark, p.answer_ms FROM problems p JOIN attempts a ON a.id = p.attempt_id "
            "WHERE p.operator = ? AND p.left_operand = ? AND p.right_operand = ? AND "
            "likely(p.right_operand BETWEEN 0 AND 9) AND p.rowid < ? AND a.learner = ? "
            "ORDER BY p.rowid DESC LIMIT 3"));
    }
    // An empty list means the learner had not answered the fact before that row; nullopt means
    // that the query failed. Callers must keep the two apart, since the first is a normal result.
    std::optional<std::vector<FactAnswer>> Of(const QString& learner, const FactId& fact,
                                              qint64 before) {
        if (!m_ready)
            return std::nullopt;
        const auto& [op, left, right] = fact;
        m_query.bindValue(0, op);
        m_query.bindValue(1, left);
        m_query.bindValue(2, right);
        m_query.bindValue(3, before);
        m_query.bindValue(4, learner);
        if (!m_query.exec())
            return std::nullopt;
        std::vector<FactAnswer> answers;
        // A null answer_ms stays unknown instead of becoming 0, which would read as an instant
        // answer.
        while (m_query.next())
            answers.push_back(
                {m_query.value(0).toString(), m_query.value(1).isNull()
                                                  ? std::nullopt
                                                  : std::optional<int>(m_query.value(1).toInt())});
        m_query.finish();
        return answers;
    }

private:
    QSqlQuery m_query;
    bool m_ready = false;
};

} // namespace

// Qt numbers the days 1 (Monday) to 7 (Sunday), so a Monday moves by 0 days, a Wednesday by -2 and
// a Sunday by -6.
QDate MondayOf(const QDate& day) {
    return day.addDays(1 - day.dayOfWeek());
}

QStringList ReportLearners(const RecordRepository& record) {
    // UNION drops the duplicates, so a learner found in both tables is listed once. A query that
    // fails leaves the list empty.
    QSqlQuery query = QueryOf(record);
    QStringList learners;
    if (query.exec(QStringLiteral("SELECT learner FROM learner_memory UNION SELECT learner FROM "
                                  "facts ORDER BY 1")))
        while (query.next())
            learners << query.value(0).toString();
    return learners;
}

std::optional<WeekReport> MakeWeekReport(const RecordRepository& record, const QString& learner,
                                         const QDate& day, int goalMinutes, const QDateTime& now,
                                         std::int64_t calendarSeconds) {
    WeekReport report;
    report.learner = learner;
    report.monday = MondayOf(day);
    report.goalMinutes = goalMinutes;
    report.current = MondayOf(now.date()) == report.monday;
    for (int i = 0; i < 7; ++i)
        report.days[std::size_t(i)].date = report.monday.addDays(i);

    // The week's attempts by the index of times: a day's margin on either side for the
    // offsets, each then placed by its own clock.
    QSqlQuery attempts = QueryOf(record);
    if (!attempts.prepare(QStringLiteral(
            "SELECT id, graded_at, seconds FROM attempts WHERE graded_at >= ? AND graded_at < ? "
            "AND learner = ? ORDER BY id")))
        return std::nullopt;
    attempts.bindValue(0, report.monday.addDays(-1).toString(Qt::ISODate));
    attempts.bindValue(1, report.monday.addDays(9).toString(Qt::ISODate));
    attempts.bindValue(2, learner);
    if (!attempts.exec())
        return std::nullopt;
    std::map<qint64, int> dayOfAttempt; // the week's attempts without a time of their own
    QSet<qint64> week;
    qint64 firstId = 0, lastId = 0;
    while (attempts.next()) {
        qint64 ms = 0;
        int offset = 0;
        if (!ReadWrittenTime(attempts.value(1).toString(), &ms, &offset))
            continue;
        const QDate date = QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, offset).date();
        const qint64 index = report.monday.daysTo(date);
        if (index < 0 || index > 6)
            continue;
        const qint64 id = attempts.value(0).toLongLong();
        ReportDay& d = report.days[std::size_t(index)];
        ++d.sets;
        if (attempts.value(2).isNull())
            dayOfAttempt[id] = int(index);
        else
            d.seconds += attempts.value(2).toInt();
        week.insert(id);
        firstId = firstId == 0 ? id : std::min(firstId, id);
        lastId = std::max(lastId, id);
    }
    if (week.isEmpty())
        return report;

    // The week's problem rows: the facts answered, and the times of the attempts without one.
    const std::optional<qint64> from = FirstProblemRowFrom(record, firstId);
    const std::optional<qint64> to = FirstProblemRowFrom(record, lastId + 1);
    if (!from || !to)
        return std::nullopt;
    QSqlQuery problems = QueryOf(record);
    if (!problems.prepare(QStringLiteral(
            "SELECT attempt_id, operator, left_operand, right_operand, expected, answer_ms "
            "FROM problems WHERE rowid >= ? AND rowid < ?")))
        return std::nullopt;
    problems.bindValue(0, *from);
    problems.bindValue(1, *to);
    if (!problems.exec())
        return std::nullopt;
    QSet<QString> practised;
    // The answers' times summed in ms and rounded once: each truncated to a whole second, 300.2 s
    // of answers counted 289 s.
    std::array<std::int64_t, 7> untimedMs{};
    while (problems.next()) {
        const qint64 id = problems.value(0).toLongLong();
        if (!week.contains(id))
            continue;
        if (const auto untimed = dayOfAttempt.find(id);
            untimed != dayOfAttempt.end() && !problems.value(5).isNull())
            untimedMs[std::size_t(untimed->second)] += problems.value(5).toInt();
        const QString op = problems.value(1).toString();
        if (IsFact(problems.value(2).toInt(), op, problems.value(3).toInt(),
                   problems.value(4).toInt()))
            practised.insert(op);
    }

    for (std::size_t d = 0; d < untimedMs.size(); ++d)
        report.days[d].seconds += int((untimedMs[d] + 500) / 1000);

    // Each fact at the week's end (now, for this week: with its recall) and a week before.
    const std::optional<std::vector<FactTally>> tallies =
        record.FactTallies(learner, now.toMSecsSinceEpoch());
    if (!tallies)
        return std::nullopt;
    std::map<FactId, const FactTally*> byFact;
    int thresholdMs = kKnownWithinMs;
    for (const FactTally& t : *tallies) {
        byFact[{t.op, t.left, t.right}] = &t;
        thresholdMs = t.thresholdMs;
    }
    NewestBefore before(record);
    std::vector<int> knownMs;
    for (const char* name : {"+", "-", "x", "/"}) {
        const QString op = QLatin1String(name);
        if (!practised.contains(op))
            continue;
        ReportOperation operation;
        operation.op = op;
        for (const FactCellKey& key : FactGridOf(op)) {
            const FactId id{op, key.left, key.right};
            const auto tally = byFact.find(id);
            ReportFact fact{key.left, key.right, StatusOfFact(key, {})};
            if (tally == byFact.end()) {
                operation.facts.push_back(fact);
                continue;
            }
            const StatusContext plain{thresholdMs, std::nullopt, std::nullopt};
            std::vector<FactAnswer> atEnd = tally->second->newest;
            if (!report.current) {
                const auto answers = before.Of(learner, id, *to);
                if (!answers)
                    return std::nullopt;
                atEnd = *answers;
            }
            fact.status =
                report.current
                    ? StatusOfFact(key, atEnd,
                                   {thresholdMs, tally->second->retrievability, tally->second->box})
                    : StatusOfFact(key, atEnd, plain);
            const auto earlier = before.Of(learner, id, *from);
            if (!earlier)
                return std::nullopt;
            const bool knownEnd =
                fact.status == FactStatus::Known || fact.status == FactStatus::Review;
            const bool knownBefore = StatusOfFact(key, *earlier, plain) == FactStatus::Known;
            operation.knownNow += knownEnd;
            operation.knownBefore += knownBefore;
            operation.newlyKnown += knownEnd && !knownBefore;
            operation.due += fact.status == FactStatus::Review;
            if (knownEnd && !atEnd.empty() && atEnd.front().answerMs)
                knownMs.push_back(*atEnd.front().answerMs);
            operation.facts.push_back(fact);
        }
        report.operations.push_back(std::move(operation));
    }
    if (!knownMs.empty()) {
        std::sort(knownMs.begin(), knownMs.end());
        const std::size_t n = knownMs.size();
        report.knownMedianSeconds =
            (n % 2 ? knownMs[n / 2] : (knownMs[n / 2 - 1] + knownMs[n / 2]) / 2.0) / 1000.0;
    }
    // What practice would pose next in each operation practised, as practice mode's own set
    // of now has it, each fact once; the facts known now (覚えた) last.
    const int today = LocalDayOf(calendarSeconds * 1000);
    if (const auto memory = record.LearnerMemory(learner))
        for (ReportOperation& operation : report.operations) {
            std::vector<PosedRow> known;
            for (const PosedRow& row : PracticeSetAt(*memory, operation.op, calendarSeconds)) {
                const auto same = [&](const PosedRow& r) {
                    return r.left == row.left && r.right == row.right;
                };
                if (std::any_of(operation.next.begin(), operation.next.end(), same) ||
                    std::any_of(known.begin(), known.end(), same))
                    continue;
                const auto state = memory->facts.find({row.op, row.left, row.right});
                const bool isKnown = state != memory->facts.end() &&
                                     practice::StatusOf(&state->second, today) == FactStatus::Known;
                (isKnown ? known : operation.next).push_back(row);
            }
            operation.next.insert(operation.next.end(), known.begin(), known.end());
        }
    return report;
}
