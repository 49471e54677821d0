// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog template 101: the drill window and its 183 controls, in template order.

#include "framework/DialogTemplate.h"

namespace {

using fw::kNoId;
using K = fw::ControlKind;

// Each entry gives a control's number, kind, caption and place as {x, y, width, height}; the
// number in the trailing comment is its position in the table, not its id. The ids are plain
// numbers that must agree with resources/ControlIds.h, whose functions compute a row's controls.
// Row 12, for example, has operands 112 and 172, operator 142, answer 203 and mark 233, all at y
// 33 or 34. Row 1 has 264 and 191 for its left operand and answer, and 192 is a button. Rows 1 to
// 10 stand on the left, from x 8, and rows 11 to 20 on the right, from x 111. Labels and group
// boxes carry kNoId.
constexpr fw::ControlSpec kDrillControls[] = {
    {1, K::DefaultPushButton, "終了", {290, 202, 24, 11}},  // 1
    {264, K::ProblemField, "", {8, 19, 16, 11}},            // 2
    {102, K::ProblemField, "", {8, 35, 16, 11}},            // 3
    {103, K::ProblemField, "", {8, 51, 16, 11}},            // 4
    {104, K::ProblemField, "", {8, 67, 16, 11}},            // 5
    {105, K::ProblemField, "", {8, 83, 16, 11}},            // 6
    {106, K::ProblemField, "", {8, 99, 16, 11}},            // 7
    {107, K::ProblemField, "", {8, 115, 16, 11}},           // 8
    {108, K::ProblemField, "", {8, 131, 16, 11}},           // 9
    {109, K::ProblemField, "", {8, 147, 16, 11}},           // 10
    {110, K::ProblemField, "", {8, 163, 16, 11}},           // 11
    {111, K::ProblemField, "", {111, 19, 17, 11}},          // 12
    {112, K::ProblemField, "", {111, 34, 17, 11}},          // 13
    {113, K::ProblemField, "", {111, 50, 17, 11}},          // 14
    {114, K::ProblemField, "", {111, 67, 17, 11}},          // 15
    {115, K::ProblemField, "", {111, 83, 17, 11}},          // 16
    {116, K::ProblemField, "", {111, 99, 17, 11}},          // 17
    {117, K::ProblemField, "", {111, 114, 17, 11}},         // 18
    {118, K::ProblemField, "", {111, 130, 17, 11}},         // 19
    {119, K::ProblemField, "", {111, 146, 17, 11}},         // 20
    {120, K::ProblemField, "", {111, 163, 17, 11}},         // 21
    {131, K::ProblemField, "", {26, 19, 14, 11}},           // 22
    {132, K::ProblemField, "", {26, 35, 14, 11}},           // 23
    {133, K::ProblemField, "", {26, 51, 14, 11}},           // 24
    {134, K::ProblemField, "", {26, 67, 14, 11}},           // 25
    {135, K::ProblemField, "", {26, 83, 14, 11}},           // 26
    {136, K::ProblemField, "", {26, 99, 14, 11}},           // 27
    {137, K::ProblemField, "", {26, 115, 14, 11}},          // 28
    {138, K::ProblemField, "", {26, 131, 14, 11}},          // 29
    {139, K::ProblemField, "", {26, 147, 14, 11}},          // 30
    {140, K::ProblemField, "", {26, 163, 14, 11}},          // 31
    {141, K::ProblemField, "", {130, 19, 14, 11}},          // 32
    {142, K::ProblemField, "", {130, 34, 14, 11}},          // 33
    {143, K::ProblemField, "", {130, 50, 14, 11}},          // 34
    {144, K::ProblemField, "", {130, 67, 14, 11}},          // 35
    {145, K::ProblemField, "", {130, 83, 14, 11}},          // 36
    {146, K::ProblemField, "", {130, 99, 14, 11}},          // 37
    {147, K::ProblemField, "", {130, 114, 14, 11}},         // 38
    {148, K::ProblemField, "", {130, 130, 14, 11}},         // 39
    {149, K::ProblemField, "", {130, 146, 14, 11}},         // 40
    {150, K::ProblemField, "", {130, 163, 14, 11}},         // 41
    {161, K::ProblemField, "", {42, 19, 14, 11}},           // 42
    {162, K::ProblemField, "", {42, 35, 14, 11}},           // 43
    {163, K::ProblemField, "", {42, 51, 14, 11}},           // 44
    {164, K::ProblemField, "", {42, 67, 14, 11}},           // 45
    {165, K::ProblemField, "", {42, 83, 14, 11}},           // 46
    {166, K::ProblemField, "", {42, 99, 14, 11}},           // 47
    {167, K::ProblemField, "", {42, 115, 14, 11}},          // 48
    {168, K::ProblemField, "", {42, 131, 14, 11}},          // 49
    {169, K::ProblemField, "", {42, 147, 14, 11}},          // 50
    {170, K::ProblemField, "", {42, 163, 14, 11}},          // 51
    {171, K::ProblemField, "", {146, 19, 14, 11}},          // 52
    {172, K::ProblemField, "", {146, 34, 14, 11}},          // 53
    {173, K::ProblemField, "", {146, 50, 14, 11}},          // 54
    {174, K::ProblemField, "", {146, 67, 14, 11}},          // 55
    {175, K::ProblemField, "", {146, 83, 14, 11}},          // 56
    {176, K::ProblemField, "", {146, 99, 14, 11}},          // 57
    {177, K::ProblemField, "", {146, 114, 14, 11}},         // 58
    {178, K::ProblemField, "", {146, 130, 14, 11}},         // 59
    {179, K::ProblemField, "", {146, 146, 14, 11}},         // 60
    {180, K::ProblemField, "", {146, 163, 14, 11}},         // 61
    {kNoId, K::Label, "=", {59, 20, 8, 9}},                 // 62
    {kNoId, K::Label, "=", {59, 37, 8, 9}},                 // 63
    {kNoId, K::Label, "=", {59, 53, 8, 9}},                 // 64
    {kNoId, K::Label, "=", {59, 69, 8, 9}},                 // 65
    {kNoId, K::Label, "=", {59, 84, 8, 9}},                 // 66
    {kNoId, K::Label, "=", {59, 100, 8, 9}},                // 67
    {kNoId, K::Label, "=", {59, 116, 8, 9}},                // 68
    {kNoId, K::Label, "=", {59, 131, 8, 9}},                // 69
    {kNoId, K::Label, "=", {59, 148, 8, 9}},                // 70
    {kNoId, K::Label, "=", {59, 165, 8, 9}},                // 71
    {kNoId, K::Label, "=", {162, 19, 8, 9}},                // 72
    {kNoId, K::Label, "=", {162, 35, 8, 9}},                // 73
    {kNoId, K::Label, "=", {162, 51, 8, 9}},                // 74
    {kNoId, K::Label, "=", {162, 69, 8, 9}},                // 75
    {kNoId, K::Label, "=", {162, 84, 8, 9}},                // 76
    {kNoId, K::Label, "=", {162, 101, 8, 9}},               // 77
    {kNoId, K::Label, "=", {162, 116, 8, 9}},               // 78
    {kNoId, K::Label, "=", {162, 132, 8, 9}},               // 79
    {kNoId, K::Label, "=", {162, 147, 8, 9}},               // 80
    {kNoId, K::Label, "=", {162, 164, 8, 9}},               // 81
    {191, K::InputField, "", {67, 18, 20, 12}},             // 82
    {193, K::InputField, "", {67, 34, 20, 12}},             // 83
    {194, K::InputField, "", {67, 50, 20, 12}},             // 84
    {195, K::InputField, "", {67, 66, 20, 12}},             // 85
    {196, K::InputField, "", {67, 82, 20, 12}},             // 86
    {197, K::InputField, "", {67, 98, 20, 12}},             // 87
    {198, K::InputField, "", {67, 114, 20, 12}},            // 88
    {199, K::InputField, "", {67, 130, 20, 12}},            // 89
    {200, K::InputField, "", {67, 146, 20, 12}},            // 90
    {201, K::InputField, "", {67, 162, 20, 12}},            // 91
    {202, K::InputField, "", {170, 18, 20, 12}},            // 92
    {203, K::InputField, "", {170, 33, 20, 12}},            // 93
    {204, K::InputField, "", {170, 49, 20, 12}},            // 94
    {205, K::InputField, "", {170, 66, 20, 12}},            // 95
    {206, K::InputField, "", {170, 82, 20, 12}},            // 96
    {207, K::InputField, "", {170, 98, 20, 12}},            // 97
    {208, K::InputField, "", {170, 113, 20, 12}},           // 98
    {209, K::InputField, "", {170, 129, 20, 12}},           // 99
    {210, K::InputField, "", {170, 145, 20, 12}},           // 100
    {211, K::InputField, "", {170, 162, 20, 12}},           // 101
    {222, K::ProblemField, "", {88, 19, 14, 11}},           // 102
    {223, K::ProblemField, "", {88, 35, 14, 11}},           // 103
    {224, K::ProblemField, "", {88, 51, 14, 11}},           // 104
    {225, K::ProblemField, "", {88, 67, 14, 11}},           // 105
    {226, K::ProblemField, "", {88, 83, 14, 11}},           // 106
    {227, K::ProblemField, "", {88, 99, 14, 11}},           // 107
    {228, K::ProblemField, "", {88, 115, 14, 11}},          // 108
    {229, K::ProblemField, "", {88, 131, 14, 11}},          // 109
    {230, K::ProblemField, "", {88, 147, 14, 11}},          // 110
    {231, K::ProblemField, "", {88, 163, 14, 11}},          // 111
    {232, K::ProblemField, "", {191, 19, 14, 11}},          // 112
    {233, K::ProblemField, "", {191, 34, 14, 11}},          // 113
    {234, K::ProblemField, "", {191, 50, 14, 11}},          // 114
    {235, K::ProblemField, "", {191, 67, 14, 11}},          // 115
    {236, K::ProblemField, "", {191, 83, 14, 11}},          // 116
    {237, K::ProblemField, "", {191, 99, 14, 11}},          // 117
    {238, K::ProblemField, "", {191, 114, 14, 11}},         // 118
    {239, K::ProblemField, "", {191, 130, 14, 11}},         // 119
    {240, K::ProblemField, "", {191, 146, 14, 11}},         // 120
    {241, K::ProblemField, "", {191, 163, 14, 11}},         // 121
    {192, K::PushButton, "設定の変更", {214, 149, 46, 10}}, // 122
    {252, K::PushButton, "問題", {212, 10, 32, 11}},        // 123
    {253, K::PushButton, "解答", {8, 185, 32, 11}},         // 124
    {kNoId, K::Label, "20問中", {44, 187, 27, 8}},          // 125
    {254, K::DisplayField, "", {104, 186, 14, 12}},         // 126
    {kNoId, K::Label, "問正解", {122, 188, 29, 7}},         // 127
    {kNoId, K::Label, "今回", {265, 54, 19, 8}},            // 128
    {255, K::DisplayField, "", {285, 51, 20, 12}},          // 129
    {kNoId, K::Label, "秒", {306, 53, 12, 8}},              // 130
    {256, K::PushButton, "ｽﾀｰﾄ", {212, 40, 22, 11}},        // 131
    {258, K::PushButton, "END", {234, 40, 22, 11}},         // 132
    {259, K::DisplayField, "", {285, 65, 20, 12}},          // 133
    {kNoId, K::Label, "前回", {265, 67, 19, 8}},            // 134
    {kNoId, K::Label, "秒", {306, 67, 12, 8}},              // 135
    {260, K::PushButton, "記憶", {246, 10, 32, 11}},        // 136
    {261, K::PushButton, "再問題", {280, 10, 32, 11}},      // 137
    {262, K::DisplayField, "", {176, 186, 14, 12}},         // 138
    {kNoId, K::Label, "今回", {84, 188, 18, 8}},            // 139
    {kNoId, K::Label, "前回", {156, 188, 18, 8}},           // 140
    {kNoId, K::Label, "問正解", {194, 188, 29, 7}},         // 141
    {265, K::InputField, "", {258, 92, 9, 12}},             // 142
    {266, K::InputField, "", {281, 92, 9, 12}},             // 143
    {267, K::InputField, "", {258, 105, 9, 12}},            // 144
    {268, K::InputField, "", {281, 105, 9, 12}},            // 145
    {269, K::InputField, "", {258, 118, 9, 12}},            // 146
    {270, K::InputField, "", {281, 118, 9, 12}},            // 147
    {271, K::InputField, "", {258, 131, 9, 12}},            // 148
    {272, K::InputField, "", {281, 131, 9, 12}},            // 149
    {kNoId, K::Label, "+", {271, 95, 8, 8}},                // 150
    {kNoId, K::Label, "-", {271, 109, 8, 8}},               // 151
    {kNoId, K::Label, "x", {271, 120, 8, 8}},               // 152
    {kNoId, K::Label, "/", {272, 132, 8, 8}},               // 153
    {kNoId, K::Label, "有効桁3-2", {215, 93, 40, 8}},       // 154
    {kNoId, K::Label, "有効桁2-1", {215, 119, 40, 8}},      // 155
    {kNoId, K::Label, "有効桁3-2", {215, 106, 39, 8}},      // 156
    {kNoId, K::Label, "有効桁3-1", {215, 133, 40, 8}},      // 157
    {kNoId, K::GroupBox, "設定", {211, 75, 106, 101}},      // 158
    {274, K::DisplayField, "", {261, 149, 53, 12}},         // 159
    {kNoId, K::Label, "初期設定", {281, 82, 34, 8}},        // 160
    {kNoId, K::Label, "(2-1)", {295, 93, 19, 7}},           // 161
    {kNoId, K::Label, "(2-1)", {295, 106, 19, 7}},          // 162
    {kNoId, K::Label, "(1-1)", {295, 120, 19, 7}},          // 163
    {kNoId, K::Label, "(2-1)", {295, 132, 19, 7}},          // 164
    {257, K::PushButton, "初期設定", {214, 160, 46, 10}},   // 165
    {kNoId, K::GroupBox, "問題集", {4, 6, 204, 171}},       // 166
    {263, K::DisplayField, "", {104, 199, 14, 12}},         // 167
    {273, K::DisplayField, "", {176, 199, 14, 12}},         // 168
    {kNoId, K::Label, "問無解答", {121, 200, 38, 10}},      // 169
    {kNoId, K::Label, "問無解答", {194, 200, 38, 10}},      // 170
    {121, K::DisplayField, "", {246, 25, 67, 12}},          // 171
    {kNoId, K::Label, "状況", {223, 27, 19, 8}},            // 172
    {122, K::DisplayField, "", {213, 54, 44, 12}},          // 173
    {123, K::PushButton, "ｸﾘｱ-", {261, 40, 21, 10}},        // 174
    {275, K::PushButton, "ｸﾘｱ-", {8, 199, 32, 11}},         // 175
    {125, K::EntryField, "", {268, 185, 45, 12}},           // 176
    {kNoId, K::Label, "ENTRY", {240, 187, 24, 9}},          // 177
    {126, K::RadioButton, "+", {71, 1, 17, 6}},             // 178
    {127, K::RadioButton, "-", {91, 1, 16, 7}},             // 179
    {128, K::RadioButton, "x", {110, 1, 11, 7}},            // 180
    {129, K::RadioButton, "/", {131, 2, 11, 6}},            // 181
    {130, K::RadioButton, "ALL", {150, 2, 20, 6}},          // 182
    {kNoId, K::Label, "処理", {46, 1, 20, 8}},              // 183
};

// What the fields must hold at any font size: the longest expected answer (999 + 99), a
// length, and the longest unlock code.
constexpr fw::FitSample kDrillSamples[] = {
    {191, "1098"},
    {265, "3"},
    {125, "MMMMMMMM"},
};

// Ties the controls and the fit samples to the window's number, title, font and rectangle. The
// controls are placed within its 320 by 217 area: the farthest right edge is 306 + 12 = 318 (the 秒
// labels) and the lowest bottom edge is 202 + 11 = 213 (the 終了 button), so a control moved or
// added beyond that needs a larger rectangle. The samples name their fields by id, so 191, 265 and
// 125 must remain ids in the table; renumbering one of those controls means changing its sample as
// well.
constexpr fw::DialogTemplate kDrillTemplate = {
    101, "簡単計算学習ソフト", "標準明朝", 18, {10, 10, 320, 217}, kDrillControls, kDrillSamples,
};

} // namespace

namespace fw {

// Gives the rest of the program its way to the template, which is otherwise private to this
// unnamed namespace. The pointer leads to a constant that lives as long as the program, so the
// caller neither frees nor changes it and may keep it. An id other than 101 gives nullptr, which
// the caller has to check for before use.
const DialogTemplate* FindDialogTemplate(int id) {
    // kDrillTemplate here is the whole template, not the number of the same name in ctl; the two
    // agree because both hold 101. A second dialog would need its own comparison here, since the
    // lookup tests this one id and searches no list.
    return id == kDrillTemplate.id ? &kDrillTemplate : nullptr;
}

} // namespace fw
