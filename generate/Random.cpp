// SPDX-License-Identifier: GPL-3.0-or-later
// The random digit primitives of the drill window.

#include "generate/Random.h"

#include "drill/DrillDlg.h"
#include "drill/Int16.h"
#include "framework/Clock.h"

#include <charconv>

RandomGenerator& ProgramRandom() {
    static RandomGenerator generator;
    return generator;
}

void CDrillDlg::SeedRandom() {
    const std::int64_t now = fw::Clock().Read().calendarSeconds;
    m_lastSeed = static_cast<std::uint16_t>(static_cast<std::uint64_t>(now) & 0xFFFFu);
    ProgramRandom().Seed(m_lastSeed);
}

void CDrillDlg::DrawDigit() {
    TakeRandomValue(ProgramRandom().Next());
}

void CDrillDlg::TakeRandomValue(std::int16_t value) {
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

void CDrillDlg::DrawLeadingDigit() {
    DrawDigit();
    while (m_nDigit == 0)
        DrawDigit();
}

void CDrillDlg::DrawDigitAtLeastTwo() {
    DrawDigit();
    while (m_nDigit < 2)
        DrawDigit();
}

void CDrillDlg::AppendDigit() {
    DrawDigit();
    m_nWork = Wrap16(m_nWork * 10 + m_nDigit);
}

void CDrillDlg::BuildNumber(int digits) {
    DrawLeadingDigit();
    m_nWork = m_nDigit;
    for (int i = 1; i < digits; ++i)
        AppendDigit();
}
