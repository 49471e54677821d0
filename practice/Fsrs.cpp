// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/Fsrs.h"

#include <algorithm>
#include <cmath>

namespace fsrs {

namespace {

constexpr double kMinStability = 0.001;
constexpr double kMaxStability = 36500;

double Decay(const Parameters& p) {
    return -p.w[20];
}
// Chosen so that recall is 90 % after exactly one stability.
double Factor(const Parameters& p) {
    return std::pow(0.9, 1.0 / Decay(p)) - 1.0;
}

int G(Grade grade) {
    return static_cast<int>(grade);
}

double ClampStability(double s) {
    return std::clamp(s, kMinStability, kMaxStability);
}
double ClampDifficulty(double d) {
    return std::clamp(d, 1.0, 10.0);
}

// The difficulty a first review of this grade gives, before it is bounded (the target the
// difficulty reverts to uses it unbounded).
double InitialDifficulty(const Parameters& p, Grade grade) {
    return p.w[4] - std::exp((G(grade) - 1) * p.w[5]) + 1.0;
}

double NextDifficulty(const Parameters& p, double d, Grade grade) {
    const double delta = -p.w[6] * (G(grade) - 3);
    const double damped = d + delta * (10.0 - d) / 9.0; // less change near the top
    const double reverted = p.w[7] * InitialDifficulty(p, Grade::Easy) + (1.0 - p.w[7]) * damped;
    return ClampDifficulty(reverted);
}

double RecallStability(const Parameters& p, double d, double s, double r, Grade grade) {
    const double hard = grade == Grade::Hard ? p.w[15] : 1.0;
    const double easy = grade == Grade::Easy ? p.w[16] : 1.0;
    return ClampStability(s * (1.0 + std::exp(p.w[8]) * (11.0 - d) * std::pow(s, -p.w[9]) *
                                         (std::exp(p.w[10] * (1.0 - r)) - 1.0) * hard * easy));
}

double ForgetStability(const Parameters& p, double d, double s, double r) {
    const double forgot = p.w[11] * std::pow(d, -p.w[12]) * (std::pow(s + 1.0, p.w[13]) - 1.0) *
                          std::exp(p.w[14] * (1.0 - r));
    // Never above what a lapse on the same day would leave.
    return ClampStability(std::min(forgot, s / std::exp(p.w[17] * p.w[18])));
}

double SameDayStability(const Parameters& p, double s, Grade grade) {
    double increase = std::exp(p.w[17] * (G(grade) - 3 + p.w[18])) * std::pow(s, -p.w[19]);
    if (grade != Grade::Again)
        increase = std::max(increase, 1.0); // only a lapse lowers it
    return ClampStability(s * increase);
}

} // namespace

double Retrievability(const Parameters& p, double elapsedDays, double stability) {
    return std::pow(1.0 + Factor(p) * std::max(0.0, elapsedDays) / stability, Decay(p));
}

Memory First(const Parameters& p, Grade grade) {
    return {std::clamp(p.w[static_cast<std::size_t>(G(grade) - 1)], 0.1, 100.0),
            ClampDifficulty(InitialDifficulty(p, grade))};
}

Memory Next(const Parameters& p, const Memory& m, int elapsedDays, Grade grade) {
    Memory next;
    next.difficulty = NextDifficulty(p, m.difficulty, grade);
    if (elapsedDays <= 0) {
        next.stability = SameDayStability(p, m.stability, grade);
        return next;
    }
    const double r = Retrievability(p, elapsedDays, m.stability);
    next.stability = grade == Grade::Again
                         ? ForgetStability(p, m.difficulty, m.stability, r)
                         : RecallStability(p, m.difficulty, m.stability, r, grade);
    return next;
}

int IntervalDays(const Parameters& p, double stability, double retention, int maximum) {
    const double days = stability / Factor(p) * (std::pow(retention, 1.0 / Decay(p)) - 1.0);
    return std::clamp(static_cast<int>(std::lround(days)), 1, maximum);
}

} // namespace fsrs
