// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/ServerSender.h"

#include "record/RecordSettings.h"
#include "resources/Texts.h"

#include <QSqlDatabase>
#include <QTimer>
#include <QUuid>
#include <algorithm>

namespace {
constexpr int kLimitRetryMaxMs = 3600000;
} // namespace

ServerSender::ServerSender(QString localPath, ServerAddress server, std::FILE* report, int retryMs)
    : m_localPath(std::move(localPath)), m_server(std::move(server)),
      m_connection(QStringLiteral("server-") + QUuid::createUuid().toString(QUuid::Id128)),
      m_report(report), m_retryMs(retryMs) {
    m_worker.Post(
        [this, retryMs] {
            m_retry = new QTimer(m_worker.Context());
            m_retry->setSingleShot(true);
            m_retry->setInterval(retryMs);
            QObject::connect(m_retry, &QTimer::timeout, m_worker.Context(), [this] { Round(); });
        },
        Qt::BlockingQueuedConnection);
}

ServerSender::~ServerSender() {
    m_stopping = true;
    // After the rounds queued before, such as the closing flush's; the timer goes with it.
    m_worker.Stop([this] { CloseServer(m_connection); });
    // The last round (what the drill's closing flush kicked) may finish; a server that does
    // not answer is not waited for: what it did not take stays marked unsent locally.
    if (!m_worker.Wait(kSenderStopMs)) {
        m_deadline.Abort();
        m_worker.Wait();
    }
}

void ServerSender::Kick() {
    m_worker.Post([this] { Round(); });
}

void ServerSender::Tell(const QString& text) {
    if (m_report)
        (void)std::fprintf(m_report, "kantan-keisan: %s\n", qUtf8Printable(text));
}

void ServerSender::Round() {
    m_retry->stop();
    ++m_rounds;
    QString error;
    // No handle of the connection is kept past this look: one alive when the connection is
    // removed below (a server gone away) would leave it "still in use".
    bool connected = [this] {
        const QSqlDatabase server = QSqlDatabase::database(m_connection, false);
        return server.isValid() && server.isOpen();
    }();
    if (!connected) {
        CloseServer(m_connection);
        connected = !m_deadline.Aborted() && OpenServer(m_server, m_connection, &error);
    }
    SendResult result;
    if (connected)
        result = SendPending(m_localPath, m_connection, &error, &m_deadline);
    if (connected && !result.complete && result.sent == 0 && !m_stopping) {
        // The connection may have gone with the server: once more on a fresh one.
        CloseServer(m_connection);
        if (OpenServer(m_server, m_connection, &error))
            result = SendPending(m_localPath, m_connection, &error, &m_deadline);
    }
    m_sent += result.sent;
    m_heldBack = result.limited ? result.waiting : 0;
    for (const QString& uid : std::as_const(result.refusedUids))
        if (!m_toldRefused.contains(uid)) {
            m_toldRefused.insert(uid);
            Tell(LoadText(Text::ServerRefusedAttempt).arg(uid, result.refusal));
        }
    if (result.complete) {
        m_told = m_toldLimit = false;
        m_retry->setInterval(m_retryMs);
        return;
    }
    if (result.limited) {
        if (!m_toldLimit) {
            m_toldLimit = true;
            Tell(LoadText(Text::ServerLimitHeld).arg(error));
        }
        m_retry->setInterval(std::min(m_retry->interval() * 2, kLimitRetryMaxMs));
        if (!m_stopping)
            m_retry->start();
        return;
    }
    CloseServer(m_connection);
    if (!m_told) {
        m_told = true;
        Tell(LoadText(Text::ServerNotReached).arg(error));
    }
    m_retry->setInterval(m_retryMs); // a server not reached is tried at the usual pace
    if (!m_stopping)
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
