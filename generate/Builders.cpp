// SPDX-License-Identifier: GPL-3.0-or-later
// The operand builders of the four operations, one routine per kind taking the row.

#include "generate/ProblemGenerator.h"

#include "drill/Int16.h"
#include "settings/LengthRule.h"

// Fills a row's two operands with numbers drawn to the set lengths. Addition and multiplication
// store the draws as they come. Subtraction and division keep them in work members as well, put
// the larger on the left and then correct the row: subtraction avoids a zero difference, division
// changes an operand until no remainder is left. The division searches start from m_nWorkLeft and
// m_nWorkRight, so these must be in their final order first.
bool ProblemGenerator::DrawOperand(const QString& length, int longest, std::int16_t& out) {
    // Each length is its own test on the whole text, "1" first.
    const int digits = LengthDigits(length);
    // With a length that matches no test, out keeps its old value and the result is false.
    bool made = false;
    if (digits == 1) {
        DrawDigitAtLeastTwo();
        out = m_nDigit;
        made = true;
    }
    for (int n = 2; n <= longest; ++n) {
        if (digits == n) {
            BuildNumber(n);
            out = m_nWork;
            made = true;
        }
    }
    return made;
}

void ProblemGenerator::MakeOperands(int row, const QString& leftLength, int leftLongest,
                                    const QString& rightLength, int rightLongest) {
    DrawOperand(leftLength, leftLongest, m_nLeft[row]);
    DrawOperand(rightLength, rightLongest, m_nRight[row]);
}

void ProblemGenerator::MakeAddProblem(int row) {
    MakeOperands(row, m_strAddLeftLen, 3, m_strAddRightLen, 2);
}

void ProblemGenerator::MakeMulProblem(int row) {
    MakeOperands(row, m_strMulLeftLen, 2, m_strMulRightLen, 1);
}

void ProblemGenerator::MakeSubProblem(int row) {
    if (DrawOperand(m_strSubLeftLen, 3, m_nWorkLeft))
        m_nLeft[row] = m_nWorkLeft;
    if (DrawOperand(m_strSubRightLen, 2, m_nWorkRight))
        m_nRight[row] = m_nWorkRight;
    // Only the row is reordered; the work members keep the drawn order. Draws of 3 and 8 put 8 and
    // 3 in the row while m_nDifference becomes -5, which is enough for the test for zero.
    if (m_nWorkLeft < m_nWorkRight) {
        m_nLeft[row] = m_nWorkRight;
        m_nRight[row] = m_nWorkLeft;
    }
    m_nDifference = Wrap16(m_nWorkLeft - m_nWorkRight);
    // Two draws of 99 become 99 and 98; two draws of 12 become 13 and 12.
    if (m_nDifference == 0) {
        // Change the operand whose change keeps its number of digits.
        if (m_nWorkLeft == 9 || m_nWorkLeft == 99 || m_nWorkLeft == 999)
            m_nRight[row] = Wrap16(m_nWorkLeft - 1);
        else
            m_nLeft[row] = Wrap16(m_nWorkLeft + 1);
    }
}

// Writes both operands, so a caller that changes one passes the other's present value.
void ProblemGenerator::PlaceDivision(int row, std::int16_t left, std::int16_t right) {
    m_nLeft[row] = left;
    m_nRight[row] = right;
}

void ProblemGenerator::MakeDivProblem(int row) {
    const int dividendDigits = LengthDigits(m_strDivLeftLen);
    if (dividendDigits == 1) {
        DrawLeadingDigit(); // a one-digit dividend may be 1
        m_nWorkLeft = m_nDigit;
        PlaceDivision(row, m_nWorkLeft, m_nRight[row]);
    }
    for (int n = 2; n <= 3; ++n) {
        if (dividendDigits == n) {
            BuildNumber(n);
            m_nWorkLeft = m_nWork;
            PlaceDivision(row, m_nWorkLeft, m_nRight[row]);
        }
    }
    if (LengthDigits(m_strDivRightLen) == 1) {
        DrawDigitAtLeastTwo();
        m_nWorkRight = m_nDigit;
        PlaceDivision(row, m_nLeft[row], m_nWorkRight);
    }
    // The work members are swapped too, since the remainder and the searches below read them and
    // not the row.
    if (m_nWorkLeft < m_nWorkRight) {
        m_nSwap = m_nWorkLeft;
        m_nWorkLeft = m_nWorkRight;
        m_nWorkRight = m_nSwap;
        PlaceDivision(row, m_nWorkLeft, m_nWorkRight);
    }
    if (m_nWorkRight <= 0 || m_nWorkLeft <= 0)
        return; // only lengths no setting admits get here
    m_nRemainder = Wrap16(m_nWorkLeft % m_nWorkRight);
    if (m_nRemainder == 0)
        return;
    if (dividendDigits == 1)
        AdjustDivOneDigit(row);
    if (dividendDigits == 2)
        AdjustDivTwoDigits(row);
    if (dividendDigits == 3)
        AdjustDivThreeDigits(row);
}

// With 7 and 5, the divisors 4, 3 and 2 all leave a remainder, so the dividend is searched
// instead: 8 and 9 fail, then 6, and 5 gives 5 divided by 5.
void ProblemGenerator::AdjustDivOneDigit(int row) {
    const std::int16_t dividend = m_nWorkLeft;
    const std::int16_t divisor = m_nWorkRight;
    // A smaller divisor, down to 2.
    for (m_nRow = 1;; m_nRow = Wrap16(m_nRow + 1)) {
        m_nCandidate = Wrap16(divisor - m_nRow);
        if (m_nCandidate <= 1)
            break;
        m_nRemainder = Wrap16(dividend % m_nCandidate);
        if (m_nRemainder == 0)
            return PlaceDivision(row, dividend, m_nCandidate);
    }
    // Then the dividend, kept to one digit (the divisor itself divides at the latest).
    AdjustDividend(row, 9);
}

void ProblemGenerator::AdjustDivTwoDigits(int row) {
    AdjustDividend(row, 99);
}

void ProblemGenerator::AdjustDivThreeDigits(int row) {
    AdjustDividend(row, 999);
}

void ProblemGenerator::AdjustDividend(int row, int ceiling) {
    // The nearest multiple above if it keeps the number of digits, else the nearest below.
    if (!SearchDividend(row, +1, ceiling))
        SearchDividend(row, -1, ceiling);
}

// Needs a divisor above zero. For 97 and 6 with a ceiling of 99, the upward search passes 98 and
// 99 and gives up at 100, leaving the row untouched; the downward one then finds 96. Downward
// succeeds whenever the dividend is at least the divisor.
bool ProblemGenerator::SearchDividend(int row, int step, int ceiling) {
    const std::int16_t dividend = m_nWorkLeft;
    const std::int16_t divisor = m_nWorkRight;
    // m_nRow only counts steps here; the row to write is the argument.
    for (m_nRow = 1;; m_nRow = Wrap16(m_nRow + 1)) {
        m_nCandidate = Wrap16(dividend + step * m_nRow);
        if (m_nCandidate < 1 || m_nCandidate > ceiling)
            return false;
        m_nRemainder = Wrap16(m_nCandidate % divisor);
        if (m_nRemainder == 0) {
            PlaceDivision(row, m_nCandidate, divisor);
            return true;
        }
    }
}
