// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the command-line programs share: a refusal is one line on stderr and exit code 2.

#include <QString>
#include <cstdio>
#include <cstring>

#ifndef KK_VERSION
#define KK_VERSION "0"
#endif

inline int Refuse(const char* program, const QString& message) {
    (void)std::fprintf(stderr, "%s: %s\n", program, qUtf8Printable(message));
    return 2;
}

// --help, or -h as most programs also take it.
inline bool IsHelpOption(const char* arg) {
    return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
}
