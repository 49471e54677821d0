// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The check of "設定の変更" on eight length texts in the settings' order, for the window and for
// the worksheet command alike.

#include "resources/Texts.h"

#include <QString>
#include <array>
#include <optional>

struct LengthsRefusal {
    std::size_t applied; // the fields before the refusal, which "設定の変更" has applied by then
    Text message;
};

// The first refusal, in the order "設定の変更" checks; none if all eight are admitted.
std::optional<LengthsRefusal> CheckLengths(const std::array<QString, 8>& texts);
