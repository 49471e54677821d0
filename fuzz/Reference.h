// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plain restatements of the number rules, for the differential fuzzers: digit strings are
// compared as text, so they need no arithmetic that could overflow.

#include <QString>
#include <string>

namespace reference {

inline bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}
inline bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// A digit string without its leading zeros, compared against a bound written the same way.
inline bool Exceeds(const std::string& digits, const std::string& bound) {
    return digits.size() != bound.size() ? digits.size() > bound.size() : digits > bound;
}

inline std::string WithoutLeadingZeros(std::string digits) {
    const auto first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string() : digits.substr(first);
}

} // namespace reference
