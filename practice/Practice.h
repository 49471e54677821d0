// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Practice: what a learner knows of each fact, from their answers, and the twenty problems a
// practice set poses. Pure functions over the answers; the record and the drill supply them.
//
// A learner's threshold: their input time (the median of their newest 20 right answers, at
// least 5, to facts that need no recall: x 0, x 1, + 0, - 0, / 1; else 1.0 s) above 1.0 s is
// added to 3.0 s, at most 10 s. An answer is graded for the memory model from its mark and
// time: wrong or blank Again, right slower than the threshold Hard, within it Good, within
// half of it Easy. A fact is 覚えた when its last three answers were right within the
// threshold, and 復習 when it would be 覚えた but its recall has fallen below 90 %.

#include "practice/Fsrs.h"
#include "record/FactStatus.h"

#include <QString>
#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace practice {

struct FactKey {
    QString op; // "+", "-", "x" or "/"
    int left = 0, right = 0;
    bool operator==(const FactKey&) const = default;
    std::strong_ordering operator<=>(const FactKey& o) const;
};
int ExpectedOf(const FactKey& fact);

using Status = FactStatus;

// One answer to a fact, at an instant (ms since the epoch) on the learner's day (days since
// the epoch in their own time).
struct Answer {
    FactKey fact;
    std::int64_t atMs = 0;
    int day = 0;
    bool right = false;
    std::optional<int> ms; // how long it took, if known
};

inline constexpr int kDefaultInputMs = 1000;
int InputTimeMs(std::span<const Answer> oldestFirst);
// In steps of 0.1 s, as it is shown.
int ThresholdMs(int inputMs);
fsrs::Grade GradeOf(bool right, std::optional<int> ms, int thresholdMs);

// A fact's memory and its newest answers.
struct FactState {
    fsrs::Memory memory;
    std::int64_t lastMs = 0;
    int lastDay = 0;
    int reviews = 0;
    std::vector<std::pair<bool, std::optional<int>>> newest; // right, ms; newest first, <= 3
};
using FactStates = std::map<FactKey, FactState>;

FactStates StatesOf(std::span<const Answer> oldestFirst, int thresholdMs,
                    const fsrs::Parameters& p = {});
// The states after further answers, newer than those they were made of.
void Apply(FactStates& states, std::span<const Answer> oldestFirst, int thresholdMs,
           const fsrs::Parameters& p = {});
double RetrievabilityAt(const FactState& s, std::int64_t nowMs, const fsrs::Parameters& p = {});
// When recall falls below 90 %: one stability after the last answer.
std::int64_t DueMs(const FactState& s);
Status StatusOf(const FactState* s, int thresholdMs, std::int64_t nowMs,
                const fsrs::Parameters& p = {});

// A learner's memory of every fact, followed answer by answer, and their input time: each
// answer is graded at the threshold the learner had when they gave it, so that the memory
// grows with each answer and is never made again from all of them.
struct LearnerMemory {
    FactStates facts;
    std::vector<int> inputMs; // their newest right answers to facts that need no recall, newest
                              // first, up to 20
    int InputMs() const;
    int Threshold() const { return ThresholdMs(InputMs()); }
    void Learn(std::span<const Answer> oldestFirst, const fsrs::Parameters& p = {});
};

// The facts of an operation in the order they are taught: for x the 段 of the 九九 as schools
// teach them (5, 2, 3, 4, 6, 7, 8, 9, 1, then 0), each 1 to 9 then 0; for / the same tables
// backwards; for + the sums up to 10 before those over 10, smaller sums first; for - the
// differences of those sums, in the same order.
std::vector<FactKey> TeachingOrder(const QString& op);
// Whether answering it needs no recall (x 0, x 1, + 0, - 0, / 1).
bool NeedsNoRecall(const FactKey& fact);

inline constexpr int kSetSize = 20;
inline constexpr int kMostDue = 13; // due facts in one set
inline constexpr int kNewWhileDueBelow = 8;
inline constexpr int kNewMost = 4;  // new facts entering at once
inline constexpr int kNewApart = 3; // problems between a new fact's two posings

// The twenty facts of a practice set of the operation ("ALL": the four), for the learner
// whose facts these are, now; the same for the same states, moment and seed.
std::array<FactKey, kSetSize> ChooseSet(const FactStates& states, const QString& operation,
                                        int thresholdMs, std::int64_t nowMs, std::uint16_t seed,
                                        const fsrs::Parameters& p = {});

} // namespace practice
