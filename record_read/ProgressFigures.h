// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the progress chart and its description show of the attempts that pass the filters:
// their totals, their points a day or a week (each attempt a point is drawn from the attempts
// themselves), and the first and the last week. Counted from the attempts a window holds, or
// read from the tallies the local record keeps.

#include "record_read/AttemptSummary.h"
#include "resources/Operations.h"

#include <QtGlobal>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// Each attempt its own point; or one point per day (at noon), or per so many weeks (at noon
// of its Monday), with the mean of its attempts and the learners it counts.
enum class Grouping { Attempt, Day, Week };

// At most this many attempts each a point; beyond, a point per day, or per week when the
// days would be more than this many (at 10 sets a day for years, points per attempt are a
// solid block, and thousands of chart items).
inline constexpr std::size_t kPointsMax = 300;
inline constexpr qint64 kDaysMax = 120;
inline constexpr qint64 kDayMs = 86400000;

// A day's or a group of weeks' attempts of one operation and kind of set.
struct ProgressGroup {
    std::int32_t key = 0; // its first day (days since 1970-01-01, by the attempts' own days)
    std::int64_t attempts = 0, timed = 0, correct = 0, seconds = 0; // timed: with seconds
    std::int32_t learners = 1;
};

// The earliest and the latest instant of the attempts that count for a trend (the drill's own
// sets), with each one's own calendar day.
struct TallyEnds {
    std::size_t counted = 0;
    qint64 earliestMs = 0, latestMs = 0, earliestDay = 0, latestDay = 0;
    void Add(qint64 ms, qint64 day);
    void Add(const TallyEnds& other);
};

struct ProgressFigures {
    std::size_t attempts = 0;
    std::int64_t correct = 0;
    std::optional<int> best;              // seconds
    std::optional<qint64> oldest, newest; // instants of the attempts with a time
    bool severalLearners = false;
    Grouping grouping = Grouping::Attempt;
    qint64 weeks = 1; // a week's point: how many weeks it stands for
    // By the operation's place in kOperationNames, the drill's sets [0] and practice's [1],
    // in the order of their keys; empty when each attempt is its own point.
    std::array<std::array<std::vector<ProgressGroup>, 2>, kOperationNames.size()> groups;
    // The means of the first and the last week (by the attempts' own days) of the drill's
    // sets' correct answers and of their seconds; unset when they span no two weeks. Of how
    // many of the drill's sets with a time, and of those with seconds.
    std::optional<std::pair<double, double>> correctWeeks, secondsWeeks;
    std::size_t dated = 0, timed = 0;
};

// How many attempts the chart shows each as a point, by day or by weeks: by day whenever they
// are several learners'. Sets grouping and weeks.
void ChooseGrouping(ProgressFigures& figures);

// The first day of the group of weeks a day is in (1970-01-01 was a Thursday).
inline qint64 WeekGroupKey(qint64 day, qint64 weeks) {
    return FloorDiv(FloorDiv(day + 3, 7), weeks) * weeks * 7 - 3;
}
