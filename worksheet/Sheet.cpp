// SPDX-License-Identifier: GPL-3.0-or-later
#include "worksheet/Sheet.h"

#include "framework/Fonts.h"
#include "resources/Texts.h"
#include "settings/LengthCheck.h"
#include "worksheet/WeekReportSheet.h"

#include "record/ExportTarget.h"
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPagedPaintDevice>
#include <QPainter>

#include <QPdfWriter>
#include <QSaveFile>
#include <functional>

namespace {

// Lays out arithmetic sheets and their answer key in millimetres on a QPainter, and puts them into
// PDFs. MakeSheetSets turns a request into sets; PaintSheets walks the page count over a paged
// device, and DrawSheetPage picks by index a problem page, a key page or the week's report. Key
// pages start at index sets.size(), so counting and drawing must use the same vector. Drawing
// works on any device it is handed; WritePdfFile alone deals with paths, standard output and the
// final rename.
constexpr double kMargin = 15;       // mm, all round
constexpr double kHeaderHeight = 46; // mm: title, number, boxes
constexpr int kRowsPerColumn = 10;
constexpr int kKeySetsPerPage = 6; // each: its number and four columns of five answers
constexpr double kProblemPt = 18;  // well over the 14 pt a child reads easily
constexpr double kKeyPt = 11;

QFont SheetFont(double points, bool bold = false) {
    QFont font;
    fw::UseMincho(font);
    // A Mincho with no bold of its own is emboldened by smearing each glyph: a heading is
    // set a little larger instead.
    static const bool hasBold = QFontDatabase::styles(QFontInfo(font).family())
                                    .contains(QStringLiteral("Bold"), Qt::CaseInsensitive);
    const bool realBold = bold && hasBold;
    // Stands in for a missing bold: a 20 pt heading comes out as 22 pt regular. The size arriving
    // here is already divided by the painter's scale, which leaves the ratio the same.
    font.setPointSizeF(bold && !realBold ? points * 1.1 : points);
    font.setBold(realBold);
    return font;
}

void UseFont(QPainter& p, double points, bool bold = false) {
    UseSheetFont(p, points, bold);
}

void Box(QPainter& p, const QRectF& r, const QString& label) {
    p.drawRect(r);
    UseFont(p, 9);
    p.drawText(r.adjusted(1.5, 1, -1.5, -1), Qt::AlignLeft | Qt::AlignTop, label);
}

QString Problem(int n, const PosedRow& row) {
    return QStringLiteral("(%1)  %2 %3 %4 =")
        .arg(n)
        .arg(row.left)
        .arg(SchoolSign(row.op))
        .arg(row.right);
}

// Expects a painter already scaled to millimetres and reads rows 0 to 19 of the set. Vertical
// positions are fixed from the top margin; only the rows stretch with the paper.
void DrawProblems(QPainter& p, const QSizeF& page, const SheetRequest& request,
                  const SheetSet& set) {
    const double width = page.width() - 2 * kMargin;
    UseFont(p, 20, true);
    p.drawText(QRectF(kMargin, kMargin, width, 10), Qt::AlignLeft | Qt::AlignVCenter,
               SheetTitleOf(request));
    UseFont(p, 11);
    if (request.practice) { // whose record, and when; no 問題番号: it is no drill set
        p.drawText(
            QRectF(kMargin, kMargin + 11, width, 6), Qt::AlignLeft | Qt::AlignVCenter,
            LoadText(Text::PracticeFrom).arg(request.practice->learner, request.practice->date));
    } else {
        // Same rectangle as the title, aligned right instead of left: the two share one line, so a
        // long title would run towards the number.
        p.drawText(QRectF(kMargin, kMargin, width, 10), Qt::AlignRight | Qt::AlignVCenter,
                   LoadText(Text::SheetNumber).arg(set.seed));
        p.drawText(QRectF(kMargin, kMargin + 11, width, 6), Qt::AlignLeft | Qt::AlignVCenter,
                   LoadText(Text::SheetOperation).arg(SheetOperationName(request.operation)) +
                       QStringLiteral("    ") +
                       LoadText(Text::SheetLengths).arg(LengthsText(request.lengths)));
    }
    // なまえ, 日付, 時間 and the score.
    const double top = kMargin + 20, height = 16;
    // The four boxes and the three 2% gaps between them add up to the full width: 40 + 22 + 15 +
    // 17 + 6 = 100. Widening one means taking the same share from another. On A4 the width is 180
    // mm, so the first box is 72 mm.
    Box(p, QRectF(kMargin, top, width * 0.40, height), LoadText(Text::SheetName));
    Box(p, QRectF(kMargin + width * 0.42, top, width * 0.22, height), LoadText(Text::SheetDate));
    Box(p, QRectF(kMargin + width * 0.66, top, width * 0.15, height), LoadText(Text::SheetTime));
    const QRectF score(kMargin + width * 0.83, top, width * 0.17, height);
    p.drawRect(score);
    UseFont(p, 12);
    // The word sits in the bottom right corner, leaving the rest of the box free to write in.
    p.drawText(score.adjusted(1, 1, -2, -1), Qt::AlignRight | Qt::AlignBottom,
               LoadText(Text::SheetScore));

    // Two columns like the window: 1 to 10 on the left, 11 to 20 on the right.
    const double rowsTop = kMargin + kHeaderHeight;
    // On A4: rows start at 15 + 46 = 61 mm, and (297 - 15 - 61) / 10 gives 22.1 mm each.
    const double rowHeight = (page.height() - kMargin - rowsTop) / kRowsPerColumn; // > 12 mm
    UseFont(p, kProblemPt);
    for (int i = 0; i < 20; ++i) {
        if (set.rows[std::size_t(i)].op.isEmpty())
            continue; // a practice sheet of fewer problems
        const int column = i / kRowsPerColumn, line = i % kRowsPerColumn;
        const QRectF cell(kMargin + column * width / 2, rowsTop + line * rowHeight, width / 2,
                          rowHeight);
        p.drawText(cell.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   Problem(i + 1, set.rows[std::size_t(i)]));
    }
}

// keyPage counts from 0 among the key pages, not among all pages; DrawSheetPage has already taken
// off the problem pages.
void DrawKey(QPainter& p, const QSizeF& page, const SheetRequest& request,
             const std::vector<SheetSet>& sets, int keyPage) {
    const double width = page.width() - 2 * kMargin;
    UseFont(p, 16, true);
    p.drawText(QRectF(kMargin, kMargin, width, 9), Qt::AlignLeft | Qt::AlignVCenter,
               request.practice ? LoadText(Text::PracticeKeyTitle) : LoadText(Text::SheetKeyTitle));
    double blockTop = kMargin + 12;
    if (request.practice) { // the key says whose sheet it answers, as the sheet does
        UseFont(p, 11);
        p.drawText(
            QRectF(kMargin, blockTop - 1, width, 6), Qt::AlignLeft | Qt::AlignVCenter,
            LoadText(Text::PracticeFrom).arg(request.practice->learner, request.practice->date));
        blockTop += 7;
    }
    // The page is always cut into six blocks, however many sets are left, so a block keeps its
    // size on a half-filled page. On A4 a drill key gets (297 - 15 - 27) / 6 = 42.5 mm a block; a
    // practice key, starting 7 mm lower, about 41.3 mm.
    const double blockHeight = (page.height() - kMargin - blockTop) / kKeySetsPerPage;
    for (int b = 0; b < kKeySetsPerPage; ++b) {
        // Key page 1, block 2 shows set index 1 * 6 + 2 = 8, the ninth set. Running past the last
        // set ends the page.
        const std::size_t index = std::size_t(keyPage) * kKeySetsPerPage + std::size_t(b);
        if (index >= sets.size())
            break;
        const SheetSet& set = sets[index];
        const double top = blockTop + b * blockHeight;
        UseFont(p, kKeyPt + 1, true);
        if (!request.practice)
            p.drawText(QRectF(kMargin, top, width, 7), Qt::AlignLeft | Qt::AlignVCenter,
                       LoadText(Text::SheetKeyNumber).arg(set.seed));
        UseFont(p, kKeyPt);
        // The 9 mm are 8 above the answers for the set's number and 1 below them. With a 42.5 mm
        // block each of the five lines gets 6.7 mm.
        const double lineHeight = (blockHeight - 9) / 5;
        for (int i = 0; i < 20; ++i) {
            if (set.rows[std::size_t(i)].op.isEmpty())
                continue;
            const int column = i / 5, line = i % 5;
            const QRectF cell(kMargin + 4 + column * (width - 4) / 4, top + 8 + line * lineHeight,
                              (width - 4) / 4, lineHeight);
            p.drawText(
                cell, Qt::AlignLeft | Qt::AlignVCenter,
                QStringLiteral("(%1)  %2").arg(i + 1).arg(set.rows[std::size_t(i)].expected));
        }
        p.drawLine(QPointF(kMargin, top + blockHeight - 1.5),
                   QPointF(kMargin + width, top + blockHeight - 1.5));
    }
}

} // namespace

