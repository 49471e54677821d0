// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Closing a named Qt SQL connection and removing it (no handle to it may outlive the call).

#include <QSqlDatabase>
#include <QString>

inline void RemoveSqlConnection(const QString& name) {
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
