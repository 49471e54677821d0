// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_app/RecordWindow.h"

#include "framework/Announce.h"
#include "framework/Clock.h"
#include "framework/Fonts.h"
#include "record/RecordReader.h"
#include "record_app/FactsPage.h"
#include "record_app/PrintPage.h"
#include "record_app/ProgressChart.h"
#include "record_app/RecordAccessibility.h"
#include "record_app/RecordKeeper.h"
#include "record_app/RecordLink.h"
#include "record_app/RecordPages.h"
#include "record_app/SaveFolder.h"
#include "record_read/PracticeChoice.h"
#include "record_read/XlsxExport.h"
#include "resources/Operations.h"
#include "resources/Texts.h"

#include "record/ExportTarget.h"
#include "record_read/CsvExport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// How often the window looks whether the drill wrote to the record (a cheap query: a grading
// is shown well within a second), and the class record (its count of arrivals: at most one
// reading a second, however much arrives).
// How often the window asks whether the local file changed (PRAGMA data_version: a look at
// the shared memory, no read of the file), so that a grading shows within 50 ms.
constexpr int kPollMs = 40;
constexpr qint64 kServerPollMs = 1000;
constexpr int kClassAttemptsPerLearner = 200;
constexpr qint64 kSayWithinMs = 5000;

} // namespace

RecordWindow::RecordWindow(QString path, std::optional<ServerAddress> server, QWidget* parent)
    : QWidget(parent), m_path(std::move(path)) {
    setWindowTitle(LoadText(Text::RecordWindowTitle));
    // Mincho for everything in the window, its popups and dialogs too, and nothing beyond it.
    QFont font = QApplication::font();
    fw::UseMincho(font);
    setAttribute(Qt::WA_WindowPropagation);
    setFont(font);
    InstallRecordAccessibility();
    m_say = new fw::Announcer(this);
    m_keeper = new RecordKeeper(m_path, std::move(server), this);
    m_link = m_keeper->Link();

    m_stack = new QStackedWidget(this);
    m_message = new QLabel(m_stack);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_message->setFocusPolicy(Qt::StrongFocus); // so a screen reader reads it
    m_message->setMargin(24);
    auto* record = new QWidget(m_stack);
    m_notice = new QLabel(record);
    m_notice->setWordWrap(true);
    m_notice->setFocusPolicy(Qt::StrongFocus); // so a screen reader reads it
    m_notice->hide();
    m_heldBack = new QLabel(record);
    m_heldBack->setWordWrap(true);
    m_heldBack->setFocusPolicy(Qt::StrongFocus);
    m_heldBack->hide();
    auto* recordLayout = new QVBoxLayout(record);
    recordLayout->addWidget(m_notice);
    recordLayout->addWidget(m_heldBack);
    recordLayout->addLayout(MakeFilters(record));
    recordLayout->addWidget(MakePages(record));
    m_stack->addWidget(m_message);
    m_stack->addWidget(record);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    // The window's last size, page and filters, within the screen it opens on.
    RestoreState();
    // Told of the user's choices only, not of the ones restored.
    connect(m_learner, &QComboBox::activated, this, [this] { Refresh(true); });
    // The sheets follow the operation chosen for the record (すべて leaves theirs as it is):
    // the two choosers do not show two operations at once.
    const auto sheetsFollow = [this] {
        if (const auto op = OperationNumberOf(m_operation->currentData().toString()))
            m_print->Operation()->setCurrentIndex(m_print->Operation()->findData(*op));
    };
    sheetsFollow();
    connect(m_operation, &QComboBox::currentIndexChanged, this, [this, sheetsFollow] {
        ApplyFilters();
        sheetsFollow();
    });
    connect(m_period, &QComboBox::currentIndexChanged, this, [this] { ApplyFilters(); });
    for (QComboBox* filter : {m_operation, m_period, m_learner})
        SpeakChoices(filter, [this](const QString& text) { Say(text); });
    MakeShortcuts();
    FollowTheRecord();
}

