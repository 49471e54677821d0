// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the progress chart and its description are made of, tallied day by day for each
// operation: taken in attempt by attempt, oldest first, so that following a grading adds one
// attempt instead of counting a million again, and a filter by operation reads the tally of
// the whole record.

#include "record_read/AttemptSummary.h"

#include <QHash>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// One day of one operation's attempts, kept small: a record of many years holds one for each
// operation on each of tens of thousands of days.
// Practice mode's sets are counted apart: their scores, of facts chosen to be learnt, are no
// progress at the drill's lengths.
struct TallyDay {
    std::int32_t key = 0;                              // days since the epoch
    std::int32_t attempts = 0, timed = 0, correct = 0; // the drill's own sets
    std::int32_t practised = 0, practisedCorrect = 0;  // practice mode's
    std::int64_t seconds = 0;
    std::int32_t learner = -1; // the first learner's number
    std::int32_t more = -1;    // the others': a place in ProgressTally::MoreLearners()
};

// The earliest and the latest instant of the attempts that count for a trend (the drill's own
// sets), with each one's own calendar day.
struct TallyEnds {
    std::size_t counted = 0;
    qint64 earliestMs = 0, latestMs = 0, earliestDay = 0, latestDay = 0;
    void Add(qint64 ms, qint64 day);
    void Add(const TallyEnds& other);
};

// A day by the attempts' own offsets (as each time says it), for the trend from the first
// week to the last.
struct OwnDay {
    std::int32_t key = 0;
    std::int32_t timed = 0, withSeconds = 0;
    std::int64_t correct = 0, seconds = 0;
};

class ProgressTally {
public:
    // The operations' places in kOperationNames, and one more for any other operation.
    static constexpr std::size_t kSlots = 6;
    static constexpr std::size_t kOtherSlot = kSlots - 1;
    struct Slot {
        std::vector<TallyDay> days; // by the local day of now's offset, by key
        std::vector<OwnDay> ownDays;
        std::int32_t firstLearner = -1;
        bool severalLearners = false;
        std::optional<qint64> oldest, newest; // of the attempts with a time
        std::size_t attempts = 0;
        std::int64_t correct = 0;
        std::optional<int> best; // seconds
        TallyEnds timed, withSeconds;
    };
    // What slots hold together: one operation's, or all of them.
    struct Totals {
        bool severalLearners = false;
        std::optional<qint64> oldest, newest;
        std::size_t attempts = 0;
        std::int64_t correct = 0;
        std::optional<int> best;
        TallyEnds timed, withSeconds;
    };

    explicit ProgressTally(qint64 offsetMs) : m_offsetMs(offsetMs) {}
    void Add(const AttemptSummary& a);
    qint64 OffsetMs() const { return m_offsetMs; }
    const Slot& SlotOf(std::size_t slot) const { return m_slots[slot]; }
    const std::vector<std::int32_t>& MoreLearners(std::int32_t more) const {
        return m_more[std::size_t(more)];
    }
    // slot: one slot, or nullopt for all.
    Totals TotalsOf(std::optional<std::size_t> slot) const;
    // The means of the first and the last week (by the attempts' own days) of the correct
    // answers or of the seconds; nullopt when they span no two weeks.
    std::optional<std::pair<double, double>> Weeks(std::optional<std::size_t> slot,
                                                   bool seconds) const;

    // How many of a list's attempts, newest first, it has taken in.
    std::size_t counted = 0;

private:
    std::int32_t NumberOf(const QString& learner);
    qint64 m_offsetMs;
    std::array<Slot, kSlots> m_slots;
    std::vector<std::vector<std::int32_t>> m_more;
    QHash<QString, std::int32_t> m_learnerNumbers;
    QString m_lastLearner;
    std::int32_t m_lastNumber = -1;
};

// The slot of an operation's place in kOperationNames (-1: another operation).
inline std::size_t TallySlot(int operation) {
    return operation < 0 ? ProgressTally::kOtherSlot : std::size_t(operation);
}
