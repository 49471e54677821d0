// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The memory model of one fact: FSRS-6, the free spaced-repetition scheduler, from its
// published description, with its published default parameters. A review (an answer to the
// fact) is graded Again, Hard, Good or Easy; the memory is its stability (the days until
// recall falls to 90 %) and its difficulty (1 to 10). Pure functions: no clock, no record.

#include <array>

namespace fsrs {

enum class Grade { Again = 1, Hard = 2, Good = 3, Easy = 4 };

struct Parameters {
    std::array<double, 21> w{0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194,
                             0.001,  1.8722, 0.1666, 0.796,  1.4835, 0.0614, 0.2629,
                             1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};
};

struct Memory {
    double stability = 0; // days
    double difficulty = 0;
};

// The probability of recall after so many days (fractional) at this stability.
double Retrievability(const Parameters& p, double elapsedDays, double stability);
// The memory after a fact's first review.
Memory First(const Parameters& p, Grade grade);
// The memory after a further review so many whole days after the one before; 0 days: a
// review on the same day, which changes the stability by the short-term rule.
Memory Next(const Parameters& p, const Memory& memory, int elapsedDays, Grade grade);
// The days until recall falls to the retention asked for (at least 1, at most maximum).
int IntervalDays(const Parameters& p, double stability, double retention = 0.9,
                 int maximum = 36500);

} // namespace fsrs
