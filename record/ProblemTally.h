// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record's tally of problems: per learner, kind of set and problem, how often it was posed
// and missed, wrong and left blank, and when it was last answered right. A trigger grows it
// with each problem row written, so the problems to practise of a whole record are counted
// from a row per problem, not from every answer ever written.

#include <QString>
#include <QStringList>

// The tally counted from the answers of rows (" FROM problems p JOIN attempts a ON ...", with
// any WHERE), time: the attempt's time as the tally compares it (its text). Its columns are the
// table's: learner, operation, operator, left_operand, right_operand, posed, missed, wrong,
// blank, last_correct.
QString ProblemTallyOf(const QString& rows, const QString& time);

// The tally of the whole local record: the rows of the table, for filling it from an existing
// record and for reading an older record (which has no table) as it is.
QString ProblemTallySelect();

// The table, its trigger, and the rows of what the record already holds: the local record's
// step to the schema that keeps the tally.
QStringList ProblemTallySteps();
