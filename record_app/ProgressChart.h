// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress chart: correct answers per attempt (0 to 20) over time and, for timed
// attempts, seconds on a second axis; one series of each per operation. Its accessible
// description says in words what it shows.

#include "record_read/AttemptFilter.h"
#include "record_read/AttemptSummary.h"
#include "record_read/FactRows.h"
#include "record_read/ProgressFigures.h"
#include "record_read/ShownTexts.h"

#include <QChartView>
#include <memory>
#include <optional>
#include <vector>

class ProgressChart : public QChartView {
public:
    explicit ProgressChart(QWidget* parent = nullptr);
    ~ProgressChart() override;
    ProgressChart(const ProgressChart&) = delete;
    ProgressChart& operator=(const ProgressChart&) = delete;
    // figures: of the attempts that pass the filters; attempts: those, newest first, or the
    // newest of them when a point stands for a day or weeks and the figures have the weeks;
    // scope: what the filters chose, in words.
    void Show(const ProgressFigures& figures, const std::vector<const AttemptSummary*>& attempts,
              const QString& scope = {});
};

// The figures of attempts held, counted.
ProgressFigures FiguresOf(const std::vector<const AttemptSummary*>& attempts);

// What the chart shows, in words: its scope, the attempts, the latest and the average, and
// whether the correct answers and the seconds rose or fell from the first week shown to the
// last.
QString DescribeProgress(const std::vector<const AttemptSummary*>& attempts,
                         const QString& scope = {});
// The filters in words: "かけ算、最近7日".
// newestPerLearner: the class's attempts are each learner's newest this many (0: all).
QString DescribeScope(const QString& operation, Period period, int newestPerLearner = 0);
// An operation as a word ("かけ算"); empty: any ("すべての計算").
QString OperationInWords(const QString& operation);
