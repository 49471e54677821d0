// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_read/CsvExport.h"

#include "practice/FactMemory.h"
#include "record/FactStatus.h"
#include "record/Facts.h"
#include "record/LearnerText.h"
#include "record/RecordColumns.h"
#include "record_read/ClassReport.h"
#include "resources/Texts.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <algorithm>
#include <map>
#include <tuple>

namespace {

CsvResult WriteQuery(const QString& connection, const CsvFields& fields, const QString& from,
                     ExportSink& out) {
    QSqlQuery query(QSqlDatabase::database(connection, false));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT ") + fields.values.join(QLatin1String(", ")) + from))
        return CsvResult::QueryFailed;
    if (!out.Begin(fields.headers))
        return CsvResult::WriteFailed;
    const auto columns = int(fields.values.size());
    QVariantList row;
    while (query.next()) {
        row.clear();
        for (int c = 0; c < columns; ++c)
            row.append(query.value(c));
        if (!out.Row(row))
            return CsvResult::WriteFailed;
    }
    if (query.lastError().isValid())
        return CsvResult::QueryFailed;
    return out.End() ? CsvResult::Written : CsvResult::WriteFailed;
}

Where WhereOf(RecordSource source) {
    return source == RecordSource::Local ? Where::Local : Where::Server;
}

// The fields of an attempt's line that name it (who and when) begin each of its problems' lines.
constexpr int kNamingPlaces = 2;

bool IsPlainNumber(const QString& value) {
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
    return number.match(value).hasMatch();
}

} // namespace

