// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Control numbers of dialog template 101.

namespace ctl {

inline constexpr int kDrillTemplate = 101; // the drill window
inline constexpr int kRowCount = 20;

inline constexpr int kClose = 1; // "終了"
inline constexpr int kApplySettings = 192;
inline constexpr int kProblem = 252;
inline constexpr int kGrade = 253;
inline constexpr int kCorrectNow = 254;
inline constexpr int kSecondsNow = 255;
inline constexpr int kTimerStart = 256;
inline constexpr int kDefaultSettings = 257;
inline constexpr int kTimerEnd = 258;
inline constexpr int kSecondsPrev = 259;
inline constexpr int kStore = 260;
inline constexpr int kRepose = 261;
inline constexpr int kCorrectPrev = 262;
inline constexpr int kBlankNow = 263;
inline constexpr int kBlankPrev = 273;
inline constexpr int kSettingsState = 274;
inline constexpr int kCountsClear = 275;
inline constexpr int kStatus = 121;
inline constexpr int kTimerState = 122;
inline constexpr int kTimerClear = 123;
inline constexpr int kEntry = 125;

inline constexpr int kSelectAdd = 126;
inline constexpr int kSelectSub = 127;
inline constexpr int kSelectMul = 128;
inline constexpr int kSelectDiv = 129;
inline constexpr int kSelectAll = 130;

// The eight operand-length fields, addition left first.
inline constexpr int kAddLeftLength = 265;
inline constexpr int kAddRightLength = 266;
inline constexpr int kSubLeftLength = 267;
inline constexpr int kSubRightLength = 268;
inline constexpr int kMulLeftLength = 269;
inline constexpr int kMulRightLength = 270;
inline constexpr int kDivLeftLength = 271;
inline constexpr int kDivRightLength = 272;

// Row controls, row 1 to 20. Row 1's left operand and answer break the pattern.
constexpr int LeftOperand(int row) {
    return row == 1 ? 264 : 100 + row;
}
constexpr int Operator(int row) {
    return 130 + row;
}
constexpr int RightOperand(int row) {
    return 160 + row;
}
constexpr int Answer(int row) {
    return row == 1 ? 191 : 191 + row;
}
constexpr int Mark(int row) {
    return 221 + row;
}

// The row whose answer field has this number, or 0.
constexpr int RowOfAnswer(int id) {
    if (id == 191)
        return 1;
    return id >= 193 && id <= 211 ? id - 191 : 0;
}

} // namespace ctl
