// SPDX-License-Identifier: GPL-3.0-or-later
// The random digit primitives of the drill window.

#include "generate/ProblemGenerator.h"

#include "drill/Int16.h"

#include <charconv>

void ProblemGenerator::DrawDigit() {
    TakeRandomValue(m_random.Next());
}

void ProblemGenerator::TakeRandomValue(std::int16_t value) {
    m_nRandom = value;
    const auto end = std::to_chars(m_szRandom, m_szRandom + sizeof m_szRandom - 1, m_nRandom).ptr;
    *end = '\0';
    // The texts are rewritten in place, so a draw allocates nothing once they have grown.
    const auto length = static_cast<qsizetype>(end - m_szRandom);
    m_strRandom.resize(length);
    for (qsizetype i = 0; i < length; ++i)
        m_strRandom[i] = QLatin1Char(m_szRandom[i]);
    m_strDigit.resize(1);
    m_strDigit[0] = m_strRandom.back(); // the rightmost character
    m_nDigit = static_cast<std::int16_t>(m_strDigit[0].digitValue());
}

void ProblemGenerator::DrawLeadingDigit() {
    DrawDigit();
    while (m_nDigit == 0)
        DrawDigit();
}

void ProblemGenerator::DrawDigitAtLeastTwo() {
    DrawDigit();
    while (m_nDigit < 2)
        DrawDigit();
}

void ProblemGenerator::AppendDigit() {
    DrawDigit();
    m_nWork = Wrap16(m_nWork * 10 + m_nDigit);
}

void ProblemGenerator::BuildNumber(int digits) {
    DrawLeadingDigit();
    m_nWork = m_nDigit;
    for (int i = 1; i < digits; ++i)
        AppendDigit();
}
