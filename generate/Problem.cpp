// SPDX-License-Identifier: GPL-3.0-or-later
// The problem command: its checks and lock, the operators of a set, and its rows.

#include "drill/DrillDlg.h"
#include "drill/Int16.h"
#include "framework/Clock.h"
#include "generate/ProblemGenerator.h"
#include "resources/ControlIds.h"
#include "resources/Texts.h"
#include "settings/LengthFields.h"

namespace {
// Operation 1 to 4, or a digit 1 to 4 under "ALL", names the operator in this order.
const QString& OperatorText(int number) {
    static constexpr Text kOperators[] = {Text::OpAdd, Text::OpSub, Text::OpMul, Text::OpDiv};
    return LoadText(kOperators[number - 1]);
}
} // namespace

void CDrillDlg::SeedRandom() {
    const std::int64_t now = fw::Clock().Read().calendarSeconds;
    m_lastSeed = static_cast<std::uint16_t>(static_cast<std::uint64_t>(now) & 0xFFFFu);
}

void CDrillDlg::OnProblem() {
    // The operation and the lock are judged on the values the buttons and ENTRY last set,
    // before any exchange.
    if (m_nOperation < 1 || m_nOperation > 5) {
        MessageBox(LoadText(Text::ChooseOperation));
        return;
    }
    // A practice set is the schedule's: there is nothing to draw again, so no lock.
    if (!InPractice() && m_bGenerated == 1 && !m_unlockCode.Matches(m_strUnlock)) {
        MessageBox(LoadText(Text::Restricted));
        return;
    }
    GotoDlgCtrl(ctl::Answer(1));
    UpdateData(true);
    if (m_strSettingsState.isEmpty()) {
        MessageBox(LoadText(Text::RunSettings));
        return;
    }
    if (TimerRunning()) {
        MessageBox(LoadText(Text::EndTimerFirst));
        return;
    }
    ClearAnswerSheet();
    SeedRandom();
    SetSource& source = m_practice ? static_cast<SetSource&>(*m_practice) : m_generator;
    const PosedSet set = source.Pose(m_lastSeed, m_nOperation, AppliedLengthsOf(*this));
    for (int r : kRows) {
        const PosedRow& row = set[static_cast<std::size_t>(r - 1)];
        m_nLeft[r] = row.left;
        m_strOp[r] = row.op;
        m_nRight[r] = row.right;
        m_nExpected[r] = row.expected;
    }
    m_bGenerated = 1;
    UpdateData(false);
}

PosedSet ProblemGenerator::Pose(std::uint16_t seed, int operation, const AppliedLengths& lengths) {
    for (std::size_t i = 0; i < kLengthFields.size(); ++i)
        this->*kLengthFields[i].generated = lengths[i];
    m_nOperation = static_cast<std::int16_t>(operation);
    Seed(seed);
    DrawDigit(); // under "ALL" this digit may decide row 1's operator
    AssignOperators();
    GenerateRows();
    PosedSet set;
    for (int r : kRows)
        set[static_cast<std::size_t>(r - 1)] = {m_nLeft[r], m_strOp[r], m_nRight[r],
                                                m_nExpected[r]};
    return set;
}

void ProblemGenerator::AssignOperators() {
    m_arrOperators.clear();
    m_nRowCount = ctl::kRowCount;
    m_nRow = 0;
    while (m_nRow < m_nRowCount) {
        if (m_nOperation == 5) {
            while (m_nDigit < 1 || m_nDigit > 4)
                DrawDigit();
            m_strOpText = OperatorText(m_nDigit);
        } else {
            m_strOpText = OperatorText(m_nOperation);
        }
        m_arrOperators.append(m_strOpText);
        DrawDigit(); // after every row, whatever the operation
        m_nRow = Wrap16(m_nRow + 1);
    }
    for (int r : kRows)
        m_strOp[r] = m_arrOperators.at(r - 1);
}

void ProblemGenerator::GenerateRows() {
    for (int r : kRows) {
        if (m_strOp[r] == LoadText(Text::OpAdd)) {
            MakeAddProblem(r);
            m_nExpected[r] = ExpectedOf(Arithmetic::Add, m_nLeft[r], m_nRight[r]);
        }
        if (m_strOp[r] == LoadText(Text::OpSub)) {
            MakeSubProblem(r);
            m_nExpected[r] = ExpectedOf(Arithmetic::Sub, m_nLeft[r], m_nRight[r]);
        }
        if (m_strOp[r] == LoadText(Text::OpMul)) {
            MakeMulProblem(r);
            m_nExpected[r] = ExpectedOf(Arithmetic::Mul, m_nLeft[r], m_nRight[r]);
        }
        if (m_strOp[r] == LoadText(Text::OpDiv)) {
            MakeDivProblem(r);
            m_nExpected[r] = ExpectedOf(Arithmetic::Div, m_nLeft[r], m_nRight[r]);
        }
    }
}
