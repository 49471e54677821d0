// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The class's report on paper: the learners' table (continued over as many pages as the
// class needs, its heading on each), the bands, then each operation's facts with the share of
// learners who know them. Flags are words beside a mark, never a colour; text in reading order.

#include "record_read/ClassReport.h"

#include <QIODevice>
#include <QPageSize>
#include <QSizeF>

class QPagedPaintDevice;
class QPainter;

// Pages of the report on a device of that page size (millimetres), new pages started on it.
bool PaintClassReport(QPagedPaintDevice& device, QPainter& painter, const QSizeF& pageMm,
                      const ClassReport& report);
bool WriteClassReportPdf(QIODevice& out, const ClassReport& report, QPageSize::PageSizeId paper,
                         QString* error);
