// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/Attempt.h"

#include "record/LearnerText.h"

#include <QDateTime>
#include <mutex>
#include <pwd.h>
#include <unistd.h>

QString IsoLocalNow() {
    return IsoLocal(QDateTime::currentDateTime());
}

QString IsoLocal(const QDateTime& now) {
    const int offset = now.offsetFromUtc();
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    return now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (offset < 0 ? u'-' : u'+') +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString LoginName() {
    // The account, not $USER, which anyone can set. Looked up once (every grading asks, and a
    // directory service may answer slowly); a lookup that failed is tried again next time.
    static std::mutex mutex;
    static QString found;
    const std::lock_guard lock(mutex);
    if (!found.isEmpty())
        return found;
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return found = QString::fromLocal8Bit(entry->pw_name);
    return QString::number(::geteuid());
}

namespace {
QString& NamedLearner() {
    static QString named;
    return named;
}
} // namespace

QString LearnerName() {
    const QString& named = NamedLearner();
    return named.isEmpty() ? LoginName() : named;
}

bool SetLearnerName(const QString& name) {
    // A line break is unsafe already; a tab, which an answer may hold, is no name's.
    if (name.trimmed().isEmpty() || name.size() > 64 || HasUnsafeLearnerText(name) ||
        name.contains(u'\t'))
        return false;
    NamedLearner() = name;
    return true;
}
