// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The class record on a school's PostgreSQL server: where it is (a libpq connection URI from
// record.ini, never with a password: libpq's own means supply credentials), sending the local
// record's attempts to it, and reading what the connected role may see.

#include <QString>
#include <optional>

struct ServerAddress {
    QString host; // a host name, or a folder with the server's Unix socket
    int port = -1;
    QString database;
};

// postgresql://[HOST][:PORT]/DBNAME[?host=SOCKETDIR&port=N]; nullopt if it is none, or if it
// carries a password (it must not: the file is readable by every learner).
std::optional<ServerAddress> ParseServerUri(const QString& uri);

// Opens a Qt SQL connection to the server under the given name, with a short connect
// timeout. On failure, error says why and the connection is removed again.
bool OpenServer(const ServerAddress& address, const QString& connection, QString* error);
void CloseServer(const QString& connection);

// Sends every attempt of the local record that is not yet on the server, in batches: each
// batch in one server transaction (a copy sent twice is stored once), then marked as sent in
// the local record. Returns how many were sent, or -1 (error says why) if the server could
// not take them; what was not sent stays marked as not sent.
int SendPending(const QString& localPath, const QString& serverConnection, QString* error);

inline constexpr int kServerConnectTimeoutSeconds = 3;