QHBoxLayout* RecordWindow::MakeFilters(QWidget* record) {
    auto* filters = new QHBoxLayout;
    m_operation = new QComboBox(record);
    m_operation->addItem(LoadText(Text::FilterAnyOperation), QString());
    for (const char* op : kOperationNames) {
        m_operation->addItem(QString::fromLatin1(op), QString::fromLatin1(op));
        m_operation->setItemData(m_operation->count() - 1,
                                 OperationInWords(QString::fromLatin1(op)), Qt::AccessibleTextRole);
    }
    m_period = new QComboBox(record);
    m_period->addItem(LoadText(Text::PeriodAll), int(Period::All));
    m_period->addItem(LoadText(Text::Period30Days), int(Period::Last30Days));
    m_period->addItem(LoadText(Text::Period7Days), int(Period::Last7Days));
    m_learner = new QComboBox(record);
    // As wide as its longest entry (クラス全体, a learner's name), not cut to its first one.
    m_learner->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_learnerLabel = new QLabel(LoadText(Text::FilterLearner), record);
    m_learnerLabel->setBuddy(m_learner);
    filters->addWidget(m_learnerLabel);
    filters->addWidget(m_learner);
    m_learner->hide();
    m_learnerLabel->hide();
    auto* operationLabel = new QLabel(LoadText(Text::FilterOperation), record);
    operationLabel->setBuddy(m_operation);
    auto* periodLabel = new QLabel(LoadText(Text::FilterPeriod), record);
    periodLabel->setBuddy(m_period);
    filters->addWidget(operationLabel);
    filters->addWidget(m_operation);
    filters->addSpacing(16);
    filters->addWidget(periodLabel);
    filters->addWidget(m_period);
    filters->addStretch();
    // For a teacher's spreadsheet: what the connection sees, as the command's --bom writes it.
    m_export = new QPushButton(LoadText(Text::ExportCsv), record);
    auto* exportMenu = new QMenu(m_export);
    exportMenu->addAction(LoadText(Text::ExportAttempts), this,
                          [this] { ExportCsv(CsvTable::Attempts); });
    exportMenu->addAction(LoadText(Text::ExportProblems), this,
                          [this] { ExportCsv(CsvTable::Problems); });
    exportMenu->addAction(LoadText(Text::ExportFacts), this,
                          [this] { ExportCsv(CsvTable::Facts); });
    m_export->setMenu(exportMenu);
    // Opened from the keyboard, the menu is named and its first item chosen, so a screen
    // reader says where the focus went at once, not only after an arrow key.
    exportMenu->setWindowTitle(LoadText(Text::ExportCsv));
    connect(exportMenu, &QMenu::aboutToShow, exportMenu, [exportMenu] {
        QTimer::singleShot(0, exportMenu, [exportMenu] {
            // As the user's own Down: the menu then knows the keyboard leads it.
            if (exportMenu->isVisible() && !exportMenu->activeAction()) {
                QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
                QCoreApplication::sendEvent(exportMenu, &down);
            }
        });
    });
    filters->addWidget(m_export);
    // Tab goes as the screen reads: the learner first, then 計算 and 期間.
    QWidget::setTabOrder(m_learner, m_operation);
    QWidget::setTabOrder(m_operation, m_period);
    QWidget::setTabOrder(m_period, m_export);

    // Two 計算 choosers on one Tab round: each named for what it does.
    m_operation->setAccessibleName(LoadText(Text::FilterOperationName));
    m_period->setAccessibleName(LoadText(Text::FilterPeriodName));
    return filters;
}

template <class Page> Page* RecordWindow::AddPage(Page* page, Text title, const char* name) {
    // The name the window's state keeps the open page by.
    page->setObjectName(QString::fromLatin1(name));
    m_tabs->addTab(page, LoadText(title));
    NumberTabs();
    if constexpr (std::is_base_of_v<RecordPage, Page>) {
        page->SetLink(m_link);
        m_pages.push_back(page); // told of each reload and each filter change
    }
    return page;
}

