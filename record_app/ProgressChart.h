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

class ProgressChart : public QChartView {
public:
    explicit ProgressChart(QWidget* parent = nullptr);
    ~ProgressChart() override;
    ProgressChart(const ProgressChart&) = delete;
    ProgressChart& operator=(const ProgressChart&) = delete;
    // attempts newest first, already filtered; scope: what the filters chose, in words.
    // newAtFront: the attempts are those of the last showing with this many new ones before
    // them (a grading followed); unset: other attempts.
    void Show(const std::vector<const AttemptSummary*>& attempts, const QString& scope = {},
              std::optional<std::size_t> newAtFront = std::nullopt);

private:
    struct Tally;
    std::unique_ptr<Tally> m_tally;
};

// What the chart shows, in words: its scope, the attempts, the latest and the average, and
// whether the correct answers and the seconds rose or fell from the first week shown to the
// last.
QString DescribeProgress(const std::vector<const AttemptSummary*>& attempts,
                         const QString& scope = {});
// The filters in words: "かけ算、最近7日".
QString DescribeScope(const QString& operation, Period period);
// An operation as a word ("かけ算"); empty: any ("すべての計算").
QString OperationInWords(const QString& operation);
