// SPDX-License-Identifier: GPL-3.0-or-later
// The answer conversion against a plain restatement of its rule.
#include "fuzz/Reference.h"
#include "grade/AnswerConversion.h"

#include <cstdint>
#include <cstdlib>

// Turns the bytes into text, works out the expected answer separately and aborts when
// ConvertAnswer differs. Blanks, one sign and a run of digits are read in turn; whatever follows
// the digits is ignored, so " +012x" gives 12.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    using namespace reference;
    qsizetype i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    std::string digits;
    while (i < text.size() && IsDigit(text[i]))
        digits += char(text[i++].unicode());
    digits = WithoutLeadingZeros(digits);
    int expected = 0;
    // The bound is checked before atoi, which could overflow on longer strings: "-40000" becomes
    // -32768.
    if (!negative && Exceeds(digits, "32767"))
        expected = 32767;
    else if (negative && Exceeds(digits, "32768"))
        expected = -32768;
    else
        expected = (negative ? -1 : 1) * (digits.empty() ? 0 : std::atoi(digits.c_str()));
    if (ConvertAnswer(text) != expected)
        std::abort();
    return 0;
}
