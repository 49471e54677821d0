// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exports for teachers: one line per attempt, or per problem; UTF-8, RFC 4180 quoting,
// CRLF line ends, a header line.

#include "record_app/RecordData.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

// A field as RFC 4180 writes it: quoted when it holds a comma, a quote or a line break.
QByteArray CsvField(const QString& value);

// Writes the export of the open record connection; false if a query failed.
bool WriteAttemptsCsv(const QString& connection, QIODevice& out,
                      RecordSource source = RecordSource::Local);
bool WriteProblemsCsv(const QString& connection, QIODevice& out,
                      RecordSource source = RecordSource::Local);
