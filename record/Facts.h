// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Facts: the problems a learner is meant to know by heart (the sums and products of 0 to 9,
// and their differences and quotients), and how well one learner knows each, from their
// answers to it. One definition for the record window, the practice sheet and the exports.

#include <QString>
#include <cstdint>
#include <optional>
#include <span>

// + and x: both operands 0 to 9; -: the right operand and the answer 0 to 9; /: the divisor
// 1 to 9 and the answer 0 to 9, exactly (the multiplication table backwards).
bool IsFact(int left, const QString& op, int right, int expected);

enum class FactStatus { NotYet, Practise, Nearly, Known }; // まだ, 要練習, もう少し, 覚えた

// One answer to a fact: its mark ("正", "誤" or "無") and how long it took, if known.
struct FactAnswer {
    QString mark;
    std::optional<int> answerMs;
};

// A fact answered right within this is answered without working it out.
inline constexpr int kKnownWithinMs = 3000;
// How many of the newest answers decide.
inline constexpr std::size_t kDecidingAnswers = 3;

// From the learner's answers to the fact, newest first: never posed, まだ; any of the last
// three 誤 or 無, 要練習; the last three all 正 within 3.0 s (times known), 覚えた; else もう少し.
FactStatus StatusOf(std::span<const FactAnswer> newestFirst);

QString FactStatusName(FactStatus status);
