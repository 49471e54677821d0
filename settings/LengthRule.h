// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a length field admits: exactly one ASCII digit from 1 up to the field's longest
// length. No blanks, no line break, no leading zero, no full-width digit.

#include <QString>

// The number a length text stands for: exactly one ASCII digit 1 to 9, else 0.
inline int LengthDigits(const QString& text) {
    return text.size() == 1 && text[0] >= u'1' && text[0] <= u'9' ? text[0].unicode() - u'0' : 0;
}

inline bool IsAdmittedLength(const QString& text, int longest) {
    const int digits = LengthDigits(text);
    return digits >= 1 && digits <= longest;
}
