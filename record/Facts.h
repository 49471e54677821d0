// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Facts: the problems a learner is meant to know by heart (the sums and products of 0 to 9,
// and their differences and quotients). How well one learner knows each: FactStatus.h.

#include "record/FactStatus.h"

#include <QString>
#include <vector>

// + and x: both operands 0 to 9; -: the right operand and the answer 0 to 9; /: the divisor
// 1 to 9 and the answer 0 to 9, exactly (the multiplication table backwards).
bool IsFact(int left, const QString& op, int right, int expected);

// The cells of an operation's grid of facts, row by row, ten to a row: + and x by their
// operands (rows the left, columns the right), - and / by the right operand and the answer
// (the divisors from 1).
struct FactCellKey {
    int left = 0, right = 0, expected = 0;
};
std::vector<FactCellKey> FactGridOf(const QString& op);
// Its first row's number (1 for /, else 0).
int FactGridFirstRow(const QString& op);

// Whether practice leaves the fact out: an answer of 0, which the drill marks 無 however it is
// answered (x 0, 0 x n, n - n, 0 / n), or a left operand of 0, which row 1 cannot hold.
bool PracticeLeavesOut(int left, int expected);
// The fact's status from its answers (StatusOf), and 練習しない for a fact practice leaves
// out, whatever its answers: older records keep their rows, which no longer make 要練習.
FactStatus StatusOfFact(const FactCellKey& fact, std::span<const FactAnswer> newestFirst,
                        const StatusContext& context = {});
