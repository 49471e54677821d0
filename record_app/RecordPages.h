// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record window's pages. Each is told two things: the record changed (read again what
// the page needs for the scope), and the attempts that pass the filters (show them). A page
// that keeps what it shows keeps the list it is in too.

#include "record_app/TextTableModel.h"
#include "record_read/AttemptFilter.h"
#include "record_read/AttemptSummary.h"
#include "record_read/ClassReport.h"
#include "record_read/FactRows.h"
#include "record_read/ShownAttempts.h"
#include "record_read/ShownTexts.h"

#include <QTableView>
#include <QWidget>
#include <functional>
#include <vector>

class ProgressChart;
class QLabel;
class RecordLink;
class QPushButton;

// The window's filters, for a page that applies them itself.
struct RecordFilters {
    QString operation; // empty: any
    Period period = Period::All;
    QDateTime now;
    // The class's attempts are each learner's newest this many (0: every attempt).
    int newestPerLearner = 0;
};

// A table that, entered, has a current row (the first) and says it, as a screen reader
// otherwise hears only "table with 3 rows".
class ReadingTable : public QTableView {
public:
    using QTableView::QTableView;
    // Whether the current cell is being set by the table's being entered (not by the user).
    bool Entering() const { return m_entering; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void TellCurrentCell();
    bool m_entering = false;
};

class RecordPage : public QWidget {
public:
    using QWidget::QWidget;
    // Where the page reads what it reads itself.
    void SetLink(RecordLink* link) { m_link = link; }
    // The record changed, or the scope (a learner of the class): read what the page needs.
    virtual void Reload(const RecordScope& /*scope*/) {}
    // The attempts that pass the filters, newest first; keepUid, the attempt to keep selected.
    virtual void ShowAttempts(const ShownAttempts& /*shown*/, const QString& /*keepUid*/,
                              const RecordFilters& /*filters*/) {}

protected:
    // What the page reads and counts for itself: done while it is shown, else when it is
    // shown next, so a page nobody looks at costs nothing at each change.
    virtual void Recount() {}
    void RecountWhenShown();
    void showEvent(QShowEvent* event) override;
    RecordLink* Link() const { return m_link; }
    // The link, when it has a record to read; else nullptr.
    RecordLink* OpenLink() const;

private:
    RecordLink* m_link = nullptr;
    bool m_recount = false;
};

// 進み具合: the chart.
class ProgressPage : public RecordPage {
public:
    explicit ProgressPage(QWidget* parent = nullptr);
    void ShowAttempts(const ShownAttempts& shown, const QString&, const RecordFilters&) override;
    ProgressChart* Chart() const { return m_chart; }

private:
    ProgressChart* m_chart;
};

// 採点の記録: the attempts, and the problems of the one selected.
class AttemptsPage : public RecordPage {
public:
    using PrintRequest = std::function<void(const AttemptSummary&)>;
    explicit AttemptsPage(PrintRequest print, QWidget* parent = nullptr);
    void ShowAttempts(const ShownAttempts& shown, const QString& keepUid,
                      const RecordFilters&) override;
    QString SelectedUid() const;

    QTableView* Table() const { return m_table; }
    QTableView* Problems() const { return m_problems; }
    QPushButton* PrintThis() const { return m_printThis; }

private:
    const AttemptSummary* Selected() const;
    void ShowProblemsOf(int row);
    int m_problemsRead = 0; // the newest read of an attempt's problems
    ShownAttempts m_rows;   // what the table shows, row for row, with the list it is in
    TextTableModel* m_model;
    TextTableModel* m_problemsModel;
    QTableView* m_table;
    QTableView* m_problems;
    QLabel* m_problemsTitle;
    QPushButton* m_printThis;
};

// よく間違える問題: the problems missed most often, counted where the record is.
class PracticePage : public RecordPage {
public:
    explicit PracticePage(QWidget* parent = nullptr);
    void Reload(const RecordScope& scope) override;
    void ShowAttempts(const ShownAttempts& shown, const QString& keepUid,
                      const RecordFilters& filters) override;
    QTableView* Table() const { return m_table; }
    QLabel* Scope() const { return m_scope; }

protected:
    void Recount() override;

private:
    int m_read = 0; // the newest count asked for
    RecordScope m_recordScope;
    RecordFilters m_filters;
    TextTableModel* m_model;
    QTableView* m_table;
    QLabel* m_scope;
    QLabel* m_note; // what the table asks for, or that nothing was missed
};

// クラス: the class's report for a teacher, counted on the server (a learner's login: their own
// line). A local record has no class: the window hides the page then.
class ClassPage : public RecordPage {
public:
    using Say = std::function<void(const QString&)>;
    explicit ClassPage(QWidget* parent = nullptr);
    void SetSay(Say say) { m_say = std::move(say); }
    void Reload(const RecordScope& scope) override;
    void ShowAttempts(const ShownAttempts& shown, const QString& keepUid,
                      const RecordFilters& filters) override;
    QTableView* Table() const { return m_table; }
    QLabel* Bands() const { return m_bands; }
    QPushButton* SavePdf() const { return m_save; }
    // Writes the report shown to path; false, and why in the page's status, if it cannot.
    bool SaveTo(const QString& path);

protected:
    void Recount() override;

private:
    void Show(const std::optional<ClassReport>& report);
    void AskAndSave();
    int m_read = 0;
    RecordScope m_scope;
    QDateTime m_now;
    std::optional<ClassReport> m_report;
    TextTableModel* m_model;
    QTableView* m_table;
    QLabel* m_note;
    QLabel* m_bands;
    QLabel* m_status;
    QPushButton* m_save;
    Say m_say;
};
