// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_app/PrintPage.h"

#include "record_app/SaveFolder.h"

#include "record_app/ProgressChart.h"
#include "record_app/RecordAccessibility.h"

#include "resources/Operations.h"
#include "resources/Texts.h"
#include "settings/LengthCheck.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <utility>

namespace {

// Builds the page where a sheet is chosen, previewed, saved as PDF and printed. Request() turns
// the option widgets into a SheetRequest, or refuses and leaves the reason in the status label;
// the preview, SaveTo, SavePdf and Print each begin with it. UpdatePreview keeps the request and
// its sets in members, and SheetPreview draws one page of them through a pointer into that vector.
// Changing an option goes back to the first page, while the pager buttons move m_page and update
// again.
constexpr int kPreviewDpi = 96;
// Upper end of the sets box, and so the most sets a drill request from this page can ask for, in
// the preview, the PDF and print alike.
constexpr int kPreviewSetsMax = 1000;

} // namespace

// The smallest size has the proportions of A4, 210 by 297, so at that size such a page fills the
// widget without bands.
SheetPreview::SheetPreview(QWidget* parent) : QWidget(parent) {
    setMinimumSize(210, 297);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(LoadText(Text::PrintPreviewName));
    setFocusPolicy(Qt::TabFocus); // a screen reader hears which page it shows
}

// The request is copied but the sets are only pointed to: the caller's vector must outlive the
// preview's use of it, and Show must be called again after it changes. A null pointer blanks the
// preview.
void SheetPreview::Show(const SheetRequest& request, const std::vector<SheetSet>* sets, int page) {
    m_request = request;
    m_sets = sets;
    m_page = page;
    update();
}

void SheetPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (!m_sets || m_sets->empty())
        return;
    const QSizeF mm = QPageSize(m_request.paper).size(QPageSize::Millimeter);
    // The page drawn by the sheet painter into an image of paper size, then fitted.
    const qreal dpr = devicePixelRatioF();
    // Millimetres to inches to pixels: A4 at a device pixel ratio of 1 is 210 / 25.4 * 96 = 793.7
    // by 1122.5, rounded to 794 by 1123. A ratio of 2 doubles the pixels, which keeps the page
    // sharp on such a screen.
    QImage image(
        QSizeF(mm.width() / 25.4 * kPreviewDpi * dpr, mm.height() / 25.4 * kPreviewDpi * dpr)
            .toSize(),
        QImage::Format_RGB32);
    // The image's resolution must agree with its pixel size, or fonts sized in points would come
    // out too large or small for the paper. At 96 dpi this is 96 / 0.0254, rounded to 3780 dots
    // per metre. It is set before a painter opens on the image.
    image.setDotsPerMeterX(qRound(kPreviewDpi * dpr / 0.0254));
    image.setDotsPerMeterY(qRound(kPreviewDpi * dpr / 0.0254));
    // A new QImage holds uninitialised pixels, so the paper's white has to be filled in first.
    image.fill(Qt::white);
    {
        // This painter lives in its own block so that it has finished with the image before the
        // widget's painter reads it.
        QPainter sheet(&image);
        sheet.setRenderHint(QPainter::Antialiasing);
        sheet.setRenderHint(QPainter::TextAntialiasing);
        DrawSheetPage(sheet, mm, m_request, *m_sets, m_page);
    }
    // Fitted whole and centred: a 794 by 1123 image in a 400 by 400 widget becomes about 283 by
    // 400, with some 58 left free on either side. The device pixel ratio drops out here, since
    // only the image's proportions count.
    const QSizeF fitted = QSizeF(image.size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                        fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.setPen(palette().mid().color());
    painter.drawRect(target);
}

