// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_app/SingleWindow.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {
constexpr int kAnswerMs = 1000;
// A window busy drawing on a loaded PC answers late; one that cannot come forward never does.
constexpr int kRaisedWithinMs = 5000;
constexpr char kRaise[] = "raise\n";
constexpr char kRaised[] = "raised\n";
} // namespace

SingleWindow::SingleWindow(const QString& recordPath) {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QByteArray which =
        QCryptographicHash::hash(QFileInfo(recordPath).absoluteFilePath().toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    if (!runtime.isEmpty())
        m_name = runtime + QStringLiteral("/kantan-keisan-record-") + QString::fromLatin1(which);
}

bool SingleWindow::RaisedAnother() {
    if (m_name.isEmpty())
        return false; // no private folder to meet in: every start opens its window
    QLocalSocket other;
    other.connectToServer(m_name);
    if (other.waitForConnected(kAnswerMs)) {
        other.write(kRaise);
        // Raised only when the window says so: one that is closing, or a process stopped or
        // dying, still takes the request, and would show nothing. The answer may be in while
        // the request is still being written: waited for as a line, whenever it came.
        const QDeadlineTimer answer(kRaisedWithinMs);
        other.waitForBytesWritten(kAnswerMs);
        while (!other.canReadLine() && !answer.hasExpired() &&
               other.waitForReadyRead(int(answer.remainingTime())))
            ;
        if (other.canReadLine() && other.readLine() == kRaised) {
            other.disconnectFromServer();
            return true;
        }
        other.abort();
    }
    // Nobody answers: a socket left by a window that ended without closing it, or a window
    // that could not come forward within five seconds. This start opens its own.
    QLocalServer::removeServer(m_name);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.listen(m_name);
    QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (m_raise)
                m_raise();
            socket->write(kRaised);
            socket->flush();
        }
    });
    return false;
}

void SingleWindow::Close() {
    m_server.close();
}

void SingleWindow::OnRaise(std::function<void()> raise) {
    m_raise = std::move(raise);
}
