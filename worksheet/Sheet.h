// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Worksheets: the drill's sets on paper, one set per page, then the answer key. The painter
// draws any page on any QPainter (PDF, preview, printer) in millimetres.

#include "generate/ProblemGenerator.h"
#include "record_read/WeekReport.h"

#include <QIODevice>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QPainter;
class QPagedPaintDevice;

// A practice sheet: problems chosen from a learner's record, not a drill set.
struct PracticeSheet {
    QString learner;            // whose record
    QString date;               // the day it was made from the record
    std::vector<PosedRow> rows; // up to 20
};

struct SheetRequest {
    int operation = 5; // 1 to 5: "+", "-", "x", "/", "ALL"
    AppliedLengths lengths = DefaultLengths();
    std::uint16_t seed = 0;
    int sets = 1;
    QPageSize::PageSizeId paper = QPageSize::A4;
    std::optional<PracticeSheet> practice; // then one page of it and its key, nothing else
    std::optional<WeekReport> report;      // then the week's report, one page, nothing else
};

struct SheetSet {
    std::uint16_t seed;
    PosedSet rows;
};

// Set i is made with seed (request.seed + i) mod 65536, by the drill's own code; a practice
// sheet is its one set of rows (the rest empty).
std::vector<SheetSet> MakeSheetSets(const SheetRequest& request);

// The pages: one per set, then the key pages.
int KeyPageCount(int sets);
int PageCount(int sets);
// The pages of a request: a week's report is one.
int PageCount(const SheetRequest& request, int sets);

// Draws page index (0-based) of the worksheet; the painter's device is a page of paper.
void DrawSheetPage(QPainter& painter, const QSizeF& pageMm, const SheetRequest& request,
                   const std::vector<SheetSet>& sets, int index);

// The sheets' face at a size in points on paper, for a painter scaled to millimetres.
void UseSheetFont(QPainter& painter, double points, bool bold = false);

// Paints every page onto a paged device (a PDF writer or a printer), starting new pages.
bool PaintSheets(QPagedPaintDevice& device, const SheetRequest& request,
                 const std::vector<SheetSet>& sets);

// What the sheet is called (its heading, the PDF's title, the print job's name), and the file
// name it is offered under: "練習プリント-hana-2026-12-25.pdf", "計算プリント-4242.pdf".
QString SheetTitleOf(const SheetRequest& request);
QString SheetFileName(const SheetRequest& request);

// An operation as the sheet names it, in the signs of school ("÷", "ALL（まぜて）").
QString SheetOperationName(int operation);
// The sign a child knows from school: + − × ÷.
QString SchoolSign(const QString& op);
// An operation ("+", "-", "x", "/") in words with that sign: "かけ算（×）".
QString OperationWithSign(const QString& op);

// A PDF at that paper size with its title and creator, every page drawn by paint (the painter
// begun on it, the page's size in millimetres; paint starts the pages after the first);
// false, and why in error, when it cannot be drawn.
using PdfPainter = std::function<bool(QPagedPaintDevice&, QPainter&, const QSizeF&)>;
bool PaintPdf(QIODevice& out, const QString& title, const QString& creator,
              QPageSize::PageSizeId paper, QString* error, const PdfPainter& paint);

// Writes the PDF whole or not at all (a temporary file in the target folder, then a rename),
// readable by its owner only; never over the record (record, if given) nor through a symlink
// another user planted. path "-": standard output.
bool WriteSheetPdf(const QString& path, const SheetRequest& request, const QString& record,
                   QString* error);
bool WriteSheetPdf(QIODevice& out, const SheetRequest& request, QString* error);
// The same for any PDF that write draws into the device it is given.
bool WritePdfFile(const QString& path, const QString& record, QString* error,
                  const std::function<bool(QIODevice&, QString*)>& write);
