// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record's tallies of attempts, for the progress chart and its figures: per learner, kind
// of set and operation, their counts for each day (the attempt's own calendar day, as its
// time says it), for each week (from Monday), and for all time, with the earliest and the
// latest instant. A trigger grows them with each attempt written, so a record of a million
// attempts is charted from a few thousand rows, not read whole.

#include <QString>
#include <QStringList>

// An attempt's time as an instant in milliseconds, and its own day (days since 1970-01-01 by
// its own offset), in SQL of a column (NULL when the text is no time).
QString InstantMsOf(const QString& time);
QString OwnDayOf(const QString& time);
// The key the window's list is ordered by, newest first, and the index that keeps that order.
QString AttemptOrderKey();

// The tables' rows from the attempts already written: for filling them when a record takes
// the step, and for reading an older record (which has none) as it is.
QString DayTallySelect();
QString WeekTallySelect();
QString KindTallySelect();

// The tables, their trigger, the index of instants and the rows of what the record holds: the
// local record's step to the schema that keeps them.
QStringList AttemptTallySteps();
