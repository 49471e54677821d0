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

// The eight lengths written as four pairs, "2-1 2-1 1-1 2-1", and read back from that form
// (nullopt if it is not four pairs; what each length may be is CheckLengths' matter).
QString LengthsText(const std::array<QString, 8>& lengths);
std::optional<std::array<QString, 8>> ParseLengths(const QString& text);
