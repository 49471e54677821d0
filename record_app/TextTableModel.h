// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A read-only table of texts with headers: the record window's tables are views of rows
// already read from the record.

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

class TextTableModel : public QAbstractTableModel {
public:
    explicit TextTableModel(QStringList headers, QObject* parent = nullptr)
        : QAbstractTableModel(parent), m_headers(std::move(headers)) {}

    // spoken: what a screen reader says of a row's cells where it differs from what is shown
    // (operators in words); empty, the shown texts.
    void SetRows(std::vector<QStringList> rows, std::vector<QStringList> spoken = {}) {
        beginResetModel();
        m_rows = std::move(rows);
        m_spoken = std::move(spoken);
        endResetModel();
    }
    const std::vector<QStringList>& Rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
            return {};
        const auto r = static_cast<std::size_t>(index.row());
        const QStringList& row = m_rows[r];
        QString text = index.column() < row.size() ? row[index.column()] : QString();
        if (role == Qt::DisplayRole)
            return text;
        // Read with its column's name, and an empty cell not silent.
        if (r < m_spoken.size() && index.column() < m_spoken[r].size())
            text = m_spoken[r][index.column()];
        return m_headers.value(index.column()) + QLatin1Char(' ') +
               (text.isEmpty() ? m_emptyWord : text);
    }
    void SetEmptyWord(QString word) { m_emptyWord = std::move(word); }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_headers.size())
            return m_headers[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    QStringList m_headers;
    std::vector<QStringList> m_rows;
    std::vector<QStringList> m_spoken;
    QString m_emptyWord;
};
