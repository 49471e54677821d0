// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A table of UTF-8 literals read as QStrings, each built once on first use.

#include <QString>
#include <array>
#include <cstddef>

template <const auto& Literals> const QString& TextOf(std::size_t index) {
    static const auto texts = [] {
        std::array<QString, std::size(Literals)> t;
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = QString::fromUtf8(Literals[i]);
        return t;
    }();
    return texts[index];
}
