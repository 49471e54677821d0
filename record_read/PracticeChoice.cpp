// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_read/PracticeChoice.h"

#include "practice/RecordPractice.h"
#include "record/Attempt.h"

#include <QDateTime>

// Settles on one learner, takes their memory from the record, and copies the problems chosen from
// it for calendarSeconds into a dated sheet.
std::optional<PracticeSheet> MakePracticeSheet(const RecordRepository& record,
                                               const RecordScope& scope, const QString& op,
                                               std::int64_t calendarSeconds) {
    PracticeSheet sheet;
    if (!scope.learner.isEmpty()) {
        sheet.learner = scope.learner;
    } else {
        RecordScope newest = scope;
        // A class record applies the limit per learner, so several attempts may return; they come
        // sorted newest first, so front() is the newest of all.
        newest.limit = 1;
        // A failed read counts as no attempts, leaving the login's name.
        const AttemptList latest = record.Summaries(newest).value_or(AttemptList{});
        sheet.learner = latest.empty() ? LoginName() : latest.front().Learner();
    }
    const std::optional<practice::LearnerMemory> memory = record.LearnerMemory(sheet.learner);
    if (!memory)
        return std::nullopt;
    const QString operation = op.isEmpty() ? QStringLiteral("ALL") : op;
    for (const PosedRow& p : PracticeSetAt(*memory, operation, calendarSeconds))
        sheet.rows.push_back({p.left, p.op, p.right, p.expected});
    // The day in the PC's time zone, not UTC.
    sheet.date = QDateTime::fromSecsSinceEpoch(calendarSeconds).date().toString(Qt::ISODate);
    return sheet;
}
