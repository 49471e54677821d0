// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_app/FactsPage.h"

#include "practice/FactMemory.h"

#include "record/Facts.h"

#include "resources/Kuku.h"

#include "record_app/RecordLink.h"
#include "record_app/TextTableModel.h"
#include "resources/Texts.h"

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <utility>

namespace {

constexpr const char* kGridOperations[] = {"+", "-", "x", "/"};

Text GridTitle(const QString& op) {
    return op == QLatin1String("+")   ? Text::FactsGridAdd
           : op == QLatin1String("-") ? Text::FactsGridSub
           : op == QLatin1String("x") ? Text::FactsGridMul
                                      : Text::FactsGridDiv;
}

// A mark for each status that needs no colour, and a colour that needs no mark.
QString MarkOf(FactStatus status) {
    return QString::fromUtf8(RowOf(status).mark);
}

bool LeftOut(const FactCell& cell) {
    return PracticeLeavesOut(cell.left, cell.expected);
}

QVariant ColourOf(FactStatus status) {
    const QRgb colour = RowOf(status).colour;
    return colour ? QVariant(QColor(colour)) : QVariant();
}

// Each tally's learner's threshold and the fact's recall now, from the memory the record keeps.
void AddMemory(const RecordRepository& record, std::vector<FactTally>& tallies, std::int64_t now) {
    std::map<QString, std::optional<practice::LearnerMemory>> memories;
    const int today = LocalDayOf(now);
    for (FactTally& t : tallies) {
        auto found = memories.find(t.learner);
        if (found == memories.end())
            found = memories.emplace(t.learner, record.LearnerMemory(t.learner)).first;
        if (!found->second)
            continue;
        t.thresholdMs = found->second->Threshold();
        const auto state = found->second->facts.find({t.op, t.left, t.right});
        if (state != found->second->facts.end()) {
            t.retrievability = practice::RetrievabilityAt(state->second, now);
            t.box = practice::BoxOf(state->second, today);
        }
    }
}

// Since when the answers count: nothing for the whole record.
QDateTime Cutoff(const RecordFilters& filters) {
    return PeriodStart(filters.period,
                       filters.now.isValid() ? filters.now : QDateTime::currentDateTime());
}

} // namespace

FactGridModel::FactGridModel(QString op, QObject* parent)
    : QAbstractTableModel(parent), m_op(std::move(op)), m_firstRow(FactGridFirstRow(m_op)) {
    for (const FactCellKey& key : FactGridOf(m_op)) {
        FactCell cell;
        cell.left = key.left;
        cell.right = key.right;
        cell.expected = key.expected;
        m_cells.push_back(cell);
    }
}

std::optional<std::size_t> FactGridModel::CellOf(const QString& op, int left, int right,
                                                 int expected) const {
    if (op != m_op)
        return std::nullopt;
    const bool byOperands = m_op == QLatin1String("+") || m_op == QLatin1String("x");
    const int row = (byOperands ? left : right) - m_firstRow;
    const int column = byOperands ? right : expected;
    if (row < 0 || row >= 10 - m_firstRow || column < 0 || column > 9)
        return std::nullopt;
    return std::size_t(row) * 10 + std::size_t(column);
}

void FactGridModel::ShowClass(const std::vector<FactClassCount>& counts, int learners) {
    m_class = true;
    for (FactCell& cell : m_cells) {
        FactCell fresh;
        fresh.left = cell.left;
        fresh.right = cell.right;
        fresh.expected = cell.expected;
        fresh.status = LeftOut(cell) ? FactStatus::LeftOut : FactStatus::NotYet;
        fresh.learners[FactStatus::NotYet] = learners;
        cell = fresh;
    }
    for (const FactClassCount& c : counts) {
        // The server's rows name the operands; the cell's answer follows from them.
        const int expected = m_op == QLatin1String("-")                   ? c.left - c.right
                             : m_op == QLatin1String("/") && c.right != 0 ? c.left / c.right
                                                                          : 0;
        if (const auto at = CellOf(c.op, c.left, c.right, expected); at && !LeftOut(m_cells[*at])) {
            FactCell& cell = m_cells[*at];
            cell.learners = c.learners;
            int met = 0;
            for (const FactStatusRow& row : FactStatuses())
                met += row.status == FactStatus::NotYet ? 0 : c.learners[row.status];
            cell.learners[FactStatus::NotYet] = std::max(0, learners - met);
            // The cell's colour: what most of the class is at, the weaker (the one practice
            // takes first) on a tie.
            const FactStatusRow* most = nullptr;
            for (const FactStatusRow& row : FactStatuses())
                if (row.status != FactStatus::NotYet && c.learners[row.status] > 0 &&
                    (!most || c.learners[row.status] > c.learners[most->status] ||
                     (c.learners[row.status] == c.learners[most->status] &&
                      row.practiceRank < most->practiceRank)))
                    most = &row;
            cell.status = most ? most->status : FactStatus::NotYet;
        }
    }
    Changed();
}

