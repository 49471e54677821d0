// SPDX-License-Identifier: GPL-3.0-or-later
// Storing a problem set, posing it again, and clearing the answer counts.

#include "drill/DrillDlg.h"
#include "resources/ControlIds.h"
#include "resources/Texts.h"

void CDrillDlg::OnStore() {
    UpdateData(true);
    if (m_nLeft[1] == 0) {
        MessageBox(LoadText(Text::NoProblems));
        return;
    }
    if (RefuseWhileTimerRuns())
        return;
    for (int r : kRows)
        m_nStoredLeft[r] = m_nLeft[r];
    for (int r : kRows)
        m_nStoredRight[r] = m_nRight[r];
    m_arrStoredOperators.clear();
    for (int r : kRows)
        m_arrStoredOperators.append(m_strOp[r]);
    for (int r : kRows)
        m_nStoredExpected[r] = m_nExpected[r];
    m_strStatus = LoadText(Text::Stored);
    UpdateData(false);
}

void CDrillDlg::OnRepose() {
    GotoDlgCtrl(ctl::Answer(1));
    UpdateData(true);
    if (m_strStatus != LoadText(Text::Stored)) {
        MessageBox(LoadText(Text::NotStored));
        return;
    }
    if (RefuseWhileTimerRuns())
        return;
    ClearAnswerSheet();
    for (int r : kRows)
        m_nLeft[r] = m_nStoredLeft[r];
    for (int r : kRows)
        m_nRight[r] = m_nStoredRight[r];
    for (int r : kRows)
        m_strOp[r] = m_arrStoredOperators.value(r - 1);
    UpdateData(false);
    for (int r : kRows)
        m_nExpected[r] = m_nStoredExpected[r];
}

void CDrillDlg::OnCountsClear() {
    UpdateData(true);
    if (RefuseWhileTimerRuns())
        return;
    m_nCorrectNow = 0;
    m_nCorrectPrev = 0;
    m_nBlankNow = 0;
    m_nBlankPrev = 0;
    UpdateData(false);
}
