// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way work leaves a window's thread: a thread of its own with an event loop. Jobs
// posted run there in order; results go back by QMetaObject::invokeMethod to an object that
// lives on the poster's thread. Stopping runs what was posted before, then a last job, then
// deletes what lives on the thread (its context and the context's children, such as timers)
// and ends the thread.

#include <QDeadlineTimer>
#include <QObject>
#include <QThread>
#include <functional>

class WorkerThread {
public:
    WorkerThread() : m_context(new QObject) {
        m_context->moveToThread(&m_thread);
        m_thread.start();
    }
    ~WorkerThread() {
        Stop();
        m_thread.wait();
    }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs job on the thread after what was posted before; with a blocking type, waits for it.
    void Post(std::function<void()> job, Qt::ConnectionType type = Qt::QueuedConnection) {
        QMetaObject::invokeMethod(m_context, std::move(job), type);
    }
    // What lives on the thread, for objects made there (a timer's parent).
    QObject* Context() const { return m_context; }

    // Ends the thread once what was posted before and last have run (at most once).
    void Stop(std::function<void()> last = {}) {
        if (std::exchange(m_stopping, true))
            return;
        Post([context = m_context, last = std::move(last)] {
            if (last)
                last();
            delete context;
            QThread::currentThread()->quit();
        });
    }
    // Waits for the thread to end, up to ms (-1: as long as it takes); whether it ended.
    bool Wait(int ms = -1) {
        return m_thread.wait(ms < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(ms));
    }

private:
    QThread m_thread;
    QObject* m_context; // lives on m_thread
    bool m_stopping = false;
};
