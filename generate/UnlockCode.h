#pragma once
// The code that lifts the problem command's lock after the first set. Only a crypt(3) hash
// of it is ever stored or held; with none configured, no text unlocks.

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class UnlockCode {
public:
    UnlockCode() = default; // no code: nothing unlocks
    // A yescrypt ("$y$") or SHA-512-crypt ("$6$") hash; anything else configures no code.
    static UnlockCode FromHash(std::string_view hash);
    // The first settings file that exists decides: the system-wide ones, then the learner's.
    static UnlockCode Load();
    static UnlockCode LoadFile(const QString& path);

    bool IsConfigured() const { return !m_hash.empty(); }
    bool Matches(const QString& candidate) const;

private:
    std::string m_hash;
};

// The hash from a settings file's text: key "hash" in section [unlock]. A file with the key
// twice, or a value that is no supported hash, gives none.
std::optional<std::string> ParseUnlockFile(std::string_view content);
bool IsSupportedHash(std::string_view hash);

// Where the settings file may be, in the order they are tried.
std::vector<QString> UnlockFileCandidates();
inline constexpr const char* kUnlockFileName = "kantan-keisan/unlock.ini";
// A settings file longer than this is not one of ours and is not read.
inline constexpr qint64 kUnlockFileMaxBytes = qint64{64} * 1024;
