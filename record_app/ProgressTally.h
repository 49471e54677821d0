// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress chart's figures of attempts the window holds (a class's newest, a period's),
// tallied day by day for each operation, by each attempt's own calendar day, as the local
// record keeps its tallies.

#include "record_read/AttemptSummary.h"
#include "record_read/ProgressFigures.h"

#include <QHash>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// One day of one operation's attempts.
// Practice mode's sets are counted apart: their scores, of facts chosen to be learnt, are no
// progress at the drill's lengths.
struct TallyDay {
    std::int32_t key = 0;                              // days since the epoch
    std::int32_t attempts = 0, timed = 0, correct = 0; // the drill's own sets; timed: seconds
    std::int32_t practised = 0, practisedCorrect = 0;  // practice mode's
    std::int64_t seconds = 0;
    std::int32_t learner = -1; // the first learner's number
    std::int32_t more = -1;    // the others': a place in ProgressTally::MoreLearners()
};

class ProgressTally {
public:
    // The operations' places in kOperationNames, and one more for any other operation.
    static constexpr std::size_t kSlots = kOperationNames.size() + 1;
    static constexpr std::size_t kOtherSlot = kSlots - 1;
    struct Slot {
        std::vector<TallyDay> days; // by key
        std::int32_t firstLearner = -1;
        bool severalLearners = false;
        std::optional<qint64> oldest, newest; // of the attempts with a time
        std::size_t attempts = 0;
        std::int64_t correct = 0;
        std::optional<int> best; // seconds
        TallyEnds timed, withSeconds;
    };

    // Attempts in any order.
    void Add(const AttemptSummary& a);
    ProgressFigures Figures() const;

private:
    std::optional<std::pair<double, double>> Weeks(const TallyEnds& ends, bool seconds) const;
    std::int32_t NumberOf(const QString& learner);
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
