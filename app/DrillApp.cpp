#include "app/DrillApp.h"

#include "drill/DrillDlg.h"

bool CDrillApp::InitInstance() {
    SetDialogBkColor(QColor(0, 250, 0), QColor(0, 0, 255));
    CDrillDlg dlg;
    dlg.SetUnlockCode(UnlockCode::Load());
    dlg.DoModal(); // which button closed it does not matter
    return true;
}
