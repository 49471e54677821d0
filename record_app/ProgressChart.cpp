// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_app/ProgressChart.h"

#include "record_app/ProgressTally.h"

#include "resources/Operations.h"
#include "resources/Texts.h"

#include <QChart>
#include <QCursor>
#include <QDateTimeAxis>
#include <QHash>
#include <QLineSeries>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace {

struct ChartPoint {
    qint64 ms = 0;
    double correct = 0;
    std::optional<double> seconds;
    int learners = 1;
};

// Up to this many series, their legend is a row below the chart.
constexpr qsizetype kLegendRowMost = 6;

// Each operation's own colours, the same in every chart (the theme's run out after five
// series and came round again): its correct answers, the drill's line and practice's marks
// alike, from the Okabe-Ito palette, told apart also without red and green; and its seconds,
// in a hue well away from them. In the order of kOperationNames.
struct OperationColours {
    QRgb correct, seconds;
};
constexpr std::array<OperationColours, kOperationNames.size()> kColours = {{
    {0x0072B2, 0xE69F00}, // + blue; orange
    {0xD55E00, 0x56B4E9}, // - vermillion; sky blue
    {0x009E73, 0xB8A800}, // x bluish green; a yellow dark enough for a white ground
    {0xCC79A7, 0x6E9A00}, // / reddish purple; olive green
    {0x222222, 0x882255}, // ALL black; wine
}};

// Up to this many days wide, the time axis has a tick at each midnight.
constexpr qint64 kDayTicksMost = 14;

constexpr qint64 kJulianDayOfEpoch = 2440588; // 1970-01-01

// The points of one operation's attempts with a time, each its own (attempts newest first;
// operation: its place in kOperationNames).
// practice: the attempts of practice mode's sets, else the drill's own.
QList<ChartPoint> AttemptPoints(const std::vector<const AttemptSummary*>& attempts, int operation,
                                bool practice) {
    QList<ChartPoint> points;
    for (auto it = attempts.rbegin(); it != attempts.rend(); ++it) {
        const AttemptSummary& a = **it;
        if (a.OperationIndex() != operation || !a.HasTime() || bool(a.practice) != practice)
            continue;
        ChartPoint p{a.atMs, double(a.correct), std::nullopt, 1};
        if (a.Seconds())
            p.seconds = *a.Seconds();
        points.append(p);
    }
    return points;
}

// The points of one operation's days or groups of weeks, at noon of the day or of the Monday
// of the first week of the group.
QList<ChartPoint> GroupedPoints(const std::vector<ProgressGroup>& groups) {
    QList<ChartPoint> points;
    for (const ProgressGroup& g : groups) {
        const QDate date = QDate::fromJulianDay(kJulianDayOfEpoch + g.key);
        ChartPoint p{QDateTime(date, QTime(12, 0)).toMSecsSinceEpoch(),
                     double(g.correct) / double(g.attempts), std::nullopt, g.learners};
        if (g.timed > 0)
            p.seconds = double(g.seconds) / double(g.timed);
        points.append(p);
    }
    return points;
}

QString Describe(const ProgressFigures& figures, const std::vector<const AttemptSummary*>& attempts,
                 const QString& scope);

} // namespace

ProgressChart::~ProgressChart() = default;

ProgressChart::ProgressChart(QWidget* parent) : QChartView(parent) {
    setRenderHint(QPainter::Antialiasing);
    setFocusPolicy(Qt::StrongFocus); // a screen-reader user reaches it and hears its description
    setAccessibleName(LoadText(Text::ChartName));
    setMinimumHeight(240);
}

