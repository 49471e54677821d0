// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the record window's pages are shown: the attempts that pass the filters, newest first,
// as far as they have been read, and the chart's figures of all of them. A local record's
// list is read a page at a time, as the table is scrolled (a million attempts are never held
// at once); a class's newest, or a period's, are held whole.

#include "record_read/AttemptFilter.h"
#include "record_read/AttemptSummary.h"
#include "record_read/ProgressFigures.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Which attempts the window lists: one learner's (empty: everyone's), of one operation (empty:
// any), since an instant (invalid: all time), the start of the period chosen.
struct AttemptsOf {
    QString learner, operation;
    QDateTime since;
    Period period = Period::All;
    // The same choice, whenever made (a period's start moves with the clock).
    bool SameChoice(const AttemptsOf& other) const {
        return learner == other.learner && operation == other.operation && period == other.period;
    }
};
// Where a page of the list, newest first, ended: the next begins after it.
struct PageEnd {
    std::optional<double> key; // the attempt's time as the record orders it (unset: none)
    qint64 id = 0;
};
struct AttemptPage {
    AttemptList attempts;
    std::optional<PageEnd> end; // unset: no attempt after these
};

// Copies share what they hold, and what one reads further the others see.
class ShownAttempts {
public:
    // count attempts after a page's end; nullopt if the record could not be read.
    using ReadPage =
        std::function<std::optional<AttemptPage>(const std::optional<PageEnd>& after, int count)>;

    ShownAttempts() = default;
    // Every attempt that passes, in list (which whoever holds the pointers holds too), and the
    // figures counted from them.
    ShownAttempts(std::shared_ptr<const AttemptList> list, std::vector<const AttemptSummary*> rows,
                  ProgressFigures figures);
    // The first page of a list read a page at a time, and the figures of the whole list.
    ShownAttempts(AttemptPage first, ReadPage read, ProgressFigures figures);

    // The attempts read so far, newest first.
    const std::vector<const AttemptSummary*>& Attempts() const;
    bool Complete() const { return !m_state || !m_state->read || !m_state->end; }
    // Reads about count more (all: to the end); how many came.
    std::size_t ReadMore(std::size_t count) const;
    void ReadAll() const { ReadMore(std::numeric_limits<std::size_t>::max()); }
    const ProgressFigures& Figures() const;
    // Attempts newer than the newest read, newest first, and the figures with them.
    void AddNewest(AttemptList added, ProgressFigures figures);

private:
    struct State {
        std::shared_ptr<const AttemptList> list;
        AttemptList own; // read here
        std::vector<const AttemptSummary*> rows;
        ReadPage read;
        std::optional<PageEnd> end;
        ProgressFigures figures;
    };
    std::shared_ptr<State> m_state;
};
