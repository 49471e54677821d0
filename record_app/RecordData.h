// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the record window reads of a record: a summary per attempt (never all the problems up
// front), the problems of one attempt, and the problems most often missed.

#include "record/Attempt.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

struct AttemptSummary {
    qint64 id = 0;
    QString gradedAt;
    QDateTime at; // gradedAt read as a time
    QString learner, operation, lengths;
    int seed = 0;
    bool reposed = false;
    int correct = 0, wrong = 0, blank = 0;
    std::optional<int> seconds;
};

struct PracticeItem {
    int left = 0;
    QString op;
    int right = 0;
    int posed = 0, wrong = 0, blank = 0;
    QString lastCorrect; // when last answered right; empty if never
    bool operator==(const PracticeItem&) const = default;
};

// Newest first.
std::vector<AttemptSummary> LoadSummaries(const QString& connection);
std::vector<AttemptRow> LoadProblems(const QString& connection, qint64 attemptId);
// Problems marked 誤 or 無 at least once, most missed first (then most often wrong, most
// often posed, and the problem itself, so ties keep one order).
std::vector<PracticeItem> LoadPractice(const QString& connection, int limit);
// Changes whenever another connection commits to the file.
qint64 DataVersion(const QString& connection);

enum class Period { All, Last30Days, Last7Days };

// Whether an attempt passes the filters; operation empty: any.
bool PassesFilter(const AttemptSummary& a, const QString& operation, Period period,
                  const QDateTime& now);
