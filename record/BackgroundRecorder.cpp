// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/BackgroundRecorder.h"

BackgroundRecorder::BackgroundRecorder(QString path, std::FILE* report, QString waitingPath,
                                       std::function<void()> afterWrite) {
    m_thread.Post(
        [&] {
            // A large record is still checked on a thread of its own: the first grading is
            // written meanwhile, not seconds later.
            m_recorder = std::make_unique<Recorder>(path, report, std::move(waitingPath));
            if (afterWrite)
                m_recorder->SetAfterWrite(std::move(afterWrite));
        },
        Qt::BlockingQueuedConnection);
}

BackgroundRecorder::~BackgroundRecorder() {
    // After every write handed over: the last try for what waits, then kept aside or said.
    m_thread.Stop([this] { m_recorder.reset(); });
    m_thread.Wait();
}

void BackgroundRecorder::Record(const Attempt& attempt) {
    m_thread.Post([this, attempt] { m_recorder->Record(attempt); });
}

void BackgroundRecorder::Settle() {
    m_thread.Post([] {}, Qt::BlockingQueuedConnection);
}