void ProgressChart::Show(const ProgressFigures& figures,
                         const std::vector<const AttemptSummary*>& attempts, const QString& scope) {
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(font());
    auto* time = new QDateTimeAxis;
    time->setFormat(QStringLiteral("MM/dd"));
    time->setTitleText(LoadText(Text::ChartAxisTime));
    auto* correct = new QValueAxis;
    correct->setRange(0, 20);
    correct->setTickCount(5);
    correct->setLabelFormat(QStringLiteral("%d"));
    correct->setTitleText(LoadText(Text::ChartAxisCorrect));
    auto* seconds = new QValueAxis;
    seconds->setLabelFormat(QStringLiteral("%d"));
    seconds->setTitleText(LoadText(Text::ChartAxisSeconds));
    for (QAbstractAxis* axis : std::initializer_list<QAbstractAxis*>{time, correct, seconds}) {
        axis->setLabelsFont(font());
        axis->setTitleFont(font());
    }
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(correct, Qt::AlignLeft);
    chart->addAxis(seconds, Qt::AlignRight);

    // Several learners' attempts (a teacher's whole class) would join into one zigzag: then
    // one point per day, the class's mean that day, and how many learners it counts.
    const bool byDay = figures.severalLearners;
    const Grouping grouping = figures.grouping;
    const qint64 weeks = figures.weeks;
    // A series' name: the drill's or practice's correct answers, for what a point stands for.
    const auto seriesName = [&](const char* op, bool practice) {
        // [the drill, practice][one learner, a class][a point an attempt, a day, a week]
        static constexpr Text kNames[2][2][3] = {
            {{Text::ChartSeriesCorrect, Text::ChartSeriesDayCorrect, Text::ChartSeriesWeekCorrect},
             {Text::ChartSeriesCorrect, Text::ChartSeriesClassCorrect,
              Text::ChartSeriesClassWeekCorrect}},
            {{Text::ChartSeriesPractice, Text::ChartSeriesDayPractice,
              Text::ChartSeriesWeekPractice},
             {Text::ChartSeriesPractice, Text::ChartSeriesClassDayPractice,
              Text::ChartSeriesClassWeekPractice}}};
        const QString name =
            LoadText(kNames[practice][byDay][int(grouping)]).arg(QLatin1String(op));
        return grouping == Grouping::Week ? name.arg(weeks) : name;
    };
    qint64 first = 0, last = 0; // the span of every point shown
    const auto spans = [&](qint64 ms) {
        first = first == 0 ? ms : std::min(first, ms);
        last = std::max(last, ms);
    };
    int slowest = 0;
    for (std::size_t i = 0; i < kOperationNames.size(); ++i) {
        const char* op = kOperationNames[i];
        // Practice's sets, of facts chosen to be learnt, apart from the drill's: their scores
        // are no progress at the drill's lengths.
        const QColor colour(kColours[i].correct);
        const QList<ChartPoint> practised = grouping == Grouping::Attempt
                                                ? AttemptPoints(attempts, int(i), true)
                                                : GroupedPoints(figures.groups[i][true]);
        if (!practised.isEmpty()) {
            auto* marks = new QScatterSeries;
            marks->setName(seriesName(op, true));
            marks->setMarkerSize(9);
            marks->setColor(colour);
            marks->setBorderColor(colour.darker(130));
            for (const ChartPoint& p : practised) {
                spans(p.ms);
                marks->append(double(p.ms), p.correct);
            }
            chart->addSeries(marks);
            marks->attachAxis(time);
            marks->attachAxis(correct);
        }
        const QList<ChartPoint> points = grouping == Grouping::Attempt
                                             ? AttemptPoints(attempts, int(i), false)
                                             : GroupedPoints(figures.groups[i][false]);
        if (points.isEmpty())
            continue;
        QList<QPointF> counts, times;
        for (const ChartPoint& p : points) {
            spans(p.ms);
            counts.append(QPointF(double(p.ms), p.correct));
            if (p.seconds) {
                times.append(QPointF(double(p.ms), *p.seconds));
                slowest = std::max(slowest, int(std::ceil(*p.seconds)));
            }
        }
        auto* line = new QLineSeries;
        line->setName(seriesName(op, false));
        line->setPointsVisible(true);
        line->setColor(colour);
        line->replace(counts);
        chart->addSeries(line);
        line->attachAxis(time);
        line->attachAxis(correct);
        if (byDay) // what each day's point stands for, on hovering it
            QObject::connect(
                line, &QLineSeries::hovered, this, [points](const QPointF& at, bool entered) {
                    if (!entered)
                        return QToolTip::hideText();
                    const auto near = std::min_element(points.begin(), points.end(),
                                                       [&](const auto& x, const auto& y) {
                                                           return std::abs(double(x.ms) - at.x()) <
                                                                  std::abs(double(y.ms) - at.x());
                                                       });
                    QToolTip::showText(QCursor::pos(),
                                       LoadText(Text::ChartClassDay)
                                           .arg(QDateTime::fromMSecsSinceEpoch(near->ms).toString(
                                               QStringLiteral("yyyy/MM/dd")))
                                           .arg(QString::number(near->correct, 'f', 1))
                                           .arg(near->learners));
                });
        if (!times.isEmpty()) {
            auto* dots = new QScatterSeries;
            dots->setName(LoadText(Text::ChartSeriesSeconds).arg(QLatin1String(op)));
            dots->setMarkerSize(8);
            dots->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
            // A colour of its own, not only another mark.
            const QColor other(kColours[i].seconds);
            dots->setColor(other);
            dots->setBorderColor(other.darker(130));
            dots->replace(times);
            chart->addSeries(dots);
            dots->attachAxis(time);
            dots->attachAxis(seconds);
        }
    }
    if (first == 0) {
        const QDateTime now = QDateTime::currentDateTime();
        first = now.addDays(-7).toMSecsSinceEpoch();
        last = now.toMSecsSinceEpoch();
    }
    // A day or less: an axis of its own times, a little wider than the attempts (half an hour
    // on either side of a single one), so that their order and trend show.
    const bool withinADay = last - first <= kDayMs;
    if (withinADay) {
        constexpr qint64 kMinuteMs = qint64{60} * 1000;
        const qint64 margin =
            last == first ? 30 * kMinuteMs : std::max<qint64>((last - first) / 10, 2 * kMinuteMs);
        first -= margin;
        last += margin;
    }
    time->setRange(QDateTime::fromMSecsSinceEpoch(first), QDateTime::fromMSecsSinceEpoch(last));
    // A few days wide, the days alone would label every tick alike.
    const QDate firstDay = QDateTime::fromMSecsSinceEpoch(first).date();
    const QDate lastDay = QDateTime::fromMSecsSinceEpoch(last).date();
    if (withinADay && firstDay == lastDay)
        time->setFormat(QStringLiteral("HH:mm"));
    else if (last - first < 3 * kDayMs)
        time->setFormat(QStringLiteral("MM/dd HH:mm"));
    else {
        if (firstDay.year() != lastDay.year() || lastDay.year() != QDate::currentDate().year())
            time->setFormat(QStringLiteral("yyyy/MM/dd")); // over the new year, or another year
        if (const qint64 days = firstDay.daysTo(lastDay) + 1; days <= kDayTicksMost) {
            // A tick at each midnight: no day with sets goes without its label.
            time->setRange(firstDay.startOfDay(), lastDay.addDays(1).startOfDay());
            time->setTickCount(int(days) + 1);
        }
    }
    seconds->setRange(0, std::max(60, int(std::ceil(slowest / 60.0)) * 60));
    // No set was timed: an empty axis of seconds would only puzzle; the description says why.
    seconds->setVisible(slowest > 0);
    // Many series elide each other's names in a row below the chart: then a column beside it.
    if (chart->series().size() > kLegendRowMost)
        chart->legend()->setAlignment(Qt::AlignRight);
    QChart* old = this->chart();
    setChart(chart);
    delete old;
    setAccessibleDescription(Describe(figures, attempts, scope));
}

