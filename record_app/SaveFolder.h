// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the record window's save dialogs open (the CSV files and the sheets alike): the folder
// last saved into, else Documents, else the home folder. Kept in the window's state file.

#include <QString>

QString RecordWindowStatePath();
QString SaveFolder();
void RememberSaveFolder(const QString& savedPath);
