// SPDX-License-Identifier: GPL-3.0-or-later
#include "worksheet/WeekReportSheet.h"

#include "record/Facts.h"
#include "resources/Texts.h"
#include "worksheet/Sheet.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// Draws one learner's week on a single page: heading, table of days, a grid of facts for each
// operation, legend, what to practise next and a median time. DrawWeekReport scales the painter to
// millimetres and carries a y position down the page, each part starting where the last one ended;
// the helpers rely on that scale. WriteWeekReportPdf repeats it for a list of reports, one page
// each, through PaintPdf.
constexpr double kMargin = 15; // mm

// Rounds to the nearest minute, halves upwards: 89 seconds give 1, 90 give 2.
int WholeMinutes(int seconds) {
    return (seconds + 30) / 60;
}
QString Minutes(int seconds) {
    return QString::number(WholeMinutes(seconds));
}
// A day meets the goal when the minutes it shows do: a parent reads the two side by side.
bool GoalMet(const ReportDay& day, int goalMinutes) {
    // Compares rounded minutes, not seconds: with a goal of 10, a day of 570 seconds shows 10 and
    // meets it, while 569 shows 9 and does not.
    return WholeMinutes(day.seconds) >= goalMinutes;
}

// The seven days: sets, minutes, the goal met; returns the bottom.
double DrawDays(QPainter& p, const WeekReport& report, double top, double width) {
    // One string holding a single character for each day, cut up by position below, so its order
    // must match that of report.days.
    const QString names = LoadText(Text::ReportDays);
    // On A4 the width is 180 mm, which leaves (180 - 38) / 7, about 20.3 mm, for a day.
    const double label = 38, cell = (width - label) / 7, line = 7;
    UseSheetFont(p, 10);
    const QStringList rows{QString(), LoadText(Text::ReportRowSets),
                           LoadText(Text::ReportRowMinutes),
                           LoadText(Text::ReportRowGoal).arg(report.goalMinutes)};
    int goalDays = 0, seconds = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const double y = top + r * line;
        // The frame covers the whole row; the cells add only their left edges, and the frame's
        // right side closes the last one.
        p.drawRect(QRectF(kMargin, y, width, line));
        p.drawText(QRectF(kMargin + 1.5, y, label - 2, line), Qt::AlignLeft | Qt::AlignVCenter,
                   rows[r]);
        for (int d = 0; d < 7; ++d) {
            const ReportDay& day = report.days[std::size_t(d)];
            const QRectF box(kMargin + label + d * cell, y, cell, line);
            p.drawLine(box.topLeft(), box.bottomLeft());
            QString text;
            if (r == 0)
                text = QStringLiteral("%1 %2/%3")
                           .arg(names.mid(d, 1))
                           .arg(day.date.month())
                           .arg(day.date.day());
            else if (r == 1)
                text = QString::number(day.sets);
            else if (r == 2)
                text = Minutes(day.seconds);
            else if (GoalMet(day, report.goalMinutes))
                text = LoadText(Text::ReportGoalMet);
            // In the goal row the text stays empty for a day that missed the goal, so the cell is
            // left blank.
            p.drawText(box, Qt::AlignCenter, text);
        }
    }
    // A pass of its own, because the table visits each day once per row and would count it four
    // times.
    for (const ReportDay& day : report.days) {
        goalDays += GoalMet(day, report.goalMinutes);
        // Seconds are added up before rounding, so the total may differ from the sum of the
        // minutes shown: two days of 90 seconds show 2 and 2, but total 3.
        seconds += day.seconds;
    }
    const double bottom = top + double(rows.size()) * line + 2;
    p.drawText(
        QRectF(kMargin, bottom, width, 6), Qt::AlignLeft | Qt::AlignVCenter,
        LoadText(Text::ReportWeekTotal).arg(report.Sets()).arg(Minutes(seconds)).arg(goalDays));
    return bottom + 8;
}

