#pragma once
// Making and storing the unlock code's hash, for the companion command.

#include <QString>
#include <string>
#include <string_view>
#include <sys/types.h>

// A fresh yescrypt hash of the code; empty if the code is empty or hashing failed.
std::string HashUnlockCode(std::string_view code);

// The settings file's text for a hash.
std::string UnlockFileContent(std::string_view hash);

// Writes the file whole or not at all: a temporary file beside it, then a rename. Creates the
// folder if needed. On failure returns false and says why in error.
bool WriteUnlockFile(const QString& path, std::string_view hash, mode_t mode, QString* error);

// The learner's own settings file, and the system-wide one.
QString UserUnlockFile();
QString SystemUnlockFile();