namespace {

// Within a week: the earlier and the later half of the attempts that count (the middle one of
// an odd number in neither), their averages and how many each holds; nullopt below two.
struct Halves {
    double early = 0, late = 0;
    std::size_t each = 0;
};
std::optional<Halves> HalvesOf(const std::vector<const AttemptSummary*>& newestFirst,
                               bool seconds) {
    std::vector<double> values; // newest first
    for (const AttemptSummary* a : newestFirst)
        if (a->HasTime() && !a->practice && (!seconds || a->Seconds()))
            values.push_back(seconds ? double(*a->Seconds()) : double(a->correct));
    if (values.size() < 2)
        return std::nullopt;
    Halves h;
    h.each = values.size() / 2;
    for (std::size_t i = 0; i < h.each; ++i) {
        h.late += values[i] / double(h.each);
        h.early += values[values.size() - 1 - i] / double(h.each);
    }
    return h;
}

// Up, level or down, in words; for seconds, fewer is better.
QString Trend(const std::pair<double, double>& weeks, double step, Text up, Text level, Text down) {
    const double change = weeks.second - weeks.first;
    return LoadText(change >= step ? up : change <= -step ? down : level);
}

} // namespace

QString OperationInWords(const QString& operation) {
    const Text op = operation.isEmpty()               ? Text::ScopeAnyOperation
                    : operation == QLatin1String("+") ? Text::ScopeAdd
                    : operation == QLatin1String("-") ? Text::ScopeSub
                    : operation == QLatin1String("x") ? Text::ScopeMul
                    : operation == QLatin1String("/") ? Text::ScopeDiv
                                                      : Text::ScopeMixed;
    return LoadText(op);
}

