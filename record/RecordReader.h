// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a learning record without changing it: for the exports and the record window.

#include <QSqlDatabase>
#include <QString>

enum class RecordOpenProblem { None, Missing, Unreadable, NotARecord, NewerVersion };

struct OpenedRecord {
    QString connection; // the Qt SQL connection, open read-only
    RecordOpenProblem problem = RecordOpenProblem::None;
    QString detail;
};

// Opens path read-only under a connection name of its own.
OpenedRecord OpenRecordReadOnly(const QString& path);
void CloseRecord(const QString& connection);
