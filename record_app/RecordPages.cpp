// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_app/RecordPages.h"

#include "record_app/ProgressChart.h"
#include "record_app/RecordLink.h"
#include "record_app/SaveFolder.h"
#include "resources/Operations.h"
#include "resources/Texts.h"
#include "worksheet/ClassReportSheet.h"
#include "worksheet/Sheet.h"

#include <QAccessible>
#include <QDir>
#include <QFileDialog>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

// Entered by the keyboard, its first row is current if none was: the reader reads that row,
// and the first Down goes to the second.
void ReadingTable::focusInEvent(QFocusEvent* event) {
    if (!currentIndex().isValid() && model() && model()->rowCount() > 0) {
        // The flag spans just this call because currentRowChanged fires inside setCurrentIndex: a
        // handler that asks Entering() there can tell this move from one the user made. The view
        // also selects the row it makes current.
        m_entering = true;
        setCurrentIndex(model()->index(0, 0));
        m_entering = false;
    }
    QTableView::focusInEvent(event);
    // A reader told only of the table ("table with 3 rows") hears its current row too, once
    // the table's own focus has been told: the view tells of a cell only when it moves.
    QTimer::singleShot(0, this, [this] { TellCurrentCell(); });
}

void ReadingTable::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (auto* texts = dynamic_cast<TextTableModel*>(model())) {
        const bool withinRow = previous.isValid() && current.isValid() &&
                               previous.row() == current.row() &&
                               previous.column() != current.column();
        texts->SetReachedWithinRow(withinRow ? current.row() : -1,
                                   withinRow ? current.column() : -1);
    }
    // QTableView tells a screen reader of its new current cell as if the focus went there,
    // focused or not: a list refilled beside the grid the user is in would pull the reader
    // away from it. Without the focus, only the view's own upkeep.
    if (hasFocus())
        QTableView::currentChanged(current, previous);
    else // past QTableView's override on purpose
        // NOLINTNEXTLINE(bugprone-parent-virtual-call)
        QAbstractItemView::currentChanged(current, previous);
}

// Run from a zero timer after focusInEvent, so the state is tested afresh: by then the focus may
// have moved on or the rows may be gone.
void ReadingTable::TellCurrentCell() {
    const QModelIndex current = currentIndex();
    if (!hasFocus() || !current.isValid() || !QAccessible::isActive())
        return;
    // The cell's child number as the view's accessible table counts them: a row and a
    // column of headers first, hidden or not.
    const int headerRow = horizontalHeader() ? 1 : 0;
    // Tests whether the header exists, not whether it shows: MakeTable hides the vertical header,
    // yet its column still counts.
    const int headerColumn = verticalHeader() ? 1 : 0;
    QAccessibleEvent focus(this, QAccessible::Focus);
    // Worked through for a table of 9 columns with both headers: the cell at row 2, column 3 is
    // child (2 + 1) * (9 + 1) + 3 + 1 = 34, and the first cell is child 11.
    focus.setChild((current.row() + headerRow) * (model()->columnCount() + headerColumn) +
                   current.column() + headerColumn);
    QAccessible::updateAccessibility(&focus);
}

