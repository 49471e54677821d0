// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drill's attempt sink: every grading is written to the record before the handler
// returns; what cannot be written waits in memory and goes with the next write that
// succeeds (the next grading, or the window closing). What still waits when the program
// ends goes to a record of its own in the state folder, and into the record at the next
// write that succeeds, in this run or a later one.

#include "record/Attempt.h"
#include "record/RecordStore.h"

#include <cstdio>
#include <functional>
#include <vector>

class Recorder : public AttemptSink {
public:
    // waitingPath: where what could not be written is kept at exit (none: not kept).
    explicit Recorder(const QString& path, std::FILE* report = stderr,
                      QString waitingPath = StandardWaitingPath());
    ~Recorder() override; // a last try for what waits
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void Record(const Attempt& attempt) override;
    bool Flush();
    std::size_t Waiting() const { return m_waiting.size(); }
    const RecordStore& Store() const { return m_store; }
    // Called after each write that succeeded (the class record's sender listens).
    void SetAfterWrite(std::function<void()> afterWrite) { m_afterWrite = std::move(afterWrite); }

private:
    void TakeInWaiting();
    void KeepWaiting();
    RecordStore m_store;
    QString m_waitingPath;
    std::vector<Attempt> m_waiting;
    std::FILE* m_report;
    bool m_toldFailure = false;
    bool m_toldMovedAside = false;
    std::function<void()> m_afterWrite;
};
