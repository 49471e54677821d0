// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/Practice.h"

#include "drill/Int16.h"
#include "generate/Random.h"
#include "record/AttemptShape.h"

#include <algorithm>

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
    return f.op == QLatin1String("/") && f.right == 1;
}

namespace {
bool MeasuresInput(const Answer& a) {
    return a.right && a.ms && NeedsNoRecall(a.fact);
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
        const fsrs::Grade grade = GradeOf(a.right, a.ms, thresholdMs);
        s.memory = s.reviews == 0 ? fsrs::First(p, grade)
                                  : fsrs::Next(p, s.memory, std::max(0, a.day - s.lastDay), grade);
        ++s.reviews;
        s.lastMs = a.atMs;
        s.lastDay = a.day;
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

Status StatusOf(const FactState* s, int thresholdMs, std::int64_t nowMs,
                const fsrs::Parameters& p) {
    if (!s || s->reviews == 0)
        return Status::NotYet;
    std::vector<FactAnswer> newest;
    newest.reserve(s->newest.size());
    for (const auto& [right, ms] : s->newest)
        newest.push_back({LoadText(right ? Text::MarkCorrect : Text::MarkWrong), ms});
    return ::StatusOf(newest, {thresholdMs, RetrievabilityAt(*s, nowMs, p)});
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

std::array<FactKey, kSetSize> ChooseSet(const FactStates& states, const QString& operation,
                                        int thresholdMs, std::int64_t nowMs, std::uint16_t seed,
                                        const fsrs::Parameters& p) {
    struct Scored {
        FactKey fact;
        double r = 1; // retrievability now
    };
    std::vector<Scored> practise, nearly, review, known, fresh, freshNoRecall;
    const auto bucket = [&](FactStatus status) -> std::vector<Scored>& {
        switch (status) {
        case FactStatus::Practise:
            return practise;
        case FactStatus::Nearly:
            return nearly;
        case FactStatus::Review:
            return review;
        case FactStatus::Known:
            return known;
        case FactStatus::NotYet:
            break;
        }
        return fresh;
    };
    for (const FactKey& f : TeachingOrder(operation)) {
        const auto found = states.find(f);
        const FactState* s = found == states.end() ? nullptr : &found->second;
        const Scored scored{f, s ? RetrievabilityAt(*s, nowMs, p) : 0.0};
        switch (StatusOf(s, thresholdMs, nowMs, p)) {
        case Status::NotYet:
            (NeedsNoRecall(f) ? freshNoRecall : fresh).push_back(scored);
            break;
        case Status::Practise:
            practise.push_back(scored);
            break;
        case Status::Nearly:
            // Scheduled like a known fact: due once recall falls below 90 %.
            (scored.r < 0.9 ? nearly : known).push_back(scored);
            break;
        case Status::Review:
            review.push_back(scored);
            break;
        case Status::Known:
            known.push_back(scored);
            break;
        }
    }
    const auto lowestFirst = [](std::vector<Scored>& v) {
        std::stable_sort(v.begin(), v.end(),
                         [](const Scored& a, const Scored& b) { return a.r < b.r; });
    };
    for (auto* v : {&practise, &nearly, &review, &known})
        lowestFirst(*v);
    // What is due, in the order of the statuses' practice ranks (to practise first, then
    // nearly known, then known but fading), the most overdue first; up to 13, the rest wait
    // for the next set.
    std::vector<const FactStatusRow*> dueStatuses;
    for (const FactStatusRow& row : FactStatuses())
        if (row.status == FactStatus::Practise || row.status == FactStatus::Nearly ||
            row.status == FactStatus::Review)
            dueStatuses.push_back(&row);
    std::stable_sort(dueStatuses.begin(), dueStatuses.end(),
                     [](const FactStatusRow* a, const FactStatusRow* b) {
                         return a->practiceRank < b->practiceRank;
                     });
    std::vector<FactKey> due;
    for (const FactStatusRow* row : dueStatuses)
        for (const Scored& s : bucket(row->status))
            due.push_back(s.fact);
    const std::size_t dueCount = due.size();
    const auto posedNow = static_cast<std::ptrdiff_t>(std::min<std::size_t>(dueCount, kMostDue));
    std::vector<FactKey> waiting(due.begin() + posedNow, due.end());
    due.erase(due.begin() + posedNow, due.end());
    // New facts enter only while little is due, a few at a time, in the teaching order.
    std::vector<FactKey> entering;
    if (dueCount < kNewWhileDueBelow) {
        const std::size_t want = dueCount < 5 ? 4 : dueCount < 7 ? 3 : 2;
        for (const Scored& s : fresh)
            if (entering.size() < want)
                entering.push_back(s.fact);
        for (const Scored& s : freshNoRecall)
            if (entering.size() < want && fresh.size() < want)
                entering.push_back(s.fact);
    }
    // The rest are known facts, lowest recall first (known fading beyond the 13 among them);
    // then, where the learner has too few, the facts that need no recall (they also measure
    // the learner's typing), more that wait, and more new facts.
    std::vector<Scored> rest = known;
    for (const FactKey& f : waiting)
        if (std::find_if(review.begin(), review.end(),
                         [&](const Scored& s) { return s.fact == f; }) != review.end())
            rest.push_back({f, 0});
    lowestFirst(rest);
    std::vector<FactKey> filler;
    filler.reserve(rest.size() + freshNoRecall.size() + waiting.size() + fresh.size());
    for (const Scored& s : rest)
        filler.push_back(s.fact);
    for (const Scored& s : freshNoRecall)
        if (std::find(entering.begin(), entering.end(), s.fact) == entering.end())
            filler.push_back(s.fact);
    for (const FactKey& f : waiting)
        if (std::find(filler.begin(), filler.end(), f) == filler.end())
            filler.push_back(f);
    for (const Scored& s : fresh)
        if (std::find(entering.begin(), entering.end(), s.fact) == entering.end())
            filler.push_back(s.fact);

    // New facts: first posings early, second ones nine places later; never in row 1, whose
    // answer time is not known (the learner may read the sheet first).
    std::array<std::optional<FactKey>, kSetSize> set;
    for (std::size_t i = 0; i < entering.size(); ++i) {
        set[2 * i + 1] = entering[i];
        set[2 * i + 10] = entering[i];
    }
    std::vector<FactKey> others = due;
    const std::size_t free = kSetSize - 2 * entering.size();
    for (std::size_t i = 0; others.size() < free && i < filler.size(); ++i)
        others.push_back(filler[i]);
    for (std::size_t i = 0; others.size() < free; ++i) // a tiny table: posed again
        others.push_back(others[i]);
    // Shuffled by the seed, so that due and known facts mix; the same seed, the same set.
    RandomGenerator random;
    random.Seed(seed);
    for (std::size_t i = others.size(); i > 1; --i)
        std::swap(others[i - 1], others[static_cast<std::size_t>(random.Next()) % i]);
    std::size_t next = 0;
    for (auto& slot : set)
        if (!slot)
            slot = others[next++];
    std::array<FactKey, kSetSize> chosen;
    for (std::size_t i = 0; i < kSetSize; ++i)
        chosen[i] = *set[i];
    // Never the same fact twice in a row: swap with a later place that keeps both apart.
    const auto fits = [&](std::size_t at, const FactKey& f) {
        return (at == 0 || !(chosen[at - 1] == f)) &&
               (at + 1 == kSetSize || !(chosen[at + 1] == f));
    };
    const auto isNew = [&](std::size_t at) {
        return std::find(entering.begin(), entering.end(), chosen[at]) != entering.end();
    };
    for (std::size_t i = 1; i < kSetSize; ++i) {
        if (!(chosen[i] == chosen[i - 1]))
            continue;
        for (std::size_t j = 0; j < kSetSize; ++j) {
            if (j == i || isNew(j) || isNew(i))
                continue;
            std::swap(chosen[i], chosen[j]);
            if (fits(i, chosen[i]) && fits(j, chosen[j]))
                break;
            std::swap(chosen[i], chosen[j]);
        }
    }
    return chosen;
}

} // namespace practice