// Starting values are set before the change signals are connected, so building the page makes no
// preview until the one call at the end.
PrintPage::PrintPage(QWidget* parent) : QWidget(parent) {
    m_kind = new QComboBox(this);
    // The order of these items is their meaning elsewhere: Request, RecordChanged, UseAttempt and
    // the enabling below compare the index, 0 for the drill, 1 for practice, 2 for the report.
    m_kind->addItem(LoadText(Text::SheetTitle));
    m_kind->addItem(LoadText(Text::PracticeTitle));
    m_kind->addItem(LoadText(Text::ReportTitle));
    m_operation = new QComboBox(this);
    // Operations are numbered from 1 but items from 0, so number op sits at index op - 1 and the
    // number itself travels as item data.
    for (int op = 1; op <= int(kOperationNames.size()); ++op) {
        m_operation->addItem(OperationNameOf(op), op);
        m_operation->setItemData(op - 1, OperationInWords(OperationNameOf(op)),
                                 Qt::AccessibleTextRole);
    }
    // Index 4 is operation number 5, ALL.
    m_operation->setCurrentIndex(4);
    m_operation->setAccessibleName(LoadText(Text::PrintOperationName));
    m_lengths = new QLineEdit(LengthsText(DefaultLengths()), this);
    m_seed = new QSpinBox(this);
    // The full range of a 16-bit unsigned number, so the cast in Request loses nothing.
    m_seed->setRange(0, 65535);
    m_sets = new QSpinBox(this);
    m_sets->setRange(1, kPreviewSetsMax);
    m_goal = new QSpinBox(this);
    m_goal->setRange(1, 600);
    m_goal->setValue(10);
    m_goal->setSuffix(LoadText(Text::PrintGoalUnit));
    // The page starts on the drill, and no index change is signalled for that, so the goal is
    // switched off by hand.
    m_goal->setEnabled(false);
    m_paper = new QComboBox(this);
    m_paper->addItem(QStringLiteral("A4"), int(QPageSize::A4));
    m_paper->addItem(QStringLiteral("Letter"), int(QPageSize::Letter));
    // m_say is looked up when a choice is spoken, not now, so SetSay may be called after
    // construction.
    for (QComboBox* choice : {m_kind, m_operation, m_paper})
        SpeakChoices(choice, [this](const QString& text) {
            if (m_say)
                m_say(text);
        });
    auto* form = new QFormLayout;
    form->addRow(LoadText(Text::PrintKind), m_kind);
    form->addRow(LoadText(Text::PrintOperation), m_operation);
    form->addRow(LoadText(Text::PrintLengths), m_lengths);
    form->addRow(LoadText(Text::PrintSeed), m_seed);
    form->addRow(LoadText(Text::PrintSets), m_sets);
    form->addRow(LoadText(Text::PrintGoal), m_goal);
    form->addRow(LoadText(Text::PrintPaper), m_paper);
    auto* save = new QPushButton(LoadText(Text::PrintSavePdf), this);
    auto* print = new QPushButton(LoadText(Text::PrintPrint), this);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    auto* options = new QVBoxLayout;
    options->addLayout(form);
    options->addWidget(save);
    options->addWidget(print);
    options->addWidget(m_status);
    options->addStretch();

    m_preview = new SheetPreview(this);
    m_previous = new QPushButton(LoadText(Text::PrintPrevious), this);
    m_next = new QPushButton(LoadText(Text::PrintNext), this);
    m_pageLabel = new QLabel(this);
    auto* pager = new QHBoxLayout;
    pager->addWidget(m_previous);
    pager->addStretch();
    pager->addWidget(m_pageLabel);
    pager->addStretch();
    pager->addWidget(m_next);
    auto* previewColumn = new QVBoxLayout;
    previewColumn->addWidget(m_preview, 1);
    previewColumn->addLayout(pager);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(options);
    layout->addLayout(previewColumn, 1);

    const auto changed = [this] {
        m_page = 0;
        UpdatePreview();
    };
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this, changed] {
        // A practice sheet and the week's report come from the record: no lengths, number or
        // sets of their own; the report alone has a daily goal, and no operation.
        const bool fromRecord = m_kind->currentIndex() != 0;
        for (QWidget* own : std::initializer_list<QWidget*>{m_lengths, m_seed, m_sets})
            own->setEnabled(!fromRecord);
        m_goal->setEnabled(m_kind->currentIndex() == 2);
        m_operation->setEnabled(m_kind->currentIndex() != 2);
        changed();
    });
    connect(m_operation, &QComboBox::currentIndexChanged, this, changed);
    connect(m_paper, &QComboBox::currentIndexChanged, this, changed);
    connect(m_lengths, &QLineEdit::textChanged, this, changed);
    connect(m_seed, &QSpinBox::valueChanged, this, changed);
    connect(m_sets, &QSpinBox::valueChanged, this, changed);
    connect(m_goal, &QSpinBox::valueChanged, this, changed);
    // The label is read after UpdatePreview because that is what writes the new page number into
    // it.
    const auto turned = [this] {
        UpdatePreview();
        if (m_say)
            m_say(m_pageLabel->text());
    };
    connect(m_previous, &QPushButton::clicked, this, [this, turned] {
        m_page = std::max(0, m_page - 1);
        turned();
    });
    connect(m_next, &QPushButton::clicked, this, [this, turned] {
        // The limit comes from the last request previewed: with 3 pages, index 2 stays at min(2,
        // 3) = 2.
        m_page = std::min(PageCount(m_previewRequest, int(m_previewSets.size())) - 1, m_page + 1);
        turned();
    });
    connect(save, &QPushButton::clicked, this, [this] { SavePdf(); });
    connect(print, &QPushButton::clicked, this, [this] { Print(); });
    UpdatePreview();
}

