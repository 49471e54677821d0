// SPDX-License-Identifier: GPL-3.0-or-later
#include "grade/AnswerConversion.h"

#include "resources/Texts.h"

#include <algorithm>

// Zero is tested before the comparison, so an answer of 0 is marked blank even where 0 is
// expected.
Text MarkOf(std::int16_t answer, std::int16_t expected) {
    if (answer == 0)
        return Text::MarkBlank;
    return answer == expected ? Text::MarkCorrect : Text::MarkWrong;
}

std::int16_t ConvertAnswer(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    constexpr long kBeyond = 32769; // past either bound; stop growing there
    long value = 0;
    // "40000" grows to 4000, is then held at 32769 and clamps to 32767; "-40000" gives -32768. The
    // cap keeps a long run of digits from overflowing value.
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min(kBeyond, value * 10 + (text[i].unicode() - u'0'));
    if (negative)
        value = -value;
    return static_cast<std::int16_t>(std::clamp(value, -32768L, 32767L));
}
