// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which record the record window shows, and keeping it open: the class record when one is set
// up and answers, else the local record meanwhile; connected to again now and then, and the
// sender of what waits locally. The window is told what happened (opened, or why the class
// record is not shown) and is left with its layout, filters and pages.

#include "record/ClassServer.h"
#include "record_read/RecordRepository.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class RecordLink;
class ServerSender;

class RecordKeeper : public QObject {
public:
    struct Listener {
        // A record was opened, or the class record lost and the local one read instead; the
        // window shows the controls of its source. readNow: read it afresh at once (the class
        // record connected while the local one was shown).
        std::function<void(bool readNow)> opened;
        // Why the class record is not shown (unreachable, refused, lost), as the window says it.
        std::function<void(const QString& notice)> serverProblem;
    };

    RecordKeeper(QString path, std::optional<ServerAddress> server, QObject* parent = nullptr);
    ~RecordKeeper() override;
    RecordKeeper(const RecordKeeper&) = delete;
    RecordKeeper& operator=(const RecordKeeper&) = delete;

    void Listen(Listener listener) { m_listener = std::move(listener); }
    // Starts the sender of what an earlier drill left unsent (with a class record).
    void StartSending();

    // Opens a record if none is. nullopt: one is open; else what keeps every record away, as
    // the window says it (the record missing or damaged, behind the server's problem).
    std::optional<QString> EnsureOpen();
    // A read found the server gone: the local record meanwhile, the server again later.
    void ServerLost();
    // The local record closed, to be opened afresh at the next look.
    void ReopenLocal() { CloseLocal(); }

    RecordLink* Link() const { return m_link; }
    RecordSource Source() const;
    const QString& Path() const { return m_path; }
    bool HasServer() const { return m_server.has_value(); }
    // Where the record shown is, as the messages name it.
    QString Place() const;
    int HeldBack() const; // what the sender says the server's hourly limit holds back
    bool LookingForTheServer() const;
    void RetryServerNow() { m_nextTry.invalidate(); }

private:
    bool ServerTryDue() const;
    void ServerLooked(const QString& error);
    void NoteServerProblem(const QString& error);
    void CloseLocal();
    void Opened(bool readNow) const;

    QString m_path;
    std::optional<ServerAddress> m_server;
    RecordLink* m_link = nullptr;
    std::unique_ptr<ServerSender> m_sender;
    Listener m_listener;
    QElapsedTimer m_nextTry; // since the last failed connection to the server
    bool m_lookedOnce = false;
    bool m_firstLook = false; // the window opening, waiting for the server's answer
    bool m_loginRefused = false;
    QString m_serverProblem;
};
