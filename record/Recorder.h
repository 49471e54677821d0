// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drill's attempt sink: every grading is written to the record before the handler
// returns; what cannot be written waits in memory and goes with the next write that
// succeeds (the next grading, or the window closing).

#include "record/Attempt.h"
#include "record/RecordStore.h"

#include <cstdio>
#include <functional>
#include <vector>

class Recorder : public AttemptSink {
public:
    explicit Recorder(const QString& path, std::FILE* report = stderr);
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
    RecordStore m_store;
    std::vector<Attempt> m_waiting;
    std::FILE* m_report;
    bool m_toldFailure = false;
    bool m_toldMovedAside = false;
    std::function<void()> m_afterWrite;
};
