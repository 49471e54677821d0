// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The code that lifts the problem command's lock after the first set. Only a crypt(3) hash
// of it is ever stored or held; with none configured, no text unlocks.

#include "config/ConfigFiles.h"

#include <QString>
#include <string>
#include <string_view>

class UnlockCode {
public:
    UnlockCode() = default; // no code: nothing unlocks
    // A yescrypt ("$y$") or SHA-512-crypt ("$6$") hash; anything else configures no code.
    static UnlockCode FromHash(std::string_view hash);

    bool IsConfigured() const { return !m_hash.empty(); }
    bool Matches(const QString& candidate) const; // case-sensitive, as typed

private:
    std::string m_hash;
};

// Why a settings file gives no code.
enum class UnlockProblem {
    None,            // the file gives a code
    NoFile,          // no settings file anywhere: no code, and nothing to say
    NotAFile,        // a folder or other non-file stands there
    Unreadable,      // no permission, or a read error
    TooLarge,        // over kUnlockFileMaxBytes
    NoHash,          // no "hash" in [unlock]
    DuplicateHash,   // "hash" more than once
    UnsupportedHash, // not a yescrypt or SHA-512-crypt hash
};

struct ParsedUnlockFile {
    std::string hash; // set only when problem is None
    UnlockProblem problem = UnlockProblem::NoHash;
};

// The hash from a settings file's text: key "hash" in section [unlock].
ParsedUnlockFile ParseUnlockFile(std::string_view content);
bool IsSupportedHash(std::string_view hash);

// What decides the lock for this user: the first settings file that exists, the
// administrator's folders before the learner's.
struct UnlockSetting {
    QString path; // empty when there is no file
    UnlockProblem problem = UnlockProblem::NoFile;
    UnlockCode code;
};
UnlockSetting FindUnlockSetting(const ConfigFolders& folders);
UnlockSetting ReadUnlockSetting(const QString& path);

// Codes are what a password field without input methods takes, and what fits ENTRY in any
// font: 1 to 8 characters of printable ASCII, blanks included.
inline constexpr std::size_t kUnlockCodeMaxLength = 8;
enum class CodeProblem { None, Empty, TooLong, NotPrintableAscii };
CodeProblem CheckUnlockCode(std::string_view code);

inline constexpr const char* kUnlockFileName = "unlock.ini";
// A settings file longer than this is not one of ours and is not read.
inline constexpr qint64 kUnlockFileMaxBytes = qint64{64} * 1024;
