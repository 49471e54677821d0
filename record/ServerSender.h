// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sends the local record's new attempts to the class record, on a thread of its own, so an
// unreachable or stalled server never delays the window. Each Kick() asks for one round; a
// round that fails, or leaves attempts waiting, is tried again after a while, for as long as
// the program runs; attempts the server's hourly limit held back, after a delay that doubles
// each time (up to an hour) until the server takes them. Every exchange has a deadline, and
// stopping waits for a round in progress at most kSenderStopMs before ending what it waits for.

#include "record/ClassServer.h"
#include "record/ServerDeadline.h"
#include "record/WorkerThread.h"

#include <QSet>
#include <QString>
#include <atomic>
#include <cstdio>
#include <memory>

class QTimer;

inline constexpr int kSenderStopMs = 2500;

class ServerSender {
public:
    ServerSender(QString localPath, ServerAddress server, std::FILE* report = stderr,
                 int retryMs = 15000);
    ~ServerSender(); // a round in progress: at most kSenderStopMs, then a connect timeout
    ServerSender(const ServerSender&) = delete;
    ServerSender& operator=(const ServerSender&) = delete;

    void Kick();
    int Sent() const { return m_sent.load(); } // so far, for tests
    int Rounds() const { return m_rounds.load(); }
    // The attempts the server's hourly limit holds back (as of the last round).
    int HeldBack() const { return m_heldBack.load(); }

private:
    void Round(); // on the worker thread
    void Tell(const QString& text);
    QString m_localPath;
    ServerAddress m_server;
    QString m_connection;
    std::FILE* m_report;
    ServerDeadline m_deadline;
    WorkerThread m_worker;
    QTimer* m_retry = nullptr; // lives on m_worker's thread
    std::atomic<int> m_sent{0};
    std::atomic<int> m_rounds{0};
    std::atomic<int> m_heldBack{0};
    std::atomic<bool> m_stopping{false};
    int m_retryMs;
    bool m_told = false;
    bool m_toldLimit = false;
    QSet<QString> m_toldRefused;
};

struct RecordSettings;
// The sender for record.ini's server, already kicked once for what an earlier run left;
// none without a server (or, said once on report, with a setting that is no address).
std::unique_ptr<ServerSender> StartClassRecord(const RecordSettings& settings,
                                               const QString& localPath, std::FILE* report);