void FactGridModel::Changed() {
    // The cells are the same cells, their contents new: the grid's current cell (and a screen
    // reader's place in it) stays where it was.
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

void FactGridModel::Show(const std::vector<FactTally>& tallies) {
    m_class = false;
    for (FactCell& cell : m_cells) {
        cell.posed = cell.correct = 0;
        cell.lastMs.reset();
        cell.status = LeftOut(cell) ? FactStatus::LeftOut : FactStatus::NotYet;
    }
    for (const FactTally& t : tallies)
        if (const auto at = CellOf(t.op, t.left, t.right, t.expected)) {
            FactCell& cell = m_cells[*at];
            cell.posed = t.posed;
            cell.correct = t.correct;
            cell.lastMs = t.newest.empty() ? std::nullopt : t.newest.front().answerMs;
            cell.status = StatusOfFact({cell.left, cell.right, cell.expected}, t.newest,
                                       {t.thresholdMs, t.retrievability, t.box});
        }
    Changed();
}

const FactCell* FactGridModel::CellAt(const QModelIndex& index) const {
    if (!index.isValid())
        return nullptr;
    const auto at = std::size_t(index.row()) * 10 + std::size_t(index.column());
    return at < m_cells.size() ? &m_cells[at] : nullptr;
}

int FactGridModel::Count(FactStatus status) const {
    return int(std::count_if(m_cells.begin(), m_cells.end(),
                             [&](const FactCell& c) { return c.status == status; }));
}

int FactGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 10 - m_firstRow;
}

int FactGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 10;
}

namespace {
// A product of the 九九 is also read as it is recited ("しちはごじゅうろく、").
QString KukuSaid(const QString& op, int left, int right) {
    const QString reading = op == LoadText(Text::OpMul) ? KukuReading(left, right) : QString();
    return reading.isEmpty() ? reading : reading + QStringLiteral("、");
}
} // namespace

QVariant FactGridModel::data(const QModelIndex& index, int role) const {
    const FactCell* cell = CellAt(index);
    if (!cell)
        return {};
    // A fact practice leaves out is said as one learner's is: its status, no counts.
    if (m_class && cell->status != FactStatus::LeftOut &&
        (role == Qt::DisplayRole || role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)) {
        if (role == Qt::DisplayRole) {
            QString text = QString::number(cell->expected);
            for (const FactStatusRow& row : FactStatuses())
                if (cell->learners[row.status] > 0 && *row.mark)
                    text += QLatin1Char(' ') + MarkOf(row.status) +
                            QString::number(cell->learners[row.status]);
            return text;
        }
        QStringList counts; // every status a learner can be at, in the table's order
        for (const FactStatusRow& row : FactStatuses())
            if (row.status != FactStatus::LeftOut)
                counts << LoadText(Text::FactCellClassCount)
                              .arg(LoadText(row.name))
                              .arg(cell->learners[row.status]);
        return LoadText(Text::FactCellClass)
            .arg(cell->left)
            .arg(SpokenWord(m_op))
            .arg(cell->right)
            .arg(cell->expected)
            .arg(KukuSaid(m_op, cell->left, cell->right) + counts.join(QStringLiteral("、")));
    }
    switch (role) {
    case Qt::DisplayRole:
        return QStringLiteral("%1 %2").arg(cell->expected).arg(MarkOf(cell->status)).trimmed();
    case Qt::BackgroundRole:
        return ColourOf(cell->status);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole: {
        QString text =
            LoadText(Text::FactCellSpoken)
                .arg(cell->left)
                .arg(SpokenWord(m_op))
                .arg(cell->right)
                .arg(cell->expected)
                .arg(KukuSaid(m_op, cell->left, cell->right) + FactStatusName(cell->status));
        if (cell->posed > 0)
            text += LoadText(Text::FactCellAnswers).arg(cell->posed).arg(cell->correct);
        if (cell->lastMs)
            text += LoadText(Text::FactCellLatest).arg(AnswerSeconds(cell->lastMs));
        return text;
    }
    default:
        return {};
    }
}

