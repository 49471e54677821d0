// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/AnswerTimes.h"

#include <algorithm>
#include <limits>

// Keeps a small stopwatch per row, driven by times the caller passes in. FocusIn opens a visit,
// FocusOut adds it to the total, and Changed notes the total so far, which Milliseconds reports.
// Focus at 1000, a change at 4000 and leaving at 6000 give 3000. Rows outside 1 to kRows are
// ignored.
AnswerTimes::Row* AnswerTimes::At(int row) {
    return row >= 1 && row <= kRows ? &m_rows[static_cast<std::size_t>(row - 1)] : nullptr;
}

void AnswerTimes::Restart(std::int64_t nowMs) {
    for (Row& r : m_rows) {
        const bool focused = r.since.has_value();
        r = Row{0, focused ? std::optional<std::int64_t>(nowMs) : std::nullopt, std::nullopt};
        r.posedVisit = focused;
    }
}

void AnswerTimes::FocusIn(int row, std::int64_t nowMs) {
    // A second FocusIn during a visit keeps the first start, so no time is lost.
    if (Row* r = At(row); r && !r->since)
        r->since = nowMs;
}

void AnswerTimes::FocusOut(int row, std::int64_t nowMs) {
    if (Row* r = At(row); r && r->since) {
        r->spent += std::max<std::int64_t>(0, nowMs - *r->since);
        r->since.reset();
        r->posedVisit = false;
    }
}

void AnswerTimes::Changed(int row, std::int64_t nowMs) {
    if (Row* r = At(row)) {
        r->atChange = r->spent + (r->since ? std::max<std::int64_t>(0, nowMs - *r->since) : 0);
        // Once set, this stays until Restart; later visits cannot make the row's time known again.
        r->unknown = r->unknown || r->posedVisit;
    }
}

std::optional<int> AnswerTimes::Milliseconds(int row) const {
    if (row < 1 || row > kRows)
        return std::nullopt;
    const Row& r = m_rows[static_cast<std::size_t>(row - 1)];
    const auto& at = r.atChange;
    if (!at || r.unknown)
        return std::nullopt;
    // Clamped, since the 64-bit total could exceed an int.
    return static_cast<int>(std::min<std::int64_t>(*at, std::numeric_limits<int>::max()));
}
