// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kantan-keisan/record.ini, looked up like unlock.ini (the administrator's file first):
//   [record]
//   enabled=false     no recording at all
//   server=postgresql://host/db   a class record on a PostgreSQL server as well

#include "config/ConfigFiles.h"

#include <QString>

struct RecordSettings {
    bool enabled = true;
    QString server;
    QString path; // the file that decided, if any
};

RecordSettings LoadRecordSettings(const ConfigFolders& folders);