QVariant FactGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const int value = orientation == Qt::Vertical ? section + m_firstRow : section;
    if (role == Qt::AccessibleTextRole) {
        // Rows hold the left operand of + and x, the right one of - and /; columns the right
        // operand of + and x, the answer of - and /.
        const bool add = m_op == LoadText(Text::OpAdd), mul = m_op == LoadText(Text::OpMul);
        const Text name = orientation == Qt::Vertical
                              ? (add                             ? Text::FactHeaderAugend
                                 : mul                           ? Text::FactHeaderMultiplicand
                                 : m_op == LoadText(Text::OpSub) ? Text::FactHeaderSubtrahend
                                                                 : Text::FactHeaderDivisor)
                          : add ? Text::FactHeaderAddend
                          : mul ? Text::FactHeaderMultiplier
                                : Text::FactHeaderAnswer;
        return LoadText(name).arg(value);
    }
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::number(value);
}

namespace {

// A grid of facts: two digits typed go straight to their cell (7 then 8: 7 x 8, or for - and /
// the right operand then the answer), instead of a cell's text searched for.
// How long the second digit may follow the first: a learner who waits for the reader to say
// the first digit's row needs far longer than the desktop's interval for typing ahead.
constexpr qint64 kSecondDigitMs = 2000;

class FactGridView : public ReadingTable {
public:
    FactGridView(int firstRow, QWidget* parent) : ReadingTable(parent), m_firstRow(firstRow) {}
    // Told the first digit's row, for a screen reader.
    std::function<void(int value, const QString& header)> sayRow;

    void keyboardSearch(const QString& search) override {
        // The keys typed within the interval are one search.
        if (!m_since.isValid() ||
            m_since.elapsed() >
                std::max<qint64>(QApplication::keyboardInputInterval(), kSecondDigitMs))
            m_typed.clear();
        m_since.start();
        m_typed += search;
        m_typed.remove(u' ');
        if (m_typed.size() == 1 && m_typed.front().isDigit()) {
            const int row = m_typed.front().digitValue() - m_firstRow;
            if (sayRow && row >= 0 && row < model()->rowCount())
                sayRow(row + m_firstRow,
                       model()->headerData(row, Qt::Vertical, Qt::AccessibleTextRole).toString());
            return; // the second digit follows
        }
        if (m_typed.size() == 2 && m_typed[0].isDigit() && m_typed[1].isDigit()) {
            const QModelIndex cell =
                model()->index(m_typed[0].digitValue() - m_firstRow, m_typed[1].digitValue());
            m_typed.clear();
            if (cell.isValid())
                setCurrentIndex(cell);
            return;
        }
        m_typed.clear();
        ReadingTable::keyboardSearch(search);
    }

private:
    int m_firstRow;
    QString m_typed;
    QElapsedTimer m_since;
};

} // namespace

