// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_app/CsvExport.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

CsvResult WriteQuery(const QString& connection, const char* header, const char* sql, QIODevice& out,
                     CsvFor reader) {
    QSqlQuery query(QSqlDatabase::database(connection, false));
    query.setForwardOnly(true);
    if (!query.exec(QString::fromLatin1(sql)))
        return CsvResult::QueryFailed;
    QByteArray head = reader == CsvFor::Spreadsheets ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    head += header;
    head += "\r\n";
    if (out.write(head) != head.size())
        return CsvResult::WriteFailed;
    const int columns = query.record().count();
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

CsvResult WriteAttemptsCsv(const QString& connection, QIODevice& out, RecordSource source,
                           CsvFor reader) {
    return WriteQuery(
        connection, "learner,graded_at,operation,lengths,seed,reposed,correct,wrong,blank,seconds",
        source == RecordSource::Local
            ? "SELECT learner, graded_at, operation, lengths, seed, reposed, correct, wrong, "
              "blank, seconds FROM attempts ORDER BY graded_at, id"
            : "SELECT learner, graded_at_text, operation, lengths, seed, reposed::int, correct, "
              "wrong, blank, seconds FROM attempts ORDER BY graded_at, learner, uid",
        out, reader);
}

CsvResult WriteProblemsCsv(const QString& connection, QIODevice& out, RecordSource source,
                           CsvFor reader) {
    return WriteQuery(
        connection, "learner,graded_at,row,left,operator,right,expected,answer,mark,answer_seconds",
        // The seconds with one decimal, rounded half up the same way in both dialects.
        source == RecordSource::Local
            ? "SELECT a.learner, a.graded_at, p.row, p.left_operand, p.operator, "
              "p.right_operand, p.expected, p.answer, p.mark, "
              "((p.answer_ms + 50) / 100 / 10) || '.' || ((p.answer_ms + 50) / 100 % 10) "
              "FROM problems p JOIN attempts a "
              "ON a.id = p.attempt_id ORDER BY a.graded_at, a.id, p.row"
            : "SELECT a.learner, a.graded_at_text, p.row, p.left_operand, p.operator, "
              "p.right_operand, p.expected, p.answer, p.mark, "
              "((p.answer_ms + 50) / 100 / 10)::text || '.' || ((p.answer_ms + 50) / 100 % "
              "10)::text "
              "FROM problems p JOIN attempts a "
              "ON a.uid = p.uid ORDER BY a.graded_at, a.learner, a.uid, p.row",
        out, reader);
}
