// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/ExportTarget.h"

#include "resources/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The path as the file system resolves it, also for a file not made yet (its folder's
// canonical path and its name).
QString Resolved(const QString& path) {
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + u'/' + info.fileName();
}

bool IsSqliteFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16);
}

bool IsForeignSymlinkInStickyFolder(const QString& path) {
    struct stat link {};
    struct stat folder {};
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    const QByteArray parent = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::lstat(name.constData(), &link) != 0 || !S_ISLNK(link.st_mode) ||
        ::stat(parent.constData(), &folder) != 0)
        return false;
    const bool sticky = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return sticky && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid;
}

} // namespace

std::optional<TargetProblem> CheckExportTarget(const QString& target, const QString& record) {
    if (IsForeignSymlinkInStickyFolder(target))
        return TargetProblem::ForeignSymlink;
    const QString resolved = Resolved(target);
    const QString recordPath = Resolved(record);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        if (resolved == recordPath + QLatin1String(suffix))
            return TargetProblem::SameAsRecord;
    if (IsSqliteFile(resolved))
        return TargetProblem::SqliteFile;
    return std::nullopt;
}

QString DescribeTargetProblem(TargetProblem problem) {
    switch (problem) {
    case TargetProblem::SameAsRecord:
        return LoadText(Text::TargetIsTheRecord);
    case TargetProblem::SqliteFile:
        return LoadText(Text::TargetIsADatabase);
    case TargetProblem::ForeignSymlink:
        return LoadText(Text::TargetIsForeignSymlink);
    }
    return {};
}