FactsPage::FactsPage(QWidget* parent) : RecordPage(parent) {
    auto* layout = new QVBoxLayout(this);
    m_note = new QLabel(LoadText(Text::FactsChooseLearner), this);
    m_threshold = new QLabel(this);
    m_threshold->hide();
    m_note->setWordWrap(true);
    m_note->hide();
    // The marks in words, for one learner's grids (the class's note says them for its own).
    QStringList marks;
    for (const FactStatusRow& row : FactStatuses())
        if (*row.mark)
            marks << LoadText(Text::FactsLegendItem)
                         .arg(LoadText(row.name), QString::fromUtf8(row.mark));
    m_legend = new QLabel(LoadText(Text::FactsLegend).arg(marks.join(QStringLiteral("・"))), this);
    m_legend->setWordWrap(true);
    layout->addWidget(m_note);
    layout->addWidget(m_threshold);
    layout->addWidget(m_legend);
    auto* scroll = m_scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus); // the grids in it take the focus, not it
    auto* grids = new QWidget(scroll);
    auto* gridsLayout = new QVBoxLayout(grids);
    for (std::size_t i = 0; i < m_grids.size(); ++i) {
        const QString op = QString::fromLatin1(kGridOperations[i]);
        GridParts& g = m_grids[i];
        g.model = new FactGridModel(op, this);
        g.title = new QLabel(LoadText(GridTitle(op)), grids);
        g.summary = new QLabel(grids);
        auto* view = new FactGridView(FactGridFirstRow(op), grids);
        // The 九九's rows are said as its tables are named (7の段), the others by their header.
        view->sayRow = [this, op](int value, const QString& header) {
            if (m_say)
                m_say(op == LoadText(Text::OpMul) ? LoadText(Text::FactTableOf).arg(value)
                                                  : header);
        };
        g.view = view;
        g.view->setModel(g.model);
        g.view->setAccessibleName(LoadText(GridTitle(op)));
        g.view->setSelectionMode(QAbstractItemView::SingleSelection);
        g.view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g.view->setTabKeyNavigation(false); // Tab leaves the grid, the arrows move within it
        g.view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        // Rows of one height, with room for the marks (which may come from another font).
        const int rowHeight =
            std::max(g.view->verticalHeader()->defaultSectionSize(),
                     QFontMetrics(g.view->font()).boundingRect(QStringLiteral("◎△")).height() + 8);
        g.view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        g.view->verticalHeader()->setDefaultSectionSize(rowHeight);
        // The whole grid, no scrolling of its own: the page scrolls the grids.
        const int height = g.view->horizontalHeader()->sizeHint().height() +
                           g.view->verticalHeader()->defaultSectionSize() * g.model->rowCount() +
                           2 * g.view->frameWidth();
        g.view->setFixedHeight(height);
        g.view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g.title->setBuddy(g.view);
        g.view->installEventFilter(this);
        gridsLayout->addWidget(g.title);
        gridsLayout->addWidget(g.summary);
        gridsLayout->addWidget(g.view);
        // The list follows the cell the user moves to; a grid passed through by Tab (its
        // first cell made current) leaves the list of the fact chosen before.
        connect(g.view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, model = g.model, view = g.view](const QModelIndex& current) {
                    if (!view->Entering())
                        ShowAnswersOf(*model, current);
                });
    }
    gridsLayout->addStretch();
    scroll->setWidget(grids);
    layout->addWidget(scroll, 3);
    m_answersTitle = new QLabel(this);
    m_answerModel = new TextTableModel({LoadText(Text::ColGradedAt), LoadText(Text::ColAnswer),
                                        LoadText(Text::ColMark), LoadText(Text::ColAnswerSeconds)},
                                       this);
    m_answerTable = new ReadingTable(this);
    m_answerTable->setModel(m_answerModel);
    m_answerTable->setAccessibleName(LoadText(Text::FactAnswersName));
    m_answerTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_answerTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_answerTable->setTabKeyNavigation(false);
    m_answerTable->verticalHeader()->hide();
    m_answerTable->horizontalHeader()->setStretchLastSection(true);
    m_answersTitle->setBuddy(m_answerTable);
    layout->addWidget(m_answersTitle);
    layout->addWidget(m_answerTable, 1);
}

void FactsPage::Reload(const RecordScope& scope) {
    // A teacher's whole class: how many learners have each fact in each status, counted on
    // the server; one learner: their own answers.
    m_class = scope.source == RecordSource::Server && scope.learner.isEmpty();
    m_note->setVisible(m_class);
    m_scope = scope;
    m_tallies.clear();
    m_stale = true; // read again when shown
}

void FactsPage::ShowAttempts(const ShownAttempts& shown, const QString&,
                             const RecordFilters& filters) {
    m_newestOperation =
        shown.Attempts().empty() ? QString() : shown.Attempts().front()->Operation();
    const bool periodChanged = filters.period != m_filters.period;
    m_filters = filters;
    m_stale = m_stale || periodChanged || filters.period != Period::All;
    RecountWhenShown();
}

