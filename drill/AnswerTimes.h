// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How long the learner worked on each answer: the time its field held the keyboard focus
// before its last change, summed over all its visits, on the monotonic clock. A visit after
// the last change adds nothing; a field never changed has no time. The field that posing a
// set put the focus in (row 1) has no time if it was answered in that first visit: the
// learner may have read the whole sheet first, and nothing tells reading from working.

#include <array>
#include <cstdint>
#include <optional>

class AnswerTimes {
public:
    static constexpr int kRows = 20; // rows 1 to 20

    // A set was posed: every row starts afresh (a row with the focus now, from now).
    void Restart(std::int64_t nowMs);
    void FocusIn(int row, std::int64_t nowMs);
    void FocusOut(int row, std::int64_t nowMs);
    void Changed(int row, std::int64_t nowMs);
    std::optional<int> Milliseconds(int row) const;

private:
    struct Row {
        std::int64_t spent = 0;               // on visits that ended
        std::optional<std::int64_t> since;    // the visit going on
        std::optional<std::int64_t> atChange; // focused time at the last change
        bool posedVisit = false; // the visit going on began with the set, not the learner
        bool unknown = false;    // changed in such a visit
    };
    Row* At(int row);
    std::array<Row, kRows> m_rows{};
};