QString DescribeScope(const QString& operation, Period period, int newestPerLearner) {
    const Text when = period == Period::Last7Days    ? Text::Period7Days
                      : period == Period::Last30Days ? Text::Period30Days
                                                     : Text::ScopeAllTime;
    QString scope = LoadText(Text::ScopeSentence).arg(OperationInWords(operation), LoadText(when));
    if (newestPerLearner > 0)
        scope += LoadText(Text::ScopeNewestPerLearner).arg(newestPerLearner);
    return scope;
}

ProgressFigures FiguresOf(const std::vector<const AttemptSummary*>& attempts) {
    ProgressTally tally;
    for (auto a = attempts.rbegin(); a != attempts.rend(); ++a) // oldest first
        tally.Add(**a);
    return tally.Figures();
}

QString DescribeProgress(const std::vector<const AttemptSummary*>& attempts, const QString& scope) {
    return Describe(FiguresOf(attempts), attempts, scope);
}

namespace {

QString Describe(const ProgressFigures& figures, const std::vector<const AttemptSummary*>& attempts,
                 const QString& scope) {
    if (figures.attempts == 0 || attempts.empty())
        return scope + LoadText(Text::ChartNoAttempts);
    const std::optional<int> best = figures.best;
    const double average = double(figures.correct) / double(figures.attempts);
    QString text = scope + LoadText(Text::ChartDescription)
                               .arg(figures.attempts)
                               .arg(attempts.front()->correct)
                               .arg(QString::number(average, 'f', 1));
    if (best)
        text += LoadText(Text::ChartBestTime).arg(*best);
    else
        text += LoadText(Text::ChartNoTimes);
    // The trend from the first week to the last; within a week, from the earlier attempts to
    // the later ones.
    for (const bool seconds : {false, true}) {
        const Text up = seconds ? Text::TrendSlower : Text::TrendUp;
        const Text down = seconds ? Text::TrendFaster : Text::TrendDown;
        const double step = seconds ? 5 : 0.5;
        const int decimals = seconds ? 0 : 1;
        if (const auto& weeks = seconds ? figures.secondsWeeks : figures.correctWeeks) {
            text += LoadText(seconds ? Text::ChartSecondsTrend : Text::ChartCorrectTrend)
                        .arg(QString::number(weeks->first, 'f', decimals),
                             QString::number(weeks->second, 'f', decimals),
                             Trend(*weeks, step, up, Text::TrendLevel, down));
        } else if (const auto halves = HalvesOf(attempts, seconds)) {
            text +=
                LoadText(seconds ? Text::ChartSecondsTrendAttempts
                                 : Text::ChartCorrectTrendAttempts)
                    .arg(QString::number(halves->each),
                         QString::number(halves->early, 'f', decimals),
                         QString::number(halves->late, 'f', decimals),
                         Trend({halves->early, halves->late}, step, up, Text::TrendLevel, down));
        }
    }
    return text;
}

} // namespace
