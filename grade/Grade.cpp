// SPDX-License-Identifier: GPL-3.0-or-later
// Answer entry and grading.

#include "drill/DrillDlg.h"
#include "drill/Int16.h"
#include "framework/Clock.h"
#include "grade/AnswerConversion.h"
#include "resources/Texts.h"

// Converts at each change, so m_nAnswer is already up to date when OnGrade compares it; grading
// does not parse the text again.
void CDrillDlg::OnChangeAnswer(int row) {
    UpdateData(true);
    m_nAnswer[row] = ConvertAnswer(m_strAnswer[row]);
    m_answerTimes.Changed(row, fw::Clock().Read().monotonicMs); // for the record only
}

void CDrillDlg::OnGrade() {
    UpdateData(true);
    if (RefuseWhileTimerRuns())
        return;
    if (m_strSettingsState.isEmpty()) {
        MessageBox(LoadText(Text::SettingsPending));
        return;
    }
    // A left operand of 0 in row 1 stands for "no set posed yet".
    if (m_nLeft[1] == 0) {
        MessageBox(LoadText(Text::NoProblems));
        return;
    }
    m_nCorrectCount = 0;
    m_nBlankCount = 0;
    for (int r : kRows) {
        const Text mark = MarkOf(m_nAnswer[r], m_nExpected[r]);
        m_strMark[r] = LoadText(mark);
        if (mark == Text::MarkBlank)
            m_nBlankCount = Wrap16(m_nBlankCount + 1);
        else if (mark == Text::MarkCorrect)
            m_nCorrectCount = Wrap16(m_nCorrectCount + 1);
        UpdateData(false); // the marks appear row by row
    }
    // The old result must move to Prev before Now is overwritten. With 15 correct last time and 18
    // this time, Prev becomes 15 and Now 18.
    m_nCorrectPrev = m_nCorrectNow;
    m_nBlankPrev = m_nBlankNow;
    m_nCorrectNow = m_nCorrectCount;
    m_nBlankNow = m_nBlankCount;
    UpdateData(false);
}
