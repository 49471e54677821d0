// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/RecordReader.h"

#include "practice/FactMemory.h"
#include "record/AttemptTally.h"
#include "record/FactTable.h"
#include "record/ProblemTally.h"
#include "record/RecordColumns.h"
#include "record/RecordStore.h"
#include "record/SqlConnection.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace {

// An older record is read as it is, never migrated: temporary views (in the connection's own
// temp schema, which names resolve first) give its tables the columns added since, empty.
template <typename Column>
bool ShowTableAsCurrent(QSqlDatabase& db, const char* table, std::span<const Column> columns,
                        int version) {
    QStringList added;
    // At version 4 this gives "NULL AS practice" for attempts, which loads as false; at version 1
    // also "NULL AS answer_ms" for problems, which loads as no time.
    for (const Column& c : columns)
        if (c.column.sqlite && c.column.since > version)
            added << QStringLiteral("NULL AS ") + QLatin1String(c.column.name);
    if (added.isEmpty())
        return true;
    QSqlQuery view(db);
    // The main. is needed: a bare name is looked up in the temp schema first, so the view would
    // refer to itself. It can be made on a read-only connection because temp objects live outside
    // the record's file.
    return view.exec(QStringLiteral("CREATE TEMP VIEW %1 AS SELECT *, %2 FROM main.%1")
                         .arg(QLatin1String(table), added.join(QLatin1String(", "))));
}

// Before the facts' memory was kept: made for this connection from every answer.
bool MakeMemoryForThisRead(QSqlDatabase& db) {
    // The steps of versions 6 and 7 in that order, without the trigger steps of 7; a version 6
    // record comes here too. After a failure halfway OpenRecordReadOnly closes the connection.
    for (const QString& step : FactMemorySteps(true) + FactBoxSteps()) {
        QSqlQuery q(db);
        if (!q.exec(step))
            return false;
    }
    return CatchUpFactMemory(db, nullptr);
}

bool ShowAsCurrent(QSqlDatabase& db, int version) {
    if (!ShowTableAsCurrent(db, "attempts", AttemptColumns(), version) ||
        !ShowTableAsCurrent(db, "problems", ProblemColumns(), version))
        return false;
    // Before the tallies were kept: counted from the answers at each read.
    QSqlQuery tally(db);
    // Each part makes only what the version lacks, and the first failure stops the rest. At
    // version 5, facts and problem_tally are in the file already, while the memory and the day,
    // week and kind tallies are made here.
    return (version >= 3 ||
            tally.exec(QStringLiteral("CREATE TEMP VIEW facts AS ") + FactTallySelect())) &&
           (version >= 4 || tally.exec(QStringLiteral("CREATE TEMP VIEW problem_tally AS ") +
                                       ProblemTallySelect())) &&
           (version >= 7 || MakeMemoryForThisRead(db)) &&
           (version >= 8 ||
            (tally.exec(QStringLiteral("CREATE TEMP VIEW day_tally AS ") + DayTallySelect()) &&
             tally.exec(QStringLiteral("CREATE TEMP VIEW week_tally AS ") + WeekTallySelect()) &&
             tally.exec(QStringLiteral("CREATE TEMP VIEW kind_tally AS ") + KindTallySelect())));
}

// Whether the file holds nothing a record of ours never has that a read could run: a view
// in the place of one of its tables (a recursive one read for ever), or a trigger not ours.
bool OnlyOurOwn(QSqlDatabase& db) {
    // Built once from the migrations themselves, so a new trigger is known as soon as a step makes
    // it. The pattern takes the word right after CREATE TRIGGER: with IF NOT EXISTS in between, it
    // would note IF as the name.
    static const QStringList ours = [] {
        QStringList names;
        static const QRegularExpression trigger(QStringLiteral("CREATE TRIGGER (\\w+)"));
        for (int v = 1; v <= kRecordSchemaVersion; ++v)
            for (const QString& step : LocalMigration(v))
                if (const auto m = trigger.match(step); m.hasMatch())
                    names << m.captured(1);
        return names;
    }();
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT type, name FROM main.sqlite_master WHERE type IN "
                               "('view', 'trigger')")))
        return false;
    while (q.next())
        if (q.value(0).toString() == QLatin1String("view") || !ours.contains(q.value(1).toString()))
            return false;
    return true;
}

} // namespace

// On success the caller must end the connection with CloseRecord; on a problem it is already
// closed or was never made. The name is unique, so several records can be open at once.
OpenedRecord OpenRecordReadOnly(const QString& path) {
    OpenedRecord opened;
    opened.connection = QStringLiteral("read-") + QUuid::createUuid().toString(QUuid::Id128);
    const QFileInfo info(path);
    if (!info.exists()) {
        opened.problem = RecordOpenProblem::Missing;
        return opened;
    }
    if (!info.isFile() || !info.isReadable()) {
        opened.problem = RecordOpenProblem::Unreadable;
        return opened;
    }
    {
        // The enclosing block ends the life of db and its queries before CloseRecord below: Qt
        // wants none left in use when a connection is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), opened.connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1")
                                 .arg(kRecordBusyTimeoutMs));
        if (!db.open()) {
            opened.problem = RecordOpenProblem::Unreadable;
            opened.detail = db.lastError().text();
        } else {
            QSqlQuery query(db);
            const bool versioned =
                query.exec(QStringLiteral("PRAGMA user_version")) && query.next();
            const int version = versioned ? query.value(0).toInt() : -1;
            QSqlQuery tables(db);
            const bool hasAttempts =
                tables.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = "
                                           "'table' AND name IN ('attempts', 'problems')")) &&
                tables.next() && tables.value(0).toInt() == 2;
            // The order matters. A newer version is told first, as such a record may hold views or
            // triggers unknown here and would be called NotARecord. OnlyOurOwn comes before
            // ShowAsCurrent, whose steps read the record's tables.
            if (version > kRecordSchemaVersion)
                opened.problem = RecordOpenProblem::NewerVersion;
            else if (version < 1 || !hasAttempts || !OnlyOurOwn(db))
                opened.problem = RecordOpenProblem::NotARecord;
            else if (version < kRecordSchemaVersion && !ShowAsCurrent(db, version))
                opened.problem = RecordOpenProblem::Unreadable;
        }
    }
    if (opened.problem != RecordOpenProblem::None)
        CloseRecord(opened.connection);
    return opened;
}

void CloseRecord(const QString& connection) {
    // The temporary views made for an older record go with the connection; the caller's queries on
    // it must be gone before.
    RemoveSqlConnection(connection);
}