void FactsPage::Recount() {
    const QDateTime cutoff = Cutoff(m_filters);
    RecordLink* link = OpenLink();
    if (!link) {
        m_tallies.clear();
        m_stale = false;
        ShowGrids(true, {});
        return;
    }
    if (!m_stale) {
        ShowGrids(false, {});
        return;
    }
    m_stale = false;
    if (m_class) {
        link->Read<ClassCounts>(
            this,
            [cutoff](const RecordRepository& record) {
                return ClassCounts{
                    record.ClassFacts(cutoff).value_or(std::vector<FactClassCount>{}),
                    int(record.Learners().size())};
            },
            [this](const ClassCounts& counts) { ShowGrids(true, counts); }, &m_read);
        return;
    }
    link->Read<std::vector<FactTally>>(
        this,
        [cutoff, learner = m_scope.learner,
         now = m_filters.now.isValid() ? m_filters.now.toMSecsSinceEpoch()
                                       : 0](const RecordRepository& record) {
            // A period, or a class record from before the tally: counted from the answers.
            std::optional<std::vector<FactTally>> tallies;
            if (!cutoff.isValid())
                tallies = record.FactTallies(learner, now);
            if (tallies)
                return std::move(*tallies);
            std::vector<FactTally> made =
                TallyAnswers(record.FactAnswers(learner, {cutoff, {}, 0, 0})
                                 .value_or(std::vector<FactAnswerRow>{}));
            // The period's answers decide, judged by the learner's own threshold and the
            // recall now, as for the whole record.
            if (record.KeepsMemory())
                AddMemory(record, made, now ? now : QDateTime::currentMSecsSinceEpoch());
            return made;
        },
        [this](std::vector<FactTally> tallies) {
            m_tallies = std::move(tallies);
            ShowGrids(true, {});
        },
        &m_read);
}

void FactsPage::FocusGrid() {
    const GridParts* chosen = nullptr;
    for (const QString& op : {m_filters.operation, m_newestOperation})
        for (const GridParts& g : m_grids)
            if (!chosen && g.model->Operation() == op && g.view->isVisibleTo(this))
                chosen = &g;
    for (const GridParts& g : m_grids)
        if (!chosen && g.view->isVisibleTo(this))
            chosen = &g;
    if (chosen)
        chosen->view->setFocus(Qt::ShortcutFocusReason);
}

void FactsPage::ShowGrids(bool reread, const ClassCounts& counts) {
    for (GridParts& g : m_grids) {
        if (reread)
            m_class ? g.model->ShowClass(counts.facts, counts.learners) : g.model->Show(m_tallies);
        // The 計算 filter picks the grid; a mixed set's facts count in their own grids.
        const bool shown = m_filters.operation.isEmpty() ||
                           m_filters.operation == QLatin1String("ALL") ||
                           m_filters.operation == g.model->Operation();
        g.title->setVisible(shown);
        g.summary->setVisible(shown);
        g.view->setVisible(shown);
        QStringList counts;
        for (const FactStatusRow& row : FactStatuses())
            counts << LoadText(Text::FactsSummaryCount)
                          .arg(LoadText(row.name))
                          .arg(g.model->Count(row.status));
        const QString summary = LoadText(Text::FactsSummary)
                                    .arg(LoadText(GridTitle(g.model->Operation())))
                                    .arg(g.model->Cells())
                                    .arg(counts.join(QStringLiteral("、")));
        g.summary->setText(summary);
        g.view->setAccessibleDescription(summary);
    }
    // One learner's own threshold, where the record knows it.
    const bool oneLearner =
        !m_class && !m_tallies.empty() &&
        std::all_of(m_tallies.begin(), m_tallies.end(), [&](const FactTally& t) {
            return t.learner == m_tallies.front().learner && t.retrievability;
        });
    m_threshold->setVisible(oneLearner);
    m_legend->setVisible(!m_class);
    // Opened on the grid of what was practised last (all shown, once: not at each grading).
    for (GridParts& g : m_grids)
        if (reread && !m_opened && g.model->Operation() == m_newestOperation &&
            g.view->isVisibleTo(this)) {
            m_opened = true;
            QTimer::singleShot(0, this, [this, title = g.title] {
                m_scroll->verticalScrollBar()->setValue(title->y()); // its title at the top
            });
        }
    if (oneLearner)
        m_threshold->setText(
            LoadText(Text::FactsThreshold)
                .arg(QString::number(m_tallies.front().thresholdMs / 1000.0, 'f', 1)));
    for (GridParts& g : m_grids)
        if (oneLearner)
            g.view->setAccessibleDescription(g.view->accessibleDescription() +
                                             QStringLiteral("、") + m_threshold->text());
    // The answers listed are of a fact shown: none once its grid is hidden (another 計算
    // chosen), or the grids read again.
    const bool listedHidden = std::any_of(m_grids.begin(), m_grids.end(), [&](const GridParts& g) {
        return g.model == m_listed && !g.view->isVisibleTo(this);
    });
    // Read again with its grid still shown (a grading followed): the fact's answers read
    // again, the grid's current cell kept where it was.
    if (reread && m_listed && !listedHidden)
        for (const GridParts& g : m_grids)
            if (g.model == m_listed && g.view->currentIndex().isValid()) {
                ShowAnswersOf(*g.model, g.view->currentIndex());
                return;
            }
    if (reread || listedHidden) {
        ++m_answersRead; // an answer still on its way is no longer wanted
        m_listed = nullptr;
        m_answersTitle->clear();
        m_answerTable->setAccessibleDescription(QString());
        m_answerModel->SetRows({});
    }
}

