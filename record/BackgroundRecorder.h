// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drill's attempt sink in the program: the window's thread hands each grading over and
// returns at once; a Recorder on a thread of its own writes it, with every guarantee of the
// Recorder (what cannot be written waits and goes with the next write that succeeds; what
// still waits at the end is kept aside, or its count said). Ending waits for every write
// handed over.

#include "record/Recorder.h"
#include "record/WorkerThread.h"

#include <QString>
#include <cstdio>
#include <functional>
#include <memory>

class BackgroundRecorder : public AttemptSink {
public:
    // afterWrite: called on the recorder's thread after each write that succeeded.
    explicit BackgroundRecorder(QString path, std::FILE* report = stderr,
                                QString waitingPath = StandardWaitingPath(),
                                std::function<void()> afterWrite = {});
    ~BackgroundRecorder() override;
    BackgroundRecorder(const BackgroundRecorder&) = delete;
    BackgroundRecorder& operator=(const BackgroundRecorder&) = delete;

    void Record(const Attempt& attempt) override;
    // Waits until every attempt handed over has been written or is waiting (for tests).
    void Settle();

private:
    WorkerThread m_thread;
    std::unique_ptr<Recorder> m_recorder; // made, used and ended on m_thread
};
