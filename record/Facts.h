// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Facts: the problems a learner is meant to know by heart (the sums and products of 0 to 9,
// and their differences and quotients). How well one learner knows each: FactStatus.h.

#include "record/FactStatus.h"

#include <QString>

// + and x: both operands 0 to 9; -: the right operand and the answer 0 to 9; /: the divisor
// 1 to 9 and the answer 0 to 9, exactly (the multiplication table backwards).
bool IsFact(int left, const QString& op, int right, int expected);