QTabWidget* RecordWindow::MakePages(QWidget* record) {
    m_tabs = new QTabWidget(record);
    m_progress = AddPage(new ProgressPage(m_tabs), Text::TabProgress, "progress");
    m_attemptsPage = AddPage(new AttemptsPage(
                                 [this](const AttemptSummary& a) {
                                     m_print->UseAttempt(a.seed, a.Operation(), a.Lengths());
                                     m_tabs->setCurrentWidget(m_print);
                                     // The button went with its page: the focus goes to the
                                     // tab of the page shown.
                                     m_tabs->tabBar()->setFocus(Qt::OtherFocusReason);
                                     Say(LoadText(Text::SpokenToPrint)
                                             .arg(OperationInWords(a.Operation()), a.Lengths())
                                             .arg(a.seed));
                                 },
                                 m_tabs),
                             Text::TabAttempts, "attempts");
    m_practicePage = AddPage(new PracticePage(m_tabs), Text::TabPractice, "practice");
    m_factsPage = AddPage(new FactsPage(m_tabs), Text::TabFacts, "facts");
    m_classPage = AddPage(new ClassPage(m_tabs), Text::TabClass, "class");
    m_print = AddPage(new PrintPage(m_tabs), Text::TabPrint, "print");
    m_print->SetRecordPath(m_path);
    m_print->SetPracticeSource([this](const QString& op) -> std::optional<PracticeSheet> {
        const RecordScope scope = Scope();
        // One learner's sheet, never a class's.
        if (!m_link->IsOpen() || (scope.source == RecordSource::Server && scope.learner.isEmpty()))
            return std::nullopt;
        // Asked for by the user, who waits for the sheet anyway.
        std::optional<PracticeSheet> sheet = m_link->Wait<std::optional<PracticeSheet>>(
            [scope, op, now = fw::Clock().Read().calendarSeconds](const RecordRepository& record) {
                return MakePracticeSheet(record, scope, op, now);
            });
        if (!sheet || sheet->rows.empty())
            return std::nullopt;
        return sheet;
    });
    m_print->SetReportSource([this](int goal) -> std::optional<WeekReport> {
        // This week's, of the learner the window shows: a local record's (it is read through
        // the file's own indexes).
        if (!m_link->IsOpen() || m_link->Source() != RecordSource::Local || m_lastId == 0)
            return std::nullopt;
        const QString learner = m_newestLearner;
        const QDateTime now = m_now.isValid() ? m_now : QDateTime::currentDateTime();
        return m_link->Wait<std::optional<WeekReport>>(
            [learner, goal, now,
             seconds = fw::Clock().Read().calendarSeconds](const RecordRepository& record) {
                return MakeWeekReport(record, learner, now.date(), goal, now, seconds);
            });
    });
    m_print->SetSay([this](const QString& text) { Say(text); });
    m_factsPage->SetSay([this](const QString& text) { Say(text); });
    m_classPage->SetSay([this](const QString& text) { Say(text); });
    return m_tabs;
}

void RecordWindow::NumberTabs() {
    // Each page's Alt+number, said with its tab.
    for (int i = 0; i < m_tabs->count(); ++i)
        m_tabs->setTabToolTip(i, i < 9 ? QStringLiteral("Alt+%1").arg(i + 1) : QString());
}

void RecordWindow::MakeShortcuts() {
    // Esc closes the window, as it closes the drill's; with a list open (学習者, 用紙), the
    // list only.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, [this] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        else
            this->close();
    });
    // Alt+1, Alt+2, ...: straight to a page, the focus on what it shows (on the 計算表, the
    // grid looked at first), so that a fact is a few keys from anywhere.
    for (int n = 1; n <= 9; ++n) {
        auto* jump = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + n)), this);
        connect(jump, &QShortcut::activated, this, [this, n] {
            if (m_stack->currentIndex() != 1 || n > m_tabs->count())
                return;
            m_tabs->setCurrentIndex(n - 1);
            QWidget* page = m_tabs->currentWidget();
            if (page == m_factsPage) {
                m_factsPage->FocusGrid();
                return;
            }
            for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain())
                if (page->isAncestorOf(w) && w->isVisibleTo(page) && w->isEnabled() &&
                    (w->focusPolicy() & Qt::TabFocus)) {
                    w->setFocus(Qt::ShortcutFocusReason);
                    return;
                }
        });
    }
    // Ctrl+Tab turns the pages from anywhere in the window (the filters too, where it opens),
    // and the focus goes to the page's tab, which says which page it is.
    for (const auto& [keys, step] :
         {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
          std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
          std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
          std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}}) {
        auto* turn = new QShortcut(keys, this);
        connect(turn, &QShortcut::activated, this, [this, step = step] {
            if (m_stack->currentIndex() != 1)
                return; // no record shown: no pages
            // The focus first: the tab bar then tells a reader of the tab it turns to.
            m_tabs->tabBar()->setFocus(Qt::TabFocusReason);
            const int n = m_tabs->count();
            m_tabs->setCurrentIndex((m_tabs->currentIndex() + step + n) % n);
        });
    }
}

