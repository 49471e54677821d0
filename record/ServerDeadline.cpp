// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/ServerDeadline.h"

#include "record/Libpq.h"

#include <sys/socket.h>

namespace {

// The socket of a connection of Qt's PostgreSQL driver.
int SocketOf(const QString& connection) {
    void* const conn = PgConnOf(QSqlDatabase::database(connection, false));
    if (!conn)
        return -1;
    // Looked up once libpq is surely loaded: a connection of its own is open.
    static const auto pqSocket = LibpqCall<int (*)(const void*)>("PQsocket");
    return pqSocket ? pqSocket(conn) : -1;
}

} // namespace

ServerDeadline::ServerDeadline() : m_thread([this] { Watch(); }) {}

ServerDeadline::~ServerDeadline() {
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void ServerDeadline::Arm(const QString& connection, int ms) {
    const int socket = SocketOf(connection);
    {
        const std::lock_guard lock(m_mutex);
        m_socket = socket;
        m_due = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    }
    m_changed.notify_all();
}

void ServerDeadline::Disarm() {
    const std::lock_guard lock(m_mutex);
    m_socket = -1;
}

void ServerDeadline::Abort() {
    {
        const std::lock_guard lock(m_mutex);
        m_aborted = true;
    }
    m_changed.notify_all();
}

bool ServerDeadline::Aborted() const {
    const std::lock_guard lock(m_mutex);
    return m_aborted;
}

void ServerDeadline::Watch() {
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        if (m_socket >= 0 && (m_aborted || std::chrono::steady_clock::now() >= m_due)) {
            // Shut down, not closed: the descriptor stays libpq's, and is never reused under it.
            ::shutdown(m_socket, SHUT_RDWR);
            m_socket = -1;
            continue;
        }
        if (m_socket >= 0)
            m_changed.wait_until(lock, m_due);
        else
            m_changed.wait(lock);
    }
}
