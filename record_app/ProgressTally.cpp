// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_app/ProgressTally.h"

#include <algorithm>

namespace {

constexpr qint64 kDayMs = 86400000;

// The entry of key in a vector kept by key, made when missing; the usual case, a day after
// the last, without a search.
template <typename Day> Day& DayOf(std::vector<Day>& days, std::int32_t key) {
    if (days.empty() || days.back().key < key) {
        days.push_back(Day{key});
        return days.back();
    }
    if (days.back().key == key)
        return days.back();
    auto at = std::lower_bound(days.begin(), days.end(), key,
                               [](const Day& d, std::int32_t k) { return d.key < k; });
    if (at == days.end() || at->key != key)
        at = days.insert(at, Day{key});
    return *at;
}

} // namespace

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

std::int32_t ProgressTally::NumberOf(const QString& learner) {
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
    if (!a.HasTime())
        return;
    slot.oldest = std::min(slot.oldest.value_or(a.atMs), a.atMs);
    slot.newest = std::max(slot.newest.value_or(a.atMs), a.atMs);
    if (!a.practice) {
        // Its own calendar day, as QDateTime::daysTo counts, for the trend.
        const qint64 ownDay = FloorDiv(a.atMs + qint64(a.atOffset) * 1000, kDayMs);
        OwnDay& own = DayOf(slot.ownDays, std::int32_t(ownDay));
        ++own.timed;
        own.correct += a.correct;
        slot.timed.Add(a.atMs, ownDay);
        if (seconds) {
            ++own.withSeconds;
            own.seconds += *seconds;
            slot.withSeconds.Add(a.atMs, ownDay);
        }
    }
    if (a.OperationIndex() < 0)
        return; // drawn by no series
    // The local day by the offset of now (a local time per attempt costs a look-up of the
    // time zone each, seconds over a long record).
    TallyDay& d = DayOf(slot.days, std::int32_t(FloorDiv(a.atMs + m_offsetMs, kDayMs)));
    if (a.practice) {
        ++d.practised;
        d.practisedCorrect += a.correct;
    } else {
        ++d.attempts;
        d.correct += a.correct;
        if (seconds) {
            d.seconds += *seconds;
            ++d.timed;
        }
    }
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

ProgressTally::Totals ProgressTally::TotalsOf(std::optional<std::size_t> only) const {
    Totals t;
    std::int32_t first = -1;
    for (std::size_t i = 0; i < kSlots; ++i) {
        const Slot& s = m_slots[i];
        if ((only && i != *only) || s.attempts == 0)
            continue;
        if (first < 0)
            first = s.firstLearner;
        t.severalLearners = t.severalLearners || s.severalLearners || s.firstLearner != first;
        if (s.oldest) {
            t.oldest = std::min(t.oldest.value_or(*s.oldest), *s.oldest);
            t.newest = std::max(t.newest.value_or(*s.newest), *s.newest);
        }
        t.attempts += s.attempts;
        t.correct += s.correct;
        if (s.best && (!t.best || *s.best < *t.best))
            t.best = s.best;
        t.timed.Add(s.timed);
        t.withSeconds.Add(s.withSeconds);
    }
    return t;
}

std::optional<std::pair<double, double>> ProgressTally::Weeks(std::optional<std::size_t> only,
                                                              bool seconds) const {
    const Totals totals = TotalsOf(only);
    const TallyEnds& ends = seconds ? totals.withSeconds : totals.timed;
    if (ends.counted < 2)
        return std::nullopt;
    const qint64 first = ends.earliestDay, last = ends.latestDay;
    if (last - first < 7)
        return std::nullopt;
    // The first week: the days before the earliest's seventh; the last: those after the
    // latest's seventh before (an attempt's own day may lie outside the two, its offset
    // differing).
    std::int64_t early = 0, late = 0, earlyCount = 0, lateCount = 0;
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (only && i != *only)
            continue;
        const std::vector<OwnDay>& days = m_slots[i].ownDays;
        const auto add = [seconds](const OwnDay& d, std::int64_t& sum, std::int64_t& count) {
            sum += seconds ? d.seconds : d.correct;
            count += seconds ? d.withSeconds : d.timed;
        };
        for (auto d = days.begin(); d != days.end() && d->key - first < 7; ++d)
            add(*d, early, earlyCount);
        for (auto d = days.rbegin(); d != days.rend() && last - d->key < 7; ++d)
            add(*d, late, lateCount);
    }
    return std::pair{double(early) / double(earlyCount), double(late) / double(lateCount)};
}