void RecordWindow::FollowTheRecord() {
    m_poll = new QTimer(this);
    m_poll->setInterval(kPollMs);
    connect(m_poll, &QTimer::timeout, this, [this] {
        if (Scope().source == RecordSource::Server && m_serverPolled.isValid() &&
            m_serverPolled.elapsed() < kServerPollMs)
            return;
        m_serverPolled.start();
        Refresh();
    });
    connect(m_poll, &QTimer::timeout, this, [this, tick = 0]() mutable {
        if (tick++ % 6 == 0) // a quarter of a second is soon enough for the sender's count
            ShowHeldBack();
    });
    m_poll->start();
    m_keeper->Listen({[this](bool readNow) {
                          ShowSource();
                          if (readNow)
                              Refresh(true);
                      },
                      [this](const QString& notice) {
                          m_notice->setText(notice);
                          m_notice->setAccessibleName(notice);
                      }});
    m_keeper->StartSending(); // what an earlier drill left unsent
    Refresh(true);
}

void RecordWindow::ShowHeldBack() {
    const int held = m_keeper->HeldBack();
    m_heldBack->setVisible(held > 0);
    const QString text = held > 0 ? LoadText(Text::ServerLimitWaiting).arg(held) : QString();
    if (m_heldBack->text() != text) {
        m_heldBack->setText(text);
        m_heldBack->setAccessibleName(text);
    }
}

QString RecordWindow::LastSaid() const {
    return m_toSay.isEmpty() ? m_say->LastSaid() : m_toSay;
}

void RecordWindow::Say(const QString& text) {
    // Said by the active window only (see InstallRecordAccessibility): after a dialog, when
    // the window is active again, unless that takes longer than an outcome is news.
    if (isActiveWindow()) {
        m_say->Say(text);
        return;
    }
    m_toSay = text;
    m_toSayAt.start();
}

void RecordWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || m_toSay.isEmpty())
        return;
    const QString text = std::exchange(m_toSay, QString());
    if (m_toSayAt.elapsed() < kSayWithinMs)
        m_say->Say(text);
}

ProgressChart* RecordWindow::Chart() const {
    return m_progress->Chart();
}
QTableView* RecordWindow::Attempts() const {
    return m_attemptsPage->Table();
}
QTableView* RecordWindow::Problems() const {
    return m_attemptsPage->Problems();
}
QTableView* RecordWindow::Practice() const {
    return m_practicePage->Table();
}
QPushButton* RecordWindow::PrintThisAttempt() const {
    return m_attemptsPage->PrintThis();
}

RecordWindow::~RecordWindow() {
    SaveState();
}

RecordSource RecordWindow::Source() const {
    return m_link->Source();
}

bool RecordWindow::LookingForTheServer() const {
    return m_keeper->LookingForTheServer();
}

void RecordWindow::RetryServerNow() {
    m_keeper->RetryServerNow();
}

namespace {

// The window's remembered state, each key once with what it holds and its default. The page
// and the period are kept by name, so a page added or moved does not turn a saved choice into
// another page; a file of an older window, which kept their indexes, is still read.
struct WindowState {
    QSize size{900, 620};
    QString page;       // the page's object name
    QVariant operation; // the 計算 filter's item data
    QString period;     // the 期間 filter's name

    static QString Path() { return RecordWindowStatePath(); }
    static WindowState Read() {
        const QSettings file(Path(), QSettings::IniFormat);
        WindowState state;
        state.size = file.value(QStringLiteral("window/size"), state.size).toSize();
        state.page = file.value(QStringLiteral("window/page")).toString();
        state.operation = file.value(QStringLiteral("filters/operation"));
        state.period = file.value(QStringLiteral("filters/period")).toString();
        return state;
    }
    void Write() const {
        QSettings file(Path(), QSettings::IniFormat);
        file.setValue(QStringLiteral("window/size"), size);
        file.setValue(QStringLiteral("window/page"), page);
        file.setValue(QStringLiteral("filters/operation"), operation);
        file.setValue(QStringLiteral("filters/period"), period);
    }
};

constexpr const char* kPeriodNames[] = {"all", "30days", "7days"}; // by Period

// The index of a saved name (or of an older window's saved index) among count, else -1.
int IndexOfSaved(const QString& saved, int count, const std::function<QString(int)>& nameAt) {
    for (int i = 0; i < count; ++i)
        if (nameAt(i) == saved)
            return i;
    bool number = false;
    const int index = saved.toInt(&number);
    return number && index >= 0 && index < count ? index : -1;
}

} // namespace

