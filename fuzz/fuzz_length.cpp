// SPDX-License-Identifier: GPL-3.0-or-later
// The length rule against the list of admitted texts.
#include "settings/LengthRule.h"

#include <cstdint>
#include <cstdlib>

// Checks IsAdmittedLength by comparing the text with each number from 1 to a limit; the first byte
// picks that limit, the rest is the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const int longest = 1 + data[0] % 3;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    bool listed = false;
    // With a limit of 2, "1" and "2" match but "02" does not.
    for (int n = 1; n <= longest; ++n)
        listed = listed || text == QString::number(n);
    if (IsAdmittedLength(text, longest) != listed)
        std::abort();
    return 0;
}
