// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Practice: what a learner knows of each fact, from their answers, and the twenty problems a
// practice set poses. Pure functions over the answers; the record and the drill supply them.
//
// A learner's threshold: their input time (the median of their newest 20 right answers, at
// least 5, to facts that need no recall and whose answer is not 0: x 1, + 0, - 0, / 1, n / n; else
// 1.0 s) above 1.0 s is added to 3.0 s, at most 10 s. A fluent answer is right within the
// threshold (a right answer with no time, as in row 1, counts as fluent).
//
// The schedule is a fluency box: a fact's box is its fluent answers in a row (at most 8); any
// other answer sends it back to box 0. Box 0 is due at the next set, boxes 1 to 8 a number of
// the learner's days after the last answer. The statuses follow the box (record/FactStatus).
// FSRS stays as the figure of each fact's recall, shown beside the status; it does not choose.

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
bool IsFluent(bool right, std::optional<int> ms, int thresholdMs);

inline constexpr int kSetSize = 20;
inline constexpr int kBoxMost = 8;

// Every tunable of the schedule, with the defaults the simulation chose.
struct Schedule {
    // The learner's days from the last answer until a fact of box 1..8 is due.
    std::array<int, kBoxMost> boxDays{2, 2, 3, 3, 4, 6, 12, 16};
    // New facts entering at once: many while fewer than `manyNewBelow` are due, few while
    // fewer than `fewNewBelow`, else none; never more than leave rows for the due facts and
    // the typing probes.
    int manyNew = 10, manyNewBelow = 11;
    int fewNew = 4, fewNewBelow = 14;
    // A new fact is posed `newPosings` times (1 or 2) in its first set: first in rows 2 to
    // 1 + manyNew, again `newApart` rows later.
    int newPosings = 1, newApart = 9;
    // Facts that need no recall, posed to measure the learner's typing while fewer than
    // `typingAnswersWanted` of their answers are known.
    int probes = 2, typingAnswersWanted = 6;
    // Never-posed facts posed once each after everything met, and how often a short set
    // poses its new and box-0 facts at most.
    int startMost = 4, shortRepeatMost = 3;
};

// A fact's memory and its newest answers.
struct FactState {
    fsrs::Memory memory;
    std::int64_t lastMs = 0;
    int lastDay = 0;
    int reviews = 0;
    int box = 0;       // fluent answers in a row, at most kBoxMost
    bool slow = false; // the last answer was right but not fluent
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
// Whether the fact is due on the learner's day `today`, and its status then.
bool IsDue(const FactState& s, int today, const Schedule& schedule = {});
FactBox BoxOf(const FactState& s, int today, const Schedule& schedule = {});
Status StatusOf(const FactState* s, int today, const Schedule& schedule = {});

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
// Whether answering it needs no recall (x 0, x 1, + 0, - 0, / 1, n / n).
bool NeedsNoRecall(const FactKey& fact);
// Whether practice poses it: never a fact whose answer is 0, which the drill marks 無 however
// it is answered (x 0, 0 x n, n - n, 0 / n), nor one whose left operand is 0 (PracticeLeavesOut).
bool IsPractised(const FactKey& fact);
// What practice teaches (needs recall: for x 2..9 x 2..9), and what it poses only to measure
// the learner's typing (needs none).
bool IsTaught(const FactKey& fact);
bool IsTypingProbe(const FactKey& fact);

// The learner's moment: the instant and their own day.
struct Moment {
    std::int64_t ms = 0;
    int day = 0;
};

// What a practice set holds, in rows.
struct SetMakeup {
    int fresh = 0;  // the two posings of each new fact
    int review = 0; // due facts
    int other = 0;  // the rest: facts met, typing probes, never-posed ones, repeats
};

struct ChosenSet {
    std::array<FactKey, kSetSize> facts;
    std::array<bool, kSetSize> fresh{}; // the row poses a new fact
    SetMakeup makeup;
};

// The twenty facts of a practice set of the operation ("ALL": the four), for the learner
// whose facts these are, at a moment; the same for the same states, moment and seed.
ChosenSet ChooseSet(const FactStates& states, const QString& operation, const Moment& now,
                    std::uint16_t seed, int typingAnswers, const Schedule& schedule = {});

} // namespace practice
