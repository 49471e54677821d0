// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DrillApp.h"

#include "drill/DrillDlg.h"
#include "resources/UnlockTexts.h"

UnlockCode LoadUnlockCode(const ConfigFolders& folders, std::FILE* report) {
    const UnlockSetting setting = FindUnlockSetting(folders);
    if (setting.problem != UnlockProblem::None && setting.problem != UnlockProblem::NoFile)
        std::fprintf(
            report, "kantan-keisan: %s\n",
            qUtf8Printable(LoadUnlockText(UnlockText::UnusableFile)
                               .arg(setting.path, DescribeUnlockProblem(setting.problem))));
    return setting.code;
}

bool CDrillApp::InitInstance() {
    SetDialogBkColor(QColor(0, 250, 0), QColor(0, 0, 255));
    CDrillDlg dlg;
    dlg.SetUnlockCode(LoadUnlockCode(StandardConfigFolders(), stderr));
    dlg.DoModal(); // which button closed it does not matter
    return true;
}
