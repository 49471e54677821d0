// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_read/AttemptFilter.h"

AttemptFilter::AttemptFilter(QString operation, Period period, const QDateTime& now)
    : m_operation(std::move(operation)) {
    const QDateTime start = PeriodStart(period, now);
    if (start.isValid())
        m_since = start.toMSecsSinceEpoch();
}

QDateTime PeriodStart(Period period, const QDateTime& now) {
    switch (period) {
    case Period::All:
        break;
    case Period::Last30Days:
        return now.toUTC().addDays(-30);
    case Period::Last7Days:
        return now.toUTC().addDays(-7);
    }
    return {};
}
