// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/DialogInt.h"

namespace fw {

namespace {
// Converts between field text and 16-bit integers, parsing with one index that passes blanks,
// sign, digits and blanks in turn and must end at the end of the text.
bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}
bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
} // namespace

std::optional<std::int16_t> ParseDialogInt(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && IsBlank(text[i]))
        ++i;
    const qsizetype first = i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    const qsizetype digitsStart = i;
    long value = 0;
    while (i < n && IsDigit(text[i])) {
        value = value * 10 + (text[i].unicode() - u'0');
        // 32768 itself is let through because it is valid after a minus; 32769 fails with either
        // sign.
        if (value > 32768) // already out of range either way; stop growing
            value = 32769;
        ++i;
    }
    // Refuses empty text, blanks alone and a lone sign.
    if (i == digitsStart)
        return std::nullopt;
    while (i < n && IsBlank(text[i]))
        ++i;
    if (i != n)
        return std::nullopt;
    const long signedValue = negative ? -value : value;
    if (signedValue < -32768 || signedValue > 32767)
        return std::nullopt;
    // So "00" gives 0, while "+0" and "-0" are refused.
    if (signedValue == 0 && text[first] != u'0')
        return std::nullopt;
    return static_cast<std::int16_t>(signedValue);
}

QString FormatDialogInt(std::int16_t value) {
    return QString::number(value);
}

} // namespace fw
