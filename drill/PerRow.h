// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A member per problem row, indexed by row number 1 to 20.

#include "resources/ControlIds.h"

#include <array>
#include <cassert>

template <class T> class PerRow {
public:
    T& operator[](int row) {
        assert(row >= 1 && row <= ctl::kRowCount);
        return m_values[static_cast<std::size_t>(row - 1)];
    }
    const T& operator[](int row) const {
        assert(row >= 1 && row <= ctl::kRowCount);
        return m_values[static_cast<std::size_t>(row - 1)];
    }
    void Fill(const T& value) { m_values.fill(value); }

private:
    std::array<T, ctl::kRowCount> m_values{};
};

// Every row number, for range-for loops over the sheet.
constexpr std::array<int, ctl::kRowCount> kRows = [] {
    std::array<int, ctl::kRowCount> rows{};
    for (int i = 0; i < ctl::kRowCount; ++i)
        rows[static_cast<std::size_t>(i)] = i + 1;
    return rows;
}();
