// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one list of an attempt's columns and of a problem's, in table order: the local record's
// schema and its migrations, its inserts and selects, the CSV exports, and the class record's
// copy are all made from it (a test checks that class-record.sql agrees). Adding a column is
// one line here, with the schema version that adds it.

#include "record/Attempt.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <span>
#include <vector>

struct RecordColumn {
    const char* name;
    const char* sqlite = nullptr;   // its type in the local record; nullptr: on the server only
    const char* postgres = nullptr; // its type on the server; nullptr: in the local record only
    int since = 1;                  // the local schema version that added it
    bool serverMakes = false;       // the server fills it in itself, whatever a PC would send
    // Its place among the fields of its table's CSV (0: not exported), the CSV's name for it,
    // and what is written for it where not the column itself (%1 stands for the column).
    int csvPlace = 0;
    const char* csvHeader = nullptr;
    const char* csvValue = nullptr;
    // How the server's copy is read where not by its name (a type the driver reads otherwise).
    const char* serverRead = nullptr;
};

// value: what the column holds of an attempt; load: the attempt from what it holds. Both
// nullptr for a column the store makes itself (the local id, the sent mark).
struct AttemptColumn {
    RecordColumn column;
    QVariant (*value)(const AttemptHeader&) = nullptr;
    void (*load)(AttemptHeader&, const QVariant&) = nullptr;
};

struct ProblemColumn {
    RecordColumn column;
    QVariant (*value)(const Attempt&, std::size_t row) = nullptr; // row 0 to 19
    void (*load)(Attempt&, std::size_t row, const QVariant&) = nullptr;
};

std::span<const AttemptColumn> AttemptColumns();
std::span<const ProblemColumn> ProblemColumns();

// The local record's schema version that this program writes.
// 3: the tally of facts; 4: of problems; 5: practice sets marked; 8: the tallies of attempts
inline constexpr int kRecordSchemaVersion = 8;

// What takes a local record from version - 1 to version (version 1: made from nothing).
QStringList LocalMigration(int version);

// Where a statement goes: the local record (the columns holding something of the attempt)
// or the server (the columns a PC sends; the server makes the others itself).
enum class Where { Local, Server };

template <typename Column> bool Holds(const Column& c, Where where) {
    return where == Where::Local
               ? c.column.sqlite != nullptr && c.value != nullptr
               : c.column.postgres != nullptr && c.value != nullptr && !c.column.serverMakes;
}

// Whether a read of the record (where) loads the column into an attempt: the record has it, and
// the list can load it.
template <typename Column> bool Loads(const Column& c, Where where) {
    return c.load && (where == Where::Server ? c.column.postgres : c.column.sqlite);
}

// How a column is read: on the server where its type asks for it (prefix: the table's alias).
inline QString ReadAs(const RecordColumn& c, Where where, const QString& prefix = {}) {
    return prefix +
           QString::fromLatin1(where == Where::Server && c.serverRead ? c.serverRead : c.name);
}

// A CSV's header and what its SELECT reads, field by field.
struct CsvFields {
    QStringList headers, values;
};

// The columns exported to a CSV, in their places (up to lastPlace), as read with the prefix.
template <typename Column>
void AddCsvFields(CsvFields& fields, std::span<const Column> columns, Where where,
                  const QString& prefix, int lastPlace = 1000) {
    std::vector<const RecordColumn*> placed;
    for (const Column& c : columns)
        if (c.column.csvPlace > 0 && c.column.csvPlace <= lastPlace)
            placed.push_back(&c.column);
    std::sort(placed.begin(), placed.end(), [](const RecordColumn* x, const RecordColumn* y) {
        return x->csvPlace < y->csvPlace;
    });
    for (const RecordColumn* c : placed) {
        fields.headers << QString::fromLatin1(c->csvHeader ? c->csvHeader : c->name);
        const QString value = ReadAs(*c, where, prefix);
        fields.values << (c->csvValue ? QString::fromLatin1(c->csvValue).arg(value) : value);
    }
}

// "uid, graded_at, ...".
template <typename Column> QString ColumnNames(std::span<const Column> columns, Where where) {
    QStringList names;
    for (const Column& c : columns)
        if (Holds(c, where))
            names << QString::fromLatin1(c.column.name);
    return names.join(QLatin1String(", "));
}

// "?, ?, ..." to match; on the server each cast to its column's type ("?::uuid"), which the
// driver cannot know.
template <typename Column> QString Placeholders(std::span<const Column> columns, Where where) {
    QStringList marks;
    for (const Column& c : columns)
        if (Holds(c, where))
            marks << (where == Where::Local
                          ? QStringLiteral("?")
                          : QStringLiteral("?::") +
                                QString::fromLatin1(c.column.postgres).section(u' ', 0, 0));
    return marks.join(QLatin1String(", "));
}

// The values of an attempt (or of its problem row) in that order.
template <typename Column, typename... Row>
QVariantList ValuesOf(std::span<const Column> columns, Where where, const Attempt& attempt,
                      Row... row) {
    QVariantList values;
    for (const Column& c : columns)
        if (Holds(c, where))
            values << c.value(attempt, row...);
    return values;
}
