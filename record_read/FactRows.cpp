// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_read/FactRows.h"

#include "practice/FactMemory.h"
#include "resources/Texts.h"

#include <map>
#include <span>
#include <tuple>

// Turns rows of answers into what is known of each fact: LearnFrom feeds one answer into a
// learner's memory, and TallyAnswers counts many into a tally per learner and fact. They need
// opposite orders, oldest first for the memory and newest first for the tally. An answer whose
// time cannot be read is not learnt.
void LearnFrom(practice::LearnerMemory& memory, const FactAnswerRow& a) {
    practice::Answer answer{
        {a.op, a.left, a.right}, 0, 0, a.mark == LoadText(Text::MarkCorrect), a.answerMs};
    if (ReadAnswerTime(a.gradedAt, &answer.atMs, &answer.day))
        memory.Learn(std::span(&answer, 1));
}

std::vector<FactTally> TallyAnswers(const std::vector<FactAnswerRow>& newestFirst) {
    std::map<std::tuple<QString, QString, int, int>, FactTally> tallies;
    const QString correct = LoadText(Text::MarkCorrect), wrong = LoadText(Text::MarkWrong),
                  blank = LoadText(Text::MarkBlank);
    for (const FactAnswerRow& a : newestFirst) {
        FactTally& t = tallies[{a.learner, a.op, a.left, a.right}];
        if (t.posed == 0) {
            t.learner = a.learner;
            t.op = a.op;
            t.left = a.left;
            t.right = a.right;
            t.expected = a.expected;
        }
        ++t.posed;
        t.correct += a.mark == correct;
        t.wrong += a.mark == wrong;
        // Only the blank mark itself counts here, so an answer with some other mark adds to posed
        // alone.
        t.blank += a.mark == blank;
        if (t.newest.size() < kDecidingAnswers)
            t.newest.push_back({a.mark, a.answerMs});
    }
    std::vector<FactTally> result;
    result.reserve(tallies.size());
    for (auto& [key, t] : tallies)
        result.push_back(std::move(t));
    return result;
}
