// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the programs' INI files (kantan-keisan/NAME.ini) are looked for. The administrator's
// folders come first and the first file that exists decides, so a learner's own file counts
// only where the administrator has none. The compiled-in system folder is always looked in,
// whatever the environment says, so no environment can hide the administrator's file.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

struct ConfigFolders {
    std::vector<QString> system; // the compiled-in folder, then the others of $XDG_CONFIG_DIRS
    QString user;                // $XDG_CONFIG_HOME
};

// The folders of this process's environment.
ConfigFolders StandardConfigFolders();
// The compiled-in system folder (normally /etc/xdg). Each program compiles it in itself
// (SystemConfigFolder.cpp), so the tests' programs can have one of their own.
QString CompiledSystemConfigFolder();

// A file's paths in the order they are tried: every system folder, then the learner's.
std::vector<QString> ConfigCandidates(const ConfigFolders& folders, const QString& fileName);
// The first candidate that exists (as anything: a broken file still decides), or empty.
QString DecidingConfigFile(const ConfigFolders& folders, const QString& fileName);
QString UserConfigFile(const ConfigFolders& folders, const QString& fileName);
QString SystemConfigFile(const QString& fileName); // in the compiled-in folder
// The system folder that path lies in, if it lies in one.
std::optional<QString> SystemFolderOf(const ConfigFolders& folders, const QString& path);

enum class ConfigReadError { None, Missing, NotAFile, Unreadable, TooLarge };

struct ConfigFileText {
    QByteArray content;
    ConfigReadError error = ConfigReadError::None;
};

// A whole small file, refused when larger than maxBytes (so a huge file is never read).
ConfigFileText ReadConfigFile(const QString& path, qint64 maxBytes);
