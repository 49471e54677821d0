// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/ClassServer.h"

#include "record/RecordStore.h"
#include "record/SqlConnection.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <QVariant>

std::optional<ServerAddress> ParseServerUri(const QString& uri) {
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("postgresql") && url.scheme() != QLatin1String("postgres")))
        return std::nullopt;
    if (!url.password().isEmpty())
        return std::nullopt;
    ServerAddress address;
    address.host = url.host();
    address.port = url.port(-1);
    address.database = url.path().mid(1);
    const QUrlQuery query(url);
    if (query.hasQueryItem(QStringLiteral("password")))
        return std::nullopt;
    if (query.hasQueryItem(QStringLiteral("host")))
        address.host = query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
    if (query.hasQueryItem(QStringLiteral("port"))) {
        bool ok = false;
        address.port = query.queryItemValue(QStringLiteral("port")).toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (address.database.isEmpty() || address.database.contains(u'/'))
        return std::nullopt;
    return address;
}

bool OpenServer(const ServerAddress& address, const QString& connection, QString* error) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        if (!db.isValid()) {
            *error = QStringLiteral("Qt's PostgreSQL driver is missing");
        } else {
            if (!address.host.isEmpty())
                db.setHostName(address.host);
            if (address.port > 0)
                db.setPort(address.port);
            db.setDatabaseName(address.database);
            // A network that goes away mid-query is noticed within seconds, not minutes.
            db.setConnectOptions(QStringLiteral("connect_timeout=%1;keepalives=1;"
                                                "keepalives_idle=5;keepalives_interval=2;"
                                                "keepalives_count=2")
                                     .arg(kServerConnectTimeoutSeconds));
            if (db.open())
                return true;
            *error = db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return false;
}

void CloseServer(const QString& connection) {
    RemoveSqlConnection(connection);
}

namespace {

constexpr int kBatch = 50;

struct LocalConnection {
    QString name = QStringLiteral("send-") + QUuid::createUuid().toString(QUuid::Id128);
    ~LocalConnection() { RemoveSqlConnection(name); }
};

} // namespace

int SendPending(const QString& localPath, const QString& serverConnection, QString* error) {
    if (!QFileInfo::exists(localPath))
        return 0;
    LocalConnection local;
    QSqlDatabase localDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), local.name);
    localDb.setDatabaseName(localPath);
    localDb.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kRecordBusyTimeoutMs));
    if (!localDb.open()) {
        *error = localDb.lastError().text();
        return -1;
    }
    QSqlDatabase server = QSqlDatabase::database(serverConnection, false);
    int sent = 0;
    for (;;) {
        QSqlQuery pending(localDb);
        pending.prepare(QStringLiteral(
            "SELECT id, uid, graded_at, operation, lengths, seed, reposed, correct, wrong, blank, "
            "seconds FROM attempts WHERE sent = 0 ORDER BY id LIMIT ?"));
        pending.addBindValue(kBatch);
        if (!pending.exec()) {
            *error = pending.lastError().text();
            return sent > 0 ? sent : -1;
        }
        QList<QVariantList> batch;
        while (pending.next()) {
            QVariantList row;
            for (int i = 0; i < 11; ++i)
                row << pending.value(i);
            batch << row;
        }
        if (batch.isEmpty())
            return sent;
        if (!server.transaction()) {
            *error = server.lastError().text();
            return sent > 0 ? sent : -1;
        }
        // One statement for the batch's attempts and one for their problems: a round trip
        // per row would make a backlog crawl.
        QSqlQuery rows(localDb);
        rows.prepare(
            QStringLiteral("SELECT row, left_operand, operator, right_operand, expected, "
                           "answer, mark FROM problems WHERE attempt_id = ? ORDER BY row"));
        QStringList attemptValues, problemValues;
        QVariantList attemptParams, problemParams;
        bool ok = true;
        for (const QVariantList& a : std::as_const(batch)) {
            attemptValues << QStringLiteral(
                "(?::uuid, ?::timestamptz, ?, ?, ?, ?, ?, ?, ?, ?, ?::int)");
            attemptParams << a[1] << a[2] << a[2] << a[3] << a[4] << a[5] << (a[6].toInt() != 0)
                          << a[7] << a[8] << a[9] << a[10];
            rows.bindValue(0, a[0]);
            ok = rows.exec();
            if (!ok) {
                *error = rows.lastError().text();
                break;
            }
            while (rows.next()) {
                problemValues << QStringLiteral("(?::uuid, ?, ?, ?, ?, ?, ?, ?)");
                problemParams << a[1];
                for (int i = 0; i < 7; ++i)
                    problemParams << rows.value(i);
            }
        }
        const auto insert = [&](const QString& head, const QStringList& values,
                                const QVariantList& params, const QString& tail) {
            if (values.isEmpty())
                return true;
            QSqlQuery q(server);
            if (!q.prepare(head + values.join(u',') + tail)) {
                *error = q.lastError().text();
                return false;
            }
            for (int i = 0; i < params.size(); ++i)
                q.bindValue(i, params[i]);
            if (!q.exec()) {
                *error = q.lastError().text();
                return false;
            }
            return true;
        };
        ok =
            ok &&
            insert(QStringLiteral("INSERT INTO attempts (uid, graded_at, graded_at_text, "
                                  "operation, lengths, seed, reposed, correct, wrong, blank, "
                                  "seconds) VALUES "),
                   attemptValues, attemptParams, QStringLiteral(" ON CONFLICT (uid) DO NOTHING")) &&
            insert(QStringLiteral("INSERT INTO problems (uid, row, left_operand, operator, "
                                  "right_operand, expected, answer, mark) VALUES "),
                   problemValues, problemParams,
                   QStringLiteral(" ON CONFLICT (uid, row) DO NOTHING"));
        if (!ok || !server.commit()) {
            if (ok)
                *error = server.lastError().text();
            server.rollback();
            return sent > 0 ? sent : -1;
        }
        // On the server now; a crash before this line only means the batch is sent again.
        QSqlQuery mark(localDb);
        mark.prepare(QStringLiteral("UPDATE attempts SET sent = 1 WHERE id = ?"));
        localDb.transaction();
        for (const QVariantList& a : std::as_const(batch)) {
            mark.bindValue(0, a[0]);
            mark.exec();
        }
        if (!localDb.commit()) {
            *error = localDb.lastError().text();
            localDb.rollback();
            return sent > 0 ? sent : -1;
        }
        sent += int(batch.size());
    }
}
