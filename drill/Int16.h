// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// 16-bit arithmetic of the drill state: computed in int, narrowed with explicit wrapping.

#include <cstdint>

constexpr std::int16_t Wrap16(int value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned>(value)));
}
