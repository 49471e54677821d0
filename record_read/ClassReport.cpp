// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_read/ClassReport.h"

#include "record/FactStatus.h"
#include "record/Facts.h"
#include "resources/Texts.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <tuple>

namespace {

constexpr const char* kOperations[kReportOperations] = {"+", "-", "x", "/"};

int OperationIndex(const QString& op) {
    for (int i = 0; i < kReportOperations; ++i)
        if (op == QLatin1String(kOperations[i]))
            return i;
    return -1;
}

using LearnerFact = std::tuple<QString, QString, int, int>; // learner, operator, left, right

QSqlQuery ServerQuery(const RecordRepository& record) {
    QSqlQuery query(QSqlDatabase::database(record.Connection(), false));
    query.setForwardOnly(true);
    return query;
}

// Per learner: the days, sets and seconds of the last 14 days (days by the learner's own
// calendar, as each time was written; an attempt's seconds its timer's, else its answers'
// times), the minutes rounded once, the newest attempt and whether any came in 7 days.
// The learners are those with a fact or an attempt the connection may see.
bool ReadActivity(const RecordRepository& record, const QDateTime& now,
                  std::map<QString, ClassReportLine>& lines) {
    QSqlQuery q = ServerQuery(record);
    if (!q.prepare(QStringLiteral(
            "WITH recent AS (SELECT learner, count(DISTINCT left(graded_at_text, 10)) AS days, "
            "count(*) AS sets, coalesce(sum(coalesce(seconds, (SELECT sum(p.answer_ms) / 1000.0 "
            "FROM public.problems p WHERE p.uid = a.uid))), 0) AS secs, bool_or(graded_at >= ?) "
            "AS lately FROM public.attempts a WHERE graded_at >= ? GROUP BY learner), "
            "everyone AS (SELECT learner FROM public.facts UNION SELECT learner FROM "
            "public.learner_memory UNION SELECT learner FROM recent) "
            "SELECT e.learner, coalesce(r.days, 0), coalesce(r.sets, 0), "
            "round(coalesce(r.secs, 0) / 60.0)::integer, (SELECT a.graded_at_text FROM "
            "public.attempts a WHERE a.learner = e.learner ORDER BY a.graded_at DESC LIMIT 1), "
            "coalesce(r.lately, false) FROM everyone e LEFT JOIN recent r USING (learner)")))
        return false;
    q.addBindValue(now.addDays(-kReportIdleDays).toUTC());
    q.addBindValue(now.addDays(-kReportDays).toUTC());
    if (!q.exec())
        return false;
    while (q.next()) {
        ClassReportLine& line = lines[q.value(0).toString()];
        line.learner = q.value(0).toString();
        line.days = q.value(1).toInt();
        line.sets = q.value(2).toInt();
        line.minutes = q.value(3).toInt();
        line.lastGradedAt = q.value(4).toString();
        line.idle = !q.value(5).toBool();
    }
    return !q.lastError().isValid();
}

// The facts each learner answered since, and for each the newest answers (up to three,
// newest first) given before: walked back along the learner's attempts no further than the
// fact's first answer (a fact first met since has none to look for).
struct SinceAndBefore {
    std::set<LearnerFact> answeredSince;
    std::map<LearnerFact, std::vector<FactAnswer>> before;
};

std::optional<SinceAndBefore> AnswersBefore(const RecordRepository& record,
                                            const QDateTime& since) {
    QSqlQuery q = ServerQuery(record);
    // The learner and time as a pair, so that the learner's index bounds the walk at both ends.
    if (!q.prepare(
            QStringLiteral(
                "SELECT f.learner, f.operator, f.left_operand, f.right_operand, o.mark, "
                "o.answer_ms "
                "FROM public.facts f LEFT JOIN LATERAL (SELECT p.mark, p.answer_ms, a.graded_at, "
                "a.uid, p.row FROM public.attempts a JOIN public.problems p ON p.uid = a.uid WHERE "
                "a.learner = f.learner AND a.graded_at < ? AND (a.learner, a.graded_at) >= "
                "(f.learner, f.first_at) AND p.operator = f.operator AND p.left_operand = "
                "f.left_operand AND p.right_operand = f.right_operand ORDER BY a.graded_at DESC, "
                "a.uid DESC, p.row DESC LIMIT %1) o ON true WHERE f.at1 >= ? "
                "ORDER BY 1, 2, 3, 4, o.graded_at DESC, o.uid DESC, o.row DESC")
                .arg(kDecidingAnswers)))
        return std::nullopt;
    q.addBindValue(since.toUTC());
    q.addBindValue(since.toUTC());
    if (!q.exec())
        return std::nullopt;
    SinceAndBefore found;
    while (q.next()) {
        const LearnerFact key{q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(),
                              q.value(3).toInt()};
        found.answeredSince.insert(key);
        if (!q.value(4).isNull())
            found.before[key].push_back(
                {q.value(4).toString(),
                 q.value(5).isNull() ? std::nullopt : std::optional<int>(q.value(5).toInt())});
    }
    if (q.lastError().isValid())
        return std::nullopt;
    return found;
}

std::optional<double> Median(std::vector<int> ms) {
    if (ms.empty())
        return std::nullopt;
    std::sort(ms.begin(), ms.end());
    const std::size_t n = ms.size();
    return (n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2.0) / 1000.0;
}

} // namespace

