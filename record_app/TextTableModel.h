// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A read-only table of texts with headers: the record window's tables are views of rows
// already read from the record, as texts, or as a function that makes a cell's text when it
// is shown (a table of thousands of attempts makes only the texts on screen).

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <vector>

class TextTableModel : public QAbstractTableModel {
public:
    explicit TextTableModel(QStringList headers, QObject* parent = nullptr)
        : QAbstractTableModel(parent), m_headers(std::move(headers)) {}

    // spoken: what a screen reader says of a row's cells where it differs from what is shown
    // (operators in words); empty, the shown texts.
    void SetRows(std::vector<QStringList> rows, std::vector<QStringList> spoken = {}) {
        beginResetModel();
        m_bareRow = m_bareColumn = -1;
        m_rows = std::move(rows);
        m_spoken = std::move(spoken);
        m_cell = nullptr;
        m_more = nullptr;
        m_count = static_cast<int>(m_rows.size());
        endResetModel();
    }
    // cell(row, column, spoken): the text shown, or (spoken) what a screen reader says.
    using Cell = std::function<QString(int row, int column, bool spoken)>;
    // more: reads rows further, as the view is scrolled to its end; how many came (0: none
    // are left).
    using More = std::function<int()>;
    void SetRows(int count, Cell cell, More more = {}) {
        beginResetModel();
        m_bareRow = m_bareColumn = -1;
        m_rows.clear();
        m_spoken.clear();
        m_cell = std::move(cell);
        m_count = count;
        m_more = std::move(more);
        endResetModel();
    }

    bool canFetchMore(const QModelIndex& parent) const override {
        return !parent.isValid() && m_more != nullptr;
    }
    void fetchMore(const QModelIndex& parent) override {
        if (parent.isValid() || !m_more)
            return;
        // The rows are read before the view is told: it asks for none in between.
        const int added = m_more();
        if (added <= 0) {
            m_more = nullptr;
            return;
        }
        beginInsertRows({}, m_count, m_count + added - 1);
        m_count += added;
        endInsertRows();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : m_count;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
            return {};
        const auto r = static_cast<std::size_t>(index.row());
        const bool spoken = role == Qt::AccessibleTextRole;
        QString text;
        if (m_cell) {
            text = m_cell(index.row(), index.column(), spoken);
        } else {
            const QStringList& row = m_rows[r];
            text = index.column() < row.size() ? row[index.column()] : QString();
            if (spoken && r < m_spoken.size() && index.column() < m_spoken[r].size())
                text = m_spoken[r][index.column()];
        }
        if (!spoken)
            return text;
        if (text.isEmpty()) // an empty cell not silent
            text = m_emptyWord;
        // Read with its column's name, but for the cell reached within its row: a reader says
        // the column's header itself then.
        if (index.row() == m_bareRow && index.column() == m_bareColumn)
            return text;
        return m_headers.value(index.column()) + QLatin1Char(' ') + text;
    }
    // The current cell, reached by a move within its row (-1: none).
    void SetReachedWithinRow(int row, int column) {
        m_bareRow = row;
        m_bareColumn = column;
    }
    void SetEmptyWord(QString word) { m_emptyWord = std::move(word); }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_headers.size())
            return m_headers[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    QStringList m_headers;
    int m_bareRow = -1, m_bareColumn = -1;
    std::vector<QStringList> m_rows;
    std::vector<QStringList> m_spoken;
    Cell m_cell;
    More m_more;
    int m_count = 0;
    QString m_emptyWord;
};
