// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_app/SaveFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
const QString kFolderKey = QStringLiteral("files/folder");
} // namespace

QString RecordWindowStatePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/kantan-keisan/record-window.ini");
}

QString SaveFolder() {
    const QString last =
        QSettings(RecordWindowStatePath(), QSettings::IniFormat).value(kFolderKey).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void RememberSaveFolder(const QString& savedPath) {
    QSettings(RecordWindowStatePath(), QSettings::IniFormat)
        .setValue(kFolderKey, QFileInfo(savedPath).absolutePath());
}
