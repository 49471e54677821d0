// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "config/ConfigFiles.h"
#include "framework/WinApp.h"
#include "unlock/UnlockCode.h"

#include <cstdio>

class CDrillApp : public CWinApp {
public:
    bool InitInstance() override;
    // "--practice": the drill poses practice sets from the learner's record.
    void SetPractice(bool practice) { m_practice = practice; }

private:
    bool m_practice = false;
};

// The code of the settings file that decides; of one that is there but gives no code, says on
// report which file and why (never what is in it).
UnlockCode LoadUnlockCode(const ConfigFolders& folders, std::FILE* report);
