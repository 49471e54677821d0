// SPDX-License-Identifier: GPL-3.0-or-later
// Practice mode's "問題": after the problem command's own checks, the practice source's set.

#include "drill/DrillDlg.h"
#include "resources/Operations.h"

void CDrillDlg::PosePracticeSet() {
    SeedRandom(); // the seed of the clock second, as for a random set
    const std::array<PracticeSource::Problem, 20> set =
        m_practice->Choose(OperationNameOf(m_nOperation), m_lastSeed);
    for (int r : kRows) {
        const PracticeSource::Problem& p = set[static_cast<std::size_t>(r - 1)];
        m_strOp[r] = p.op;
        m_nLeft[r] = p.left;
        m_nRight[r] = p.right;
        m_nExpected[r] = p.expected;
    }
    m_bGenerated = 1;
    UpdateData(false);
}
