// SPDX-License-Identifier: GPL-3.0-or-later
#include "unlock/UnlockCodeWriter.h"

#include "unlock/UnlockCode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <crypt.h>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Turns an unlock code into a salted hash and stores that hash in a settings file. HashUnlockCode
// makes the hash, and WriteUnlockFile checks it, prepares the folders, fills a temporary file and
// renames it over the target. With a system root the folders and a new file are opened to other
// users; without one a new file stays private to its owner. Failures come back as a WriteResult
// naming the path concerned, so errno is read before another call can change it.
constexpr mode_t kSharedFolderMode = 0755;
constexpr mode_t kSharedFileMode = 0644;
constexpr mode_t kPrivateFileMode = 0600;

QString SystemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Makes the folders from root down to folder, each readable by all; refuses one that others
// cannot pass through, since then every learner's program would miss the file.
WriteResult PrepareSharedFolders(const QString& root, const QString& folder) {
    // Parents come before children, as mkdir makes one level at a time: root "/r" and folder
    // "/r/a/b" give "/r", "/r/a", "/r/a/b".
    QStringList chain{root};
    const QString below = QDir(root).relativeFilePath(folder);
    QString current = root;
    // relativeFilePath gives "." when folder is the root itself, and the chain is then the root
    // alone.
    if (below != QStringLiteral("."))
        for (const QString& part : below.split(u'/', Qt::SkipEmptyParts))
            chain << (current += u'/' + part);
    for (const QString& dir : chain) {
        const QByteArray name = QFile::encodeName(dir);
        struct stat st {};
        // stat follows links, so a link to a folder passes as a folder.
        if (::stat(name.constData(), &st) != 0) {
            if (errno != ENOENT)
                return {WriteProblem::CannotCreateFolder, dir, SystemError(errno)};
            // The umask narrows mkdir's mode, so set it again afterwards.
            if (::mkdir(name.constData(), kSharedFolderMode) != 0 ||
                ::chmod(name.constData(), kSharedFolderMode) != 0)
                return {WriteProblem::CannotCreateFolder, dir, SystemError(errno)};
            continue;
        }
        if (!S_ISDIR(st.st_mode))
            return {WriteProblem::CannotCreateFolder, dir, SystemError(ENOTDIR)};
        // An existing folder's mode is judged but never changed; 0750 is refused, 0751 passes.
        if ((st.st_mode & S_IXOTH) == 0)
            return {WriteProblem::FolderNotTraversable, dir, {}};
    }
    return {};
}

// write may take less than it was offered, so the loop goes on from what is done. A signal before
// any byte was written means another try; a result of 0 ends in failure instead of looping for
// ever.
bool WriteAll(int fd, const std::string& content) {
    for (std::size_t done = 0; done < content.size();) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::string HashUnlockCode(std::string_view code) {
    // crypt reads a C string: with a zero byte inside, only the part before it would be hashed.
    if (code.empty() || code.find('\0') != std::string_view::npos)
        return {};
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    // With no random bytes given, the library draws the salt from the system itself; a count of 0
    // takes the scheme's default cost.
    if (!crypt_gensalt_rn("$y$", 0, nullptr, 0, salt, sizeof salt))
        return {};
    auto data = std::make_unique<crypt_data>();
    const std::string text(code);
    const char* hash = crypt_rn(text.c_str(), salt, data.get(), sizeof(crypt_data));
    // The hash is copied out before the wipe, since it may point into data.
    std::string result = hash && hash[0] != '*' ? std::string(hash) : std::string();
    explicit_bzero(data.get(), sizeof(crypt_data));
    // The same test guards reading, so a hash the reader would refuse is not handed out.
    return IsSupportedHash(result) ? result : std::string();
}

std::string UnlockFileContent(std::string_view hash) {
    return "# kantan-keisan: hash of the code that lifts the problem lock\n[unlock]\nhash=" +
           std::string(hash) + "\n";
}

WriteResult WriteUnlockFile(const QString& path, std::string_view hash,
                            const std::optional<QString>& systemRoot) {
    // Tested before any folder is touched. It also keeps line breaks out of the hash, which could
    // otherwise add lines to the file.
    if (!IsSupportedHash(hash))
        return {WriteProblem::NotAHash, path, {}};
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (systemRoot) {
        if (WriteResult prepared = PrepareSharedFolders(*systemRoot, folder);
            prepared.problem != WriteProblem::None)
            return prepared;
    } else if (!QDir().mkpath(folder)) {
        return {WriteProblem::CannotCreateFolder, folder, {}};
    }
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    mode_t mode = systemRoot ? kSharedFileMode : kPrivateFileMode;
    // The permission bits of a regular file already there win over both defaults: 0640 stays 0640.
    if (struct stat st{}; ::stat(target.constData(), &st) == 0 && S_ISREG(st.st_mode))
        mode = st.st_mode & 07777; // whoever set it had a reason
    // The temporary file lies in the target's folder because rename cannot cross file systems.
    // mkstemp writes the final name over the X's, so temp is the real name from then on.
    QByteArray temp = QFile::encodeName(folder + QStringLiteral("/.unlock.ini.XXXXXX"));
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return {WriteProblem::CannotWrite, folder, SystemError(errno)};
    // The mode is set before the content goes in, and fsync comes before the rename, so the new
    // name does not point at data still unwritten.
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, UnlockFileContent(hash)) && ::fsync(fd) == 0;
    // Saved at once, as close may overwrite errno; it counts only when ok is false.
    int error = errno;
    // A failing close is reported only if nothing failed earlier, so the first cause is kept.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.constData(), target.constData()) == 0)
        return {};
    if (ok)
        error = errno;
    ::unlink(temp.constData());
    return {WriteProblem::CannotWrite, path, SystemError(error)};
}
