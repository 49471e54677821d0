// SPDX-License-Identifier: GPL-3.0-or-later
#include "worksheet/ClassReportSheet.h"

#include "record/Facts.h"
#include "resources/Texts.h"
#include "worksheet/Sheet.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QScopeGuard>

namespace {

constexpr double kMargin = 15; // mm
constexpr double kRow = 6.5;   // a learner's line

// An attempt's time as the learner's clock wrote it: "12/25 14:20".
QString ShortTime(const QString& written) {
    // The cuts below reach up to the 16th character, so a shorter text, an empty one included, is
    // returned as it is. "2024-12-25T14:20:00" gives "12", "25" and "14:20" from positions 5, 8
    // and 11.
    if (written.size() < 16)
        return written;
    return written.mid(5, 2) + u'/' + written.mid(8, 2) + u' ' + written.mid(11, 5);
}

// Draws down the pages: each starts with the title and the day it was made.
class Pages {
public:
    // Draws nothing yet: Next must succeed once before Y means anything or a caller draws. Device,
    // painter and report are held by reference and must outlive this object.
    Pages(QPagedPaintDevice& device, QPainter& painter, const QSizeF& pageMm,
          const ClassReport& report)
        : m_device(device), m_p(painter), m_page(pageMm), m_report(report) {}
    double Width() const { return m_page.width() - 2 * kMargin; }
    double Y() const { return m_y; }
    int Page() const { return m_pages; }
    // Moves without checking the page's end; callers ask Room for the height beforehand.
    void Down(double by) { m_y += by; }
    QPainter& Painter() { return m_p; }
    // Room for height more, else a new page.
    bool Room(double height) {
        // On A4, 297 mm high, drawing ends at 282: a 6.5 mm row at 276 would reach 282.5 and goes
        // to a new page. False means only that no page could be made. True does not tell whether
        // the page changed, and a block taller than a page is not split.
        if (m_y + height <= m_page.height() - kMargin)
            return true;
        return Next();
    }
    bool Next() {
        if (m_started) {
            // Undoes the last page's scaling before the next is set; without it the factors would
            // multiply from page to page.
            m_p.restore();
            if (!m_device.newPage())
                return false;
        }
        m_started = true;
        ++m_pages;
        m_p.save();
        // From here on one unit is a millimetre: at 1200 dpi the factor is 1200 / 25.4, about
        // 47.2. The pen width and all positions in this class and its callers rely on it. Pen and
        // font are set anew for each page, because the restore above drops them.
        m_p.scale(m_p.device()->logicalDpiX() / 25.4, m_p.device()->logicalDpiY() / 25.4);
        QPen pen(Qt::black);
        pen.setWidthF(0.3);
        m_p.setPen(pen);
        UseSheetFont(m_p, 18, true);
        m_p.drawText(QRectF(kMargin, kMargin, Width(), 10), Qt::AlignLeft | Qt::AlignVCenter,
                     LoadText(Text::ClassReportTitle));
        UseSheetFont(m_p, 10);
        m_p.drawText(
            QRectF(kMargin, kMargin, Width(), 10), Qt::AlignRight | Qt::AlignVCenter,
            LoadText(Text::ReportMade).arg(m_report.at.toString(QStringLiteral("yyyy/MM/dd"))));
        // The heading's box is 10 mm high and 3 mm stay free below it, so content starts at 28 mm.
        m_y = kMargin + 13;
        return true;
    }
    // Balances the save of the last page. Clearing the flag makes a second call do nothing.
    void End() {
        if (m_started)
            m_p.restore();
        m_started = false;
    }

private:
    QPagedPaintDevice& m_device;
    QPainter& m_p;
    QSizeF m_page;
    const ClassReport& m_report;
    double m_y = 0;
    int m_pages = 0;
    bool m_started = false;
};

// A line of cells, left to right, each in its width.
void DrawCells(QPainter& p, double top, double height, const std::vector<double>& widths,
               const QStringList& texts, int wrapFrom = -1) {
    double x = kMargin;
    // The widths decide how many cells are drawn: value gives an empty text where texts is
    // shorter, and surplus texts are left out.
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const QRectF box(x, top, widths[i], height);
        p.drawRect(box);
        // Columns from wrapFrom on break their text over lines and align left, as the first column
        // does; the default -1 wraps none.
        const bool wraps = wrapFrom >= 0 && int(i) >= wrapFrom;
        const Qt::Alignment align =
            (i == 0 || wraps ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter;
        p.drawText(box.adjusted(1, 0, -1, 0), int(align) | (wraps ? int(Qt::TextWordWrap) : 0),
                   texts.value(int(i)));
        x += widths[i];
    }
}

bool DrawLearners(Pages& pages, const ClassReport& report) {
    QPainter& p = pages.Painter();
    // The last column gets what the fixed ones leave. They take 86 mm plus 15 for each operation,
    // so four operations on A4, 180 mm between the margins, would leave 34 mm.
    const std::vector<double> widths = [&] {
        std::vector<double> w{26, 16, 12, 11, 21};
        for (int i = 0; i < kReportOperations; ++i)
            w.push_back(15);
        double used = 0;
        for (const double d : w)
            used += d;
        w.push_back(pages.Width() - used);
        return w;
    }();
    const QStringList heads = ClassReportHeads();
    const auto head = [&] {
        UseSheetFont(p, 8, true);
        DrawCells(p, pages.Y(), kRow, widths, heads);
        pages.Down(kRow);
    };
    head();
    for (const ClassReportLine& line : report.learners) {
        // Room may start a page without saying so; comparing the page number before and after
        // shows it, and the headings are then drawn again above the row.
        const int page = pages.Page();
        if (!pages.Room(kRow))
            return false;
        if (pages.Page() != page) // continued: the heading again
            head();
        const QStringList cells = ClassReportCells(line, ShortTime(line.lastGradedAt));
        // Set for each row, since both the headings and a new page leave another font behind.
        UseSheetFont(p, 8);
        DrawCells(p, pages.Y(), kRow, widths, cells, int(widths.size()) - 1);
        pages.Down(kRow);
    }
    return true;
}

bool DrawBands(Pages& pages, const ClassReport& report) {
    QPainter& p = pages.Painter();
    // The title's 8 mm, a heading row and one row for each operation are asked for at once, with
    // the 4 mm gap, so the table is not torn across pages. Four operations need 8 + 6.5 * 5 = 40.5
    // mm and the gap.
    const double height = 8 + kRow * double(report.operations.size() + 1);
    if (!pages.Room(height + 4))
        return false;
    pages.Down(4);
    UseSheetFont(p, 11, true);
    p.drawText(QRectF(kMargin, pages.Y(), pages.Width(), 7), Qt::AlignLeft | Qt::AlignVCenter,
               LoadText(Text::ClassReportBandsTitle));
    pages.Down(8);
    // 40 + 5 * 28 = 180 mm, just what A4 leaves between its margins. The first column names the
    // operation; the other five take the bands, in the order of the heads split from the text.
    const std::vector<double> widths{40, 28, 28, 28, 28, 28};
    UseSheetFont(p, 8, true);
    DrawCells(p, pages.Y(), kRow, widths,
              QStringList{QString()} + LoadText(Text::ClassReportBands).split(u'|'));
    pages.Down(kRow);
    UseSheetFont(p, 8);
    for (const ClassReportOperation& operation : report.operations) {
        QStringList cells{OperationWithSign(operation.op)};
        for (const int n : operation.bands)
            cells << LoadText(Text::ClassReportPeople).arg(n);
        DrawCells(p, pages.Y(), kRow, widths, cells);
        pages.Down(kRow);
    }
    return true;
}

// One operation's facts: in each cell the share of learners who know it, and the median of
// their newest answers' seconds.
bool DrawFacts(Pages& pages, const ClassReportOperation& operation, int learners) {
    QPainter& p = pages.Painter();
    // Rounds up to full rows of ten: 81 facts give 9 rows, 100 give 10. The height is reserved
    // from this count but the cells are drawn from grid, so the two must agree on the number of
    // rows.
    const int rows = (operation.facts + 9) / 10;
    // Eleven columns, the row heads and ten facts. A4 would allow 180 / 11 = 16.4 mm, so the 15 mm
    // cap holds there; narrower pages get smaller cells.
    const double cell = std::min(pages.Width() / 11, 15.0), tall = 9;
    if (!pages.Room(10 + tall * (rows + 1) + 4))
        return false;
    pages.Down(4);
    UseSheetFont(p, 11, true);
    p.drawText(QRectF(kMargin, pages.Y(), pages.Width(), 7), Qt::AlignLeft | Qt::AlignVCenter,
               LoadText(Text::ClassReportFactsTitle).arg(OperationWithSign(operation.op)));
    pages.Down(9);
    const double top = pages.Y();
    const int first = FactGridFirstRow(operation.op);
    UseSheetFont(p, 8, true);
    for (int c = 0; c < 10; ++c) // the column heads: right operands, or answers
        p.drawText(QRectF(kMargin + (c + 1) * cell, top, cell, tall), Qt::AlignCenter,
                   QString::number(c));
    for (std::size_t i = 0; i < operation.grid.size(); ++i) {
        const ClassReportFact& fact = operation.grid[i];
        // The index runs along the rows: 23 is row 2, column 3. Adding 1 to each below leaves room
        // for the column heads and row heads.
        const int row = int(i / 10), column = int(i % 10);
        const double y = top + (row + 1) * tall;
        if (column == 0) {
            UseSheetFont(p, 8, true);
            p.drawText(QRectF(kMargin, y, cell, tall), Qt::AlignCenter,
                       QString::number(row + first));
        }
        const QRectF box(kMargin + (column + 1) * cell, y, cell, tall);
        p.drawRect(box);
        UseSheetFont(p, 8);
        // Rounded to the nearest percent by adding half the divisor: 2 of 3 learners give (200 +
        // 1) / 3 = 67. The test keeps a count of zero from dividing.
        const int share = learners > 0 ? (fact.knowing * 100 + learners / 2) / learners : 0;
        // A fact no learner was asked is no fact nobody knows.
        QString text = fact.leftOut ? QString::fromUtf8(RowOf(FactStatus::LeftOut).mark)
                       : fact.asked ? LoadText(Text::ClassReportShare).arg(share)
                                    : QStringLiteral("—");
        // Added as a second line under whichever text was chosen above, with one decimal: 3
        // seconds read "3.0".
        if (fact.medianSeconds)
            text += u'\n' + LoadText(Text::ClassReportSeconds)
                                .arg(QString::number(*fact.medianSeconds, 'f', 1));
        p.drawText(box, Qt::AlignCenter, text);
    }
    // The cells were placed from top, so the position moves only now, by the heads and all rows
    // together.
    pages.Down(tall * (rows + 1));
    return true;
}

} // namespace

