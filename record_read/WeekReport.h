// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The week's report for a parent: what one learner did on each day of a week (Monday to
// Sunday, by the learner's own clock), and where their facts stand at its end against a week
// before. Read from the local record by index ranges and the tally, never every answer.

#include "generate/SetSource.h"
#include "record/FactStatus.h"
#include "record_read/RecordRepository.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

struct ReportDay {
    QDate date;
    int sets = 0;
    int seconds = 0; // worked: an attempt's time, else its rows' times
};

struct ReportFact {
    int left = 0, right = 0;
    FactStatus status = FactStatus::NotYet; // at the week's end
};

struct ReportOperation {
    QString op; // "+", "-", "x", "/"
    int knownNow = 0, knownBefore = 0, newlyKnown = 0, due = 0;
    std::vector<ReportFact> facts; // every fact of the operation, row by row
    std::vector<PosedRow> next;    // what practice would pose next, once each, known ones last
};

struct WeekReport {
    QString learner;
    QDate monday;
    bool current = false; // the week holding today: its end is now
    std::array<ReportDay, 7> days;
    int goalMinutes = 10;
    std::vector<ReportOperation> operations; // those with a fact answered in the week
    std::optional<double> knownMedianSeconds;
    int Sets() const {
        int sets = 0;
        for (const ReportDay& d : days)
            sets += d.sets;
        return sets;
    }
};

// The learners of a local record (from its tally and memory, not every attempt).
QStringList ReportLearners(const RecordRepository& record);

// The week holding day for learner; nullopt when the record cannot be read.
std::optional<WeekReport> MakeWeekReport(const RecordRepository& record, const QString& learner,
                                         const QDate& day, int goalMinutes, const QDateTime& now,
                                         std::int64_t calendarSeconds);

// The Monday of the week holding day.
QDate MondayOf(const QDate& day);
