// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The eight operand-length fields: where each is bound, what it admits, its default and the
// message when "設定の変更" refuses it. Every admitted set is "1" up to a longest length.

#include "drill/DrillDlg.h"
#include "resources/ControlIds.h"
#include "resources/Texts.h"
#include "settings/LengthRule.h"

#include <array>

struct LengthField {
    int control;
    QString CDrillDlg::*edit;    // as typed
    QString CDrillDlg::*applied; // read by the builders
    int longest;
    int defaultDigits;
    Text refusal;
};

inline constexpr std::array<LengthField, 8> kLengthFields = {{
    {ctl::kAddLeftLength, &CDrillDlg::m_strAddLeftEdit, &CDrillDlg::m_strAddLeftLen, 3, 2,
     Text::AddLeftLength},
    {ctl::kAddRightLength, &CDrillDlg::m_strAddRightEdit, &CDrillDlg::m_strAddRightLen, 2, 1,
     Text::AddRightLength},
    {ctl::kSubLeftLength, &CDrillDlg::m_strSubLeftEdit, &CDrillDlg::m_strSubLeftLen, 3, 2,
     Text::SubLeftLength},
    {ctl::kSubRightLength, &CDrillDlg::m_strSubRightEdit, &CDrillDlg::m_strSubRightLen, 2, 1,
     Text::SubRightLength},
    {ctl::kMulLeftLength, &CDrillDlg::m_strMulLeftEdit, &CDrillDlg::m_strMulLeftLen, 2, 1,
     Text::MulLeftLength},
    {ctl::kMulRightLength, &CDrillDlg::m_strMulRightEdit, &CDrillDlg::m_strMulRightLen, 1, 1,
     Text::MulRightLength},
    {ctl::kDivLeftLength, &CDrillDlg::m_strDivLeftEdit, &CDrillDlg::m_strDivLeftLen, 3, 2,
     Text::DivLeftLength},
    {ctl::kDivRightLength, &CDrillDlg::m_strDivRightEdit, &CDrillDlg::m_strDivRightLen, 1, 1,
     Text::DivRightLength},
}};

// After this field (subtraction right) "設定の変更" checks the subtraction pair.
inline constexpr std::size_t kSubtractionPairAfter = 3;

inline bool IsAdmitted(const QString& text, const LengthField& field) {
    return IsAdmittedLength(text, field.longest);
}
