// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_app/CsvExport.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

bool WriteQuery(const QString& connection, const char* header, const char* sql, QIODevice& out) {
    QSqlQuery query(QSqlDatabase::database(connection, false));
    query.setForwardOnly(true);
    if (!query.exec(QString::fromLatin1(sql)))
        return false;
    out.write(header);
    out.write("\r\n");
    const int columns = query.record().count();
    while (query.next()) {
        QByteArray line;
        for (int c = 0; c < columns; ++c) {
            if (c > 0)
                line += ',';
            const QVariant value = query.value(c);
            if (!value.isNull())
                line += CsvField(value.toString());
        }
        line += "\r\n";
        if (out.write(line) != line.size())
            return false;
    }
    return true;
}

} // namespace

QByteArray CsvField(const QString& value) {
    QByteArray utf8 = value.toUtf8();
    if (!utf8.contains(',') && !utf8.contains('"') && !utf8.contains('\n') && !utf8.contains('\r'))
        return utf8;
    QByteArray quoted = utf8;
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

bool WriteAttemptsCsv(const QString& connection, QIODevice& out, RecordSource source) {
    return WriteQuery(
        connection, "learner,graded_at,operation,lengths,seed,reposed,correct,wrong,blank,seconds",
        source == RecordSource::Local
            ? "SELECT learner, graded_at, operation, lengths, seed, reposed, correct, wrong, "
              "blank, seconds FROM attempts ORDER BY graded_at, id"
            : "SELECT learner, graded_at_text, operation, lengths, seed, reposed::int, correct, "
              "wrong, blank, seconds FROM attempts ORDER BY graded_at, learner, uid",
        out);
}

bool WriteProblemsCsv(const QString& connection, QIODevice& out, RecordSource source) {
    return WriteQuery(
        connection, "learner,graded_at,row,left,operator,right,expected,answer,mark",
        source == RecordSource::Local
            ? "SELECT a.learner, a.graded_at, p.row, p.left_operand, p.operator, "
              "p.right_operand, p.expected, p.answer, p.mark FROM problems p JOIN attempts a "
              "ON a.id = p.attempt_id ORDER BY a.graded_at, a.id, p.row"
            : "SELECT a.learner, a.graded_at_text, p.row, p.left_operand, p.operator, "
              "p.right_operand, p.expected, p.answer, p.mark FROM problems p JOIN attempts a "
              "ON a.uid = p.uid ORDER BY a.graded_at, a.learner, a.uid, p.row",
        out);
}
