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
