// SPDX-License-Identifier: GPL-3.0-or-later
#include "unlock/UnlockCode.h"

#include "config/IniFile.h"

#include <crypt.h>
#include <memory>

namespace {

// Compares without stopping at the first difference, so timing tells nothing of the hash.
bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    // The loop below indexes both texts by a's length, so unequal lengths must leave here.
    if (a.size() != b.size())
        return false;
    // Differing bits are only ever added, so an early mismatch survives to the end: 'a' against
    // 'b' leaves 3 in diff whatever follows.
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

UnlockProblem ProblemOf(ConfigReadError error) {
    switch (error) {
    case ConfigReadError::None:
        return UnlockProblem::None;
    case ConfigReadError::Missing:
        return UnlockProblem::NoFile;
    case ConfigReadError::NotAFile:
        return UnlockProblem::NotAFile;
    case ConfigReadError::Unreadable:
        return UnlockProblem::Unreadable;
    case ConfigReadError::TooLarge:
        return UnlockProblem::TooLarge;
    }
    // Reached only by a value outside the enumerators; it counts as a failure, so no hash is taken
    // from such a read.
    return UnlockProblem::Unreadable;
}

} // namespace

// Checks the form alone: length, prefix and alphabet. A text that passes may still be refused by
// crypt, which Matches handles on its own.
bool IsSupportedHash(std::string_view hash) {
    if (hash.size() < 8 || hash.size() > 512)
        return false;
    if (!hash.starts_with("$y$") && !hash.starts_with("$6$"))
        return false;
    // Blanks, line breaks and ':' are refused, so an accepted hash stays on one line of the
    // settings file. '=' is needed for SHA-512-crypt's "rounds=" part.
    for (char c : hash) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '$' || c == '.' || c == '/' || c == '=';
        if (!allowed)
            return false;
    }
    return true;
}

ParsedUnlockFile ParseUnlockFile(std::string_view content) {
    const IniValue found = FindIniValue(content, "unlock", "hash");
    if (found.occurrences == 0)
        return {{}, UnlockProblem::NoHash};
    // Two hashes are refused rather than one being picked, and the value is dereferenced only once
    // exactly one was found.
    if (found.occurrences > 1)
        return {{}, UnlockProblem::DuplicateHash};
    if (!IsSupportedHash(*found.value))
        return {{}, UnlockProblem::UnsupportedHash};
    return {*found.value, UnlockProblem::None};
}

UnlockCode UnlockCode::FromHash(std::string_view hash) {
    UnlockCode code;
    if (IsSupportedHash(hash))
        code.m_hash = std::string(hash);
    return code;
}

UnlockSetting ReadUnlockSetting(const QString& path) {
    // The path goes in first, so a failed read still tells which file was at fault.
    UnlockSetting setting{path, UnlockProblem::None, {}};
    const ConfigFileText text = ReadConfigFile(path, kUnlockFileMaxBytes);
    setting.problem = ProblemOf(text.error);
    if (setting.problem != UnlockProblem::None)
        return setting;
    const ParsedUnlockFile parsed =
        ParseUnlockFile(std::string_view(text.content.constData(), text.content.size()));
    setting.problem = parsed.problem;
    // After a parse problem the hash is empty, and FromHash turns that into an unconfigured code;
    // problem and code therefore agree.
    setting.code = UnlockCode::FromHash(parsed.hash);
    return setting;
}

UnlockSetting FindUnlockSetting(const ConfigFolders& folders) {
    const QString path = DecidingConfigFile(folders, QString::fromLatin1(kUnlockFileName));
    if (path.isEmpty())
        return {};
    return ReadUnlockSetting(path);
}

bool UnlockCode::Matches(const QString& candidate) const {
    if (m_hash.empty())
        return false;
    const QByteArray code = candidate.toUtf8();
    if (code.contains('\0'))
        return false; // crypt would read only up to it
    auto data = std::make_unique<crypt_data>();
    // The stored hash serves as the setting: crypt takes scheme, salt and cost from its front, so
    // the same code gives the same text again.
    const char* result = crypt_rn(code.constData(), m_hash.c_str(), data.get(), sizeof(crypt_data));
    // A failure shows as null or as a text starting with '*'. The result may lie inside data, so
    // it is compared before data is wiped.
    const bool matches = result && result[0] != '*' && ConstantTimeEquals(result, m_hash);
    explicit_bzero(data.get(), sizeof(crypt_data)); // the code passed through it
    return matches;
}

CodeProblem CheckUnlockCode(std::string_view code) {
    if (code.empty())
        return CodeProblem::Empty;
    // Bytes of a multi-byte UTF-8 character fail whether char is signed (below 0x20) or not (above
    // 0x7e). What passes has one byte per character, so size() below counts characters.
    for (char c : code)
        if (c < 0x20 || c > 0x7e)
            return CodeProblem::NotPrintableAscii;
    return code.size() > kUnlockCodeMaxLength ? CodeProblem::TooLong : CodeProblem::None;
}
