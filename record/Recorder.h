// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drill's attempt sink: every grading is written to the record before the handler
// returns; what cannot be written waits in memory and goes with the next write that
// succeeds (the next grading, or the window closing). What still waits when the program
// ends goes to a record of its own in the state folder, and into the record at the next
// write that succeeds, in this run or a later one.

#include "record/Attempt.h"
#include "record/RecordStore.h"
#include "record/WorkerThread.h"

#include <QObject>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

class Recorder : public AttemptSink {
public:
    // waitingPath: where what could not be written is kept at exit (none: not kept).
    // checkAsideFrom: a record file at least this large is checked on a thread of its own (a
    // large record's quick check takes seconds, more when it is not in the page cache), and
    // written meanwhile when it is of this schema, else the attempts wait for the check; a
    // smaller one is checked inline.
    explicit Recorder(const QString& path, std::FILE* report = stderr,
                      QString waitingPath = StandardWaitingPath(),
                      qint64 checkAsideFrom = kCheckAsideFromBytes);
    ~Recorder() override; // a last try for what waits
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void Record(const Attempt& attempt) override;
    bool Flush();
    std::size_t Waiting() const { return m_waiting.size(); }
    // Runs on the check's thread before it checks (tests hold the check with it).
    void SetBeforeCheck(std::function<void()> hook) { m_beforeCheck = std::move(hook); }
    static constexpr qint64 kCheckAsideFromBytes = 1 << 20;
    const RecordStore& Store() const { return m_store; }
    // Called after each write that succeeded (the class record's sender listens).
    void SetAfterWrite(std::function<void()> afterWrite) { m_afterWrite = std::move(afterWrite); }

private:
    bool Checking();  // false once the check (if any) is over and its result taken
    void PostCheck(); // the check made by Checking(), started once
    void TakeInWaiting();
    void KeepWaiting();
    RecordStore m_store;
    QString m_waitingPath;
    std::vector<Attempt> m_waiting;
    std::FILE* m_report;
    bool m_toldFailure = false;
    bool m_toldMovedAside = false;
    std::function<void()> m_afterWrite;
    qint64 m_checkAsideFrom;
    bool m_checkStarted = false;
    bool m_writeWhileChecking = false;
    std::vector<Attempt> m_unconfirmed; // written while the check ran
    bool m_ending = false;
    std::unique_ptr<WorkerThread> m_check;
    bool m_checkPosted = false;
    std::atomic<bool> m_checkDone{false};
    std::atomic<bool> m_sound{false};
    std::function<void()> m_beforeCheck;
    QObject m_wake; // the check's end comes back to the recorder's thread through it
};