// The painter must be active and already scaled to millimetres. At 300 dpi an 18 pt font is set as
// 18 * 25.4 / 300 = 1.524, which the scale of about 11.8 brings back to 18 pt on paper.
void UseSheetFont(QPainter& p, double points, bool bold) {
    // Fonts are given in points on paper. The painter is scaled to millimetres, which would
    // scale the font too, so the size given to the font is divided by that scale.
    p.setFont(SheetFont(points * 25.4 / p.device()->logicalDpiY(), bold));
}

// The report is tested first, then practice, then the plain drill; titles and file names follow
// the same order. A report gets one empty set that its drawing does not look at.
std::vector<SheetSet> MakeSheetSets(const SheetRequest& request) {
    if (request.report)
        return {SheetSet{0, {}}};
    if (request.practice) {
        SheetSet set{0, {}};
        // Stops at the shorter of the two lists: rows beyond the set's size are dropped, and
        // places not filled keep an empty op, which the drawing takes as "no problem here".
        for (std::size_t i = 0; i < request.practice->rows.size() && i < set.rows.size(); ++i)
            set.rows[i] = request.practice->rows[i];
        return {set};
    }
    ProblemGenerator maker;
    std::vector<SheetSet> sets;
    for (int i = 0; i < request.sets; ++i) {
        // The sum is an int, so it passes 65535 before the remainder wraps it: seed 65535 with i =
        // 1 gives seed 0. The number printed on the sheet is this wrapped seed, the one the set
        // was really made with.
        const auto seed = static_cast<std::uint16_t>((request.seed + i) % 65536);
        sets.push_back({seed, maker.Pose(seed, request.operation, request.lengths)});
    }
    return sets;
}