namespace {

constexpr int kPracticeRows = 100;
// How many more attempts the table reads as it is scrolled to its end.
constexpr std::size_t kAttemptsPage = 500;

// Common setup of the pages' tables. The view belongs to parent, but setModel takes no ownership:
// the model must have an owner of its own, here the page that makes it.
QTableView* MakeTable(TextTableModel* model, Text name, QWidget* parent) {
    model->SetEmptyWord(LoadText(Text::CellEmpty));
    auto* view = new ReadingTable(parent);
    view->setModel(model);
    view->setAccessibleName(LoadText(name));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setTabKeyNavigation(false); // Tab leaves the table, the arrows move within it
    view->verticalHeader()->hide();
    // The last column takes the width left over, in spite of the resize mode set next for all
    // sections; the others follow their contents and cannot be dragged.
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->setWordWrap(false);
    return view;
}

// Each arg() fills the lowest marker still open, so the order of the calls is the order in the
// text: 7, "x", 6 gives "7 x 6".
QString Problem(int left, const QString& op, int right) {
    return QStringLiteral("%1 %2 %3").arg(left).arg(op).arg(right);
}

// The problem as the drill says it: "7 かける 6".
QString SpokenProblem(int left, const QString& op, int right) {
    return LoadText(Text::SpokenProblem).arg(left).arg(SpokenWord(op)).arg(right);
}

// The order of the texts is the order of the columns, and the code that fills the rows goes by
// position: a header moved here needs its cell moved too.
QStringList Headers(std::initializer_list<Text> texts) {
    QStringList headers;
    for (Text t : texts)
        headers << LoadText(t);
    return headers;
}

// A page whose only content is one widget.
QVBoxLayout* Bare(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

// The chart is drawn from the attempts handed to ShowAttempts, with no read of its own, so this
// page overrides neither Reload nor Recount.
ProgressPage::ProgressPage(QWidget* parent) : RecordPage(parent), m_chart(new ProgressChart(this)) {
    Bare(this)->addWidget(m_chart);
}

void ProgressPage::ShowAttempts(const ShownAttempts& shown, const QString&,
                                const RecordFilters& filters) {
    const ProgressFigures& figures = shown.Figures();
    // The chart's points each an attempt, or a trend within a week (of two of the drill's
    // sets or more), need every attempt; a longer span draws from the figures alone.
    if (figures.grouping == Grouping::Attempt || (!figures.correctWeeks && figures.dated >= 2) ||
        (!figures.secondsWeeks && figures.timed >= 2))
        shown.ReadAll();
    m_chart->Show(figures, shown.Attempts(),
                  DescribeScope(filters.operation, filters.period, filters.newestPerLearner));
}

AttemptsPage::AttemptsPage(PrintRequest print, QWidget* parent) : RecordPage(parent) {
    // These nine heads match cases 0 to 7 and the default of the switch in ShowAttempts, by
    // position.
    m_model = new TextTableModel(Headers({Text::ColGradedAt, Text::ColLearner, Text::ColOperation,
                                          Text::ColLengths, Text::ColCorrect, Text::ColWrong,
                                          Text::ColBlank, Text::ColSeconds, Text::ColKind}),
                                 this);
    m_problemsModel =
        new TextTableModel(Headers({Text::ColRow, Text::ColProblem, Text::ColExpected,
                                    Text::ColAnswer, Text::ColMark, Text::ColAnswerSeconds}),
                           this);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    Bare(this)->addWidget(splitter);
    // A splitter takes in widgets created as its children, in order of creation: the attempts
    // table made first is on top, and problemsBox below it.
    m_table = MakeTable(m_model, Text::AttemptsTableName, splitter);
    auto* problemsBox = new QWidget(splitter);
    auto* problemsLayout = Bare(problemsBox);
    m_problemsTitle = new QLabel(problemsBox);
    m_problems = MakeTable(m_problemsModel, Text::ProblemsTableName, problemsBox);
    m_problemsTitle->setBuddy(m_problems);
    m_printThis = new QPushButton(LoadText(Text::PrintThisAttempt), problemsBox);
    // Nothing is selected yet; ShowProblemsOf turns the button on and off from here on.
    m_printThis->setEnabled(false);
    auto* header = new QHBoxLayout;
    header->addWidget(m_problemsTitle, 1);
    header->addWidget(m_printThis);
    problemsLayout->addLayout(header);
    problemsLayout->addWidget(m_problems);
    // From an attempt straight to printing it, then to its problems.
    setTabOrder(m_table, m_printThis);
    // Each call puts its second widget right behind its first, so the two must run in this order.
    // Left to the order of creation, Tab would reach the problems before the button.
    setTabOrder(m_printThis, m_problems);
    // Connected after MakeTable because setModel creates the selection model; giving the table
    // another model later would replace it and lose this connection. An invalid index has row -1,
    // which ShowProblemsOf takes as no attempt.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { ShowProblemsOf(current.row()); });
    connect(m_printThis, &QPushButton::clicked, this, [this, print = std::move(print)] {
        if (const AttemptSummary* a = Selected())
            print(*a);
    });
}

// The pointer leads into the list m_rows holds, so use it at once: the next ShowAttempts replaces
// m_rows. With no current index the row is -1 and the result is nullptr.
const AttemptSummary* AttemptsPage::Selected() const {
    const int row = m_table->currentIndex().row();
    return row >= 0 && std::size_t(row) < m_rows.Attempts().size()
               ? m_rows.Attempts()[std::size_t(row)]
               : nullptr;
}

// Empty when no attempt is selected, which ShowAttempts in turn takes as nothing to keep.
QString AttemptsPage::SelectedUid() const {
    const AttemptSummary* a = Selected();
    return a ? a->Uid() : QString();
}

void AttemptsPage::ShowAttempts(const ShownAttempts& shown, const QString& keepUid,
                                const RecordFilters& filters) {
    // Not every attempt of the class: said with the list.
    const QString some = filters.newestPerLearner > 0
                             ? LoadText(Text::ScopeNewestPerLearner).arg(filters.newestPerLearner)
                             : QString();
    m_table->setAccessibleDescription(some);
    m_table->setToolTip(some);
    int keep = -1;
    if (!keepUid.isEmpty()) {
        const UidMatch kept(keepUid);
        for (std::size_t i = 0; i < shown.Attempts().size() && keep < 0; ++i)
            if (kept(*shown.Attempts()[i]))
                keep = int(i);
    }
    m_rows = shown;
    // A cell's text is made when it is shown: thousands of rows, a screenful on screen; and a
    // long record's rows are read as the table is scrolled to its end.
    TextTableModel::More more;
    if (!m_rows.Complete())
        more = [this] { return int(m_rows.ReadMore(kAttemptsPage)); };
    m_model->SetRows(
        int(m_rows.Attempts().size()),
        [this](int row, int column, bool spoken) {
            const AttemptSummary& a = *m_rows.Attempts()[std::size_t(row)];
            switch (column) {
            case 0:
                return When(a.GradedAt());
            case 1:
                return a.Learner();
            case 2: // "x" is not read as かけ算
                return spoken ? OperationInWords(a.Operation()) : a.Operation();
            case 3: // a practice set's facts had no lengths
                return a.practice ? QString() : a.Lengths();
            case 4:
                return QString::number(a.correct);
            case 5:
                return QString::number(a.wrong);
            case 6:
                return QString::number(a.blank);
            case 7:
                return a.Seconds() ? QString::number(*a.Seconds()) : QString();
            default:
                return LoadText(a.practice  ? Text::KindPractice
                                : a.reposed ? Text::KindReposed
                                            : Text::KindNew);
            }
        },
        std::move(more));
    if (keep >= 0)
        m_table->selectRow(keep);
    else
        ShowProblemsOf(-1);
}

void AttemptsPage::ShowProblemsOf(int row) {
    m_printThis->setEnabled(row >= 0 && std::size_t(row) < m_rows.Attempts().size());
    if (row < 0 || std::size_t(row) >= m_rows.Attempts().size()) {
        m_problemsTitle->clear();
        m_problemsModel->SetRows({});
        return;
    }
    const AttemptSummary& a = *m_rows.Attempts()[std::size_t(row)];
    // The attempt is captured by value, because on a server the read runs later on another thread,
    // when m_rows may hold another list. Moving quickly over three rows asks for three reads with
    // tickets 1, 2 and 3; the first two to come back after that no longer match m_problemsRead and
    // are dropped.
    Link()->Read<std::vector<AttemptRow>>(
        this,
        [a](const RecordRepository& record) {
            // A read that yields no value shows as an attempt without problems.
            return record.Problems(a).value_or(std::vector<AttemptRow>{});
        },
        [this, title = LoadText(Text::ProblemsOfAttempt).arg(When(a.GradedAt()))](
            const std::vector<AttemptRow>& problems) {
            std::vector<QStringList> rows, spoken;
            int n = 0;
            for (const AttemptRow& p : problems) {
                rows.push_back({QString::number(++n), Problem(p.left, p.op, p.right),
                                QString::number(p.expected), p.answer, p.mark,
                                AnswerSeconds(p.answerMs)});
                // The spoken row starts as a copy of the shown one, and just the problem in column
                // 1 is put in words. Both lists must keep the same length and order, as they
                // describe the same rows.
                spoken.push_back(rows.back());
                spoken.back()[1] = SpokenProblem(p.left, p.op, p.right);
            }
            // The title was made when the read was asked for but is set here, together with the
            // rows, so it does not name the new attempt above the old one's problems.
            m_problemsTitle->setText(title);
            m_problemsModel->SetRows(std::move(rows), std::move(spoken));
        },
        &m_problemsRead);
}

// One null test covers both cases for the caller: no link was set, or the link has neither a local
// record nor a server.
RecordLink* RecordPage::OpenLink() const {
    return m_link && m_link->IsOpen() ? m_link : nullptr;
}

// A page is also invisible while its parent is hidden. However many changes come meanwhile, the
// flag stands for one Recount at the next show.
void RecordPage::RecountWhenShown() {
    if (isVisible())
        Recount();
    else
        m_recount = true;
}

void RecordPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The flag is cleared before Recount runs, so showing the page again without a change counts
    // nothing, and a request made during the count is not wiped afterwards.
    if (std::exchange(m_recount, false))
        Recount();
}

PracticePage::PracticePage(QWidget* parent) : RecordPage(parent) {
    m_model = new TextTableModel(Headers({Text::ColProblem, Text::ColPosed, Text::ColWrong,
                                          Text::ColBlank, Text::ColLastCorrect}),
                                 this);
    auto* layout = new QVBoxLayout(this);
    m_scope = new QLabel(this);
    layout->addWidget(m_scope);
    m_note = new QLabel(LoadText(Text::PracticeExplanation), this);
    m_table = MakeTable(m_model, Text::PracticeTableName, this);
    m_table->setAccessibleDescription(LoadText(Text::PracticeExplanation));
    m_note->setBuddy(m_table);
    layout->addWidget(m_note);
    layout->addWidget(m_table);
}

void PracticePage::Reload(const RecordScope& scope) {
    // Counted when the filters are known, in ShowAttempts, which follows every reload.
    m_recordScope = scope;
}

void PracticePage::ShowAttempts(const ShownAttempts&, const QString&,
                                const RecordFilters& filters) {
    // Kept for Recount, which may run much later, when the page is next shown.
    m_filters = filters;
    RecountWhenShown();
}

void PracticePage::Recount() {
    // The filters govern this page as the others: the sets of that operation, in that period.
    const RecordFilters& filters = m_filters;
    // A copy, so that the filters' operation and start are laid over the scope for this count and
    // do not stay in m_recordScope.
    RecordScope scope = m_recordScope;
    scope.operation = filters.operation;
    scope.since = PeriodStart(filters.period,
                              filters.now.isValid() ? filters.now : QDateTime::currentDateTime());
    // Set before the link is tested, so the label fits the filters even when there is no record to
    // count.
    m_scope->setText(DescribeScope(filters.operation, filters.period));
    RecordLink* link = OpenLink();
    if (!link) {
        m_model->SetRows({});
        return;
    }
    // With the local record the result is handed over before Read returns; with a server it comes
    // later through the event loop. The scope is therefore captured by value, and m_read lets just
    // the newest count fill the table.
    link->Read<std::vector<PracticeItem>>(
        this,
        [scope](const RecordRepository& record) {
            return record.Practice(kPracticeRows, scope).value_or(std::vector<PracticeItem>{});
        },
        [this](const std::vector<PracticeItem>& items) {
            std::vector<QStringList> rows, spoken;
            for (const PracticeItem& p : items) {
                rows.push_back(
                    {Problem(p.left, p.op, p.right), QString::number(p.posed),
                     QString::number(p.wrong), QString::number(p.blank),
                     p.lastCorrect.isEmpty() ? LoadText(Text::NeverCorrect) : When(p.lastCorrect)});
                spoken.push_back(rows.back());
                spoken.back()[0] = SpokenProblem(p.left, p.op, p.right);
            }
            // What a reader hears on entering the table: which attempts it counts, and what
            // it asks for, or that nothing was missed there (not to practise an empty list).
            m_note->setText(
                LoadText(rows.empty() ? Text::PracticeNoneMissed : Text::PracticeExplanation));
            // Built from the note's text, so it must follow the setText above; that in turn tests
            // rows.empty(), which has to come before the rows are moved away below.
            m_table->setAccessibleDescription(m_scope->text() + m_note->text());
            m_model->SetRows(std::move(rows), std::move(spoken));
        },
        &m_read);
}

ClassPage::ClassPage(QWidget* parent) : RecordPage(parent) {
    // The cells come from ClassReportCells in Show, so the two must agree in number and order of
    // columns.
    m_model = new TextTableModel(ClassReportHeads(), this);
    auto* layout = new QVBoxLayout(this);
    m_note = new QLabel(this);
    m_note->setWordWrap(true);
    m_table = MakeTable(m_model, Text::ClassPageName, this);
    m_note->setBuddy(m_table);
    m_bands = new QLabel(this);
    m_bands->setWordWrap(true);
    m_bands->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_bands->setFocusPolicy(Qt::StrongFocus); // read by Tab, as the table is
    m_save = new QPushButton(LoadText(Text::ClassPageSave), this);
    m_save->setEnabled(false);
    connect(m_save, &QPushButton::clicked, this, [this] { AskAndSave(); });
    m_status = new QLabel(this);
    layout->addWidget(m_note);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_bands);
    auto* row = new QHBoxLayout;
    row->addWidget(m_save);
    row->addWidget(m_status, 1);
    layout->addLayout(row);
}

