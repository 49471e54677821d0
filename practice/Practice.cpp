// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/Practice.h"

#include "drill/Int16.h"
#include "generate/Random.h"
#include "record/AttemptShape.h"
#include "record/Facts.h"

#include <algorithm>
#include <limits>

namespace practice {

namespace {

constexpr double kDayMs = 86400000.0;
constexpr std::size_t kInputAnswers = 20;
constexpr std::size_t kInputAnswersLeast = 5;

// The sums in the order they are taught: up to 10 before those over 10, smaller first.
std::vector<std::pair<int, int>> SumsInOrder() {
    std::vector<std::pair<int, int>> sums;
    for (int l = 0; l <= 9; ++l)
        for (int r = 0; r <= 9; ++r)
            sums.emplace_back(l, r);
    std::stable_sort(sums.begin(), sums.end(), [](const auto& a, const auto& b) {
        const int sa = a.first + a.second, sb = b.first + b.second;
        return std::pair(sa > 10, sa) < std::pair(sb > 10, sb);
    });
    return sums;
}

constexpr int kTables[] = {5, 2, 3, 4, 6, 7, 8, 9, 1, 0};
constexpr int kFactors[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};

} // namespace

std::strong_ordering FactKey::operator<=>(const FactKey& o) const {
    if (const auto c = op.compare(o.op); c != 0)
        return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    if (const auto c = left <=> o.left; c != 0)
        return c;
    return right <=> o.right;
}

int ExpectedOf(const FactKey& fact) {
    const std::optional<Arithmetic> op = ArithmeticOf(fact.op);
    return op ? ::ExpectedOf(*op, static_cast<std::int16_t>(fact.left),
                             static_cast<std::int16_t>(fact.right))
              : 0;
}

bool NeedsNoRecall(const FactKey& f) {
    if (f.op == QLatin1String("x"))
        return f.left <= 1 || f.right <= 1;
    if (f.op == QLatin1String("+"))
        return f.left == 0 || f.right == 0;
    if (f.op == QLatin1String("-"))
        return f.right == 0;
    // n / 1 and n / n: the 1 x n and n x 1 of division
    return f.op == QLatin1String("/") && (f.right == 1 || f.left == f.right);
}

bool IsPractised(const FactKey& f) {
    return !PracticeLeavesOut(f.left, ExpectedOf(f));
}

bool IsTaught(const FactKey& f) {
    return IsPractised(f) && !NeedsNoRecall(f);
}

bool IsTypingProbe(const FactKey& f) {
    return IsPractised(f) && NeedsNoRecall(f);
}

namespace {
bool MeasuresInput(const Answer& a) {
    return a.right && a.ms && NeedsNoRecall(a.fact) && ExpectedOf(a.fact) != 0;
}

int MedianInput(std::vector<int> times) {
    if (times.size() < kInputAnswersLeast)
        return kDefaultInputMs;
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}
} // namespace

int InputTimeMs(std::span<const Answer> oldestFirst) {
    std::vector<int> times;
    for (auto a = oldestFirst.rbegin(); a != oldestFirst.rend() && times.size() < kInputAnswers;
         ++a)
        if (MeasuresInput(*a))
            times.push_back(*a->ms);
    return MedianInput(std::move(times));
}

int LearnerMemory::InputMs() const {
    return MedianInput(inputMs);
}

void LearnerMemory::Learn(std::span<const Answer> oldestFirst, const fsrs::Parameters& p) {
    for (const Answer& a : oldestFirst) {
        Apply(facts, std::span(&a, 1), Threshold(), p);
        if (MeasuresInput(a)) {
            inputMs.insert(inputMs.begin(), *a.ms);
            if (inputMs.size() > kInputAnswers)
                inputMs.pop_back();
        }
    }
}

int ThresholdMs(int inputMs) {
    const int above = std::max(0, inputMs - kDefaultInputMs);
    return std::min(10000, 3000 + (above + 50) / 100 * 100);
}

fsrs::Grade GradeOf(bool right, std::optional<int> ms, int thresholdMs) {
    if (!right)
        return fsrs::Grade::Again;
    if (!ms)
        return fsrs::Grade::Good;
    if (*ms > thresholdMs)
        return fsrs::Grade::Hard;
    return *ms * 2 <= thresholdMs ? fsrs::Grade::Easy : fsrs::Grade::Good;
}

bool IsFluent(bool right, std::optional<int> ms, int thresholdMs) {
    return right && (!ms || *ms <= thresholdMs);
}

FactStates StatesOf(std::span<const Answer> oldestFirst, int thresholdMs,
                    const fsrs::Parameters& p) {
    FactStates states;
    Apply(states, oldestFirst, thresholdMs, p);
    return states;
}

void Apply(FactStates& states, std::span<const Answer> oldestFirst, int thresholdMs,
           const fsrs::Parameters& p) {
    for (const Answer& a : oldestFirst) {
        FactState& s = states[a.fact];
        const bool sameDay = s.reviews > 0 && a.day == s.lastDay;
        const fsrs::Grade grade = GradeOf(a.right, a.ms, thresholdMs);
        s.memory = s.reviews == 0 ? fsrs::First(p, grade)
                                  : fsrs::Next(p, s.memory, std::max(0, a.day - s.lastDay), grade);
        ++s.reviews;
        s.lastMs = a.atMs;
        s.lastDay = a.day;
        const bool fluent = IsFluent(a.right, a.ms, thresholdMs);
        // The box rises once a day at most: answers a few problems apart come from short-term
        // memory, not from what the learner keeps.
        if (!fluent)
            s.box = 0;
        else if (!sameDay)
            s.box = std::min(s.box + 1, kBoxMost);
        s.slow = a.right && !fluent;
        s.newest.insert(s.newest.begin(), {a.right, a.ms});
        if (s.newest.size() > 3)
            s.newest.pop_back();
    }
}

double RetrievabilityAt(const FactState& s, std::int64_t nowMs, const fsrs::Parameters& p) {
    return fsrs::Retrievability(p, double(nowMs - s.lastMs) / kDayMs, s.memory.stability);
}

std::int64_t DueMs(const FactState& s) {
    return s.lastMs + static_cast<std::int64_t>(s.memory.stability * kDayMs);
}

bool IsDue(const FactState& s, int today, const Schedule& schedule) {
    if (s.reviews == 0)
        return false;
    const int box = std::clamp(s.box, 0, kBoxMost);
    return box == 0 || today >= s.lastDay + schedule.boxDays[std::size_t(box - 1)];
}

FactBox BoxOf(const FactState& s, int today, const Schedule& schedule) {
    return {s.box, s.slow, IsDue(s, today, schedule)};
}

Status StatusOf(const FactState* s, int today, const Schedule& schedule) {
    if (!s || s->reviews == 0)
        return Status::NotYet;
    return StatusOfBox(BoxOf(*s, today, schedule));
}

std::vector<FactKey> TeachingOrder(const QString& op) {
    std::vector<FactKey> order;
    if (op == QLatin1String("x")) {
        for (int t : kTables)
            for (int f : kFactors)
                order.push_back({op, t, f});
    } else if (op == QLatin1String("/")) {
        for (int d : kTables)
            if (d != 0)
                for (int q : kFactors)
                    order.push_back({op, d * q, d});
    } else if (op == QLatin1String("+")) {
        for (const auto& [l, r] : SumsInOrder())
            order.push_back({op, l, r});
    } else if (op == QLatin1String("-")) {
        for (const auto& [d, r] : SumsInOrder())
            order.push_back({op, d + r, r});
    } else { // ALL: the four in turn
        const std::vector<FactKey> orders[] = {
            TeachingOrder(QStringLiteral("+")), TeachingOrder(QStringLiteral("-")),
            TeachingOrder(QStringLiteral("x")), TeachingOrder(QStringLiteral("/"))};
        for (std::size_t i = 0; i < 100; ++i)
            for (const auto& o : orders)
                if (i < o.size())
                    order.push_back(o[i]);
    }
    return order;
}

ChosenSet ChooseSet(const FactStates& states, const QString& operation, const Moment& now,
                    std::uint16_t seed, int typingAnswers, const Schedule& schedule) {
    struct Met {
        FactKey fact;
        const FactState* state;
    };
    std::vector<Met> due, rest, probes;
    std::vector<FactKey> unmet;
    for (const FactKey& f : TeachingOrder(operation)) {
        const auto found = states.find(f);
        const FactState* s =
            found == states.end() || found->second.reviews == 0 ? nullptr : &found->second;
        if (IsTypingProbe(f))
            probes.push_back({f, s});
        else if (!IsTaught(f))
            continue;
        else if (!s)
            unmet.push_back(f);
        else
            (IsDue(*s, now.day, schedule) ? due : rest).push_back({f, s});
    }
    const auto lastMs = [](const Met& m) {
        return m.state ? m.state->lastMs : std::numeric_limits<std::int64_t>::min();
    };
    // Due: box 0 first, then by box, the oldest answer first. The rest: the longest unseen
    // first (never-posed probes before all).
    std::stable_sort(due.begin(), due.end(), [&](const Met& a, const Met& b) {
        return std::pair(a.state->box, lastMs(a)) < std::pair(b.state->box, lastMs(b));
    });
    for (auto* v : {&rest, &probes})
        std::stable_sort(v->begin(), v->end(),
                         [&](const Met& a, const Met& b) { return lastMs(a) < lastMs(b); });

    ChosenSet chosen;
    std::array<bool, kSetSize> placed{};
    // New facts, a few at a time while little is due, in the teaching order: early in the set
    // (never in row 1, whose answer has no time), and when posed twice, the second well apart.
    // They never take the row of a due fact or of a typing probe the set poses.
    const int dueCount = int(due.size());
    const std::size_t probeRows =
        typingAnswers < schedule.typingAnswersWanted
            ? std::min(probes.size(), std::size_t(std::max(0, schedule.probes)))
            : 0;
    const std::size_t posings = schedule.newPosings >= 2 ? 2 : 1;
    const int wanted = std::min(dueCount < schedule.manyNewBelow  ? schedule.manyNew
                                : dueCount < schedule.fewNewBelow ? schedule.fewNew
                                                                  : 0,
                                (kSetSize - dueCount - int(probeRows)) / int(posings));
    const int apart = posings == 2 ? std::max(1, schedule.newApart) : 0;
    const std::size_t entering = std::min<std::size_t>(
        unmet.size(), std::size_t(std::clamp(wanted, 0, kSetSize - 1 - apart)));
    for (std::size_t i = 0; i < entering; ++i)
        for (std::size_t p = 0; p < posings; ++p) {
            const std::size_t at = 1 + i + p * std::size_t(apart);
            chosen.facts[at] = unmet[i];
            chosen.fresh[at] = placed[at] = true;
        }
    const std::size_t freshRows = posings * entering;
    chosen.makeup.fresh = int(freshRows);

    // The other rows, most wanted first: typing probes (while the learner's typing is not yet
    // known), what is due, every other fact met, a few never posed; a short set poses its new
    // and box-0 facts again.
    const std::size_t free = kSetSize - freshRows;
    std::vector<FactKey> others;
    const auto take = [&](const FactKey& f) {
        if (others.size() < free)
            others.push_back(f);
    };
    for (std::size_t i = 0; i < probeRows; ++i)
        take(probes[i].fact);
    for (const Met& m : due) {
        if (others.size() < free)
            ++chosen.makeup.review;
        take(m.fact);
    }
    for (const Met& m : rest)
        take(m.fact);
    for (std::size_t i = entering; i < unmet.size() && int(i - entering) < schedule.startMost; ++i)
        take(unmet[i]);
    std::vector<FactKey> again(unmet.begin(), unmet.begin() + std::ptrdiff_t(entering));
    for (const Met& m : due)
        if (m.state->box == 0)
            again.push_back(m.fact);
    const auto posed = [&](const FactKey& f) {
        return std::count(chosen.facts.begin(), chosen.facts.end(), f) +
               std::count(others.begin(), others.end(), f);
    };
    for (int times = 2; times <= schedule.shortRepeatMost; ++times)
        for (const FactKey& f : again)
            if (posed(f) < times)
                take(f);
    for (std::size_t i = entering + std::size_t(schedule.startMost); i < unmet.size(); ++i)
        take(unmet[i]);
    for (std::size_t i = 0; !others.empty() && others.size() < free; ++i) // a tiny table
        take(FactKey(others[i]));
    chosen.makeup.other = int(others.size()) - chosen.makeup.review;

    // Shuffled by the seed, so that the kinds mix; the same seed, the same set.
    std::vector<std::size_t> order(others.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    RandomGenerator random;
    random.Seed(seed);
    for (std::size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[static_cast<std::size_t>(random.Next()) % i]);
    std::size_t next = 0;
    for (std::size_t at = 0; at < kSetSize && next < order.size(); ++at)
        if (!placed[at])
            chosen.facts[at] = others[order[next++]];

    // Row 1's answer has no time, so a probe there measures nothing; and never the same fact
    // twice in a row. Only rows that are not a new fact's move.
    const auto fits = [&](std::size_t at, const FactKey& f) {
        return (at == 0 || !(chosen.facts[at - 1] == f)) &&
               (at + 1 == kSetSize || !(chosen.facts[at + 1] == f));
    };
    const auto mend = [&](std::size_t i, auto&& wrong) {
        for (std::size_t j = 1; j < kSetSize && wrong(i); ++j) {
            if (j == i || placed[j])
                continue;
            std::swap(chosen.facts[i], chosen.facts[j]);
            if (!wrong(i) && fits(j, chosen.facts[j]))
                break;
            std::swap(chosen.facts[i], chosen.facts[j]);
        }
    };
    mend(0, [&](std::size_t at) {
        return IsTypingProbe(chosen.facts[at]) || !fits(at, chosen.facts[at]);
    });
    for (std::size_t i = 1; i < kSetSize; ++i)
        if (!placed[i])
            mend(i, [&](std::size_t at) { return !fits(at, chosen.facts[at]); });
    return chosen;
}

} // namespace practice
