// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/ServerSender.h"

#include "record/RecordSettings.h"
#include "resources/Texts.h"

#include <QSqlDatabase>
#include <QTimer>
#include <QUuid>

ServerSender::ServerSender(QString localPath, ServerAddress server, std::FILE* report, int retryMs)
    : m_localPath(std::move(localPath)), m_server(std::move(server)),
      m_connection(QStringLiteral("server-") + QUuid::createUuid().toString(QUuid::Id128)),
      m_report(report) {
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(
        m_worker,
        [this, retryMs] {
            m_retry = new QTimer(m_worker);
            m_retry->setSingleShot(true);
            m_retry->setInterval(retryMs);
            QObject::connect(m_retry, &QTimer::timeout, m_worker, [this] { Round(); });
        },
        Qt::BlockingQueuedConnection);
}

ServerSender::~ServerSender() {
    QMetaObject::invokeMethod(
        m_worker,
        [this] {
            CloseServer(m_connection);
            delete m_worker; // with its timer
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void ServerSender::Kick() {
    QMetaObject::invokeMethod(
        m_worker, [this] { Round(); }, Qt::QueuedConnection);
}

void ServerSender::Round() {
    m_retry->stop();
    ++m_rounds;
    QString error;
    QSqlDatabase server = QSqlDatabase::database(m_connection, false);
    bool connected = server.isValid() && server.isOpen();
    if (!connected) {
        CloseServer(m_connection);
        connected = OpenServer(m_server, m_connection, &error);
    }
    int sent = connected ? SendPending(m_localPath, m_connection, &error) : -1;
    if (sent < 0 && connected) {
        // The connection may have gone with the server: once more on a fresh one.
        CloseServer(m_connection);
        if (OpenServer(m_server, m_connection, &error))
            sent = SendPending(m_localPath, m_connection, &error);
    }
    if (sent >= 0) {
        m_sent += sent;
        m_told = false;
        return;
    }
    CloseServer(m_connection);
    if (!m_told && m_report) {
        m_told = true;
        (void)std::fprintf(m_report, "kantan-keisan: %s\n",
                           qUtf8Printable(LoadText(Text::ServerNotReached).arg(error.trimmed())));
    }
    m_retry->start(); // nothing is lost: the attempts wait in the local record
}

std::unique_ptr<ServerSender> StartClassRecord(const RecordSettings& settings,
                                               const QString& localPath, std::FILE* report) {
    if (settings.server.isEmpty())
        return nullptr;
    const std::optional<ServerAddress> address = ParseServerUri(settings.server);
    if (!address) {
        if (report)
            (void)std::fprintf(report, "kantan-keisan: %s\n",
                               qUtf8Printable(LoadText(Text::ServerBadAddress).arg(settings.path)));
        return nullptr;
    }
    auto sender = std::make_unique<ServerSender>(localPath, *address, report);
    sender->Kick();
    return sender;
}
