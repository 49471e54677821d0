// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The practice sheet: on paper, the twenty problems that practice mode would pose from the
// same record at the same moment, by the same chooser.

#include "record_read/RecordRepository.h"
#include "worksheet/Sheet.h"

#include <cstdint>

// The practice sheet of one learner (the scope's, else the newest attempt's, else this
// login's) for the operation ("+", "-", "x", "/"; empty or "ALL" for all four) at a second
// of the drill's clock; nullopt if the record could not be read.
std::optional<PracticeSheet> MakePracticeSheet(const RecordRepository& record,
                                               const RecordScope& scope, const QString& op,
                                               std::int64_t calendarSeconds);
