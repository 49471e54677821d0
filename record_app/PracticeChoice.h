// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The problems of a practice sheet, chosen from a learner's record: first the facts to
// practise (要練習, the most missed first), then those nearly known (もう少し, the slowest
// first), then the other problems missed most often; each at most twice, never twice in a
// row, up to 20. The same record gives the same sheet.

#include "generate/SetMaker.h"
#include "record_app/RecordRepository.h"
#include "worksheet/Sheet.h"

#include <vector>

// op: "+", "-", "x" or "/" for that operation's problems only; empty or "ALL" for all.
std::vector<PosedRow> ChoosePractice(const std::vector<FactAnswerRow>& factAnswers,
                                     const std::vector<PracticeItem>& missed, const QString& op);

inline constexpr std::size_t kPracticeProblems = 20;

// The practice sheet of what the record shows in scope (one learner's), made today; nullopt if
// the record could not be read, a sheet without rows if there is nothing to practise.
std::optional<PracticeSheet> MakePracticeSheet(const RecordRepository& record,
                                               const RecordScope& scope, const QString& op);
