// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/LengthCheck.h"

#include "settings/LengthFields.h"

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
