// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An answer's text as a number: blanks and tabs skipped, one optional sign, ASCII digits up
// to the first other character. A number beyond the 16-bit range saturates to the nearest
// bound, so it still counts as an answer and never as a correct one. No digit gives 0.

#include <QStringView>
#include <cstdint>

std::int16_t ConvertAnswer(QStringView text);
