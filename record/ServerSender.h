// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sends the local record's new attempts to the class record, on a thread of its own, so an
// unreachable server never delays the window. Each Kick() asks for one round; a round that
// fails is tried again after a while, for as long as the program runs.

#include "record/ClassServer.h"

#include <QString>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <memory>

class QTimer;

class ServerSender {
public:
    ServerSender(QString localPath, ServerAddress server, std::FILE* report = stderr,
                 int retryMs = 15000);
    ~ServerSender(); // waits for a round in progress (at most the connect timeout and a send)
    ServerSender(const ServerSender&) = delete;
    ServerSender& operator=(const ServerSender&) = delete;

    void Kick();
    int Sent() const { return m_sent.load(); } // so far, for tests
    int Rounds() const { return m_rounds.load(); }

private:
    void Round(); // on the worker thread
    QString m_localPath;
    ServerAddress m_server;
    QString m_connection;
    std::FILE* m_report;
    QThread m_thread;
    QObject* m_worker = nullptr; // lives on m_thread
    QTimer* m_retry = nullptr;   // lives on m_thread
    std::atomic<int> m_sent{0};
    std::atomic<int> m_rounds{0};
    bool m_told = false;
};

struct RecordSettings;
// The sender for record.ini's server, already kicked once for what an earlier run left;
// none without a server (or, said once on report, with a setting that is no address).
std::unique_ptr<ServerSender> StartClassRecord(const RecordSettings& settings,
                                               const QString& localPath, std::FILE* report);
