// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The eight operand-length fields: where each is bound, what it admits, its default and the
// message when "設定の変更" refuses it. Every admitted set is "1" up to a longest length.

#include "drill/DrillDlg.h"
#include "generate/ProblemGenerator.h"
#include "resources/ControlIds.h"
#include "resources/Texts.h"
#include "settings/LengthRule.h"

#include <array>

struct LengthField {
    int control;
    QString CDrillDlg::*edit;             // as typed
    QString CDrillDlg::*applied;          // what the generator is given
    QString ProblemGenerator::*generated; // read by the builders
    int longest;
    int defaultDigits;
    Text refusal;
};

inline constexpr std::array<LengthField, 8> kLengthFields = {{
    {ctl::kAddLeftLength, &CDrillDlg::m_strAddLeftEdit, &CDrillDlg::m_strAddLeftLen,
     &ProblemGenerator::m_strAddLeftLen, 3, 2, Text::AddLeftLength},
    {ctl::kAddRightLength, &CDrillDlg::m_strAddRightEdit, &CDrillDlg::m_strAddRightLen,
     &ProblemGenerator::m_strAddRightLen, 2, 1, Text::AddRightLength},
    {ctl::kSubLeftLength, &CDrillDlg::m_strSubLeftEdit, &CDrillDlg::m_strSubLeftLen,
     &ProblemGenerator::m_strSubLeftLen, 3, 2, Text::SubLeftLength},
    {ctl::kSubRightLength, &CDrillDlg::m_strSubRightEdit, &CDrillDlg::m_strSubRightLen,
     &ProblemGenerator::m_strSubRightLen, 2, 1, Text::SubRightLength},
    {ctl::kMulLeftLength, &CDrillDlg::m_strMulLeftEdit, &CDrillDlg::m_strMulLeftLen,
     &ProblemGenerator::m_strMulLeftLen, 2, 1, Text::MulLeftLength},
    {ctl::kMulRightLength, &CDrillDlg::m_strMulRightEdit, &CDrillDlg::m_strMulRightLen,
     &ProblemGenerator::m_strMulRightLen, 1, 1, Text::MulRightLength},
    {ctl::kDivLeftLength, &CDrillDlg::m_strDivLeftEdit, &CDrillDlg::m_strDivLeftLen,
     &ProblemGenerator::m_strDivLeftLen, 3, 2, Text::DivLeftLength},
    {ctl::kDivRightLength, &CDrillDlg::m_strDivRightEdit, &CDrillDlg::m_strDivRightLen,
     &ProblemGenerator::m_strDivRightLen, 1, 1, Text::DivRightLength},
}};

// After this field (subtraction right) "設定の変更" checks the subtraction pair.
inline constexpr std::size_t kSubtractionPairAfter = 3;

inline bool IsAdmitted(const QString& text, const LengthField& field) {
    return IsAdmittedLength(text, field.longest);
}

// The lengths the dialog has applied, in the table's order.
AppliedLengths AppliedLengthsOf(const CDrillDlg& dialog);
