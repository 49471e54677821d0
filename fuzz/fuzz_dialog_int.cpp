// SPDX-License-Identifier: GPL-3.0-or-later
// The integer exchange's reading against a plain restatement of its rule.
#include "framework/DialogInt.h"
#include "fuzz/Reference.h"

#include <cstdint>
#include <cstdlib>

// Reads the input as an optionally signed whole number in separate steps and aborts when
// ParseDialogInt disagrees on acceptance or value. One stray character inside the trimmed text
// refuses all of it, and a number out of range is refused, not clamped.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    using namespace reference;
    qsizetype begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    const QString core = text.mid(begin, end - begin);
    bool accepted = !core.isEmpty();
    const bool signed_ = accepted && (core[0] == u'+' || core[0] == u'-');
    const QString digits = signed_ ? core.mid(1) : core;
    // A lone sign leaves no digits, and the loop below would let it pass.
    accepted = accepted && !digits.isEmpty();
    for (QChar c : digits)
        accepted = accepted && IsDigit(c);
    std::optional<int> expected;
    if (accepted) {
        const std::string plain = WithoutLeadingZeros(digits.toStdString());
        const bool negative = signed_ && core[0] == u'-';
        const bool inRange = !Exceeds(plain, negative ? "32768" : "32767");
        // Zero must begin with the digit 0: "000" passes although plain is empty, while "+0" and
        // "-0" do not, since core[0] is then the sign.
        const bool zeroOk = !plain.empty() || core[0] == u'0';
        if (inRange && zeroOk)
            expected = (negative ? -1 : 1) * (plain.empty() ? 0 : std::atoi(plain.c_str()));
    }
    const auto parsed = fw::ParseDialogInt(text);
    if (parsed.has_value() != expected.has_value() || (parsed && *parsed != *expected))
        std::abort();
    if (parsed && fw::ParseDialogInt(fw::FormatDialogInt(*parsed)) != parsed)
        std::abort(); // what the exchange writes, it reads back
    return 0;
}
