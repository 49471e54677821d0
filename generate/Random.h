// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's pseudo-random generator: a 32-bit linear congruential generator whose values
// are bits 16 to 30 of the state. The same seed always gives the same values.

#include <cstdint>

class RandomGenerator {
public:
    void Seed(std::uint16_t seed) { m_state = seed; }
    std::int16_t Next() {
        m_state = m_state * 214013u + 2531011u; // modulo 2^32 by unsigned arithmetic
        return static_cast<std::int16_t>((m_state >> 16) & 0x7FFFu);
    }

private:
    std::uint32_t m_state = 1;
};
