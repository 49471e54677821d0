// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// 16-bit arithmetic of the drill state: computed in int, narrowed with explicit wrapping.

#include <cstdint>

constexpr std::int16_t Wrap16(int value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned>(value)));
}

enum class Arithmetic { Add, Sub, Mul, Div };
// The answer the drill expects: the 16-bit result, wrapped; a division by zero gives 0 (the
// builders make every division exact, so the truncated quotient is the true one).
constexpr std::int16_t ExpectedOf(Arithmetic op, std::int16_t left, std::int16_t right) {
    switch (op) {
    case Arithmetic::Add:
        return Wrap16(left + right);
    case Arithmetic::Sub:
        return Wrap16(left - right);
    case Arithmetic::Mul:
        return Wrap16(left * right);
    case Arithmetic::Div:
        return right == 0 ? std::int16_t{0} : Wrap16(left / right);
    }
    return 0;
}
