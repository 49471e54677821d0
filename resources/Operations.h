// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drill's five operations: by number (1 to 5, as the operation buttons set them) and by
// name, as the record, the worksheets and their commands write them.

#include <QString>
#include <array>
#include <optional>

inline constexpr std::array<const char*, 5> kOperationNames = {"+", "-", "x", "/", "ALL"};

// "+" for 1 ... "ALL" for 5; empty for any other number.
inline QString OperationNameOf(int operation) {
    return operation >= 1 && operation <= int(kOperationNames.size())
               ? QString::fromLatin1(kOperationNames[std::size_t(operation - 1)])
               : QString();
}

inline std::optional<int> OperationNumberOf(const QString& name) {
    for (std::size_t i = 0; i < kOperationNames.size(); ++i)
        if (name == QLatin1String(kOperationNames[i]))
            return int(i) + 1;
    return std::nullopt;
}