// Lays out the class report in order: period, note, learners, bands, then a grid of facts for each
// operation. Each part starts where the last one left the position in the shared Pages object.
// False means a page could not be started, and nothing further is drawn.
bool PaintClassReport(QPagedPaintDevice& device, QPainter& painter, const QSizeF& pageMm,
                      const ClassReport& report) {
    Pages pages(device, painter, pageMm, report);
    if (!pages.Next())
        return false;
    // Made only after the first page has started; it restores the painter on every return below,
    // before pages itself goes.
    const auto end = qScopeGuard([&] { pages.End(); });
    UseSheetFont(painter, 11);
    painter.drawText(
        QRectF(kMargin, pages.Y(), pages.Width(), 7), Qt::AlignLeft | Qt::AlignVCenter,
        LoadText(Text::ClassReportPeriod)
            .arg(report.at.addDays(1 - kReportDays).toString(QStringLiteral("yyyy/MM/dd")),
                 report.at.toString(QStringLiteral("MM/dd"))));
    pages.Down(8);
    // A class without learners still gives a complete page with one line saying so, and counts as
    // success.
    if (report.learners.empty()) {
        painter.drawText(QRectF(kMargin, pages.Y(), pages.Width(), 8),
                         Qt::AlignLeft | Qt::AlignVCenter, LoadText(Text::ClassReportNobody));
        return true;
    }
    UseSheetFont(painter, 9);
    painter.drawText(QRectF(kMargin, pages.Y(), pages.Width(), 6), Qt::AlignLeft | Qt::AlignVCenter,
                     LoadText(Text::ClassReportKnownNote));
    pages.Down(7);
    if (!DrawLearners(pages, report) || !DrawBands(pages, report))
        return false;
    // The number of learners goes along as the divisor of each cell's share.
    for (const ClassReportOperation& operation : report.operations)
        if (!DrawFacts(pages, operation, int(report.learners.size())))
            return false;
    return true;
}

bool WriteClassReportPdf(QIODevice& out, const ClassReport& report, QPageSize::PageSizeId paper,
                         QString* error) {
    // The callback holds the report by reference, so the report must live until the painting is
    // done. Its false, from a page that could not be started, goes back to PaintPdf.
    return PaintPdf(out, LoadText(Text::ClassReportTitle), QStringLiteral("kantan-keisan-record"),
                    paper, error,
                    [&report](QPagedPaintDevice& device, QPainter& painter, const QSizeF& page) {
                        return PaintClassReport(device, painter, page, report);
                    });
}
