// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_app/SaveFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
QString FolderKey() {
    return QStringLiteral("files/folder");
}
} // namespace

QString RecordWindowStatePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/kantan-keisan/record-window.ini");
}

QString SaveFolder() {
    QString last =
        QSettings(RecordWindowStatePath(), QSettings::IniFormat).value(FolderKey()).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void RememberSaveFolder(const QString& savedPath) {
    QSettings(RecordWindowStatePath(), QSettings::IniFormat)
        .setValue(FolderKey(), QFileInfo(savedPath).absolutePath());
}
