// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/Recorder.h"

#include "resources/Texts.h"

#include <QFileInfo>
#include <chrono>
#include <thread>
#include <utility>

namespace {

// How long after the first write of a session the check of a large record starts.
constexpr std::chrono::milliseconds kCheckAfter{100};

} // namespace

Recorder::Recorder(const QString& path, std::FILE* report, QString waitingPath,
                   qint64 checkAsideFrom)
    : m_store(path), m_waitingPath(std::move(waitingPath)), m_report(report),
      m_checkAsideFrom(checkAsideFrom) {}

Recorder::~Recorder() {
    m_ending = true; // a check still running is waited for (it is bounded by the disk)
    if (m_checkStarted)
        Checking();
    if (!Flush())
        KeepWaiting();
}

bool Recorder::Checking() {
    if (!m_checkStarted) {
        const QFileInfo file(m_store.Path());
        if (!file.exists() || file.size() < m_checkAsideFrom)
            return false; // a new record, or one small enough to check inline
        m_checkStarted = true;
        // A record of this schema is written at once while the check reads it (a reader beside
        // the writer): the gradings written meanwhile are kept until it is found sound. One
        // to upgrade, or unreadable, waits for the check.
        m_writeWhileChecking = RecordStore::SchemaVersionAt(m_store.Path()) == kRecordSchemaVersion;
        m_check = std::make_unique<WorkerThread>();
        // Written meanwhile, the first attempt goes first: on one core the check would share
        // the CPU with that write; it starts once the write is done (or has failed).
        if (m_writeWhileChecking)
            m_store.TrustSoundnessOnce();
        else
            PostCheck();
        return !m_writeWhileChecking;
    }
    if (!m_check)
        return false;
    if (!m_checkDone && !m_ending)
        return !m_writeWhileChecking;
    PostCheck(); // ending before any write: checked all the same
    m_check->Wait();
    m_check.reset();
    if (!m_writeWhileChecking) {
        // A file found unsound, or not readable then, is checked again by the store.
        if (m_sound)
            m_store.TrustSoundnessOnce();
        return false;
    }
    std::vector<Attempt> written = std::exchange(m_unconfirmed, {});
    if (m_sound)
        return false;
    // Written into a file the check found unsound (or could not read): opened afresh, it is
    // checked again, and when it is moved aside, what went into it goes into the new record.
    const QString asideBefore = m_store.MovedAside();
    QString error;
    m_store.Reopen(&error);
    if (m_store.MovedAside() != asideBefore)
        m_waiting.insert(m_waiting.begin(), std::make_move_iterator(written.begin()),
                         std::make_move_iterator(written.end()));
    return false;
}

void Recorder::PostCheck() {
    if (!m_check || std::exchange(m_checkPosted, true))
        return;
    m_check->Post([this, path = m_store.Path(), later = m_writeWhileChecking] {
        // Beside the drill, a moment later: woken at once, on one core the check would take
        // its first slice of the CPU before the grading that posted it is done.
        if (later)
            std::this_thread::sleep_for(kCheckAfter);
        if (m_beforeCheck)
            m_beforeCheck();
        m_sound = RecordStore::CheckAndUpgrade(path);
        m_checkDone = true;
        QMetaObject::invokeMethod(
            &m_wake,
            [this] {
                Checking();
                Flush();
            },
            Qt::QueuedConnection);
    });
    m_check->Stop(); // one job
}

void Recorder::KeepWaiting() {
    const auto count = static_cast<qulonglong>(m_waiting.size());
    bool kept = false;
    if (!m_waitingPath.isEmpty() && m_waitingPath != m_store.Path()) {
        RecordStore waiting(m_waitingPath);
        kept = waiting.Write(m_waiting, nullptr);
    }
    if (m_report)
        (void)std::fprintf(
            m_report, "kantan-keisan: %s\n",
            qUtf8Printable(
                kept ? LoadText(Text::RecordKeptAside).arg(count).arg(m_waitingPath, m_store.Path())
                     : LoadText(Text::RecordLost).arg(count)));
}

void Recorder::TakeInWaiting() {
    if (m_waitingPath.isEmpty() || !QFileInfo::exists(m_waitingPath))
        return;
    QString error;
    if (m_store.TakeIn(m_waitingPath, &error))
        RemoveRecordFiles(m_waitingPath);
}

void Recorder::Record(const Attempt& attempt) {
    m_waiting.push_back(attempt);
    Flush();
}

bool Recorder::Flush() {
    if (m_waiting.empty())
        return true;
    if (Checking())
        return false; // the attempts wait for the check, which flushes them when it ends
    QString error;
    const bool written = m_store.Write(m_waiting, &error);
    PostCheck(); // the check of a large record, once its first write is done
    if (!m_store.MovedAside().isEmpty() && !m_toldMovedAside && m_report) {
        m_toldMovedAside = true;
        (void)std::fprintf(
            m_report, "kantan-keisan: %s\n",
            qUtf8Printable(
                LoadText(Text::RecordMovedAside).arg(m_store.Path(), m_store.MovedAside())));
    }
    if (written) {
        if (m_check) // written while the check runs: kept until it says the file is sound
            m_unconfirmed.insert(m_unconfirmed.end(), m_waiting.begin(), m_waiting.end());
        m_waiting.clear();
        TakeInWaiting();       // what an earlier run could not write
        m_toldFailure = false; // a later failure is news again
        if (m_afterWrite)
            m_afterWrite();
        return true;
    }
    // The drill goes on as if nothing happened; an administrator can read why, once.
    if (!m_toldFailure && m_report) {
        m_toldFailure = true;
        (void)std::fprintf(
            m_report, "kantan-keisan: %s\n",
            qUtf8Printable(LoadText(Text::RecordNotWritten).arg(m_store.Path(), error)));
    }
    return false;
}