// One operation: its figures, then its grid of facts by their marks.
void DrawOperation(QPainter& p, const ReportOperation& operation, const QRectF& area) {
    // Everything is placed from area's top left corner. The title takes 6 mm and the figures 9,
    // and the grid starts half a millimetre below them.
    UseSheetFont(p, 11, true);
    p.drawText(QRectF(area.left(), area.top(), area.width(), 6), Qt::AlignLeft | Qt::AlignVCenter,
               OperationWithSign(operation.op));
    UseSheetFont(p, 8);
    // Two lines where one does not fit the column: never past its edge.
    p.drawText(QRectF(area.left(), area.top() + 6, area.width(), 9),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               LoadText(Text::ReportFigures)
                   .arg(operation.knownNow)
                   .arg(operation.knownBefore)
                   .arg(operation.newlyKnown)
                   .arg(operation.due));
    const int first = FactGridFirstRow(operation.op);
    // Eleven cells across: one for the row's head and ten for facts. On A4 an area is 87 mm wide,
    // so the 4.4 mm limit decides. It also keeps the height in bounds: with ten rows of facts,
    // 15.5 + 11 * 4.4 = 63.9 mm fits the 66 mm area.
    const double cell = std::min(area.width() / 11, 4.4);
    const double top = area.top() + 15.5;
    UseSheetFont(p, 7);
    for (int c = 0; c < 10; ++c) // the column heads: right operands, or answers
        p.drawText(QRectF(area.left() + (c + 1) * cell, top, cell, cell), Qt::AlignCenter,
                   QString::number(c));
    for (std::size_t i = 0; i < operation.facts.size(); ++i) {
        // Facts lie row by row, ten to a row: index 23 is row 2, column 3. The order of
        // operation.facts therefore fixes which fact a box stands for.
        const int row = int(i / 10), column = int(i % 10);
        const double y = top + (row + 1) * cell;
        // The head is drawn with the first fact of its row, so there are as many heads as rows in
        // use. With first = 1, row 2 is labelled 3.
        if (column == 0)
            p.drawText(QRectF(area.left(), y, cell, cell), Qt::AlignCenter,
                       QString::number(row + first));
        const QRectF box(area.left() + (column + 1) * cell, y, cell, cell);
        p.drawRect(box);
        p.drawText(box, Qt::AlignCenter, QString::fromUtf8(RowOf(operation.facts[i].status).mark));
    }
}

QString Legend() {
    QStringList marks;
    // A status with an empty mark leaves its box blank in the grid, and so has nothing to explain
    // here.
    for (const FactStatusRow& row : FactStatuses())
        if (*row.mark)
            marks << QString::fromUtf8(row.mark) + u' ' + LoadText(row.name);
    return LoadText(Text::ReportLegend).arg(marks.join(QStringLiteral("　")));
}

} // namespace