// Division rounded up: 6 sets need one key page, 7 need two, and 0 need none.
int KeyPageCount(int sets) {
    return (sets + kKeySetsPerPage - 1) / kKeySetsPerPage;
}

// Seven sets make 7 + 2 = 9 pages; a practice sheet, being one set, makes 2.
int PageCount(int sets) {
    return sets + KeyPageCount(sets);
}

int PageCount(const SheetRequest& request, int sets) {
    return request.report ? 1 : PageCount(sets);
}

// Leaves the painter as it found it, so one painter can serve page after page. The index must be
// below PageCount for the same request and sets.
void DrawSheetPage(QPainter& painter, const QSizeF& pageMm, const SheetRequest& request,
                   const std::vector<SheetSet>& sets, int index) {
    if (request.report) // scaled to millimetres by its own painter
        return DrawWeekReport(painter, pageMm, *request.report, QDate::currentDate());
    // Pairs with the restore at the end. Without it the millimetre scale would be multiplied again
    // on the next page drawn with this painter.
    painter.save();
    const double dotsPerMm = painter.device()->logicalDpiX() / 25.4;
    // From here one unit is a millimetre, pen widths included. The axes are scaled apart because a
    // device may have a different resolution in each.
    painter.scale(dotsPerMm, painter.device()->logicalDpiY() / 25.4);
    QPen pen(Qt::black);
    pen.setWidthF(0.3);
    painter.setPen(pen);
    if (index < int(sets.size()))
        DrawProblems(painter, pageMm, request, sets[std::size_t(index)]);
    else
        DrawKey(painter, pageMm, request, sets, index - int(sets.size()));
    painter.restore();
}

// Begins a painter of its own, so the device must not have another one active. False means the
// painter could not begin, a new page could not be started, or the painting could not be ended.
bool PaintSheets(QPagedPaintDevice& device, const SheetRequest& request,
                 const std::vector<SheetSet>& sets) {
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // The whole paper, not the printable part: the layouts keep their own 15 mm margin inside it.
    const QSizeF page = device.pageLayout().fullRect(QPageLayout::Millimeter).size();
    const int pages = PageCount(request, int(sets.size()));
    for (int i = 0; i < pages; ++i) {
        // The device already stands on its first page when painting begins; asking for a new one
        // at i = 0 would leave a blank sheet in front.
        if (i > 0 && !device.newPage())
            return false;
        DrawSheetPage(painter, page, request, sets, i);
    }
    return painter.end();
}

// Takes the request's number, 1 to 4 for a single operation; 5 and any other value give the name
// for all of them mixed.
QString SheetOperationName(int operation) {
    switch (operation) {
    case 1:
        return QStringLiteral("+");
    case 2:
        return SchoolSign(QStringLiteral("-"));
    case 3:
        return SchoolSign(QStringLiteral("x"));
    case 4:
        return SchoolSign(QStringLiteral("/"));
    default:
        return LoadText(Text::SheetOpAll);
    }
}

QString SheetTitleOf(const SheetRequest& request) {
    return LoadText(request.report     ? Text::ReportTitle
                    : request.practice ? Text::PracticeTitle
                                       : Text::SheetTitle);
}

