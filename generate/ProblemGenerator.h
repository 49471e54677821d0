// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The problem generator: a set of twenty problems and their expected answers from a seed, an
// operation and the applied lengths, with no window, no global and no clock. The drill window
// owns one; the worksheet and the every-seed sweep make their sets with their own, so one seed
// always gives one set. Its members and routines keep the drill's names:
//   generate/Random.cpp    the random digit primitives
//   generate/Problem.cpp   the operators of a set and its rows
//   generate/Builders.cpp  the four operand builders

#include "drill/PerRow.h"
#include "generate/Random.h"
#include "generate/SetSource.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class ProblemGenerator final : public SetSource {
public:
    PosedSet Pose(std::uint16_t seed, int operation, const AppliedLengths& lengths) override;

    // Random digits.
    void Seed(std::uint16_t seed) { m_random.Seed(seed); }
    void DrawDigit();
    void TakeRandomValue(std::int16_t value); // the part of DrawDigit after the draw
    void DrawDigitAtLeastTwo();
    void DrawLeadingDigit();
    void AppendDigit();
    void BuildNumber(int digits);

    // Problem generation.
    void AssignOperators();
    void GenerateRows();
    void MakeAddProblem(int row);
    void MakeSubProblem(int row);
    void MakeMulProblem(int row);
    void MakeDivProblem(int row);
    void AdjustDivOneDigit(int row);
    void AdjustDivTwoDigits(int row);
    void AdjustDivThreeDigits(int row);

    // The set being made.
    PerRow<std::int16_t> m_nLeft;
    PerRow<QString> m_strOp;
    PerRow<std::int16_t> m_nRight;
    PerRow<std::int16_t> m_nExpected;

    // What the builders read: the operation and the applied lengths.
    std::int16_t m_nOperation = 0;
    QString m_strAddLeftLen;
    QString m_strAddRightLen;
    QString m_strSubLeftLen;
    QString m_strSubRightLen;
    QString m_strMulLeftLen;
    QString m_strMulRightLen;
    QString m_strDivLeftLen;
    QString m_strDivRightLen;

    // Working state.
    QString m_strOpText;
    QString m_strRandom;
    QString m_strDigit;
    std::int16_t m_nRowCount = 0;
    std::int16_t m_nRow = 0;
    std::int16_t m_nWork = 0;
    std::int16_t m_nDifference = 0;
    std::int16_t m_nCandidate = 0;
    std::int16_t m_nWorkLeft = 0;
    std::int16_t m_nWorkRight = 0;
    std::int16_t m_nSwap = 0;
    std::int16_t m_nRemainder = 0;
    std::int16_t m_nDigit = 0;
    std::int16_t m_nRandom = 0;
    char m_szRandom[10] = {};
    QStringList m_arrOperators;

private:
    // Draws an operand of the given applied length, when that length is "1" up to longest;
    // leaves out untouched otherwise.
    bool DrawOperand(const QString& length, int longest, std::int16_t& out);
    void MakeOperands(int row, const QString& leftLength, int leftLongest,
                      const QString& rightLength, int rightLongest);
    // The nearest multiple of the divisor above the dividend, if it does not pass ceiling,
    // else the nearest below.
    void AdjustDividend(int row, int ceiling);
    // Tries dividends m_nWorkLeft + step, + 2 step, ... within 1 to ceiling; places the first
    // that m_nWorkRight divides. Returns whether one was found.
    bool SearchDividend(int row, int step, int ceiling);
    void PlaceDivision(int row, std::int16_t left, std::int16_t right);

    RandomGenerator m_random;
};
