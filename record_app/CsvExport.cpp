// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_app/CsvExport.h"

#include "practice/RecordPractice.h"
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
                     QIODevice& out, CsvFor reader) {
    QSqlQuery query(QSqlDatabase::database(connection, false));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT ") + fields.values.join(QLatin1String(", ")) + from))
        return CsvResult::QueryFailed;
    QByteArray head = reader == CsvFor::Spreadsheets ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    head += fields.headers.join(u',').toLatin1();
    head += "\r\n";
    if (out.write(head) != head.size())
        return CsvResult::WriteFailed;
    const auto columns = int(fields.values.size());
    while (query.next()) {
        QByteArray line;
        for (int c = 0; c < columns; ++c) {
            if (c > 0)
                line += ',';
            const QVariant value = query.value(c);
            if (!value.isNull())
                line += CsvField(value.toString(), reader);
        }
        line += "\r\n";
        if (out.write(line) != line.size())
            return CsvResult::WriteFailed;
    }
    return query.lastError().isValid() ? CsvResult::QueryFailed : CsvResult::Written;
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

CsvResult WriteAttempts(const RecordRepository& record, QIODevice& out, CsvFor reader) {
    const RecordSource source = record.Source();
    CsvFields fields;
    AddCsvFields(fields, AttemptColumns(), WhereOf(source), {});
    return WriteQuery(record.Connection(), fields,
                      source == RecordSource::Local
                          ? QStringLiteral(" FROM attempts ORDER BY graded_at, id")
                          : QStringLiteral(" FROM attempts ORDER BY graded_at, learner, uid"),
                      out, reader);
}

CsvResult WriteProblems(const RecordRepository& record, QIODevice& out, CsvFor reader) {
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
                      out, reader);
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
    std::optional<int> lastMs;
    QString lastAnswered;
    int lastOffset = 0; // of the newest answer's time, for the due time's
};

// The operators in the drill's order, for the lines' order.
int OperatorOrder(const QString& op) {
    return int(QStringLiteral("+-x/").indexOf(op));
}

CsvResult WriteFacts(const RecordRepository& record, QIODevice& out, CsvFor reader) {
    const std::optional<std::vector<FactAnswerRow>> answers = record.FactAnswers();
    if (!answers)
        return CsvResult::QueryFailed;
    std::map<FactKey, FactLine> facts;
    const QString right = LoadText(Text::MarkCorrect), wrong = LoadText(Text::MarkWrong);
    for (const FactAnswerRow& a : *answers) {
        FactLine& line = facts[{a.learner, a.op, a.left, a.right}];
        if (line.posed++ == 0) {
            line.expected = a.expected;
            line.lastMs = a.answerMs;
            line.lastAnswered = a.gradedAt;
            line.lastOffset = a.at.isValid() ? a.at.offsetFromUtc() : 0;
        }
        line.correct += a.mark == right;
        line.wrong += a.mark == wrong;
        line.blank += a.mark != right && a.mark != wrong;
        line.newestFirst.push_back({a.mark, a.answerMs});
    }
    // Each learner's memory of each fact, from their answers oldest first, at their threshold.
    std::map<QString, std::vector<practice::Answer>> byLearner;
    for (auto a = answers->rbegin(); a != answers->rend(); ++a) {
        practice::Answer answer{{a->op, a->left, a->right}, 0, 0, a->mark == right, a->answerMs};
        if (ReadAnswerTime(a->gradedAt, &answer.atMs, &answer.day))
            byLearner[a->learner].push_back(answer);
    }
    std::map<QString, practice::FactStates> memories;
    for (const auto& [learner, list] : byLearner)
        memories[learner] =
            practice::StatesOf(list, practice::ThresholdMs(practice::InputTimeMs(list)));
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    std::vector<std::pair<FactKey, const FactLine*>> ordered;
    ordered.reserve(facts.size());
    for (const auto& [key, line] : facts)
        ordered.emplace_back(key, &line);
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& x, const auto& y) {
        return std::make_tuple(x.first.learner, OperatorOrder(x.first.op), x.first.left,
                               x.first.right) < std::make_tuple(y.first.learner,
                                                                OperatorOrder(y.first.op),
                                                                y.first.left, y.first.right);
    });
    QByteArray text = reader == CsvFor::Spreadsheets ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    text += "learner,operation,left,right,answer,status,posed,correct,wrong,blank,last_seconds,"
            "last_answered,due,retrievability\r\n";
    if (out.write(text) != text.size())
        return CsvResult::WriteFailed;
    for (const auto& [key, line] : ordered) {
        QStringList fields{key.learner,
                           key.op,
                           QString::number(key.left),
                           QString::number(key.right),
                           QString::number(line->expected),
                           FactStatusName(StatusOf(line->newestFirst)),
                           QString::number(line->posed),
                           QString::number(line->correct),
                           QString::number(line->wrong),
                           QString::number(line->blank),
                           AnswerSeconds(line->lastMs),
                           line->lastAnswered};
        // When its recall falls below 90 %, and its recall now; none for a time not read.
        const auto& states = memories[key.learner];
        const auto state = states.find({key.op, key.left, key.right});
        if (state != states.end()) {
            fields << QDateTime::fromMSecsSinceEpoch(practice::DueMs(state->second),
                                                     Qt::OffsetFromUTC, line->lastOffset)
                          .toString(Qt::ISODate)
                   << QString::number(practice::RetrievabilityAt(state->second, now), 'f', 2);
        } else {
            fields << QString() << QString();
        }
        QByteArray csv;
        for (const QString& f : fields)
            csv += (csv.isEmpty() ? QByteArray() : QByteArray(",")) + CsvField(f, reader);
        csv += "\r\n";
        if (out.write(csv) != csv.size())
            return CsvResult::WriteFailed;
    }
    return CsvResult::Written;
}

} // namespace

CsvResult WriteCsv(CsvTable table, const RecordRepository& record, QIODevice& out, CsvFor reader) {
    switch (table) {
    case CsvTable::Attempts:
        return WriteAttempts(record, out, reader);
    case CsvTable::Problems:
        return WriteProblems(record, out, reader);
    case CsvTable::Facts:
        return WriteFacts(record, out, reader);
    }
    return CsvResult::QueryFailed;
}