QString SheetFileName(const SheetRequest& request) {
    // The names go in through one arg call with several values, which fills all places in a single
    // pass. Chained calls would let a learner's name containing "%3" be filled with the date.
    QString name =
        request.report ? QStringLiteral("%1-%2-%3.pdf")
                             .arg(SheetTitleOf(request), request.report->learner,
                                  request.report->monday.toString(Qt::ISODate))
        : request.practice
            ? QStringLiteral("%1-%2-%3.pdf")
                  .arg(SheetTitleOf(request), request.practice->learner, request.practice->date)
            : QStringLiteral("%1-%2.pdf").arg(SheetTitleOf(request)).arg(request.seed);
    // A learner's name from a class record may hold anything: no folders, no control
    // characters in a file name.
    for (QChar& c : name)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'_';
    return name;
}

// Changes only the three ASCII signs that differ on paper; "+" and anything else come back as
// given. It is for display: comparisons elsewhere here use the ASCII form.
QString SchoolSign(const QString& op) {
    if (op == QLatin1String("-"))
        return QString(QChar(0x2212));
    if (op == QLatin1String("x"))
        return QString(QChar(0x00D7));
    if (op == QLatin1String("/"))
        return QString(QChar(0x00F7));
    return op;
}

// Addition is the fallback word, while SchoolSign passes an unknown sign through, so word and sign
// agree only for the four operations.
QString OperationWithSign(const QString& op) {
    const Text word = op == QLatin1String("-")   ? Text::ScopeSub
                      : op == QLatin1String("x") ? Text::ScopeMul
                      : op == QLatin1String("/") ? Text::ScopeDiv
                                                 : Text::ScopeAdd;
    return LoadText(Text::ReportOperation).arg(LoadText(word), SchoolSign(op));
}

namespace {

void SetUpPdf(QPdfWriter& pdf, const QString& title, const QString& creator,
              QPageSize::PageSizeId paper) {
    pdf.setTitle(title);
    pdf.setCreator(creator);
    pdf.setResolution(300);
    pdf.setPageSize(QPageSize(paper));
    // With no margins on the device, the painter's origin is the corner of the paper. A margin
    // here would be added to the 15 mm the layouts already leave.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
}

} // namespace

bool PaintPdf(QIODevice& out, const QString& title, const QString& creator,
              QPageSize::PageSizeId paper, QString* error, const PdfPainter& paint) {
    QPdfWriter pdf(&out);
    SetUpPdf(pdf, title, creator, paper);
    QPainter painter;
    const QSizeF page = pdf.pageLayout().fullRect(QPageLayout::Millimeter).size();
    // The order matters: begin, then paint, then end, each only if the one before worked. The end
    // is tested too, so a failure in closing the painter is not reported as success.
    if (!painter.begin(&pdf) || !paint(pdf, painter, page) || !painter.end()) {
        *error = QStringLiteral("the PDF could not be drawn");
        return false;
    }
    return true;
}

bool WriteSheetPdf(QIODevice& out, const SheetRequest& request, QString* error) {
    // The sheets paint with a painter of their own, as onto a printer.
    QPdfWriter pdf(&out);
    SetUpPdf(pdf, SheetTitleOf(request), QStringLiteral("kantan-keisan-worksheet"), request.paper);
    if (!PaintSheets(pdf, request, MakeSheetSets(request))) {
        *error = QStringLiteral("the PDF could not be drawn");
        return false;
    }
    return true;
}

// The caller's write gets an open device and must fill in error itself when it returns false; the
// failures of opening, flushing and committing are filled in here.
bool WritePdfFile(const QString& path, const QString& record, QString* error,
                  const std::function<bool(QIODevice&, QString*)>& write) {
    if (path == QLatin1String("-")) { // standard output, as the record's exports have it
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly)) {
            *error = out.errorString();
            return false;
        }
        const bool drawn = write(out, error);
        // Flushed while there is still a way to report it: buffered bytes may fail only now, for
        // example on a full disk. What has already gone to standard output cannot be taken back,
        // unlike the file below.
        if (drawn && !out.flush()) {
            *error = out.errorString();
            return false;
        }
        return drawn;
    }
    // Checked before anything is opened, so a refused target leaves no temporary file behind.
    if (const std::optional<TargetProblem> problem = CheckExportTarget(path, record)) {
        *error = DescribeTargetProblem(*problem);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // A sheet may carry the learner's name and weak facts: for its owner only.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Cancelling drops the temporary file, so a file already at path stays as it was.
    if (!write(file, error)) {
        file.cancelWriting();
        return false;
    }
    // The target changes only here, when the finished temporary file takes its name.
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool WriteSheetPdf(const QString& path, const SheetRequest& request, const QString& record,
                   QString* error) {
    // Capturing the request by reference is enough, because WritePdfFile calls the function before
    // it returns.
    return WritePdfFile(path, record, error, [&request](QIODevice& out, QString* why) {
        return WriteSheetPdf(out, request, why);
    });
}
