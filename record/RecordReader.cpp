// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/RecordReader.h"

#include "record/RecordStore.h"
#include "record/SqlConnection.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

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
            if (version > kRecordSchemaVersion)
                opened.problem = RecordOpenProblem::NewerVersion;
            else if (version < 1 || !hasAttempts)
                opened.problem = RecordOpenProblem::NotARecord;
        }
    }
    if (opened.problem != RecordOpenProblem::None)
        CloseRecord(opened.connection);
    return opened;
}

void CloseRecord(const QString& connection) {
    RemoveSqlConnection(connection);
}