void RecordWindow::RestoreState() {
    const WindowState state = WindowState::Read();
    const QRect screen =
        (windowHandle() && windowHandle()->screen() ? windowHandle()->screen()
                                                    : QGuiApplication::primaryScreen())
            ->availableGeometry();
    // Room for the frame the window manager adds.
    resize(state.size.boundedTo(screen.size() - QSize(16, 48)).expandedTo(minimumSizeHint()));
    const int page = IndexOfSaved(state.page, m_tabs->count(),
                                  [this](int i) { return m_tabs->widget(i)->objectName(); });
    if (page >= 0)
        m_tabs->setCurrentIndex(page);
    if (const int operation = m_operation->findData(state.operation); operation >= 0)
        m_operation->setCurrentIndex(operation);
    const int period = IndexOfSaved(state.period, m_period->count(), [this](int i) {
        return QString::fromLatin1(kPeriodNames[m_period->itemData(i).toInt()]);
    });
    if (period >= 0)
        m_period->setCurrentIndex(period);
}

void RecordWindow::SaveState() const {
    WindowState state;
    state.size = size();
    state.page = m_tabs->currentWidget()->objectName();
    state.operation = m_operation->currentData();
    state.period = QString::fromLatin1(kPeriodNames[m_period->currentData().toInt()]);
    state.Write();
}

