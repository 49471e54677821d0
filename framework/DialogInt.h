// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading and writing the integer fields of the data exchange.

#include <QString>
#include <cstdint>
#include <optional>

namespace fw {

// Accepts optional blanks (spaces, tabs), an optional sign, decimal digits, optional
// trailing blanks, a value in -32768..32767. A value of 0 counts only when its first
// character after the blanks is the digit 0, so an empty or signed zero is refused.
std::optional<std::int16_t> ParseDialogInt(QStringView text);

QString FormatDialogInt(std::int16_t value);

} // namespace fw
