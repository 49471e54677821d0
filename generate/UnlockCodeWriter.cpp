/*
 * Hashes a new unlock code and stores it in the form that ParseUnlockFile reads back.
 * HashUnlockCode yields the hash, UnlockFileContent wraps it in the section and key the parser
 * looks for, and WriteUnlockFile puts that text in place at a path such as those the last two
 * functions give.
 */
#include "generate/UnlockCodeWriter.h"

#include "generate/UnlockCode.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <crypt.h>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

std::string HashUnlockCode(std::string_view code) {
    if (code.empty() || code.find('\0') != std::string_view::npos)
        return {};
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    // No random bytes are passed, so the library draws the salt itself; a count of 0 selects its
    // default cost.
    if (!crypt_gensalt_rn("$y$", 0, nullptr, 0, salt, sizeof salt))
        return {};
    auto data = std::make_unique<crypt_data>();
    const std::string text(code);
    const char* hash = crypt_rn(text.c_str(), salt, data.get(), sizeof(crypt_data));
    // Copied before the wipe below, because hash points into data.
    std::string result = hash && hash[0] != '*' ? std::string(hash) : std::string();
    explicit_bzero(data.get(), sizeof(crypt_data));
    return IsSupportedHash(result) ? result : std::string();
}

std::string UnlockFileContent(std::string_view hash) {
    return "# kantan-keisan: hash of the code that lifts the problem lock\n[unlock]\nhash=" +
           std::string(hash) + "\n";
}

bool WriteUnlockFile(const QString& path, std::string_view hash, mode_t mode, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!IsSupportedHash(hash))
        return fail(QStringLiteral("not a supported hash"));
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(QStringLiteral("cannot create %1").arg(info.absolutePath()));
    // The temporary file shares the target's folder because rename replaces a file atomically only
    // within one filesystem. mkstemp fills in the X's in place, so temp then holds the real name.
    QByteArray temp =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.unlock.ini.XXXXXX"));
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    const std::string content = UnlockFileContent(hash);
    // mkstemp creates the file for its owner only; fchmod sets the wanted mode exactly, whatever
    // the umask.
    bool ok = fchmod(fd, mode) == 0;
    // write may take only part of the text, so the loop goes on from done.
    for (std::size_t done = 0; ok && done < content.size();) {
        const ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    // Flushed before the rename, so the final name does not come to point at data that has not
    // reached the disk.
    ok = ok && fsync(fd) == 0;
    const int savedErrno = errno;
    ok = close(fd) == 0 && ok;
    if (ok && rename(temp.constData(), QFile::encodeName(info.absoluteFilePath()).constData()) == 0)
        return true;
    const QString why = QString::fromLocal8Bit(std::strerror(ok ? errno : savedErrno));
    unlink(temp.constData());
    return fail(why);
}

QString UserUnlockFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
           QLatin1String(kUnlockFileName);
}

QString SystemUnlockFile() {
    const QStringList dirs =
        QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    const QString dir = dirs.size() > 1 ? dirs.at(1) : QStringLiteral("/etc/xdg");
    return dir + u'/' + QLatin1String(kUnlockFileName);
}
