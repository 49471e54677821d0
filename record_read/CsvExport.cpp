// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_read/CsvExport.h"

#include "practice/FactMemory.h"
#include "record/FactStatus.h"
#include "record/Facts.h"
#include "record/RecordColumns.h"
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
    QByteArray utf8 = formula ? "'" + value.toUtf8() : value.toUtf8();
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
            t.blank,    t.newest, t.lastAnswered, {t.thresholdMs, t.retrievability},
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
    for (auto& [key, line] : facts) {
        const practice::LearnerMemory& memory = memories[key.learner];
        const auto state = memory.facts.find({key.op, key.left, key.right});
        line.context.thresholdMs = memory.Threshold();
        if (state != memory.facts.end()) {
            line.context.retrievability = practice::RetrievabilityAt(state->second, now);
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
                            FactStatusName(StatusOf(line->newestFirst, line->context)),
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

// Per learner, counted on the server in one query: the days practised (by the learner's
// own calendar, as each time was written), sets and minutes of the last 14 days, the newest
// attempt, the facts known now of each operation (覚えた or 復習, by the learner's own
// threshold and each fact's recall), and whether they practised at all in the last 7 days.
CsvResult WriteClass(const RecordRepository& record, ExportSink& out) {
    if (record.Source() != RecordSource::Server)
        return CsvResult::QueryFailed;
    const QString known = QStringLiteral("('%1', '%2')")
                              .arg(QLatin1String(RowOf(FactStatus::Known).key),
                                   QLatin1String(RowOf(FactStatus::Review).key));
    QStringList perOperation;
    for (const char* op : {"+", "-", "x", "/"})
        perOperation << QStringLiteral("count(*) FILTER (WHERE operator = '%1' AND status IN %2)")
                            .arg(QLatin1String(op), known);
    QSqlQuery q(QSqlDatabase::database(record.Connection(), false));
    q.setForwardOnly(true);
    q.prepare(
        QStringLiteral(
            "WITH statuses AS (SELECT learner, operator, %1 AS status FROM facts LEFT JOIN "
            "fact_memory m USING (learner, operator, left_operand, right_operand) LEFT JOIN "
            "learner_memory l USING (learner)), "
            "known AS (SELECT learner, %2 AS k1, %3 AS k2, %4 AS k3, %5 AS k4 FROM statuses "
            "GROUP BY learner), "
            "recent AS (SELECT learner, count(DISTINCT left(graded_at_text, 10)) AS days, "
            "count(*) AS sets, coalesce(sum(seconds), 0) AS secs FROM attempts WHERE graded_at "
            ">= now() - interval '14 days' GROUP BY learner), "
            "everyone AS (SELECT learner FROM known UNION SELECT learner FROM recent) "
            "SELECT e.learner, coalesce(r.days, 0), coalesce(r.sets, 0), "
            "round(coalesce(r.secs, 0) / 60.0)::integer, (SELECT a.graded_at_text FROM attempts "
            "a WHERE a.learner = e.learner ORDER BY a.graded_at DESC LIMIT 1), "
            "coalesce(k.k1, 0), coalesce(k.k2, 0), coalesce(k.k3, 0), coalesce(k.k4, 0), "
            "CASE WHEN EXISTS (SELECT FROM attempts a WHERE a.learner = e.learner AND "
            "a.graded_at >= now() - interval '7 days') THEN 0 ELSE 1 END "
            "FROM everyone e LEFT JOIN recent r USING (learner) LEFT JOIN known k USING "
            "(learner) ORDER BY e.learner")
            .arg(FactStatusSql(QStringLiteral("facts"),
                               QStringLiteral("public.kantan_threshold(coalesce(l.input, ''))"),
                               QStringLiteral("public.kantan_retrievability((?::bigint - "
                                              "m.last_ms) / 86400000.0, m.stability)")),
                 perOperation[0], perOperation[1], perOperation[2], perOperation[3]));
    BindFactStatusSql(q);
    q.addBindValue(QVariant::fromValue<qint64>(QDateTime::currentMSecsSinceEpoch()));
    if (!q.exec())
        return CsvResult::QueryFailed;
    if (!out.Begin({QStringLiteral("learner"), QStringLiteral("days_14"), QStringLiteral("sets_14"),
                    QStringLiteral("minutes_14"), QStringLiteral("last_graded_at"),
                    QStringLiteral("known_add"), QStringLiteral("known_sub"),
                    QStringLiteral("known_mul"), QStringLiteral("known_div"),
                    QStringLiteral("no_practice_7_days")}))
        return CsvResult::WriteFailed;
    QVariantList row;
    while (q.next()) {
        row.clear();
        for (int c = 0; c < 10; ++c)
            row.append(q.value(c));
        if (!out.Row(row))
            return CsvResult::WriteFailed;
    }
    if (q.lastError().isValid())
        return CsvResult::QueryFailed;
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