QStringList ClassReportCells(const ClassReportLine& line, const QString& lastGraded) {
    QStringList cells{line.learner, QString::number(line.days), QString::number(line.sets),
                      QString::number(line.minutes), lastGraded};
    for (std::size_t op = 0; op < kReportOperations; ++op) {
        const int change = line.knownNow[op] - line.knownBefore[op];
        cells << QStringLiteral("%1 (%2)")
                     .arg(line.knownNow[op])
                     .arg(change == 0 ? QStringLiteral("±0")
                                      : (change > 0 ? QStringLiteral("+") : QStringLiteral("-")) +
                                            QString::number(std::abs(change)));
    }
    QStringList flags;
    if (line.idle)
        flags << LoadText(Text::ClassReportIdle);
    if (line.FewerKnown())
        flags << LoadText(Text::ClassReportFewer);
    cells << flags.join(u' ');
    return cells;
}

QStringList ClassReportHeads() {
    QStringList heads;
    for (const Text text : {Text::ClassReportLearner, Text::ClassReportDays, Text::ClassReportSets,
                            Text::ClassReportMinutes, Text::ClassReportLast, Text::ScopeAdd,
                            Text::ScopeSub, Text::ScopeMul, Text::ScopeDiv, Text::ClassReportFlags})
        heads << LoadText(text);
    return heads;
}

int ClassReportLine::KnownNow() const {
    return std::accumulate(knownNow.begin(), knownNow.end(), 0);
}

int ClassReportLine::KnownBefore() const {
    return std::accumulate(knownBefore.begin(), knownBefore.end(), 0);
}

int BandOf(int known, int facts) {
    if (facts <= 0 || known >= facts)
        return kReportBands - 1;
    const int percent = known * 100 / facts; // rounded down: 94.9 % is not yet 95 %
    return percent >= 95 ? 3 : percent >= 75 ? 2 : percent >= 50 ? 1 : 0;
}

std::optional<ClassReport> MakeClassReport(const RecordRepository& record, const QDateTime& now) {
    if (record.Source() != RecordSource::Server)
        return std::nullopt;
    ClassReport report;
    report.at = now;
    std::map<QString, ClassReportLine> lines;
    if (!ReadActivity(record, now, lines))
        return std::nullopt;
    const QDateTime since = now.addDays(-kReportDays);
    const auto tallies = record.FactTallies({}, now.toMSecsSinceEpoch());
    const auto since14 = AnswersBefore(record, since);
    if (!tallies || !since14)
        return std::nullopt;

    std::map<std::tuple<QString, int, int>, std::pair<int, std::vector<int>>> perFact;
    std::array<bool, kReportOperations> answered{};
    for (const FactTally& t : *tallies) {
        const int op = OperationIndex(t.op);
        if (op < 0)
            continue;
        answered[std::size_t(op)] = true;
        ClassReportLine& line = lines[t.learner];
        line.learner = t.learner;
        const FactCellKey cell{t.left, t.right, t.expected};
        const FactStatus now =
            StatusOfFact(cell, t.newest, {t.thresholdMs, t.retrievability, t.box});
        const bool knows = now == FactStatus::Known || now == FactStatus::Review;
        line.knownNow[std::size_t(op)] += knows;
        auto& fact = perFact[{t.op, t.left, t.right}];
        fact.first += knows;
        if (!t.newest.empty() && t.newest.front().answerMs)
            fact.second.push_back(*t.newest.front().answerMs);
        // Fourteen days ago: the tally's own answers when none came since, else those the
        // server found before then (none: the fact was not met yet).
        const LearnerFact key{t.learner, t.op, t.left, t.right};
        const std::vector<FactAnswer>* then = &t.newest;
        static const std::vector<FactAnswer> kNone;
        if (since14->answeredSince.count(key)) {
            const auto found = since14->before.find(key);
            then = found == since14->before.end() ? &kNone : &found->second;
        }
        line.knownBefore[std::size_t(op)] +=
            !then->empty() &&
            StatusOfFact(cell, *then, {t.thresholdMs, std::nullopt, std::nullopt}) ==
                FactStatus::Known;
    }
    for (auto& [name, line] : lines)
        report.learners.push_back(line);

    for (int op = 0; op < kReportOperations; ++op) {
        if (!answered[std::size_t(op)])
            continue;
        ClassReportOperation operation;
        operation.op = QLatin1String(kOperations[op]);
        for (const FactCellKey& key : FactGridOf(operation.op)) {
            ClassReportFact fact{key.left,
                                 key.right,
                                 key.expected,
                                 0,
                                 std::nullopt,
                                 false,
                                 PracticeLeavesOut(key.left, key.expected)};
            operation.practised += !fact.leftOut;
            if (const auto found = perFact.find({operation.op, key.left, key.right});
                found != perFact.end()) {
                fact.knowing = found->second.first;
                fact.medianSeconds = Median(found->second.second);
                fact.asked = true;
            }
            operation.grid.push_back(fact);
        }
        operation.facts = int(operation.grid.size());
        for (const ClassReportLine& line : report.learners)
            ++operation
                  .bands[std::size_t(BandOf(line.knownNow[std::size_t(op)], operation.practised))];
        report.operations.push_back(std::move(operation));
    }
    return report;
}