QByteArray CsvField(const QString& value, CsvFor reader) {
    // A sign alone (the operators + and -) is no formula; anything after one may be.
    const bool formula = reader == CsvFor::Spreadsheets && value.size() > 1 &&
                         QStringLiteral("=+-@\t\r").contains(value.front()) &&
                         !IsPlainNumber(value);
    const QString text = reader == CsvFor::Terminal ? EscapeUnsafeLearnerText(value) : value;
    QByteArray utf8 = formula ? "'" + text.toUtf8() : text.toUtf8();
    if (!utf8.contains(',') && !utf8.contains('"') && !utf8.contains('\n') && !utf8.contains('\r'))
        return utf8;
    QByteArray quoted = utf8;
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

namespace {

CsvResult WriteAttempts(const RecordRepository& record, ExportSink& out) {
    const RecordSource source = record.Source();
    CsvFields fields;
    AddCsvFields(fields, AttemptColumns(), WhereOf(source), {});
    return WriteQuery(record.Connection(), fields,
                      source == RecordSource::Local
                          ? QStringLiteral(" FROM attempts ORDER BY graded_at, id")
                          : QStringLiteral(" FROM attempts ORDER BY graded_at, learner, uid"),
                      out);
}

CsvResult WriteProblems(const RecordRepository& record, ExportSink& out) {
    const RecordSource source = record.Source();
    CsvFields fields;
    AddCsvFields(fields, AttemptColumns(), WhereOf(source), QStringLiteral("a."), kNamingPlaces);
    AddCsvFields(fields, ProblemColumns(), WhereOf(source), QStringLiteral("p."));
    return WriteQuery(record.Connection(), fields,
                      source == RecordSource::Local
                          ? QStringLiteral(" FROM problems p JOIN attempts a ON a.id = "
                                           "p.attempt_id ORDER BY a.graded_at, a.id, p.row")
                          : QStringLiteral(" FROM problems p JOIN attempts a ON a.uid = p.uid "
                                           "ORDER BY a.graded_at, a.learner, a.uid, p.row"),
                      out);
}

struct FactKey {
    QString learner, op;
    int left, right;
    bool operator<(const FactKey& o) const {
        return std::tie(learner, op, left, right) < std::tie(o.learner, o.op, o.left, o.right);
    }
};

struct FactLine {
    int expected = 0;
    int posed = 0, correct = 0, wrong = 0, blank = 0;
    std::vector<FactAnswer> newestFirst;
    QString lastAnswered;
    StatusContext context;
    std::optional<std::int64_t> dueMs;
};

// The operators in the drill's order, for the lines' order.
int OperatorOrder(const QString& op) {
    return int(QStringLiteral("+-x/").indexOf(op));
}

// From the record's tally and its memory of the facts, one row per fact.
std::optional<std::map<FactKey, FactLine>> LinesFromTally(const RecordRepository& record) {
    const auto tallies = record.FactTallies();
    if (!tallies)
        return std::nullopt;
    std::map<FactKey, FactLine> facts;
    for (const FactTally& t : *tallies)
        facts[{t.learner, t.op, t.left, t.right}] = {
            t.expected, t.posed,  t.correct,      t.wrong,
            t.blank,    t.newest, t.lastAnswered, {t.thresholdMs, t.retrievability, t.box},
            t.dueMs};
    return facts;
}

// A record whose tally or memory cannot be read (a class record from before them): from every
// answer, the memory made from them here.
std::optional<std::map<FactKey, FactLine>> LinesFromAnswers(const RecordRepository& record) {
    const std::optional<std::vector<FactAnswerRow>> answers = record.FactAnswers();
    if (!answers)
        return std::nullopt;
    std::map<FactKey, FactLine> facts;
    const QString right = LoadText(Text::MarkCorrect), wrong = LoadText(Text::MarkWrong);
    for (const FactAnswerRow& a : *answers) {
        FactLine& line = facts[{a.learner, a.op, a.left, a.right}];
        if (line.posed++ == 0) {
            line.expected = a.expected;
            line.lastAnswered = a.gradedAt;
        }
        line.correct += a.mark == right;
        line.wrong += a.mark == wrong;
        line.blank += a.mark != right && a.mark != wrong;
        if (line.newestFirst.size() < kDecidingAnswers)
            line.newestFirst.push_back({a.mark, a.answerMs});
    }
    std::map<QString, practice::LearnerMemory> memories;
    for (auto a = answers->rbegin(); a != answers->rend(); ++a) // oldest first
        LearnFrom(memories[a->learner], *a);
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    const int today = LocalDayOf(now);
    for (auto& [key, line] : facts) {
        const practice::LearnerMemory& memory = memories[key.learner];
        const auto state = memory.facts.find({key.op, key.left, key.right});
        line.context.thresholdMs = memory.Threshold();
        if (state != memory.facts.end()) {
            line.context.retrievability = practice::RetrievabilityAt(state->second, now);
            line.context.box = practice::BoxOf(state->second, today);
            line.dueMs = practice::DueMs(state->second);
        }
    }
    return facts;
}

CsvResult WriteFacts(const RecordRepository& record, ExportSink& out) {
    auto facts = LinesFromTally(record);
    if (!facts)
        facts = LinesFromAnswers(record);
    if (!facts)
        return CsvResult::QueryFailed;
    std::vector<std::pair<FactKey, const FactLine*>> ordered;
    ordered.reserve(facts->size());
    for (const auto& [key, line] : *facts)
        ordered.emplace_back(key, &line);
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& x, const auto& y) {
        return std::make_tuple(x.first.learner, OperatorOrder(x.first.op), x.first.left,
                               x.first.right) < std::make_tuple(y.first.learner,
                                                                OperatorOrder(y.first.op),
                                                                y.first.left, y.first.right);
    });
    if (!out.Begin({QStringLiteral("learner"), QStringLiteral("operation"), QStringLiteral("left"),
                    QStringLiteral("right"), QStringLiteral("answer"), QStringLiteral("status"),
                    QStringLiteral("posed"), QStringLiteral("correct"), QStringLiteral("wrong"),
                    QStringLiteral("blank"), QStringLiteral("last_seconds"),
                    QStringLiteral("last_answered"), QStringLiteral("due"),
                    QStringLiteral("retrievability")}))
        return CsvResult::WriteFailed;
    for (const auto& [key, line] : ordered) {
        const std::optional<int> lastMs =
            line->newestFirst.empty() ? std::nullopt : line->newestFirst.front().answerMs;
        QVariantList fields{key.learner,
                            key.op,
                            QString::number(key.left),
                            QString::number(key.right),
                            QString::number(line->expected),
                            FactStatusName(StatusOfFact({key.left, key.right, line->expected},
                                                        line->newestFirst, line->context)),
                            QString::number(line->posed),
                            QString::number(line->correct),
                            QString::number(line->wrong),
                            QString::number(line->blank),
                            AnswerSeconds(lastMs),
                            line->lastAnswered};
        // When its recall falls below 90 % (in the newest answer's time zone), and its
        // recall now; none for a time not read.
        if (line->dueMs && line->context.retrievability) {
            const QDateTime last = QDateTime::fromString(line->lastAnswered, Qt::ISODate);
            fields << QDateTime::fromMSecsSinceEpoch(*line->dueMs, Qt::OffsetFromUTC,
                                                     last.isValid() ? last.offsetFromUtc() : 0)
                          .toString(Qt::ISODate)
                   << QString::number(*line->context.retrievability, 'f', 2);
        } else {
            fields << QString() << QString();
        }
        if (!out.Row(fields))
            return CsvResult::WriteFailed;
    }
    return out.End() ? CsvResult::Written : CsvResult::WriteFailed;
}

