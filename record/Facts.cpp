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

int FactGridFirstRow(const QString& op) {
    return op == QLatin1String("/") ? 1 : 0;
}

std::vector<FactCellKey> FactGridOf(const QString& op) {
    std::vector<FactCellKey> cells;
    const bool byOperands = op == QLatin1String("+") || op == QLatin1String("x");
    for (int head = FactGridFirstRow(op); head < 10; ++head)
        for (int c = 0; c < 10; ++c) {
            if (byOperands)
                cells.push_back({head, c, op == QLatin1String("+") ? head + c : head * c});
            else
                cells.push_back({op == QLatin1String("-") ? head + c : head * c, head, c});
        }
    return cells;
}

bool PracticeLeavesOut(int left, int expected) {
    return left == 0 || expected == 0;
}

FactStatus StatusOfFact(const FactCellKey& fact, std::span<const FactAnswer> newestFirst,
                        const StatusContext& context) {
    return PracticeLeavesOut(fact.left, fact.expected) ? FactStatus::LeftOut
                                                       : StatusOf(newestFirst, context);
}
