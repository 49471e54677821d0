// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A symlink that another user planted in a sticky folder (as in /tmp), for the tests that an
// output is never written through one. Making it takes root.

#include <QString>

class QTemporaryDir;

struct PlantedLink {
    QString victim; // a file of the learner's, holding "mine\n"
    QString folder; // the sticky folder, world-writable
    bool made = false;
};

// The victim file and the sticky folder in dir.
PlantedLink PrepareStickyFolder(const QTemporaryDir& dir);
// Plants folder/name -> target, owned by nobody; whether it could.
bool PlantForeignSymlink(const PlantedLink& place, const QString& name, const QString& target);
// Whether the victim still holds what it held.
bool VictimUntouched(const PlantedLink& place);
