// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The few INI files the programs read: a key's value in a section, for small files written by
// hand or by our commands. Sections and keys compare without regard to ASCII case; blanks
// around them and around values are ignored, as are lines starting with ';' or '#'.

#include <optional>
#include <string>
#include <string_view>

struct IniValue {
    std::optional<std::string> value; // the last occurrence's
    int occurrences = 0;
};

IniValue FindIniValue(std::string_view content, std::string_view section, std::string_view key);
