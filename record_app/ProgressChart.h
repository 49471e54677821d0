// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress chart: correct answers per attempt (0 to 20) over time and, for timed
// attempts, seconds on a second axis; one series of each per operation. Its accessible
// description says in words what it shows.

#include "record_read/AttemptFilter.h"
#include "record_read/AttemptSummary.h"
#include "record_read/FactRows.h"
#include "record_read/ShownTexts.h"

#include <QChartView>
#include <memory>
#include <optional>
#include <vector>

class ProgressTally;

// Where the attempts shown come from: the window's list, which grows at its front.
struct ChartSource {
    std::shared_ptr<const AttemptList> list;
    // How many attempts the list gained at its front since the last showing; unset: another
    // list, or not known.
    std::optional<std::size_t> newAtFront;
    // Set: the attempts shown are all of the list's attempts of this operation (its place in
    // kOperationNames, or kAnyOperation); unset: some of them (a period).
    std::optional<int> operation;
};
inline constexpr int kAnyOperation = -2;

class ProgressChart : public QChartView {
public:
    explicit ProgressChart(QWidget* parent = nullptr);
    ~ProgressChart() override;
    ProgressChart(const ProgressChart&) = delete;
    ProgressChart& operator=(const ProgressChart&) = delete;
    // attempts newest first, already filtered; scope: what the filters chose, in words.
    void Show(const std::vector<const AttemptSummary*>& attempts, const QString& scope = {},
              const ChartSource& source = {});

private:
    // The window's list, tallied day by day: a grading followed adds its attempt, a filter by
    // operation reads it, nothing counts every attempt again.
    std::shared_ptr<const AttemptList> m_list;
    std::unique_ptr<ProgressTally> m_tally;
};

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