bool RecordWindow::SaveCsv(CsvTable table, const QString& path, QString* error) {
    if (!m_link->IsOpen()) {
        *error = LoadText(Text::EmptyRecord).arg(m_path);
        return false;
    }
    if (const std::optional<TargetProblem> problem = CheckExportTarget(path, m_path)) {
        *error = DescribeTargetProblem(*problem);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // The learner's results: readable by their owner only, like the record.
    if (!QFileInfo::exists(path))
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Asked for by the user, who waits for the file anyway.
    const CsvResult result =
        m_link->Wait<CsvResult>([table, &file](const RecordRepository& record) {
            return IsXlsxName(file.fileName())
                       ? WriteXlsx(table, record, file)
                       : WriteCsv(table, record, file, CsvFor::Spreadsheets);
        });
    if (result == CsvResult::Written && file.commit())
        return true;
    *error = result == CsvResult::QueryFailed ? LoadText(Text::RecordUnreadable).arg(m_path)
                                              : file.errorString();
    file.cancelWriting();
    return false;
}

void RecordWindow::ExportCsv(CsvTable table) {
    const QString name = table == CsvTable::Attempts ? QStringLiteral("attempts.csv")
                         : table == CsvTable::Facts  ? QStringLiteral("facts.csv")
                                                     : QStringLiteral("problems.csv");
    // CSV, or a spreadsheet's own file, by the type chosen (a name without .xlsx gets it).
    const QString csv = LoadText(Text::ExportCsvFilter), xlsx = LoadText(Text::ExportXlsxFilter);
    QString chosen = csv;
    QString path = QFileDialog::getSaveFileName(this, LoadText(Text::ExportCsv),
                                                QDir(SaveFolder()).filePath(name),
                                                csv + QStringLiteral(";;") + xlsx, &chosen);
    if (path.isEmpty())
        return;
    if (chosen == xlsx && !IsXlsxName(path)) {
        if (path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
            path.chop(4);
        path += QStringLiteral(".xlsx");
    }
    QString error;
    const bool saved = SaveCsv(table, path, &error);
    if (saved) // a folder the save failed in is not offered again
        RememberSaveFolder(path);
    const QString said = saved ? LoadText(Text::Saved).arg(path)
                               : LoadText(Text::RecordOutputFailed).arg(path, error);
    QMessageBox::information(this, windowTitle(), said);
}

RecordScope RecordWindow::Scope() const {
    RecordScope scope;
    scope.source = m_link->Source();
    if (scope.source == RecordSource::Local && m_localLearners)
        scope.learner = m_learner->currentData().toString(); // siblings on one login
    if (scope.source == RecordSource::Server) {
        scope.learner = m_learner->currentData().toString();
        // The whole class at once would be every attempt of every learner: each learner's
        // newest are what a teacher looks at; one learner's are shown whole.
        if (scope.learner.isEmpty())
            scope.limit = kClassAttemptsPerLearner;
    }
    return scope;
}

void RecordWindow::FillLearners(const QStringList& learners, Text everyone) {
    const QString current = m_learner->currentData().toString();
    const QSignalBlocker quiet(m_learner);
    m_learner->clear();
    if (learners.size() != 1)
        m_learner->addItem(LoadText(everyone), QString());
    for (const QString& learner : learners)
        m_learner->addItem(learner, learner);
    m_learner->setCurrentIndex(std::max(0, m_learner->findData(current)));
    DescribeChoice(m_learner); // quietly refilled: its value said all the same
}

bool RecordWindow::ShowsRecord() const {
    return m_stack->currentIndex() == 1;
}

void RecordWindow::ShowMessage(const QString& text) {
    m_message->setText(text);
    m_message->setAccessibleName(text);
    m_stack->setCurrentIndex(0);
}

void RecordWindow::ShowSource() {
    m_version.reset();
    const bool server = m_link->Source() == RecordSource::Server;
    m_learner->setVisible(server || m_localLearners);
    m_learnerLabel->setVisible(server || m_localLearners);
    // A class to report on only on the server: the page is a tab then, and not otherwise (a
    // hidden tab would still be reached by Ctrl+Tab).
    const int classTab = m_tabs->indexOf(m_classPage);
    if (server && classTab < 0)
        m_tabs->insertTab(m_tabs->indexOf(m_factsPage) + 1, m_classPage, LoadText(Text::TabClass));
    else if (!server && classTab >= 0)
        m_tabs->removeTab(classTab);
    NumberTabs();
    // On the local record while a class record is set up: say why, and that it is the local one.
    m_notice->setVisible(!server && m_keeper->HasServer());
}

namespace {

// The first page of a long list: the chart's points each an attempt (up to kPointsMax, and
// one more to tell that there are more), the table's first screens.
constexpr int kFirstPage = int(kPointsMax) + 1;

// A list read whole, a page at a time (a period's: however long the record, a few weeks).
std::optional<AttemptPage> WholeList(const RecordRepository& record, const AttemptsOf& which) {
    AttemptPage whole;
    std::optional<PageEnd> after;
    do {
        std::optional<AttemptPage> page = record.Page(which, after, 5000);
        if (!page)
            return std::nullopt;
        for (AttemptSummary& a : page->attempts)
            whole.attempts.push_back(std::move(a));
        after = page->end;
    } while (after);
    return whole;
}

// What the pages are shown of a list read a page at a time, with the figures of all of it
// (counted from the list when it is held whole).
ShownAttempts Paged(AttemptPage first, std::optional<ProgressFigures> figures, RecordLink* link,
                    const AttemptsOf& which) {
    if (!figures) {
        auto list = std::make_shared<AttemptList>(std::move(first.attempts));
        std::vector<const AttemptSummary*> rows;
        rows.reserve(list->size());
        for (const AttemptSummary& a : *list)
            rows.push_back(&a);
        ProgressFigures counted = FiguresOf(rows);
        return {std::move(list), std::move(rows), std::move(counted)};
    }
    return ShownAttempts(
        std::move(first),
        [link, which](const std::optional<PageEnd>& after, int count) {
            return link->Wait<std::optional<AttemptPage>>(
                [which, after, count](const RecordRepository& record) {
                    return record.Page(which, after, count);
                });
        },
        std::move(*figures));
}

// The list of which, and the figures of all time, as a look or a filter reads them.
struct ListRead {
    std::optional<AttemptPage> page;
    std::optional<ProgressFigures> figures; // unset: a period's, counted from the list
    bool failed = false;
};
// before: the figures read before of which; added: the attempts written since.
ListRead ReadList(const RecordRepository& record, const AttemptsOf& which,
                  const ProgressFigures* before = nullptr, const AttemptList* added = nullptr) {
    ListRead read;
    if (which.since.isValid()) {
        read.page = WholeList(record, which);
    } else {
        // The groups from the earliest day written to since are read again, not all.
        std::optional<qint64> sinceDay;
        if (before && added)
            for (const AttemptSummary& a : *added) {
                if (!a.HasTime()) {
                    sinceDay.reset();
                    before = nullptr;
                    break;
                }
                const qint64 day = FloorDiv(a.atMs + qint64(a.atOffset) * 1000, kDayMs);
                sinceDay = std::min(sinceDay.value_or(day), day);
            }
        read.figures = record.Progress(which, before, sinceDay);
        read.page = record.Page(which, std::nullopt, kFirstPage);
    }
    read.failed = !read.page || (!which.since.isValid() && !read.figures);
    return read;
}

} // namespace

// What one look at the record found.
struct RecordLook {
    std::optional<QString> version; // nullopt: the record could not be asked
    bool unchanged = false;
    QStringList learners;                 // of a class record
    bool reopen = false;                  // an older record, upgraded since it was opened
    std::optional<AttemptList> summaries; // a class's newest; a local record's new attempts
    QString error;
    // A local record, read a page at a time: its newest attempt, and the list of which.
    bool paged = false;
    std::optional<AttemptSummary> newest;
    AttemptsOf which;
    ListRead list;
};

RecordFilters RecordWindow::Filters() const {
    // In UTC: compared with every attempt's time, a local time would consult the time zone at
    // each comparison.
    RecordFilters filters{m_operation->currentData().toString(),
                          static_cast<Period>(m_period->currentData().toInt()),
                          (m_now.isValid() ? m_now : QDateTime::currentDateTime()).toUTC()};
    if (const RecordScope scope = Scope(); scope.limit < RecordScope{}.limit)
        filters.newestPerLearner = scope.limit;
    return filters;
}

AttemptsOf RecordWindow::Which(const RecordScope& scope) const {
    const RecordFilters filters = Filters();
    return {scope.learner, filters.operation, PeriodStart(filters.period, filters.now),
            filters.period};
}

void RecordWindow::Refresh(bool force) {
    // One look at a time: one asked for meanwhile follows it.
    if (m_looking && m_lookEpoch == m_link->Epoch()) {
        m_lookAgain = true;
        m_forceAgain = m_forceAgain || force;
        return;
    }
    m_looking = false;
    // A record that does not exist yet, or could not be read, is looked at again: the drill
    // may make it at any time.
    if (const std::optional<QString> problem = m_keeper->EnsureOpen()) {
        ShowMessage(*problem);
        return;
    }
    const RecordScope scope = Scope();
    const bool showing = m_stack->currentIndex() == 1;
    // The local record only grows: what the drill wrote since is read, not the whole record.
    const bool grows = !force && scope.source == RecordSource::Local && m_lastId > 0 && showing;
    const AttemptsOf which = Which(scope);
    m_looking = true;
    m_lookEpoch = m_link->Epoch();
    m_link->Read<RecordLook>(
        this,
        [scope, grows, lastId = m_lastId, which, known = m_version, check = !force && showing,
         before = grows && m_shownWhich && m_shownWhich->SameChoice(which)
                      ? std::make_shared<const ProgressFigures>(m_shown.Figures())
                      : nullptr](const RecordRepository& record) {
            RecordLook look;
            look.version = record.ChangeToken();
            if (!look.version && record.Source() == RecordSource::Server)
                return look;
            if (check && look.version == known) {
                look.unchanged = true;
                return look;
            }
            // A local record's learners (siblings on one login) when it is read whole.
            if (record.Source() == RecordSource::Server || !grows)
                look.learners = record.Learners();
            if (!record.ReadsInPages()) {
                look.reopen = record.UpgradedSinceOpened();
                if (!look.reopen)
                    look.summaries = record.Summaries(scope, &look.error);
                return look;
            }
            look.paged = true;
            RecordScope newest = scope;
            newest.limit = 1;
            if (std::optional<AttemptList> one = record.Summaries(newest, &look.error);
                one && !one->empty())
                look.newest = std::move(one->front());
            if (grows) {
                RecordScope added = scope;
                added.afterId = lastId;
                look.summaries = record.Summaries(added, &look.error);
            }
            look.which = which;
            look.list =
                ReadList(record, which, before.get(), look.summaries ? &*look.summaries : nullptr);
            return look;
        },
        [this, grows, scope](RecordLook look) {
            m_looking = false;
            Show(std::move(look), grows, scope);
            if (std::exchange(m_lookAgain, false))
                Refresh(std::exchange(m_forceAgain, false));
        });
}

void RecordWindow::Show(RecordLook look, bool grows, const RecordScope& scope) {
    if (!look.version && scope.source == RecordSource::Server) {
        // The server went away: the local record meanwhile, the server again later.
        m_keeper->ServerLost();
        m_lookAgain = true;
        m_forceAgain = true;
        return;
    }
    if (look.unchanged)
        return;
    if (look.reopen) { // read as it now is, a page at a time
        m_keeper->ReopenLocal();
        m_lookAgain = true;
        m_forceAgain = true;
        return;
    }
    m_version = look.version;
    if (scope.source == RecordSource::Local && !grows) {
        // One learner, as most records: no 学習者 to choose.
        const bool several = look.learners.size() > 1;
        if (several)
            FillLearners(look.learners, Text::FilterEveryone);
        if (std::exchange(m_localLearners, several) != several)
            ShowSource();
        if (Scope().learner != scope.learner) { // the learner chosen is no longer there
            m_lookAgain = true;
            m_forceAgain = true;
            return;
        }
    }
    if (scope.source == RecordSource::Server) {
        FillLearners(look.learners, Text::FilterWholeClass);
        if (Scope().learner != scope.learner) {
            // The learner chosen is no longer in the class record: the class's instead.
            m_lookAgain = true;
            m_forceAgain = true;
            return;
        }
    }
    const QString selected = m_attemptsPage->SelectedUid();
    const bool failed =
        look.paged ? (look.newest && look.list.failed) || !look.error.isEmpty() : !look.summaries;
    if (failed) {
        // A read that failed is no empty record: said as what it is, and tried again.
        m_all = std::make_shared<AttemptList>();
        m_shown = {};
        m_lastId = 0;
        for (RecordPage* page : m_pages)
            page->ShowAttempts({}, {}, {});
        m_version.reset();
        ShowMessage(LoadText(Text::UnreadableRecord)
                        .arg(m_keeper->Place(), PrintableServerText(look.error)));
        return;
    }
    const bool empty = look.paged ? !look.newest : look.summaries->empty();
    m_readsInPages = look.paged;
    if (look.paged) {
        m_all = std::make_shared<AttemptList>();
        m_lastId = look.newest ? look.newest->id : 0;
        m_newestLearner = look.newest ? look.newest->Learner() : QString();
    } else {
        m_all = std::make_shared<AttemptList>(std::move(*look.summaries));
        look.summaries.reset();
        m_newestLearner = m_all->empty() ? QString() : m_all->front().Learner();
        m_lastId = 0; // a local record of an older schema, read whole
        for (const AttemptSummary& a : *m_all)
            m_lastId = std::max(m_lastId, a.id);
    }
    m_print->RecordChanged();
    if (empty) {
        m_shown = {};
        for (RecordPage* page : m_pages)
            page->ShowAttempts({}, {}, {});
        ShowMessage(LoadText(Text::EmptyRecord).arg(m_keeper->Place()));
        return;
    }
    for (RecordPage* page : m_pages)
        page->Reload(scope);
    m_stack->setCurrentIndex(1);
    if (!look.paged || !look.which.SameChoice(Which(Scope()))) {
        ApplyFilters(selected); // the filters changed meanwhile: read for them
        return;
    }
    // A grading followed: its attempts go before those read, which are not read again (a
    // page far down the table stays where it is); else the list as the look read it.
    const bool period = look.which.since.isValid();
    const auto before = [&] {
        if (!grows || period || !look.summaries || !m_shownWhich ||
            !m_shownWhich->SameChoice(look.which))
            return false;
        const std::vector<const AttemptSummary*>& held = m_shown.Attempts();
        return look.summaries->empty() || held.empty() ||
               !NewerThan(*held.front(), look.summaries->back());
    };
    if (before()) {
        AttemptList added;
        const AttemptFilter filter(look.which.operation, Period::All, {});
        for (AttemptSummary& a : *look.summaries) // read of the list's learner already
            if (filter.Passes(a))
                added.push_back(std::move(a));
        m_shown.AddNewest(std::move(added), std::move(*look.list.figures));
    } else {
        m_shown =
            Paged(std::move(*look.list.page), std::move(look.list.figures), m_link, look.which);
    }
    m_shownWhich = look.which;
    ShowFiltered(selected);
}

void RecordWindow::ApplyFilters(const std::optional<QString>& keep) {
    const QString selected = keep ? *keep : m_attemptsPage->SelectedUid();
    const RecordScope scope = Scope();
    if (m_link->IsOpen() && m_link->Source() == RecordSource::Local && m_lastId > 0 &&
        m_readsInPages) {
        // Read for the filters, as the user waits for them: a page and the record's tallies.
        const AttemptsOf which = Which(scope);
        ListRead read = m_link->Wait<ListRead>(
            [which](const RecordRepository& record) { return ReadList(record, which); });
        if (!read.failed) {
            m_shown = Paged(std::move(*read.page), std::move(read.figures), m_link, which);
            m_shownWhich = which;
            ShowFiltered(selected);
            return;
        }
        m_shown = {}; // shown empty; the next look says why
        m_version.reset();
    } else {
        const RecordFilters filters = Filters();
        const AttemptFilter filter(filters.operation, filters.period, filters.now);
        std::vector<const AttemptSummary*> rows;
        for (const AttemptSummary& a : *m_all)
            if (filter.Passes(a))
                rows.push_back(&a);
        ProgressFigures counted = FiguresOf(rows);
        m_shown = ShownAttempts(m_all, std::move(rows), std::move(counted));
    }
    m_shownWhich.reset();
    ShowFiltered(selected);
}

void RecordWindow::ShowFiltered(const QString& selected) {
    const RecordFilters filters = Filters();
    for (RecordPage* page : m_pages)
        page->ShowAttempts(m_shown, selected, filters);
}