// The class's report, a line per learner (the figures counted on the server).
CsvResult WriteClass(const RecordRepository& record, ExportSink& out) {
    const std::optional<ClassReport> report = MakeClassReport(record, QDateTime::currentDateTime());
    if (!report)
        return CsvResult::QueryFailed;
    QStringList headers{QStringLiteral("learner"), QStringLiteral("days_14"),
                        QStringLiteral("sets_14"), QStringLiteral("minutes_14"),
                        QStringLiteral("last_graded_at")};
    static constexpr const char* kNames[kReportOperations] = {"add", "sub", "mul", "div"};
    for (const char* name : kNames)
        headers << QStringLiteral("known_%1").arg(QLatin1String(name));
    for (const char* name : kNames)
        headers << QStringLiteral("known_%1_14_days_ago").arg(QLatin1String(name));
    headers << QStringLiteral("no_practice_7_days") << QStringLiteral("fewer_known");
    if (!out.Begin(headers))
        return CsvResult::WriteFailed;
    QVariantList row;
    for (const ClassReportLine& line : report->learners) {
        row = {line.learner, line.days, line.sets, line.minutes,
               line.lastGradedAt.isEmpty() ? QVariant() : QVariant(line.lastGradedAt)};
        for (const int known : line.knownNow)
            row.append(known);
        for (const int known : line.knownBefore)
            row.append(known);
        row << int(line.idle) << int(line.FewerKnown());
        if (!out.Row(row))
            return CsvResult::WriteFailed;
    }
    return out.End() ? CsvResult::Written : CsvResult::WriteFailed;
}

} // namespace

CsvResult WriteExport(CsvTable table, const RecordRepository& record, ExportSink& out) {
    switch (table) {
    case CsvTable::Attempts:
        return WriteAttempts(record, out);
    case CsvTable::Problems:
        return WriteProblems(record, out);
    case CsvTable::Facts:
        return WriteFacts(record, out);
    case CsvTable::Class:
        return WriteClass(record, out);
    }
    return CsvResult::QueryFailed;
}

CsvSink::CsvSink(QIODevice& out, CsvFor reader) : m_out(out), m_reader(reader) {}

bool CsvSink::Line(const QByteArray& line) {
    return m_out.write(line) == line.size();
}

bool CsvSink::Begin(const QStringList& headers) {
    QByteArray head = m_reader == CsvFor::Spreadsheets ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    head += headers.join(u',').toLatin1();
    head += "\r\n";
    return Line(head);
}

bool CsvSink::Row(const QVariantList& values) {
    QByteArray line;
    for (qsizetype c = 0; c < values.size(); ++c) {
        if (c > 0)
            line += ',';
        if (!values[c].isNull())
            line += CsvField(values[c].toString(), m_reader);
    }
    line += "\r\n";
    return Line(line);
}

CsvResult WriteCsv(CsvTable table, const RecordRepository& record, QIODevice& out, CsvFor reader) {
    CsvSink sink(out, reader);
    return WriteExport(table, record, sink);
}
