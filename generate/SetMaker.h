// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The problem sets of the drill, without its window: the very set that "問題" poses in a clock
// second whose low 16 bits are the seed, with the given operation and applied lengths. Made by
// the drill's own generation code on a window-less drill dialog, for paper and for the sweep
// over every seed.

#include "drill/DrillDlg.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

struct PosedRow {
    std::int16_t left = 0;
    QString op; // "+", "-", "x" or "/"
    std::int16_t right = 0;
    std::int16_t expected = 0;
    bool operator==(const PosedRow&) const = default;
};
using PosedSet = std::array<PosedRow, 20>;

// The eight applied lengths in the settings' order (addition left first).
using AppliedLengths = std::array<QString, 8>;
AppliedLengths DefaultLengths(); // 2-1 2-1 1-1 2-1

class SetMaker {
public:
    SetMaker();
    ~SetMaker();
    SetMaker(const SetMaker&) = delete;
    SetMaker& operator=(const SetMaker&) = delete;

    // operation 1 to 5: "+", "-", "x", "/", "ALL".
    PosedSet Make(std::uint16_t seed, int operation, const AppliedLengths& lengths);
    // The dialog after the last Make, for checks of the drill state itself.
    const CDrillDlg& Dialog() const { return *m_dialog; }

private:
    std::unique_ptr<CDrillDlg> m_dialog;
};
