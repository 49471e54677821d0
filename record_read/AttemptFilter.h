// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The filters of the record window: a period, an operation.

#include "record_read/AttemptSummary.h"

#include <QDateTime>
#include <QString>
#include <optional>

enum class Period { All, Last30Days, Last7Days };

// Since when a period counts, in UTC (comparing a UTC time with each attempt's time does not
// consult the time zone each time); invalid for the whole record.
QDateTime PeriodStart(Period period, const QDateTime& now);

// Whether an attempt passes the filters; operation empty: any. Made once for many attempts.
class AttemptFilter {
public:
    AttemptFilter(QString operation, Period period, const QDateTime& now);
    bool Passes(const AttemptSummary& a) const {
        return (m_operation.isEmpty() || a.Operation() == m_operation) &&
               (!m_since || (a.HasTime() && a.atMs >= *m_since));
    }

private:
    QString m_operation;
    std::optional<qint64> m_since;
};
