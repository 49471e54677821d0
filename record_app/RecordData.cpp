// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_app/RecordData.h"

#include "record/Facts.h"
#include "resources/Texts.h"

#include <map>
#include <tuple>

bool PassesFilter(const AttemptSummary& a, const QString& operation, Period period,
                  const QDateTime& now) {
    if (!operation.isEmpty() && a.operation != operation)
        return false;
    const QDateTime start = PeriodStart(period, now);
    return !start.isValid() || (a.at.isValid() && a.at >= start);
}

QDateTime PeriodStart(Period period, const QDateTime& now) {
    switch (period) {
    case Period::All:
        break;
    case Period::Last30Days:
        return now.toUTC().addDays(-30);
    case Period::Last7Days:
        return now.toUTC().addDays(-7);
    }
    return {};
}

QString When(const QString& iso) {
    const QDateTime at = QDateTime::fromString(iso, Qt::ISODate);
    return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : iso;
}

QString SpokenWord(const QString& op) {
    return LoadText(op == QLatin1String("+")   ? Text::SpokenAdd
                    : op == QLatin1String("-") ? Text::SpokenSub
                    : op == QLatin1String("x") ? Text::SpokenMul
                                               : Text::SpokenDiv);
}

QString AnswerSeconds(const std::optional<int>& ms) {
    if (!ms)
        return {};
    const int tenths = (*ms + 50) / 100;
    return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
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
