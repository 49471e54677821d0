// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The week's report on paper: one page per learner and week, in black and white (the facts'
// statuses by their marks), its text in reading order.

#include "record_read/WeekReport.h"

#include <QDate>
#include <QIODevice>
#include <QPageSize>
#include <vector>

class QPainter;

void DrawWeekReport(QPainter& painter, const QSizeF& pageMm, const WeekReport& report,
                    const QDate& made);
bool WriteWeekReportPdf(QIODevice& out, const std::vector<WeekReport>& reports,
                        QPageSize::PageSizeId paper, const QDate& made, QString* error);
