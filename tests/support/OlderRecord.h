// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What takes a record back to the schema before the tallies of attempts, for tests of older
// records: dropped before any older step's tables and columns (the trigger names them).

#include <QStringList>

inline QStringList WithoutAttemptTallies() {
    return {QStringLiteral("DROP TRIGGER attempts_tallied"),
            QStringLiteral("DROP INDEX attempts_by_instant"),
            QStringLiteral("DROP TABLE day_tally"), QStringLiteral("DROP TABLE week_tally"),
            QStringLiteral("DROP TABLE kind_tally")};
}