void ClassPage::Reload(const RecordScope& scope) {
    m_scope = scope;
}

// Of the filters just the time is used: the chosen operation and period do not narrow the class's
// report.
void ClassPage::ShowAttempts(const ShownAttempts&, const QString&, const RecordFilters& filters) {
    m_now = filters.now;
    RecountWhenShown();
}

void ClassPage::Recount() {
    RecordLink* link = OpenLink();
    // An open link is not enough, as it may be reading the local record; the scope must be the
    // server's too.
    if (!link || m_scope.source != RecordSource::Server) {
        // Makes the ticket of a report still being read out of date; its result would otherwise
        // fill the page after it has been cleared here.
        ++m_read;
        // Before Show, which leaves the note alone when there is no report and copies it into the
        // table's description.
        m_note->setText(LoadText(Text::ClassPageLocal));
        Show(std::nullopt);
        return;
    }
    const QDateTime now = m_now.isValid() ? m_now.toLocalTime() : QDateTime::currentDateTime();
    link->Read<std::optional<ClassReport>>(
        this, [now](const RecordRepository& record) { return MakeClassReport(record, now); },
        [this](const std::optional<ClassReport>& report) { Show(report); }, &m_read);
}

void ClassPage::Show(const std::optional<ClassReport>& report) {
    m_report = report;
    m_save->setEnabled(report.has_value());
    std::vector<QStringList> rows;
    QStringList bands;
    if (report) {
        m_note->setText(
            LoadText(Text::ClassReportPeriod)
                .arg(report->at.addDays(1 - kReportDays).toString(QStringLiteral("yyyy/MM/dd")),
                     report->at.toString(QStringLiteral("MM/dd"))) +
            u' ' + LoadText(Text::ClassReportKnownNote));
        // What the numbers mean, said when the table is entered (a reader skips the label).
        m_table->setAccessibleDescription(m_note->text());
        for (const ClassReportLine& line : report->learners) {
            rows.push_back(ClassReportCells(
                line, line.lastGradedAt.isEmpty() ? QString() : When(line.lastGradedAt)));
        }
        // The bands in words, a line an operation: "かけ算（×）: 50%未満 1人、…".
        const QStringList heads = LoadText(Text::ClassReportBands).split(u'|');
        for (const ClassReportOperation& operation : report->operations) {
            QStringList counts;
            for (int b = 0; b < kReportBands; ++b)
                counts
                    << heads.value(b) + u' ' +
                           LoadText(Text::ClassReportPeople).arg(operation.bands[std::size_t(b)]);
            bands << OperationWithSign(operation.op) + QStringLiteral(": ") + counts.join(u'、');
        }
    }
    const QString bandText =
        bands.isEmpty() ? QString()
                        : LoadText(Text::ClassReportBandsTitle) + u'\n' + bands.join(u'\n');
    m_bands->setText(bandText);
    m_bands->setAccessibleName(bandText);
    m_bands->setVisible(!bandText.isEmpty());
    m_table->setAccessibleDescription(m_note->text());
    m_model->SetRows(std::move(rows));
}

