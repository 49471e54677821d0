// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_app/ProgressTally.h"

#include <algorithm>

namespace {

// The entry of key in a vector kept by key, made when missing; the usual case, a day after
// the last, without a search.
template <typename Day> Day& DayOf(std::vector<Day>& days, std::int32_t key) {
    // Days stay sorted by key, which Weeks and the grouping in Figures rely on. The reference
    // returned holds only until the next day is put in, since that may move the others.
    if (days.empty() || days.back().key < key) {
        days.push_back(Day{key});
        return days.back();
    }
    if (days.back().key == key)
        return days.back();
    // Attempts may come in any order, so a day before the last one is searched for and, if
    // missing, put in its place.
    auto at = std::lower_bound(days.begin(), days.end(), key,
                               [](const Day& d, std::int32_t k) { return d.key < k; });
    if (at == days.end() || at->key != key)
        at = days.insert(at, Day{key});
    return *at;
}

} // namespace

std::int32_t ProgressTally::NumberOf(const QString& learner) {
    // The test for a negative number matters for an empty learner name: it equals the initial
    // m_lastLearner, and without the test -1 would be returned as its number.
    if (m_lastNumber < 0 || learner != m_lastLearner) {
        m_lastNumber =
            m_learnerNumbers.emplace(learner, std::int32_t(m_learnerNumbers.size())).value();
        m_lastLearner = learner;
    }
    return m_lastNumber;
}

void ProgressTally::Add(const AttemptSummary& a) {
    Slot& slot = m_slots[TallySlot(a.OperationIndex())];
    const std::int32_t learner = NumberOf(a.Learner());
    if (slot.firstLearner < 0)
        slot.firstLearner = learner;
    slot.severalLearners = slot.severalLearners || learner != slot.firstLearner;
    ++slot.attempts;
    slot.correct += a.correct;
    const std::optional<int> seconds = a.Seconds();
    if (seconds && (!slot.best || *seconds < *slot.best))
        slot.best = seconds;
    // An attempt without a time counts in the totals and the best but in no day, so the days can
    // add up to less than slot.attempts.
    if (!a.HasTime())
        return;
    slot.oldest = std::min(slot.oldest.value_or(a.atMs), a.atMs);
    slot.newest = std::max(slot.newest.value_or(a.atMs), a.atMs);
    // Its own calendar day, as the time says it (and as the record's tallies count it).
    const qint64 ownDay = FloorDiv(a.atMs + qint64(a.atOffset) * 1000, kDayMs);
    // With an offset of 32400 s, 54000000 ms becomes 86400000 ms: day 1, though still day 0 in
    // UTC. Rounding down puts a local time just before the epoch in day -1.
    TallyDay& d = DayOf(slot.days, std::int32_t(ownDay));
    if (a.practice) {
        ++d.practised;
        d.practisedCorrect += a.correct;
    } else {
        ++d.attempts;
        d.correct += a.correct;
        // Here timed means dated: it takes drill attempts without seconds too, while d.timed
        // counts only those that have them.
        slot.timed.Add(a.atMs, ownDay);
        if (seconds) {
            d.seconds += *seconds;
            ++d.timed;
            slot.withSeconds.Add(a.atMs, ownDay);
        }
    }
    // The day holds its first learner itself; a list in m_more is made only once another turns up.
    // It is kept as an index because m_more may move its lists as it grows.
    if (d.learner < 0)
        d.learner = learner;
    else if (d.learner != learner) {
        if (d.more < 0) {
            d.more = std::int32_t(m_more.size());
            m_more.emplace_back();
        }
        auto& others = m_more[std::size_t(d.more)];
        if (std::find(others.begin(), others.end(), learner) == others.end())
            others.push_back(learner);
    }
}

