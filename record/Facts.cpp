// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/Facts.h"

namespace {
bool Digit(int n) {
    return n >= 0 && n <= 9;
}
} // namespace

bool IsFact(int left, const QString& op, int right, int expected) {
    if (op == QLatin1String("+") || op == QLatin1String("x"))
        return Digit(left) && Digit(right);
    if (op == QLatin1String("-"))
        return Digit(right) && Digit(expected) && left - right == expected;
    if (op == QLatin1String("/"))
        return right >= 1 && right <= 9 && Digit(expected) && right * expected == left;
    return false;
}
