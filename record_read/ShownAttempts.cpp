// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_read/ShownAttempts.h"

#include <algorithm>

namespace {

// A page as the table asks for more: enough for a few screens, few enough to be quick.
constexpr int kPageMost = 2000;

} // namespace

// The rows point at attempts held elsewhere, so the list is kept in the state for as long as they
// are used.
ShownAttempts::ShownAttempts(std::shared_ptr<const AttemptList> list,
                             std::vector<const AttemptSummary*> rows, ProgressFigures figures)
    : m_state(std::make_shared<State>()) {
    m_state->list = std::move(list);
    m_state->rows = std::move(rows);
    m_state->figures = std::move(figures);
}

// Pointers are taken only once the attempts are in own, where they stay; the page's end and read
// are kept for ReadMore to go on from.
ShownAttempts::ShownAttempts(AttemptPage first, ReadPage read, ProgressFigures figures)
    : m_state(std::make_shared<State>()) {
    m_state->own = std::move(first.attempts);
    m_state->end = first.end;
    m_state->read = std::move(read);
    m_state->figures = std::move(figures);
    m_state->rows.reserve(m_state->own.size());
    for (const AttemptSummary& a : m_state->own)
        m_state->rows.push_back(&a);
}

// The vector's iterators do not outlast a ReadMore or AddNewest that adds rows, though the
// attempts pointed to stay in place.
const std::vector<const AttemptSummary*>& ShownAttempts::Attempts() const {
    static const std::vector<const AttemptSummary*> none;
    return m_state ? m_state->rows : none;
}

const ProgressFigures& ShownAttempts::Figures() const {
    static const ProgressFigures none;
    return m_state ? m_state->figures : none;
}

// Returns how many attempts were added, fewer than count if the list ends or a read fails. With
// full pages, a count of 5000 is read as 2000, 2000 and 1000.
std::size_t ShownAttempts::ReadMore(std::size_t count) const {
    std::size_t read = 0;
    while (!Complete() && read < count) {
        const int wanted = int(std::min<std::size_t>(count - read, kPageMost));
        std::optional<AttemptPage> page = m_state->read(m_state->end, wanted);
        if (!page) {
            m_state->end.reset(); // unreadable now: the list ends here until it is read again
            break;
        }
        m_state->end = page->end;
        // A deque keeps what it holds in place as it grows: the rows stay good.
        for (AttemptSummary& a : page->attempts) {
            m_state->own.push_back(std::move(a));
            m_state->rows.push_back(&m_state->own.back());
        }
        read += page->attempts.size();
        // An empty page adds nothing to read, so with an end still set the loop might never
        // finish.
        if (page->attempts.empty())
            break;
    }
    return read;
}

void ShownAttempts::AddNewest(AttemptList added, ProgressFigures figures) {
    if (!m_state)
        m_state = std::make_shared<State>();
    std::vector<const AttemptSummary*> front;
    front.reserve(added.size() + m_state->rows.size());
    // Pushed to the front from last to first, so added keeps its order: C, B before A gives C, B,
    // A.
    for (auto a = added.rbegin(); a != added.rend(); ++a)
        m_state->own.push_front(std::move(*a));
    for (std::size_t i = 0; i < added.size(); ++i)
        front.push_back(&m_state->own[i]);
    // Earlier rows are copied from rows, not rebuilt from own, since those of a whole list are not
    // in own.
    front.insert(front.end(), m_state->rows.begin(), m_state->rows.end());
    m_state->rows = std::move(front);
    m_state->figures = std::move(figures);
}
