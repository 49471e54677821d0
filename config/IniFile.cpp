// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/IniFile.h"

namespace {

// Scans INI text for one key without building a table of the file. FindIniValue cuts the text into
// lines, follows which section it is in, and uses Trim and EqualsIgnoringCase to match names. The
// views point into the caller's text; only the value found is copied.
std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // Only A to Z are folded, whatever the locale; bytes of UTF-8 letters must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

} // namespace

IniValue FindIniValue(std::string_view content, std::string_view section, std::string_view key) {
    IniValue found;
    bool inSection = false;
    while (!content.empty()) {
        const std::size_t end = content.find('\n');
        const std::string_view line = Trim(content.substr(0, end));
        content = end == std::string_view::npos ? std::string_view{} : content.substr(end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // The test for ']' comes first: for a lone "[" it fails, so size() - 2 is never
            // computed below zero. A header without its ']' also ends the section before it.
            inSection = line.back() == ']' &&
                        EqualsIgnoringCase(Trim(line.substr(1, line.size() - 2)), section);
            continue;
        }
        const std::size_t eq = line.find('=');
        if (!inSection || eq == std::string_view::npos ||
            !EqualsIgnoringCase(Trim(line.substr(0, eq)), key))
            continue;
        ++found.occurrences;
        // Split at the first '=', so "a=b=c" gives "b=c"; "a=" gives an empty string, not a
        // missing value.
        found.value = std::string(Trim(line.substr(eq + 1)));
    }
    return found;
}
