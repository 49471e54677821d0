// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exports for teachers: one line per attempt, or per problem; UTF-8, RFC 4180 quoting,
// CRLF line ends, a header line.

#include "record_app/RecordData.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

// Scripts get the record as stored. A spreadsheet gets a byte order mark (so a Japanese
// spreadsheet reads UTF-8, not Shift_JIS), and every field it would take for a formula (one
// beginning with = + - @, a tab or a carriage return, and not a plain number) behind an
// apostrophe, so nothing a learner typed can run in a teacher's spreadsheet.
enum class CsvFor { Scripts, Spreadsheets };

// A field as RFC 4180 writes it: quoted when it holds a comma, a quote or a line break.
QByteArray CsvField(const QString& value, CsvFor reader = CsvFor::Scripts);

enum class CsvResult { Written, QueryFailed, WriteFailed };

// Writes the export of the open record connection.
CsvResult WriteAttemptsCsv(const QString& connection, QIODevice& out,
                           RecordSource source = RecordSource::Local,
                           CsvFor reader = CsvFor::Scripts);
CsvResult WriteProblemsCsv(const QString& connection, QIODevice& out,
                           RecordSource source = RecordSource::Local,
                           CsvFor reader = CsvFor::Scripts);
// One line per learner and fact posed: how often it was posed, answered right, wrong and not
// at all, its status, and the newest answer's seconds and time.
CsvResult WriteFactsCsv(const QString& connection, QIODevice& out,
                        RecordSource source = RecordSource::Local, CsvFor reader = CsvFor::Scripts);
