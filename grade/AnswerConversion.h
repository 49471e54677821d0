// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An answer's text as a number: blanks and tabs skipped, one optional sign, ASCII digits up
// to the first other character. A number beyond the 16-bit range saturates to the nearest
// bound, so it still counts as an answer and never as a correct one. No digit gives 0.

#include <QStringView>
#include <cstdint>

std::int16_t ConvertAnswer(QStringView text);

enum class Text;
// The mark of an answer: a zero (or blank) answer is 無, the expected one 正, any other 誤.
Text MarkOf(std::int16_t answer, std::int16_t expected);
