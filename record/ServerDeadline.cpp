// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/ServerDeadline.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <dlfcn.h>
#include <sys/socket.h>

namespace {

// The socket of a connection of Qt's PostgreSQL driver. libpq is the driver's, loaded with
// it; it is looked up, not linked, so the drill never loads it before it is needed.
int SocketOf(const QString& connection) {
    const QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (!db.isValid() || !db.driver())
        return -1;
    const QVariant handle = db.driver()->handle();
    // Qt names the type as libpq declares it (struct pg_conn, typedef PGconn).
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return -1;
    void* const conn = *static_cast<void* const*>(handle.constData());
    static const auto pqSocket = []() -> int (*)(const void*) {
        void* libpq = ::dlopen("libpq.so.5", RTLD_NOW | RTLD_NOLOAD);
        return libpq ? reinterpret_cast<int (*)(const void*)>(::dlsym(libpq, "PQsocket")) : nullptr;
    }();
    return conn && pqSocket ? pqSocket(conn) : -1;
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