ProgressFigures ProgressTally::Figures() const {
    ProgressFigures f;
    TallyEnds timed, withSeconds;
    std::int32_t first = -1;
    for (std::size_t i = 0; i < kSlots; ++i) {
        const Slot& s = m_slots[i];
        if (s.attempts == 0)
            continue;
        if (first < 0)
            first = s.firstLearner;
        // Two operations with one learner each can still make several: if learner 0 only
        // multiplies and learner 1 only divides, neither slot says so by itself.
        f.severalLearners = f.severalLearners || s.severalLearners || s.firstLearner != first;
        if (s.oldest) {
            f.oldest = std::min(f.oldest.value_or(*s.oldest), *s.oldest);
            f.newest = std::max(f.newest.value_or(*s.newest), *s.newest);
        }
        f.attempts += s.attempts;
        f.correct += s.correct;
        if (s.best && (!f.best || *s.best < *f.best))
            f.best = s.best;
        timed.Add(s.timed);
        withSeconds.Add(s.withSeconds);
    }
    // The call gets f with the totals, the oldest and newest times and severalLearners filled in,
    // so it has to follow the loop; grouping and weeks are read from f below.
    ChooseGrouping(f);
    f.correctWeeks = Weeks(timed, false);
    f.secondsWeeks = Weeks(withSeconds, true);
    f.dated = timed.counted;
    f.timed = withSeconds.counted;
    if (f.grouping == Grouping::Attempt)
        return f;
    // A point a day or a group of weeks, and (a class's) the learners it counts.
    std::vector<std::int32_t> seen;
    // Operations outside kOperationNames are in the totals above but get no points, as their slot
    // lies past this range.
    for (std::size_t i = 0; i < kOperationNames.size(); ++i) {
        for (const bool practice : {false, true}) {
            std::vector<ProgressGroup>& groups = f.groups[i][practice];
            // Works on the last group, so it must run before the next is pushed and once more
            // after the last day.
            const auto close = [&] {
                if (!groups.empty() && groups.back().attempts == 0)
                    groups.pop_back();
                else if (!groups.empty())
                    groups.back().learners = f.severalLearners ? std::int32_t(seen.size()) : 1;
                seen.clear();
            };
            const auto see = [&seen](std::int32_t learner) {
                if (std::find(seen.begin(), seen.end(), learner) == seen.end())
                    seen.push_back(learner);
            };
            for (const TallyDay& d : m_slots[i].days) {
                // A day with practice only would otherwise give the drill's series a point of no
                // attempts, and the other way round.
                if ((practice ? d.practised : d.attempts) == 0)
                    continue;
                const std::int32_t key = f.grouping == Grouping::Week
                                             ? std::int32_t(WeekGroupKey(d.key, f.weeks))
                                             : d.key;
                // Looking at the last group alone is enough because the days come in key order, as
                // long as WeekGroupKey never falls while the day rises.
                if (groups.empty() || groups.back().key != key) {
                    close();
                    groups.push_back(ProgressGroup{key});
                }
                ProgressGroup& g = groups.back();
                if (practice) {
                    g.attempts += d.practised;
                    g.correct += d.practisedCorrect;
                } else {
                    g.attempts += d.attempts;
                    g.timed += d.timed;
                    g.correct += d.correct;
                    g.seconds += d.seconds;
                }
                see(d.learner);
                if (d.more >= 0)
                    for (const std::int32_t other : m_more[std::size_t(d.more)])
                        see(other);
            }
            close();
        }
    }
    return f;
}

std::optional<std::pair<double, double>> ProgressTally::Weeks(const TallyEnds& ends,
                                                              bool seconds) const {
    if (ends.counted < 2)
        return std::nullopt;
    const qint64 first = ends.earliestDay, last = ends.latestDay;
    // Ends exactly 7 days apart pass: for days 0 and 7 the weeks are 0 to 6 and 1 to 7, which
    // share days. They are disjoint from 13 days apart.
    if (last - first < 7)
        return std::nullopt;
    // The first week: the days before the earliest's seventh; the last: those after the
    // latest's seventh before (an attempt's own day may lie outside the two, its offset
    // differing).
    std::int64_t early = 0, late = 0, earlyCount = 0, lateCount = 0;
    for (std::size_t i = 0; i < kSlots; ++i) {
        const std::vector<TallyDay>& days = m_slots[i].days;
        const auto add = [seconds](const TallyDay& d, std::int64_t& sum, std::int64_t& count) {
            // Sums and counts are added up before dividing, so the mean is per attempt, not per
            // day: 60 s and 50 s on one day and 70 s on another give 180 / 3 = 60.
            sum += seconds ? d.seconds : d.correct;
            count += seconds ? d.timed : d.attempts;
        };
        // Both scans stop at the first day outside their week, which is right only because the
        // days are sorted.
        for (auto d = days.begin(); d != days.end() && d->key - first < 7; ++d)
            add(*d, early, earlyCount);
        for (auto d = days.rbegin(); d != days.rend() && last - d->key < 7; ++d)
            add(*d, late, lateCount);
    }
    // The flag must match the ends passed in: the attempts at the two ends then fall in their own
    // weeks, and neither count is zero.
    return std::pair{double(early) / double(earlyCount), double(late) / double(lateCount)};
}
