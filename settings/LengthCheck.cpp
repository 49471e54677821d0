// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/LengthCheck.h"

#include "settings/LengthFields.h"

#include <QRegularExpression>

std::optional<LengthsRefusal> CheckLengths(const std::array<QString, 8>& texts) {
    for (std::size_t i = 0; i < kLengthFields.size(); ++i) {
        if (!IsAdmitted(texts[i], kLengthFields[i]))
            return LengthsRefusal{i, kLengthFields[i].refusal};
        // A one-digit number less a two-digit one: refused once both are applied.
        if (i == kSubtractionPairAfter && LengthDigits(texts[2]) == 1 &&
            LengthDigits(texts[3]) == 2)
            return LengthsRefusal{i + 1, Text::SubLengthPair};
    }
    return std::nullopt;
}

QString LengthsText(const std::array<QString, 8>& l) {
    return QStringLiteral("%1-%2 %3-%4 %5-%6 %7-%8")
        .arg(l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7]);
}

std::optional<std::array<QString, 8>> ParseLengths(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\S)-(\\S)\\s+(\\S)-(\\S)\\s+(\\S)-(\\S)\\s+(\\S)-(\\S)\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    std::array<QString, 8> lengths;
    for (std::size_t i = 0; i < lengths.size(); ++i)
        lengths[i] = m.captured(int(i) + 1);
    return lengths;
}