// The painter must come in unscaled, since the scale to millimetres is applied here; DrawSheetPage
// calls this before setting its own.
void DrawWeekReport(QPainter& p, const QSizeF& pageMm, const WeekReport& report,
                    const QDate& made) {
    p.save();
    p.scale(p.device()->logicalDpiX() / 25.4, p.device()->logicalDpiY() / 25.4);
    QPen pen(Qt::black);
    pen.setWidthF(0.3);
    p.setPen(pen);
    const double width = pageMm.width() - 2 * kMargin;
    UseSheetFont(p, 20, true);
    p.drawText(QRectF(kMargin, kMargin, width, 10), Qt::AlignLeft | Qt::AlignVCenter,
               LoadText(Text::ReportTitle));
    UseSheetFont(p, 10);
    p.drawText(QRectF(kMargin, kMargin, width, 10), Qt::AlignRight | Qt::AlignVCenter,
               LoadText(Text::ReportMade).arg(made.toString(QStringLiteral("yyyy/MM/dd"))));
    UseSheetFont(p, 12);
    p.drawText(QRectF(kMargin, kMargin + 11, width, 7), Qt::AlignLeft | Qt::AlignVCenter,
               LoadText(Text::ReportWho)
                   .arg(report.learner, report.monday.toString(QStringLiteral("yyyy/MM/dd")),
                        report.monday.addDays(6).toString(QStringLiteral("MM/dd"))));
    double y = kMargin + 22;
    // A week without sets ends after one line of text. The restore must come before this return as
    // well, or the scale would pile up on the next report drawn with the same painter.
    if (report.Sets() == 0) {
        UseSheetFont(p, 12);
        p.drawText(QRectF(kMargin, y, width, 10), Qt::AlignLeft | Qt::AlignVCenter,
                   LoadText(Text::ReportNothing));
        p.restore();
        return;
    }
    y = DrawDays(p, report, y, width);
    // Two operations to a line of the page.
    const double half = (width - 6) / 2, height = 66;
    for (std::size_t i = 0; i < report.operations.size(); ++i) {
        const std::size_t line = i / 2, place = i % 2;
        const double left = kMargin + double(place) * (half + 6);
        DrawOperation(p, report.operations[i],
                      QRectF(left, y + double(line) * height, half, height));
    }
    // Rounded up, so three operations take two lines, and none take no space. On A4 four
    // operations bring y from 75 to 207 mm.
    const std::size_t lines = (report.operations.size() + 1) / 2;
    y += double(lines) * height;
    UseSheetFont(p, 9);
    p.drawText(QRectF(kMargin, y, width, 5), Qt::AlignLeft | Qt::AlignVCenter, Legend());
    y += 8;
    UseSheetFont(p, 11);
    // What comes next, a paragraph for each operation practised.
    QStringList paragraphs;
    for (const ReportOperation& operation : report.operations) {
        QStringList next;
        for (const PosedRow& row : operation.next)
            next << QStringLiteral("%1 %2 %3").arg(row.left).arg(SchoolSign(row.op)).arg(row.right);
        // An operation with nothing to practise next gets no paragraph; if that holds for them
        // all, the text for "no next" is printed instead.
        if (!next.isEmpty())
            paragraphs << LoadText(Text::ReportNext)
                              .arg(OperationWithSign(operation.op), next.join(u'、'));
    }
    const QString nextText =
        paragraphs.isEmpty() ? LoadText(Text::ReportNoNext) : paragraphs.join(u'\n');
    // All that is left above the bottom margin: on A4 with four operations, 297 - 15 - 215 = 67
    // mm.
    const QRectF nextBox(kMargin, y, width, pageMm.height() - kMargin - y);
    p.drawText(nextBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, nextText);
    // Measures the wrapped text with the same box, flags and font it was drawn with; if these
    // differed, the line below could land on top of the text. The 3 mm are the gap after it.
    y += p.boundingRect(nextBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, nextText)
             .height() +
         3;
    // Without a median the line is left out. Otherwise it is shown with one decimal, 2.34 as 2.3.
    if (report.knownMedianSeconds)
        p.drawText(
            QRectF(kMargin, y, width, 6), Qt::AlignLeft | Qt::AlignVCenter,
            LoadText(Text::ReportMedian).arg(QString::number(*report.knownMedianSeconds, 'f', 1)));
    p.restore();
}

// The day of making is passed in, so all the pages carry the same one. An empty list draws nothing
// and is not an error in itself.
bool WriteWeekReportPdf(QIODevice& out, const std::vector<WeekReport>& reports,
                        QPageSize::PageSizeId paper, const QDate& made, QString* error) {
    return PaintPdf(out, LoadText(Text::ReportTitle), QStringLiteral("kantan-keisan-worksheet"),
                    paper, error,
                    [&](QPagedPaintDevice& device, QPainter& painter, const QSizeF& page) {
                        for (std::size_t i = 0; i < reports.size(); ++i) {
                            // PaintPdf has begun the painter on the first page, so a new one is
                            // needed only between reports. Returning false here makes PaintPdf set
                            // the error.
                            if (i > 0 && !device.newPage())
                                return false;
                            DrawWeekReport(painter, page, reports[i], made);
                        }
                        return true;
                    });
}
