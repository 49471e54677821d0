// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_app/PracticeChoice.h"

#include "record/Attempt.h"
#include "record/Facts.h"
#include "resources/Texts.h"

#include <QDate>
#include <algorithm>
#include <map>
#include <tuple>

namespace {

// Turns a learner's answers into the rows of a practice sheet. The answers are grouped by fact and
// StatusOf judges each group; facts to practise, nearly known facts and other missed problems are
// then joined into one ranked list, from which the sheet is filled in up to two passes.
// MakePracticeSheet does the reading and adds name and date, while ChoosePractice works on the
// lists it is handed.
struct Candidate {
    PosedRow row;
    FactStatus status = FactStatus::NotYet;
    int missed = 0;
    int newestMs = -1; // the newest answer's time, -1 unknown
};

bool Wanted(const QString& problemOp, const QString& op) {
    return op.isEmpty() || op == QLatin1String("ALL") || op == problemOp;
}

PosedRow Row(int left, const QString& op, int right, int expected) {
    return {std::int16_t(left), op, std::int16_t(right), std::int16_t(expected)};
}

// An operator other than +, - and x is taken as division, which drops the remainder: 17 and 5 give
// 3. A zero divisor gives 0 instead of dividing.
int Expected(int left, const QString& op, int right) {
    if (op == QLatin1String("+"))
        return left + right;
    if (op == QLatin1String("-"))
        return left - right;
    if (op == QLatin1String("x"))
        return left * right;
    return right != 0 ? left / right : 0;
}

} // namespace

std::vector<PosedRow> ChoosePractice(const std::vector<FactAnswerRow>& factAnswers,
                                     const std::vector<PracticeItem>& missed, const QString& op) {
    // The facts, each with its answers newest first.
    std::map<std::tuple<QString, int, int>, std::pair<Candidate, std::vector<FactAnswer>>> facts;
    const QString right = LoadText(Text::MarkCorrect);
    for (const FactAnswerRow& a : factAnswers) {
        if (!Wanted(a.op, op))
            continue;
        auto& [candidate, answers] = facts[{a.op, a.left, a.right}];
        // Relies on factAnswers being newest first: the first answer met for a fact supplies
        // newestMs, and later ones only add to the misses and to the list StatusOf judges.
        if (answers.empty()) {
            candidate.row = Row(a.left, a.op, a.right, a.expected);
            candidate.newestMs = a.answerMs.value_or(-1);
        }
        candidate.missed += a.mark != right;
        answers.push_back({a.mark, a.answerMs});
    }
    std::vector<Candidate> practise, nearly;
    for (auto& [key, entry] : facts) {
        // A fact with any other status is dropped here and takes no place on the sheet.
        entry.first.status = StatusOf(entry.second);
        if (entry.first.status == FactStatus::Practise)
            practise.push_back(entry.first);
        else if (entry.first.status == FactStatus::Nearly)
            nearly.push_back(entry.first);
    }
    // Ties keep the map's order (operator, left, right), so one record gives one sheet.
    std::stable_sort(practise.begin(), practise.end(),
                     [](const Candidate& x, const Candidate& y) { return x.missed > y.missed; });
    // Slowest first; an unknown time is -1 and so sorts last, as in 4200, 3100, -1.
    std::stable_sort(nearly.begin(), nearly.end(), [](const Candidate& x, const Candidate& y) {
        return x.newestMs > y.newestMs;
    });
    std::vector<PosedRow> order;
    order.reserve(practise.size() + nearly.size() + missed.size());
    for (const Candidate& c : practise)
        order.push_back(c.row);
    for (const Candidate& c : nearly)
        order.push_back(c.row);
    for (const PracticeItem& p : missed) { // already ranked, most missed first
        const int expected = Expected(p.left, p.op, p.right);
        // Facts were already judged by status above; without this test a fact now known could come
        // back through its old misses.
        if (!Wanted(p.op, op) || IsFact(p.left, p.op, p.right, expected))
            continue;
        order.push_back(Row(p.left, p.op, p.right, expected));
    }
    // Each once, then once more from the top, while there is room; a problem repeated right
    // after itself (the one candidate there is) is left out.
    std::vector<PosedRow> sheet;
    // Three rows A, B, C give A B C A B C; 15 rows give all 15 and then the first 5 again; A alone
    // gives a single row.
    for (int round = 0; round < 2; ++round)
        for (const PosedRow& row : order) {
            if (sheet.size() == kPracticeProblems)
                return sheet;
            if (!sheet.empty() && sheet.back() == row)
                continue;
            sheet.push_back(row);
        }
    return sheet;
}

std::optional<PracticeSheet> MakePracticeSheet(const RecordRepository& record,
                                               const RecordScope& scope, const QString& op) {
    const auto facts = record.FactAnswers(scope.learner);
    const auto missed = record.Practice(100, scope);
    // A failed read gives nullopt, while a record with nothing to practise goes on and gives a
    // sheet without rows.
    if (!facts || !missed)
        return std::nullopt;
    PracticeSheet sheet;
    sheet.rows = ChoosePractice(*facts, *missed, op);
    // One attempt is enough to take a name from when the scope names no learner; if none can be
    // read, the login name stands in.
    RecordScope newest = scope;
    newest.limit = 1;
    const AttemptList latest = record.Summaries(newest).value_or(AttemptList{});
    sheet.learner = !scope.learner.isEmpty() ? scope.learner
                    : latest.empty()         ? LoginName()
                                             : latest.front().Learner();
    sheet.date = QDate::currentDate().toString(Qt::ISODate);
    return sheet;
}