// Each setter that really changes a value signals it and remakes the preview, so in-between
// mixtures of old and new options pass through Request; the last change leaves the attempt's own
// sheet. An operation without a number falls back to 5, ALL.
void PrintPage::UseAttempt(std::uint16_t seed, const QString& operation, const QString& lengths) {
    m_kind->setCurrentIndex(0);
    m_operation->setCurrentIndex(m_operation->findData(OperationNumberOf(operation).value_or(5)));
    m_lengths->setText(lengths);
    m_seed->setValue(seed);
    m_sets->setValue(1);
}

// Also writes the status label: cleared on success, the reason on refusal. Callers read the reason
// from there, so an earlier message such as a saved path is lost with each call.
std::optional<SheetRequest> PrintPage::Request() {
    if (m_kind->currentIndex() == 2) {
        SheetRequest request;
        request.paper = static_cast<QPageSize::PageSizeId>(m_paper->currentData().toInt());
        // A source that was never set is treated like a record that gives no report.
        request.report = m_reportSource ? m_reportSource(m_goal->value()) : std::nullopt;
        if (!request.report) {
            m_status->setText(LoadText(Text::ReportUnavailable));
            return std::nullopt;
        }
        m_status->clear();
        return request;
    }
    if (m_kind->currentIndex() == 1) {
        SheetRequest request;
        request.operation = m_operation->currentData().toInt();
        request.paper = static_cast<QPageSize::PageSizeId>(m_paper->currentData().toInt());
        // The source takes the operation's name, not its number. Lengths, seed and sets keep the
        // request's defaults, their widgets being disabled for this kind.
        request.practice =
            m_practiceSource ? m_practiceSource(OperationNameOf(request.operation)) : std::nullopt;
        if (!request.practice) {
            m_status->setText(LoadText(Text::PracticeNothing));
            return std::nullopt;
        }
        m_status->clear();
        return request;
    }
    // Lengths are refused in two stages: text that does not parse is quoted back, while parsed
    // lengths that CheckLengths objects to get that refusal's own message.
    const std::optional<AppliedLengths> lengths = ParseLengths(m_lengths->text());
    if (!lengths) {
        m_status->setText(LoadText(Text::WorksheetBadLengths).arg(m_lengths->text()));
        return std::nullopt;
    }
    SheetRequest request;
    request.lengths = *lengths;
    if (const auto refusal = CheckLengths(request.lengths)) {
        m_status->setText(LoadText(refusal->message));
        return std::nullopt;
    }
    request.operation = m_operation->currentData().toInt();
    request.seed = static_cast<std::uint16_t>(m_seed->value());
    request.sets = m_sets->value();
    request.paper = static_cast<QPageSize::PageSizeId>(m_paper->currentData().toInt());
    m_status->clear();
    return request;
}

