// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the drill's practice mode takes its sets from: the facts a learner must practise, from
// their record. A second set source beside the generator; the drill knows nothing more of how
// they are chosen.

#include "generate/SetSource.h"
#include "record/Attempt.h"

#include <QString>

class PracticeSource : public SetSource {
public:
    // Pose: a practice set of the operation, chosen at the clock's time with the drill's seed;
    // the lengths are the facts' own.
    // What the learner is told once, before the first set (a record that could not be read);
    // empty: nothing.
    virtual QString Notice() = 0;
    // Each grading, so that the next set follows it.
    virtual void Graded(const Attempt& attempt) = 0;
};
