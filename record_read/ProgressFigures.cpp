// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_read/ProgressFigures.h"

#include <algorithm>

void ChooseGrouping(ProgressFigures& f) {
    const bool byDay = f.severalLearners;
    f.grouping = !byDay && f.attempts <= kPointsMax                      ? Grouping::Attempt
                 : f.oldest && *f.newest - *f.oldest > kDaysMax * kDayMs ? Grouping::Week
                                                                         : Grouping::Day;
    // A span of many years: a point per so many weeks that the points stay a readable few.
    const qint64 spanWeeks = f.oldest ? (*f.newest - *f.oldest) / (7 * kDayMs) + 1 : 1;
    f.weeks = f.grouping == Grouping::Week
                  ? std::max<qint64>(1, (spanWeeks + qint64(kPointsMax) - 1) / qint64(kPointsMax))
                  : 1;
}

void TallyEnds::Add(qint64 ms, qint64 day) {
    // As the attempts come, oldest first: the first of equal earliest instants, the last of
    // equal latest ones.
    if (counted == 0 || ms < earliestMs) {
        earliestMs = ms;
        earliestDay = day;
    }
    if (counted == 0 || ms >= latestMs) {
        latestMs = ms;
        latestDay = day;
    }
    ++counted;
}

void TallyEnds::Add(const TallyEnds& other) {
    if (other.counted == 0)
        return;
    if (counted == 0 || other.earliestMs < earliestMs) {
        earliestMs = other.earliestMs;
        earliestDay = other.earliestDay;
    }
    if (counted == 0 || other.latestMs >= latestMs) {
        latestMs = other.latestMs;
        latestDay = other.latestDay;
    }
    counted += other.counted;
}