bool ClassPage::SaveTo(const QString& path) {
    if (!m_report)
        return false;
    QString error;
    const ClassReport report = *m_report;
    if (!WritePdfFile(path, QString(), &error, [&report](QIODevice& device, QString* why) {
            return WriteClassReportPdf(device, report, QPageSize::A4, why);
        })) {
        // Both values go in with one arg() call: in chained calls, a "%2" within the path would be
        // taken for the marker of the error.
        m_status->setText(LoadText(Text::WorksheetCannotWrite).arg(path, error));
        return false;
    }
    m_status->setText(LoadText(Text::Saved).arg(path));
    return true;
}

void ClassPage::AskAndSave() {
    if (!m_report)
        return;
    const QString name =
        LoadText(Text::ClassPageFileName).arg(m_report->at.toString(QStringLiteral("yyyy-MM-dd")));
    const QString path = QFileDialog::getSaveFileName(this, LoadText(Text::PrintSavePdf),
                                                      QDir(SaveFolder()).filePath(name),
                                                      LoadText(Text::PrintPdfFilter));
    if (path.isEmpty())
        return;
    if (SaveTo(path)) // a folder the save failed in is not offered again
        RememberSaveFolder(path);
    if (m_say)
        m_say(m_status->text()); // where it was saved, or why not
}
