// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>
// 計算表: one grid per operation of the facts (the sums and products of 0 to 9, the
// differences and quotients of the tables backwards), each cell a fact with its answer and
// how well the learner knows it, by a colour and by a mark that needs no colour; a cell's
// accessible text says it all in words. Selecting a cell lists its answers.

#include "record/Facts.h"
#include "record_app/RecordPages.h"

#include <QAbstractTableModel>
#include <array>
#include <optional>

class QLabel;
class QScrollArea;
class QTableView;
class TextTableModel;

struct FactCell {
    int left = 0, right = 0, expected = 0;
    FactStatus status = FactStatus::NotYet;
    int posed = 0, correct = 0;
    std::optional<int> lastMs;
    // A class: how many learners have the fact in each status.
    PerStatus<int> learners;
};

// One operation's grid. + and x: rows the left operand 0 to 9, columns the right; -: rows
// the right operand 0 to 9, columns the answer; /: rows the divisor 1 to 9, columns the answer.
class FactGridModel : public QAbstractTableModel {
public:
    FactGridModel(QString op, QObject* parent);
    void Show(const std::vector<FactTally>& tallies);
    // A class's counts of learners per status, as the server counted them, of a class of
    // `learners`: the rest have not met the fact (まだ).
    void ShowClass(const std::vector<FactClassCount>& counts, int learners);
    const FactCell* CellAt(const QModelIndex& index) const;
    int Count(FactStatus status) const;
    int Cells() const { return int(m_cells.size()); }
    const QString& Operation() const { return m_op; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void Changed();
    std::optional<std::size_t> CellOf(const QString& op, int left, int right, int expected) const;
    QString m_op;
    int m_firstRow;
    bool m_class = false;
    std::vector<FactCell> m_cells; // row by row
};

class FactsPage : public RecordPage {
public:
    explicit FactsPage(QWidget* parent = nullptr);
    void Reload(const RecordScope& scope) override;
    void ShowAttempts(const ShownAttempts& shown, const QString& keepUid,
                      const RecordFilters& filters) override;

    // For tests: the grid of an operation ("+", "-", "x", "/"), its line of counts, the
    // answers of the cell selected.
    QTableView* Grid(const QString& op) const;
    QLabel* Summary(const QString& op) const;
    QLabel* Threshold() const { return m_threshold; }
    QLabel* Legend() const { return m_legend; }
    QScrollArea* Grids() const { return m_scroll; }
    QTableView* Answers() const { return m_answerTable; }
    // The focus to the grid a learner looks at first: the 計算 filter's, else that of what was
    // practised last, else the first shown.
    void FocusGrid();
    // How the page tells a screen reader a grid's line of counts when the grid is entered.
    void SetSay(std::function<void(const QString&)> say) { m_say = std::move(say); }

protected:
    // The whole record: the record's own tally; a period: its answers.
    void Recount() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QString&)> m_say;
    RecordScope m_scope;
    RecordFilters m_filters;
    bool m_stale = true; // read again at the next count, not only shown anew
    struct GridParts {
        FactGridModel* model;
        ReadingTable* view;
        QLabel* title;
        QLabel* summary;
    };
    void ShowAnswersOf(const FactGridModel& model, const QModelIndex& index);
    struct ClassCounts {
        std::vector<FactClassCount> facts;
        int learners = 0;
    };
    void ShowGrids(bool reread, const ClassCounts& counts);
    std::vector<FactTally> m_tallies;        // of the whole record, read when it changed
    int m_read = 0, m_answersRead = 0;       // the newest reads asked for
    const FactGridModel* m_listed = nullptr; // the grid whose cell's answers are listed
    bool m_class = false;
    std::array<GridParts, 4> m_grids{};
    QLabel* m_note = nullptr;
    QLabel* m_threshold = nullptr; // the learner's own, where the record knows it
    QLabel* m_legend = nullptr;    // the marks, for one learner's grids
    QScrollArea* m_scroll = nullptr;
    QString m_newestOperation; // of the newest attempt shown, to open the page on
    bool m_opened = false;     // the page has opened on it once
    QLabel* m_answersTitle = nullptr;
    TextTableModel* m_answerModel = nullptr;
    QTableView* m_answerTable = nullptr;
};
