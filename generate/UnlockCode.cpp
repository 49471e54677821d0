/*
 * Finds the stored hash of the unlock code and tests typed text against it. Load walks the
 * candidate paths and hands the first that exists to LoadFile, which reads a bounded amount, lets
 * ParseUnlockFile pick out the value and wraps it with FromHash. A failure along that path ends in
 * an UnlockCode with an empty hash, for which Matches returns false. FromHash applies
 * IsSupportedHash again after the parser, so it never stores a value of the wrong form, whoever
 * calls it.
 */
#include "generate/UnlockCode.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <crypt.h>
#include <memory>

namespace {

// The result is a view into the caller's text and lives no longer than it. Carriage returns count
// as blanks, so lines ending in CR LF parse like those ending in LF.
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
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Compares without stopping at the first difference, so timing tells nothing of the hash.
bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

// Tests the form only: length, prefix and alphabet. Whether crypt can really use the string shows
// only when Matches runs it.
bool IsSupportedHash(std::string_view hash) {
    if (hash.size() < 8 || hash.size() > 512)
        return false;
    if (!hash.starts_with("$y$") && !hash.starts_with("$6$"))
        return false;
    for (char c : hash) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '$' || c == '.' || c == '/' || c == '=';
        if (!allowed)
            return false;
    }
    return true;
}

std::optional<std::string> ParseUnlockFile(std::string_view content) {
    std::optional<std::string> found;
    bool inSection = false;
    int seen = 0;
    while (!content.empty()) {
        const std::size_t end = content.find('\n');
        // On a last line without a newline, end is npos and substr takes all that is left.
        std::string_view line = Trim(content.substr(0, end));
        content = end == std::string_view::npos ? std::string_view{} : content.substr(end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // The test for ']' comes first: a lone "[" fails it, so size() - 2 is never computed
            // for a line of one character.
            inSection = line.back() == ']' &&
                        EqualsIgnoringCase(Trim(line.substr(1, line.size() - 2)), "unlock");
            continue;
        }
        const std::size_t eq = line.find('=');
        if (!inSection || eq == std::string_view::npos)
            continue;
        if (!EqualsIgnoringCase(Trim(line.substr(0, eq)), "hash"))
            continue;
        ++seen;
        // The split is at the first '=', so the value may hold further ones, which IsSupportedHash
        // allows.
        found = std::string(Trim(line.substr(eq + 1)));
    }
    // The count is tested first, so found is dereferenced only when it holds a value.
    if (seen != 1 || !IsSupportedHash(*found))
        return std::nullopt;
    return found;
}

UnlockCode UnlockCode::FromHash(std::string_view hash) {
    UnlockCode code;
    if (IsSupportedHash(hash))
        code.m_hash = std::string(hash);
    return code;
}

std::vector<QString> UnlockFileCandidates() {
    // GenericConfigLocation lists the learner's folder first, then the system-wide ones;
    // the administrator's file is to win, so the system folders come first here.
    const QStringList dirs =
        QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    std::vector<QString> paths;
    for (qsizetype i = 1; i < dirs.size(); ++i)
        paths.push_back(dirs[i] + u'/' + QLatin1String(kUnlockFileName));
    if (!dirs.isEmpty())
        paths.push_back(dirs.front() + u'/' + QLatin1String(kUnlockFileName));
    return paths;
}

UnlockCode UnlockCode::LoadFile(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    // One byte over the limit is asked for: a file of exactly the limit passes, and a longer one
    // is noticed without being read whole.
    const QByteArray content = file.read(kUnlockFileMaxBytes + 1);
    if (content.size() > kUnlockFileMaxBytes)
        return {};
    const auto hash = ParseUnlockFile(std::string_view(content.constData(), content.size()));
    return hash ? FromHash(*hash) : UnlockCode{};
}

UnlockCode UnlockCode::Load() {
    // Existence alone ends the search. If that path is unreadable or has no usable hash, the
    // result is no code, and later candidates are not tried.
    for (const QString& path : UnlockFileCandidates())
        if (QFileInfo::exists(path))
            return LoadFile(path);
    return {};
}

bool UnlockCode::Matches(const QString& candidate) const {
    if (m_hash.empty())
        return false;
    const QByteArray code = candidate.toUtf8();
    if (code.contains('\0'))
        return false; // crypt would read only up to it
    auto data = std::make_unique<crypt_data>();
    // The stored hash doubles as the setting: crypt takes the method and salt from its start, so
    // the right code reproduces the whole string.
    const char* result = crypt_rn(code.constData(), m_hash.c_str(), data.get(), sizeof(crypt_data));
    const bool matches = result && result[0] != '*' && ConstantTimeEquals(result, m_hash);
    explicit_bzero(data.get(), sizeof(crypt_data)); // the code passed through it
    return matches;
}
