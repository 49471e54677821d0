// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the drill's practice mode takes its sets from: the facts a learner must practise, from
// their record. A second set source beside the generator; the drill knows nothing more of how
// they are chosen.

#include "generate/SetSource.h"
#include "record/Attempt.h"

#include <QString>

// What a practice attempt records as its lengths: the settings played no part. Written in the
// settings' form, so that every reader and every class record server takes it; no setting
// has a length of 0.
inline constexpr char kPracticeLengths[] = "0-0 0-0 0-0 0-0";

class PracticeSource : public SetSource {
public:
    // Pose: a practice set of the operation, chosen at the clock's time with the drill's seed;
    // the lengths are the facts' own.
    // What the learner is told once, before or at the first set (a record that could not be
    // read, a class record out of reach); empty: nothing.
    virtual QString Notice() = 0;
    // Each grading, so that the next set follows it.
    virtual void Graded(const Attempt& attempt) = 0;
    // What the set just posed holds, in one line, for the first set of a session (else
    // empty); and whether a row (1 to 20) of it poses a new fact.
    virtual QString SetLine() const = 0;
    // After a grading: the facts the learner knows now and the change today, in one line
    // (empty: nothing known of them).
    virtual QString Progress() const = 0;
    virtual bool IsNewRow(int row) const = 0;
    // The operation (1 to 5) the learner practised last, 0 if none is known: the window
    // starts on it.
    virtual int LastOperation() = 0;
};
