// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/FactStatus.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <array>

namespace {

constexpr std::array<FactStatusRow, kFactStatusCount> kStatuses{{
    {FactStatus::Known, Text::FactKnown, "known", "◎", qRgb(0xb8, 0xe6, 0xb8), 3},
    {FactStatus::Review, Text::FactReview, "review", "◇", qRgb(0xa8, 0xd0, 0xf0), 2},
    {FactStatus::Nearly, Text::FactNearly, "nearly", "○", qRgb(0xff, 0xf0, 0xa0), 1},
    {FactStatus::Practise, Text::FactPractise, "practise", "△", qRgb(0xf7, 0xb7, 0xb7), 0},
    {FactStatus::NotYet, Text::FactNotYet, "not_yet", "", 0, 4},
    {FactStatus::LeftOut, Text::FactLeftOut, "not_practised", "－", qRgb(0xe4, 0xe4, 0xe4), 5},
}};

} // namespace

std::span<const FactStatusRow> FactStatuses() {
    return kStatuses;
}

const FactStatusRow& RowOf(FactStatus status) {
    return *std::find_if(kStatuses.begin(), kStatuses.end(),
                         [&](const FactStatusRow& r) { return r.status == status; });
}

QString FactStatusName(FactStatus status) {
    return LoadText(RowOf(status).name);
}

FactStatus StatusOfBox(const FactBox& b) {
    if (b.box >= kKnownFromBox)
        return b.due ? FactStatus::Review : FactStatus::Known;
    return b.box == 0 && !b.slow ? FactStatus::Practise : FactStatus::Nearly;
}

FactStatus StatusOf(std::span<const FactAnswer> newestFirst, const StatusContext& context) {
    if (newestFirst.empty())
        return FactStatus::NotYet;
    if (context.box)
        return StatusOfBox(*context.box);
    const std::span<const FactAnswer> deciding =
        newestFirst.first(std::min(newestFirst.size(), kDecidingAnswers));
    const QString right = LoadText(Text::MarkCorrect);
    if (std::any_of(deciding.begin(), deciding.end(),
                    [&](const FactAnswer& a) { return a.mark != right; }))
        return FactStatus::Practise;
    const bool quick = deciding.size() == kDecidingAnswers &&
                       std::all_of(deciding.begin(), deciding.end(), [&](const FactAnswer& a) {
                           return a.answerMs && *a.answerMs <= context.thresholdMs;
                       });
    if (!quick)
        return FactStatus::Nearly;
    return context.retrievability && *context.retrievability < kReviewBelow ? FactStatus::Review
                                                                            : FactStatus::Known;
}

QString FactStatusSql(const QString& of, const QString& thresholdMs, const QString& retrievability,
                      const std::optional<FactBoxSql>& box) {
    const auto key = [](FactStatus status) {
        return QLatin1Char('\'') + QLatin1String(RowOf(status).key) + QLatin1Char('\'');
    };
    const QString known = retrievability.isEmpty()
                              ? key(FactStatus::Known)
                              : QStringLiteral("CASE WHEN %1 < %2 THEN %3 ELSE %4 END")
                                    .arg(retrievability, QString::number(kReviewBelow),
                                         key(FactStatus::Review), key(FactStatus::Known));
    QString byAnswers =
        QStringLiteral("CASE WHEN %1.mark1 <> ? OR %1.mark2 <> ? OR %1.mark3 <> ? THEN %3 "
                       "WHEN %1.mark3 IS NOT NULL AND %1.ms1 <= %2 AND %1.ms2 <= %2 AND "
                       "%1.ms3 <= %2 THEN %4 ELSE %5 END")
            .arg(of, thresholdMs, key(FactStatus::Practise), known, key(FactStatus::Nearly));
    if (!box)
        return byAnswers;
    QString days = QStringLiteral("CASE ") + box->box;
    for (std::size_t i = 0; i < box->boxDays.size(); ++i)
        days += QStringLiteral(" WHEN %1 THEN %2").arg(i + 1).arg(box->boxDays[i]);
    days += QStringLiteral(" END");
    return QStringLiteral("CASE WHEN %1 IS NULL THEN %2 WHEN %1 >= %3 THEN CASE WHEN %4 >= %5 + "
                          "%6 THEN %7 ELSE %8 END WHEN %1 = 0 AND NOT %9 THEN %10 ELSE %11 END")
        .arg(box->box, byAnswers, QString::number(kKnownFromBox), QString::number(box->today),
             box->lastDay, days, key(FactStatus::Review), key(FactStatus::Known))
        .arg(box->slow, key(FactStatus::Practise), key(FactStatus::Nearly));
}

void BindFactStatusSql(QSqlQuery& query) {
    for (int i = 0; i < 3; ++i)
        query.addBindValue(LoadText(Text::MarkCorrect));
}
