// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/Recorder.h"

#include "resources/Texts.h"

#include <QFileInfo>

Recorder::Recorder(const QString& path, std::FILE* report, QString waitingPath)
    : m_store(path), m_waitingPath(std::move(waitingPath)), m_report(report) {}

Recorder::~Recorder() {
    if (!Flush())
        KeepWaiting();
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
    QString error;
    const bool written = m_store.Write(m_waiting, &error);
    if (!m_store.MovedAside().isEmpty() && !m_toldMovedAside && m_report) {
        m_toldMovedAside = true;
        (void)std::fprintf(
            m_report, "kantan-keisan: %s\n",
            qUtf8Printable(
                LoadText(Text::RecordMovedAside).arg(m_store.Path(), m_store.MovedAside())));
    }
    if (written) {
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
