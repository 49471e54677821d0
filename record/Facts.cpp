// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/Facts.h"

#include "resources/Texts.h"

#include <algorithm>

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

FactStatus StatusOf(std::span<const FactAnswer> newestFirst) {
    if (newestFirst.empty())
        return FactStatus::NotYet;
    const std::span<const FactAnswer> deciding =
        newestFirst.first(std::min(newestFirst.size(), kDecidingAnswers));
    const QString right = LoadText(Text::MarkCorrect);
    if (std::any_of(deciding.begin(), deciding.end(),
                    [&](const FactAnswer& a) { return a.mark != right; }))
        return FactStatus::Practise;
    const bool quick = deciding.size() == kDecidingAnswers &&
                       std::all_of(deciding.begin(), deciding.end(), [](const FactAnswer& a) {
                           return a.answerMs && *a.answerMs <= kKnownWithinMs;
                       });
    return quick ? FactStatus::Known : FactStatus::Nearly;
}

QString FactStatusName(FactStatus status) {
    switch (status) {
    case FactStatus::NotYet:
        return LoadText(Text::FactNotYet);
    case FactStatus::Practise:
        return LoadText(Text::FactPractise);
    case FactStatus::Nearly:
        return LoadText(Text::FactNearly);
    case FactStatus::Known:
        return LoadText(Text::FactKnown);
    }
    return {};
}
