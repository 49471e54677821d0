// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kantan-keisan-record's window: progress chart, the attempts with the problems of the one
// selected, and the problems to practise. It follows the record as the drill writes to it.

#include "record_app/RecordData.h"

#include <QWidget>
#include <vector>

class QComboBox;
class QLabel;
class QStackedWidget;
class QTableView;
class QTabWidget;
class QTimer;
class PrintPage;
class ProgressChart;
class QPushButton;
class TextTableModel;

class RecordWindow : public QWidget {
public:
    explicit RecordWindow(QString path, QWidget* parent = nullptr);
    ~RecordWindow() override;

    // Reads the record again if it changed (and always when forced).
    void Refresh(bool force = false);
    void SetNow(const QDateTime& now) { m_now = now; } // for the period filters; else the clock

    // For tests and the benchmark.
    ProgressChart* Chart() const { return m_chart; }
    QTableView* Attempts() const { return m_attempts; }
    QTableView* Problems() const { return m_problems; }
    QTableView* Practice() const { return m_practice; }
    QComboBox* OperationFilter() const { return m_operation; }
    QComboBox* PeriodFilter() const { return m_period; }
    QLabel* Message() const { return m_message; }
    PrintPage* Print() const { return m_print; }
    QPushButton* PrintThisAttempt() const { return m_printAttempt; }
    QTabWidget* Tabs() const { return m_tabs; }
    bool ShowsRecord() const;
    const std::vector<const AttemptSummary*>& Shown() const { return m_shown; }

private:
    void ApplyFilters();
    void ShowProblemsOf(int row);
    void ShowMessage(const QString& text);
    bool EnsureOpen();

    QString m_path;
    QString m_connection;
    qint64 m_version = -1;
    QDateTime m_now;
    std::vector<AttemptSummary> m_all;
    std::vector<const AttemptSummary*> m_shown;
    QStackedWidget* m_stack = nullptr;
    QLabel* m_message = nullptr;
    QTabWidget* m_tabs = nullptr;
    QComboBox* m_operation = nullptr;
    QComboBox* m_period = nullptr;
    ProgressChart* m_chart = nullptr;
    QTableView* m_attempts = nullptr;
    QTableView* m_problems = nullptr;
    QLabel* m_problemsTitle = nullptr;
    QTableView* m_practice = nullptr;
    TextTableModel* m_attemptsModel = nullptr;
    TextTableModel* m_problemsModel = nullptr;
    TextTableModel* m_practiceModel = nullptr;
    QTimer* m_poll = nullptr;
    PrintPage* m_print = nullptr;
    QPushButton* m_printAttempt = nullptr;
};
