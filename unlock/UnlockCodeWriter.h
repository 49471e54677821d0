// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Making and storing the unlock code's hash, for the companion command.

#include <QString>
#include <optional>
#include <string>
#include <string_view>

// A fresh yescrypt hash of the code; empty if the code is empty or hashing failed.
std::string HashUnlockCode(std::string_view code);

// The settings file's text for a hash.
std::string UnlockFileContent(std::string_view hash);

enum class WriteProblem {
    None,
    NotAHash,
    FolderNotTraversable, // a folder learners' programs cannot pass through
    CannotCreateFolder,
    CannotWrite,
};

struct WriteResult {
    WriteProblem problem = WriteProblem::None;
    QString where;  // the folder or file concerned
    QString reason; // the system's words, when it gave some
};

// Writes the file whole or not at all: a temporary file beside it, then a rename. An existing
// file keeps its mode; a new one is 0600. Inside the system folder systemRoot, every program
// must be able to read it: missing folders are made 0755 and a new file 0644 whatever the
// umask, and a folder that others cannot pass through is refused.
WriteResult WriteUnlockFile(const QString& path, std::string_view hash,
                            const std::optional<QString>& systemRoot);
