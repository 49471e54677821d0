// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kantan-keisan-record's window: progress chart, the attempts with the problems of the one
// selected, and the problems to practise. It follows the record as the drill writes to it.

#include "record/ClassServer.h"
#include "record_app/RecordPages.h"
#include "record_read/AttemptFilter.h"
#include "record_read/AttemptSummary.h"
#include "record_read/CsvExport.h"
#include "record_read/FactRows.h"
#include "record_read/ShownTexts.h"
#include "resources/Texts.h"

#include <QElapsedTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QTableView;
class QTabWidget;
class QTimer;
class AttemptsPage;
class FactsPage;
class PracticePage;
class PrintPage;
class ProgressChart;
class ProgressPage;
class RecordKeeper;
class RecordLink;
struct RecordLook;
class RecordPage;
class QPushButton;
namespace fw {
class Announcer;
}

class RecordWindow : public QWidget {
public:
    // With a server, the window shows the class record as the connected role may see it (a
    // learner their own attempts, a teacher the class), and sends what waits locally.
    explicit RecordWindow(QString path, std::optional<ServerAddress> server = std::nullopt,
                          QWidget* parent = nullptr);
    ~RecordWindow() override;

    // Reads the record again if it changed (and always when forced).
    void Refresh(bool force = false);
    void SetNow(const QDateTime& now) { m_now = now; } // for the period filters; else the clock

    // Writes what the window's connection sees as a spreadsheet's CSV (as --bom does).
    bool SaveCsv(CsvTable table, const QString& path, QString* error);

    // For tests and the benchmark.
    ProgressChart* Chart() const;
    QTableView* Attempts() const;
    QTableView* Problems() const;
    QTableView* Practice() const;
    QComboBox* OperationFilter() const { return m_operation; }
    QComboBox* PeriodFilter() const { return m_period; }
    QComboBox* LearnerFilter() const { return m_learner; }
    QLabel* Message() const { return m_message; }
    QLabel* Notice() const { return m_notice; }
    QLabel* HeldBack() const { return m_heldBack; }
    RecordSource Source() const;
    PrintPage* Print() const { return m_print; }
    QPushButton* PrintThisAttempt() const;
    QTabWidget* Tabs() const { return m_tabs; }
    FactsPage* Facts() const { return m_factsPage; }
    ClassPage* Class() const { return m_classPage; }
    QTimer* Poll() const { return m_poll; }
    // Whether the server is being connected to (on the link's thread); and, for tests, a try
    // at the next look.
    bool LookingForTheServer() const;
    void RetryServerNow();
    bool ShowsRecord() const;
    QString LastSaid() const; // what the window last told a screen reader
    // The attempts the pages show, as far as read.
    const std::vector<const AttemptSummary*>& Shown() const { return m_shown.Attempts(); }
    const ShownAttempts& ShownList() const { return m_shown; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QHBoxLayout* MakeFilters(QWidget* record);
    QTabWidget* MakePages(QWidget* record);
    // A page: a tab with its title, named for the window's state; a RecordPage is also told
    // of each reload and filter change.
    template <class Page> Page* AddPage(Page* page, Text title, const char* name);
    void MakeShortcuts();
    void FollowTheRecord(); // the look every second, the server's notices, the sender

    void Say(const QString& text);
    void ExportCsv(CsvTable table);
    void RestoreState();
    void SaveState() const;
    // keep: the uid of the attempt to keep selected; by default the one selected now.
    void ApplyFilters(const std::optional<QString>& keep = std::nullopt);
    // The pages shown m_shown.
    void ShowFiltered(const QString& selected);
    // The filters as chosen now; what they choose of a local record's attempts.
    RecordFilters Filters() const;
    AttemptsOf Which(const RecordScope& scope) const;

    void ShowMessage(const QString& text);
    void ShowHeldBack(); // what the sender says the server's limit holds back
    void ShowSource();   // the controls of the record read from (a class record: its learners)
    void Show(RecordLook look, bool grows, const RecordScope& scope);

    RecordScope Scope() const;
    void FillLearners(const QStringList& learners, Text everyone);
    void NumberTabs();

    QString m_path;
    RecordKeeper* m_keeper = nullptr; // which record is open
    RecordLink* m_link = nullptr;     // the keeper's way to it
    std::optional<QString> m_version;
    bool m_looking = false; // a look at the record under way (of the link's epoch)
    int m_lookEpoch = 0;
    bool m_lookAgain = false, m_forceAgain = false; // asked for meanwhile
    QDateTime m_now;
    // A class's attempts, held whole (a local record's are read a page at a time).
    std::shared_ptr<AttemptList> m_all = std::make_shared<AttemptList>();
    qint64 m_lastId = 0;     // the newest local attempt read
    QString m_newestLearner; // the newest attempt's
    ShownAttempts m_shown;
    bool m_readsInPages = false; // the record shown is read a page at a time
    // What m_shown is of, when it is a local record's read a page at a time.
    std::optional<AttemptsOf> m_shownWhich;
    QStackedWidget* m_stack = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_notice = nullptr;   // why the local record is shown where a class record is set up
    QLabel* m_heldBack = nullptr; // attempts the server's hourly limit holds back here
    QTabWidget* m_tabs = nullptr;
    QComboBox* m_operation = nullptr;
    QComboBox* m_period = nullptr;
    QComboBox* m_learner = nullptr;
    QLabel* m_learnerLabel = nullptr;
    bool m_localLearners = false; // a local record of more than one learner: 学習者 shown
    ProgressPage* m_progress = nullptr;
    AttemptsPage* m_attemptsPage = nullptr;
    PracticePage* m_practicePage = nullptr;
    FactsPage* m_factsPage = nullptr;
    ClassPage* m_classPage = nullptr;
    std::vector<RecordPage*> m_pages; // told of each reload and each filter change
    QTimer* m_poll = nullptr;
    QElapsedTimer m_serverPolled; // when the poll last asked the class record
    PrintPage* m_print = nullptr;
    QPushButton* m_export = nullptr;
    fw::Announcer* m_say = nullptr;
    QString m_toSay; // to say when the window is active again (a dialog closed)
    QElapsedTimer m_toSayAt;
};
