// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The statuses of a fact for one learner, in one table: each status's text, its mark that
// needs no colour, its colour that needs no mark, its name in SQL and where practice takes
// it. One rule decides a fact's status; everything that shows, counts or prints statuses
// goes through these two. A new status is a row here and a line of the rule.

#include "resources/Texts.h"

#include <QRgb>
#include <QString>
#include <array>
#include <optional>
#include <span>

class QSqlQuery;

// LeftOut: a fact practice never poses (its answer or its left operand is 0), whatever its
// answers: the drill marks an answer of 0 as 無, so such a fact could never be learnt.
enum class FactStatus { NotYet, Practise, Nearly, Known, Review, LeftOut };
inline constexpr std::size_t kFactStatusCount = 6;

// A number per status, as counts of learners are kept.
template <typename T> struct PerStatus {
    std::array<T, kFactStatusCount> values{};
    T& operator[](FactStatus s) { return values[static_cast<std::size_t>(s)]; }
    const T& operator[](FactStatus s) const { return values[static_cast<std::size_t>(s)]; }
    bool operator==(const PerStatus&) const = default;
};

struct FactStatusRow {
    FactStatus status;
    Text name;        // shown and said
    const char* key;  // in SQL results
    const char* mark; // beside the answer in a grid cell, for black and white
    QRgb colour;      // of the grid cell; 0 for none
    int practiceRank; // practice poses lower ranks first
};

// In the order they are counted and listed: the best known first.
std::span<const FactStatusRow> FactStatuses();
const FactStatusRow& RowOf(FactStatus status);
QString FactStatusName(FactStatus status);

// One answer to a fact: its mark ("正", "誤" or "無") and how long it took, if known.
struct FactAnswer {
    QString mark;
    std::optional<int> answerMs;
};

// A fact answered right within this is answered without working it out, for a learner whose
// own threshold is not known.
inline constexpr int kKnownWithinMs = 3000;
// How many of the newest answers decide.
inline constexpr std::size_t kDecidingAnswers = 3;
// A known fact whose recall has fallen below this is due for review.
inline constexpr double kReviewBelow = 0.9;

// Where a fact stands in the learner's fluency schedule: its fluent answers in a row, whether
// the last answer was right but slow, and whether it is due now.
struct FactBox {
    int box = 0;
    bool slow = false;
    bool due = false;
    bool operator==(const FactBox&) const = default;
};
// A fact of this box or higher is known (覚えた, or 復習 when due).
inline constexpr int kKnownFromBox = 3;

struct StatusContext {
    int thresholdMs = kKnownWithinMs;     // the learner's
    std::optional<double> retrievability; // of the fact now, when its memory is known
    std::optional<FactBox> box;           // of the fact, when its memory is known
};

// Where the fact's box is known, the box decides: box 0 after 誤 or 無, 要練習; box 0 after a
// slow 正, or box 1 or 2, もう少し; box 3 or more, 覚えた, or 復習 when it is due. Else from the
// learner's answers to the fact, newest first: never posed, まだ; any of the last three 誤 or
// 無, 要練習; the last three all 正 within the threshold (times known), 覚えた, or 復習 once its
// recall has fallen below 90 %; else もう少し.
FactStatus StatusOf(std::span<const FactAnswer> newestFirst, const StatusContext& context = {});
FactStatus StatusOfBox(const FactBox& box);

// The same rule in SQL over a facts table's newest answers (mark1..3, ms1..3 of `of`), with
// the threshold and the recall now SQL expressions (no recall: a known fact is 覚えた): the
// status's key. The marks are parameters before any of the recall's, bound in their place
// by BindFactStatusSql.
// Where a fact's box is kept (`box`, `slow` and `lastDay` SQL expressions, NULL for none), the
// box decides, due on the learner's day `today` after `boxDays[box - 1]` days.
struct FactBoxSql {
    QString box, slow, lastDay;
    int today = 0;
    std::span<const int> boxDays;
};
QString FactStatusSql(const QString& of, const QString& thresholdMs,
                      const QString& retrievability = {},
                      const std::optional<FactBoxSql>& box = std::nullopt);
void BindFactStatusSql(QSqlQuery& query);
