// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_app/RecordData.h"

#include "record/Facts.h"
#include "resources/Texts.h"

#include <map>
#include <tuple>

namespace {
// Days from 1970-01-01 to a day of the proleptic Gregorian calendar.
qint64 DaysFromCivil(int y, int m, int d) {
    // The year is counted from March, so January and February belong to the year before and the
    // leap day comes last. 1970-01-01 becomes year 1969, day 306, and the sum ends at 719468 -
    // 719468 = 0.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Days before the month, from March as 0: the division gives 0, 31, 61, 92 for March to June,
    // with no table of month lengths.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return qint64(era) * 146097 + doe - 719468;
}
} // namespace

bool ReadWrittenTime(const QString& text, qint64* ms, int* offset) {
    // yyyy-MM-ddTHH:mm:ss+hh:mm, digits and separators at their places.
    static constexpr char kShape[] = "dddd-dd-ddTdd:dd:dd+dd:dd";
    // The exact length keeps every index below within the text and the 25 digits.
    if (text.size() != int(sizeof(kShape)) - 1)
        return false;
    int digits[25] = {};
    for (int i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (kShape[i] == 'd') {
            if (c < u'0' || c > u'9')
                return false;
            digits[i] = c - u'0';
        } else if (kShape[i] == '+' ? c != u'+' && c != u'-' : c != char16_t(kShape[i])) {
            return false;
        }
    }
    const auto number = [&](int at, int n) {
        int v = 0;
        for (int i = at; i < at + n; ++i)
            v = v * 10 + digits[i];
        return v;
    };
    const int y = number(0, 4), mo = number(5, 2), d = number(8, 2), h = number(11, 2),
              mi = number(14, 2), s = number(17, 2), oh = number(20, 2), om = number(23, 2);
    const QDate date(y, mo, d);
    // QDate turns away days such as 30 February, which the arithmetic below would silently carry
    // into March.
    if (!date.isValid() || h > 23 || mi > 59 || s > 59 || om > 59 || oh * 60 + om > 14 * 60)
        return false;
    // The sign covers hours and minutes alike: "-03:30" is -12600. Subtracting the offset turns
    // the written clock time into UTC.
    const int off = (text[19] == u'-' ? -1 : 1) * (oh * 3600 + om * 60);
    const qint64 seconds = DaysFromCivil(y, mo, d) * 86400 + qint64(h) * 3600 + qint64(mi) * 60 + s;
    *ms = (seconds - off) * 1000;
    *offset = off;
    return true;
}

void AttemptSummary::ReadTime() {
    if (!ReadWrittenTime(gradedAt, &atMs, &atOffset))
        SetTime(QDateTime::fromString(gradedAt, Qt::ISODate));
}

AttemptFilter::AttemptFilter(QString operation, Period period, const QDateTime& now)
    : m_operation(std::move(operation)) {
    // For the whole record the start is invalid and m_since stays empty, so attempts without a
    // readable time pass too; with a period they do not.
    const QDateTime start = PeriodStart(period, now);
    if (start.isValid())
        m_since = start.toMSecsSinceEpoch();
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
    // The time keeps the offset it was written with and is not converted to this PC's zone.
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
    // Rounded in whole numbers: 4249 ms gives 42 tenths, 4250 gives 43.
    const int tenths = (*ms + 50) / 100;
    return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

std::vector<FactTally> TallyAnswers(const std::vector<FactAnswerRow>& newestFirst) {
    std::map<std::tuple<QString, QString, int, int>, FactTally> tallies;
    const QString correct = LoadText(Text::MarkCorrect), wrong = LoadText(Text::MarkWrong),
                  blank = LoadText(Text::MarkBlank);
    for (const FactAnswerRow& a : newestFirst) {
        // A new key starts with posed at 0, so the identity and expected answer come from its
        // first row, the newest.
        FactTally& t = tallies[{a.learner, a.op, a.left, a.right}];
        if (t.posed == 0) {
            t.learner = a.learner;
            t.op = a.op;
            t.left = a.left;
            t.right = a.right;
            t.expected = a.expected;
        }
        ++t.posed;
        // A mark that equals none of the three texts counts as posed only.
        t.correct += a.mark == correct;
        t.wrong += a.mark == wrong;
        t.blank += a.mark == blank;
        // Keeps the first rows met, which are the newest only if the caller's order holds; it is
        // not checked here.
        if (t.newest.size() < kDecidingAnswers)
            t.newest.push_back({a.mark, a.answerMs});
    }
    std::vector<FactTally> result;
    result.reserve(tallies.size());
    // The map's order makes the result sorted by learner, operator, left and right.
    for (auto& [key, t] : tallies)
        result.push_back(std::move(t));
    return result;
}
