// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/ConfigFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// Builds the paths of a program's INI files and reads the one that decides. StandardConfigFolders
// gathers the folders, ConfigCandidates turns them into paths in order of precedence, and
// DecidingConfigFile picks one, which a caller can pass to ReadConfigFile. Nothing is cached, so
// each call looks at the disk and the environment again.
QString InOurFolder(const QString& folder, const QString& fileName) {
    return folder + QStringLiteral("/kantan-keisan/") + fileName;
}
} // namespace

ConfigFolders StandardConfigFolders() {
    // GenericConfigLocation lists the learner's folder first, then $XDG_CONFIG_DIRS.
    const QStringList dirs =
        QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    ConfigFolders folders;
    folders.system.push_back(CompiledSystemConfigFolder());
    // Starts at 1 because entry 0 is the learner's folder, which must not rank as a system folder.
    for (qsizetype i = 1; i < dirs.size(); ++i) {
        const QString dir = QDir::cleanPath(dirs[i]);
        // Compared after cleaning, so an environment entry /etc/xdg/ does not list a compiled-in
        // /etc/xdg twice.
        if (dir != folders.system.front())
            folders.system.push_back(dir);
    }
    folders.user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return folders;
}

std::vector<QString> ConfigCandidates(const ConfigFolders& folders, const QString& fileName) {
    std::vector<QString> paths;
    for (const QString& dir : folders.system)
        paths.push_back(InOurFolder(dir, fileName));
    // An empty folder would otherwise give /kantan-keisan/NAME, a path at the root of the disk.
    if (!folders.user.isEmpty())
        paths.push_back(InOurFolder(folders.user, fileName));
    return paths;
}

QString DecidingConfigFile(const ConfigFolders& folders, const QString& fileName) {
    // exists() follows links and is false for a dangling one, so isSymLink() is asked too: a
    // broken link in a system folder still decides and does not let the learner's file through.
    for (const QString& path : ConfigCandidates(folders, fileName))
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            return path;
    return {};
}

QString UserConfigFile(const ConfigFolders& folders, const QString& fileName) {
    return InOurFolder(folders.user, fileName);
}

QString SystemConfigFile(const QString& fileName) {
    return InOurFolder(CompiledSystemConfigFolder(), fileName);
}

std::optional<QString> SystemFolderOf(const ConfigFolders& folders, const QString& path) {
    const QString target = QFileInfo(path).absoluteFilePath();
    for (const QString& dir : folders.system) {
        const QString root = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
        // The added slash keeps /etc/xdg from matching /etc/xdg-old/a.ini.
        if (target.startsWith(root + u'/'))
            return root;
    }
    return std::nullopt;
}

ConfigFileText ReadConfigFile(const QString& path, qint64 maxBytes) {
    const QFileInfo info(path);
    if (!info.exists())
        return {{}, ConfigReadError::Missing};
    if (!info.isFile())
        return {{}, ConfigReadError::NotAFile};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, ConfigReadError::Unreadable};
    // One byte over the limit is enough to tell: with maxBytes 100, a result of 101 bytes means
    // too large, and 100 is accepted.
    QByteArray content = file.read(maxBytes + 1);
    if (content.size() > maxBytes)
        return {{}, ConfigReadError::TooLarge};
    return {std::move(content), ConfigReadError::None};
}
