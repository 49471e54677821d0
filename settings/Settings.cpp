// SPDX-License-Identifier: GPL-3.0-or-later
// The operand-length handlers of the drill window.

#include "drill/DrillDlg.h"
#include "settings/LengthFields.h"

void CDrillDlg::SetDefaultLengths() {
    for (const LengthField& field : kLengthFields)
        this->*field.edit = this->*field.applied = QString::number(field.defaultDigits);
}

void CDrillDlg::OnChangeLength(int index) {
    const LengthField& field = kLengthFields.at(static_cast<std::size_t>(index));
    UpdateData(true);
    if (IsAdmitted(this->*field.edit, field))
        this->*field.applied = this->*field.edit;
    else
        MessageBox(LoadText(Text::NotValidLength));
    m_strSettingsState.clear();
    UpdateData(false);
}

void CDrillDlg::OnApplySettings() {
    GotoDlgCtrl(ctl::Answer(1));
    UpdateData(true);
    if (RefuseWhileTimerRuns())
        return;
    for (std::size_t i = 0; i < kLengthFields.size(); ++i) {
        const LengthField& field = kLengthFields[i];
        if (!IsAdmitted(this->*field.edit, field)) {
            MessageBox(LoadText(field.refusal));
            return;
        }
        this->*field.applied = this->*field.edit;
        if (i == kSubtractionPairAfter && LengthDigits(m_strSubLeftLen) == 1 &&
            LengthDigits(m_strSubRightLen) == 2) {
            MessageBox(LoadText(Text::SubLengthPair));
            return;
        }
    }
    m_strSettingsState = LoadText(Text::StateApplied);
    UpdateData(false);
}

void CDrillDlg::OnDefaultSettings() {
    GotoDlgCtrl(ctl::Answer(1));
    UpdateData(true);
    if (RefuseWhileTimerRuns())
        return;
    SetDefaultLengths();
    m_strSettingsState = LoadText(Text::StateDefaults);
    UpdateData(false);
}
