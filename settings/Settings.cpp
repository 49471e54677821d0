// SPDX-License-Identifier: GPL-3.0-or-later
// The operand-length handlers of the drill window.

#include "drill/DrillDlg.h"
#include "settings/LengthCheck.h"
#include "settings/LengthFields.h"

AppliedLengths DefaultLengths() {
    AppliedLengths lengths;
    for (std::size_t i = 0; i < kLengthFields.size(); ++i)
        lengths[i] = QString::number(kLengthFields[i].defaultDigits);
    return lengths;
}

AppliedLengths AppliedLengthsOf(const CDrillDlg& dialog) {
    AppliedLengths lengths;
    for (std::size_t i = 0; i < kLengthFields.size(); ++i)
        lengths[i] = dialog.*kLengthFields[i].applied;
    return lengths;
}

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
    std::array<QString, 8> typed;
    for (std::size_t i = 0; i < kLengthFields.size(); ++i)
        typed[i] = this->*kLengthFields[i].edit;
    const std::optional<LengthsRefusal> refusal = CheckLengths(typed);
    const std::size_t applied = refusal ? refusal->applied : kLengthFields.size();
    for (std::size_t i = 0; i < applied; ++i)
        this->*kLengthFields[i].applied = typed[i];
    if (refusal) {
        MessageBox(LoadText(refusal->message));
        return;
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
