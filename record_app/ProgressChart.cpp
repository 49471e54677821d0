// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_app/ProgressChart.h"

#include "resources/Operations.h"
#include "resources/Texts.h"

#include <QChart>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

ProgressChart::ProgressChart(QWidget* parent) : QChartView(parent) {
    setRenderHint(QPainter::Antialiasing);
    setFocusPolicy(Qt::StrongFocus); // a screen-reader user reaches it and hears its description
    setAccessibleName(LoadText(Text::ChartName));
    setMinimumHeight(240);
}

void ProgressChart::Show(const std::vector<const AttemptSummary*>& attempts) {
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

    qint64 first = 0, last = 0;
    int slowest = 0;
    for (const char* op : kOperationNames) {
        QList<QPointF> counts, times;
        for (auto it = attempts.rbegin(); it != attempts.rend(); ++it) { // oldest first
            const AttemptSummary& a = **it;
            if (a.operation != QLatin1String(op) || !a.at.isValid())
                continue;
            const qint64 ms = a.at.toMSecsSinceEpoch();
            first = first == 0 ? ms : std::min(first, ms);
            last = std::max(last, ms);
            counts.append(QPointF(double(ms), a.correct));
            if (a.seconds) {
                times.append(QPointF(double(ms), *a.seconds));
                slowest = std::max(slowest, *a.seconds);
            }
        }
        if (counts.isEmpty())
            continue;
        auto* line = new QLineSeries;
        line->setName(LoadText(Text::ChartSeriesCorrect).arg(QLatin1String(op)));
        line->setPointsVisible(true);
        line->replace(counts);
        chart->addSeries(line);
        line->attachAxis(time);
        line->attachAxis(correct);
        if (!times.isEmpty()) {
            auto* dots = new QScatterSeries;
            dots->setName(LoadText(Text::ChartSeriesSeconds).arg(QLatin1String(op)));
            dots->setMarkerSize(8);
            dots->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
            dots->setColor(line->color()); // the operation's colour, in squares
            dots->setBorderColor(line->color());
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
    if (last - first < 86400000) { // at least a day wide, so one attempt shows
        first -= 43200000;
        last += 43200000;
    }
    time->setRange(QDateTime::fromMSecsSinceEpoch(first), QDateTime::fromMSecsSinceEpoch(last));
    // A few days wide, the days alone would label every tick alike.
    const QDate firstDay = QDateTime::fromMSecsSinceEpoch(first).date();
    const QDate lastDay = QDateTime::fromMSecsSinceEpoch(last).date();
    if (last - first < 3 * 86400000LL)
        time->setFormat(QStringLiteral("MM/dd HH:mm"));
    else if (firstDay.year() != lastDay.year() || lastDay.year() != QDate::currentDate().year())
        time->setFormat(QStringLiteral("yyyy/MM/dd")); // a span over the new year, or another year
    seconds->setRange(0, std::max(60, int(std::ceil(slowest / 60.0)) * 60));
    QChart* old = this->chart();
    setChart(chart);
    delete old;
    setAccessibleDescription(DescribeProgress(attempts));
}

QString DescribeProgress(const std::vector<const AttemptSummary*>& attempts) {
    if (attempts.empty())
        return LoadText(Text::ChartNoAttempts);
    int sum = 0;
    std::optional<int> best;
    for (const AttemptSummary* a : attempts) {
        sum += a->correct;
        if (a->seconds && (!best || *a->seconds < *best))
            best = a->seconds;
    }
    const double average = double(sum) / double(attempts.size());
    QString text = LoadText(Text::ChartDescription)
                       .arg(attempts.size())
                       .arg(attempts.front()->correct)
                       .arg(QString::number(average, 'f', 1));
    if (best)
        text += LoadText(Text::ChartBestTime).arg(*best);
    return text;
}