void PrintPage::UpdatePreview() {
    const std::optional<SheetRequest> request = Request();
    if (!request) {
        m_previewSets.clear();
        // The sets were just cleared, so the preview is given no pointer, and its description
        // becomes the reason for the blank page.
        m_preview->Show({}, nullptr, 0);
        m_pageLabel->clear();
        m_preview->setAccessibleDescription(m_status->text());
        return;
    }
    m_previewRequest = *request;
    // Kept in a member, not a local, because the preview goes on pointing at the vector after this
    // returns.
    m_previewSets = MakeSheetSets(*request);
    const int pages = PageCount(m_previewRequest, int(m_previewSets.size()));
    // A changed record may give fewer pages than before: index 4 of what is now 2 pages becomes 1.
    // std::clamp needs pages to be at least 1.
    m_page = std::clamp(m_page, 0, pages - 1);
    m_preview->Show(m_previewRequest, &m_previewSets, m_page);
    m_pageLabel->setText(LoadText(Text::PrintPreviewPage).arg(m_page + 1).arg(pages));
    m_preview->setAccessibleDescription(m_pageLabel->text());
    for (QPushButton* turn : {m_previous, m_next})
        turn->setAccessibleDescription(m_pageLabel->text());
    // At either end the button that would leave the sheet is disabled: on the last of 3 pages, 2 +
    // 1 < 3 is false.
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < pages);
}

void PrintPage::RecordChanged() {
    if (m_kind->currentIndex() == 0)
        return; // a drill set does not depend on the record
    // A hidden page only notes that it is out of date, and showEvent catches up. m_page is kept,
    // since no option changed.
    m_stale = !isVisible();
    if (!m_stale)
        UpdatePreview();
}

void PrintPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Reads and clears the flag in one step, so showing the page again does not remake the preview
    // unless the record has changed in between.
    if (std::exchange(m_stale, false))
        UpdatePreview();
}

// Asks for a fresh request instead of using the preview's. error must not be null, as a refusal is
// written to it.
bool PrintPage::SaveTo(const QString& path, QString* error) {
    const std::optional<SheetRequest> request = Request();
    if (!request) {
        *error = m_status->text();
        return false;
    }
    if (!WriteSheetPdf(path, *request, m_recordPath, error)) {
        // Both values go into one arg call, so a percent sign and digit in the path are not taken
        // for the place of the error text.
        m_status->setText(LoadText(Text::WorksheetCannotWrite).arg(path, *error));
        return false;
    }
    m_status->setText(LoadText(Text::Saved).arg(path));
    return true;
}

// The request made here serves only to refuse early and to suggest a file name; SaveTo makes its
// own after the dialog.
void PrintPage::SavePdf() {
    // Nothing to save (a bad 桁数, no practice): said at once, no file asked for.
    const std::optional<SheetRequest> offered = Request();
    if (!offered) {
        m_status->setText(LoadText(Text::PrintNotSaved).arg(m_status->text()));
        if (m_say)
            m_say(m_status->text());
        return;
    }
    const QString path = QFileDialog::getSaveFileName(
        this, LoadText(Text::PrintSavePdf), QDir(SaveFolder()).filePath(SheetFileName(*offered)),
        LoadText(Text::PrintPdfFilter));
    // An empty path means the dialog was cancelled: nothing is written or said.
    if (path.isEmpty())
        return;
    QString error;
    if (SaveTo(path, &error)) // a folder the save failed in is not offered again
        RememberSaveFolder(path);
    if (m_say)
        m_say(m_status->text()); // where it was saved, or why not
}

void PrintPage::Print() {
    // Nothing to print: said at once, no print dialog.
    const std::optional<SheetRequest> request = Request();
    if (!request) {
        m_status->setText(LoadText(Text::PrintNotPrinted).arg(m_status->text()));
        if (m_say)
            m_say(m_status->text());
        return;
    }
    // Paper size is set before the dialog opens, so it starts from the sheet's own. Full page puts
    // the painter's origin at the paper's corner instead of inside the printer's margins.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(request->paper));
    printer.setFullPage(true);
    // The print queue and a printed PDF name the sheet, as the saved PDF does.
    printer.setDocName(SheetTitleOf(*request));
    printer.setCreator(QStringLiteral("kantan-keisan-record"));
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The sets are made only once the dialog is accepted, from the request taken before it opened.
    const bool printed = PaintSheets(printer, *request, MakeSheetSets(*request));
    // Where the job went, which nothing on screen shows: the printer, or the file printed to.
    const QString where =
        printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    m_status->setText(LoadText(printed ? Text::PrintSent : Text::PrintFailed).arg(where));
    if (m_say)
        m_say(m_status->text());
}
