// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the drill's practice mode takes its sets from: the facts a learner must practise, from
// their record. The drill knows nothing more of how they are chosen.

#include "record/Attempt.h"

#include <QString>
#include <array>
#include <cstdint>

class PracticeSource {
public:
    struct Problem {
        std::int16_t left = 0;
        QString op; // "+", "-", "x" or "/"
        std::int16_t right = 0;
        std::int16_t expected = 0;
    };
    virtual ~PracticeSource() = default;
    // The twenty problems of a practice set of the operation ("+", "-", "x", "/" or "ALL"),
    // chosen at the clock's time with the drill's seed.
    virtual std::array<Problem, 20> Choose(const QString& operation, std::uint16_t seed) = 0;
    // What the learner is told once, before the first set (a record that could not be read);
    // empty: nothing.
    virtual QString Notice() = 0;
    // Each grading, so that the next set follows it.
    virtual void Graded(const Attempt& attempt) = 0;
};
