// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one list of an attempt's columns and of a problem's, in table order: the local record's
// schema and its migrations, its inserts, and the class record's copy are all made from it
// (a test checks that class-record.sql agrees). Adding a column is one line here, with the
// schema version that adds it.

#include "record/Attempt.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <span>

struct RecordColumn {
    const char* name;
    const char* sqlite;   // its type in the local record; nullptr: on the server only
    const char* postgres; // its type on the server; nullptr: in the local record only
    int since;            // the local schema version that added it
    bool serverMakes;     // the server fills it in itself, whatever a PC would send
};

// value: what the column holds of an attempt; load: the attempt from what it holds. Both
// nullptr for a column the store makes itself (the local id, the sent mark).
struct AttemptColumn {
    RecordColumn column;
    QVariant (*value)(const Attempt&);
    void (*load)(Attempt&, const QVariant&);
};

struct ProblemColumn {
    RecordColumn column;
    QVariant (*value)(const Attempt&, std::size_t row); // row 0 to 19
    void (*load)(Attempt&, std::size_t row, const QVariant&);
};

std::span<const AttemptColumn> AttemptColumns();
std::span<const ProblemColumn> ProblemColumns();

// The local record's schema version that this program writes.
inline constexpr int kRecordSchemaVersion = 3; // 3: the tally of facts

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
