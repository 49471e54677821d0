// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A table of UTF-8 literals, each beside the name it is loaded by, read as QStrings built
// once on first use. The table must name every text once, in the enum's order: checked when
// it is compiled, so a text put in the wrong place cannot shift the others.

#include <QString>
#include <array>
#include <cstddef>

template <typename Id> struct TextEntry {
    Id id;
    const char* text;
};

template <typename Id, std::size_t N> constexpr bool InEnumOrder(const TextEntry<Id> (&table)[N]) {
    if (N != static_cast<std::size_t>(Id::Count))
        return false;
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(table[i].id) != i || table[i].text == nullptr)
            return false;
    return true;
}

template <const auto& Table> const QString& TextOf(std::size_t index) {
    static_assert(InEnumOrder(Table), "every text once, in the order of its enum");
    static const auto texts = [] {
        std::array<QString, std::size(Table)> t;
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = QString::fromUtf8(Table[i].text);
        return t;
    }();
    return texts[index];
}
