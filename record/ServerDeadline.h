// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A client-side deadline for exchanges with the class record's server. A server whose
// processes are stopped keeps its connections open and answers nothing, so neither the
// keepalives nor the server's own statement timeout end a wait for it: when the time runs
// out (or Abort() is called from any thread), the connection's socket is shut down, and the
// query waiting on it fails at once. The connection is then unusable and is opened afresh.

#include <QString>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class ServerDeadline {
public:
    ServerDeadline();
    ~ServerDeadline();
    ServerDeadline(const ServerDeadline&) = delete;
    ServerDeadline& operator=(const ServerDeadline&) = delete;

    // On the connection's own thread, around an exchange.
    void Arm(const QString& connection, int ms);
    void Disarm();
    // Ends the armed exchange now, and every one armed later at once.
    void Abort();
    bool Aborted() const;

private:
    void Watch();
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_socket = -1;
    std::chrono::steady_clock::time_point m_due;
    bool m_aborted = false;
    bool m_quit = false;
    std::thread m_thread;
};

// Arms a deadline for the lifetime of a scope.
class DeadlineScope {
public:
    DeadlineScope(ServerDeadline* deadline, const QString& connection, int ms)
        : m_deadline(deadline) {
        if (m_deadline)
            m_deadline->Arm(connection, ms);
    }
    ~DeadlineScope() {
        if (m_deadline)
            m_deadline->Disarm();
    }
    DeadlineScope(const DeadlineScope&) = delete;
    DeadlineScope& operator=(const DeadlineScope&) = delete;

private:
    ServerDeadline* m_deadline;
};