void FactsPage::ShowAnswersOf(const FactGridModel& model, const QModelIndex& index) {
    const FactCell* cell = model.CellAt(index);
    m_listed = cell ? &model : nullptr;
    const QString title = cell ? model.data(index, Qt::AccessibleTextRole).toString() : QString();
    const auto show = [this, title](const std::vector<FactAnswerRow>& answers) {
        std::vector<QStringList> rows;
        rows.reserve(answers.size());
        for (const FactAnswerRow& a : answers)
            rows.push_back({When(a.gradedAt), a.answer, a.mark, AnswerSeconds(a.answerMs)});
        m_answersTitle->setText(title);
        // Entered, the list says which fact it lists, and its first answer is the current row
        // (made so as it is entered, or now when it has the focus).
        m_answerTable->setAccessibleDescription(title);
        m_answerModel->SetRows(std::move(rows));
        if (m_answerModel->rowCount() > 0)
            m_answerTable->setCurrentIndex(m_answerModel->index(0, 0));
    };
    RecordLink* link = OpenLink();
    if (!cell || m_class || cell->posed == 0 || !link) {
        ++m_answersRead; // what was asked before is no longer wanted
        show({});
        return;
    }
    // One fact's answers, read when it is chosen: by the index of fact rows.
    link->Read<std::vector<FactAnswerRow>>(
        this,
        [scope = m_scope, which = FactAnswersOf{Cutoff(m_filters), model.Operation(), cell->left,
                                                cell->right}](const RecordRepository& record) {
            return record.FactAnswers(scope.learner, which).value_or(std::vector<FactAnswerRow>{});
        },
        show, &m_answersRead);
}

QTableView* FactsPage::Grid(const QString& op) const {
    for (const GridParts& g : m_grids)
        if (g.model->Operation() == op)
            return g.view;
    return nullptr;
}

QLabel* FactsPage::Summary(const QString& op) const {
    for (const GridParts& g : m_grids)
        if (g.model->Operation() == op)
            return g.summary;
    return nullptr;
}

bool FactsPage::eventFilter(QObject* watched, QEvent* event) {
    // Entered from outside (Tab, a shortcut; not a click within it): its line of counts, and
    // on a class record what the marks count, said once, before the reader reads its cell.
    if (event->type() == QEvent::FocusIn && m_say) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
            reason == Qt::ShortcutFocusReason)
            for (const GridParts& g : m_grids)
                if (g.view == watched)
                    m_say(m_class ? m_note->text() + QStringLiteral(" ") + g.summary->text()
                                  : g.summary->text());
    }
    return RecordPage::eventFilter(watched, event);
}
