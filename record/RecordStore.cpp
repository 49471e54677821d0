// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/RecordStore.h"

#include "practice/FactMemory.h"
#include "record/RecordColumns.h"
#include "record/SqlConnection.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>
#include <QVariant>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// SQLite's primary result codes (the low byte of the extended ones Qt reports).
constexpr int kSqliteCorrupt = 11; // SQLITE_CORRUPT
constexpr int kSqliteReadOnly = 8; // SQLITE_READONLY
constexpr int kSqliteNotADb = 26;  // SQLITE_NOTADB

int PrimaryCode(const QSqlError& error) {
    return error.nativeErrorCode().toInt() & 0xff;
}

QString Describe(const QSqlError& error) {
    return error.text().isEmpty() ? QStringLiteral("unknown error") : error.text();
}

bool Exec(QSqlDatabase& db, const QString& sql, QString* error) {
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    if (error)
        *error = Describe(query.lastError());
    return false;
}

enum class Health { Sound, Damaged, Unknown };

// Damaged only when SQLite says so: the file is no database, or it is corrupt, or the quick
// check finds faults. A full disk, a lock, a read-only file or an I/O error pass, and a
// record is never moved aside for them.
Health CheckHealth(QSqlDatabase& db, QString* error) {
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("PRAGMA quick_check"))) {
        const int code = PrimaryCode(check.lastError());
        if (code == kSqliteNotADb || code == kSqliteCorrupt)
            return Health::Damaged;
        *error = Describe(check.lastError());
        return Health::Unknown;
    }
    if (!check.next())
        return Health::Damaged;
    return check.value(0).toString() == QLatin1String("ok") ? Health::Sound : Health::Damaged;
}

int UserVersion(QSqlDatabase& db) {
    QSqlQuery query(db);
    return query.exec(QStringLiteral("PRAGMA user_version")) && query.next()
               ? query.value(0).toInt()
               : -1;
}

} // namespace

QString StandardRecordPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/kantan-keisan/record.sqlite3");
}

QString StandardWaitingPath() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/kantan-keisan/waiting.sqlite3");
}

void RemoveRecordFiles(const QString& path) {
    for (const char* suffix : {"-wal", "-shm", ""})
        QFile::remove(path + QLatin1String(suffix));
}

RecordStore::RecordStore(QString path)
    : m_path(std::move(path)),
      m_connection(QStringLiteral("record-") + QUuid::createUuid().toString(QUuid::Id128)) {}

RecordStore::~RecordStore() {
    Close();
}

void RecordStore::Close() {
    RemoveSqlConnection(m_connection);
    m_open = false;
}

namespace {

enum class Opened { Ready, Failed, Damaged };

// Brings an open file to this program's schema.
Opened Prepare(QSqlDatabase& db, bool existed, QString* error) {
    if (existed) {
        switch (CheckHealth(db, error)) {
        case Health::Sound:
            break;
        case Health::Damaged:
            return Opened::Damaged;
        case Health::Unknown:
            return Opened::Failed;
        }
    }
    const int version = UserVersion(db);
    if (version < 0 || version > kRecordSchemaVersion) {
        // A newer program's record: left as it is, and not written.
        *error =
            QStringLiteral("the record's version (%1) is not one this program knows").arg(version);
        return Opened::Failed;
    }
    // Only now anything is changed, the journal mode first.
    for (const char* pragma :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON"}) {
        QSqlQuery query(db);
        if (query.exec(QString::fromLatin1(pragma)))
            continue;
        // A file that was empty is only read here, when it is no database after all.
        const int code = PrimaryCode(query.lastError());
        if (code == kSqliteNotADb || code == kSqliteCorrupt)
            return Opened::Damaged;
        *error = Describe(query.lastError());
        return Opened::Failed;
    }
    if (version == kRecordSchemaVersion)
        return Opened::Ready;
    if (!db.transaction()) {
        *error = Describe(db.lastError());
        return Opened::Failed;
    }
    bool ok = true;
    for (int v = version + 1; ok && v <= kRecordSchemaVersion; ++v)
        for (const QString& statement : LocalMigration(v))
            ok = ok && Exec(db, statement, error);
    // The facts' memory of what was recorded before it was kept.
    ok = ok && CatchUpFactMemory(db, error);
    ok = ok && Exec(db, QStringLiteral("PRAGMA user_version=%1").arg(kRecordSchemaVersion), error);
    if (ok && db.commit())
        return Opened::Ready;
    if (ok)
        *error = Describe(db.lastError());
    db.rollback();
    return Opened::Failed;
}

} // namespace

namespace {

constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The record's folder is the learner's alone (home folders are often readable by all);
// folders above it are the desktop's and made as usual.
bool MakeFolder(const QString& folder) {
    if (QFileInfo(folder).isDir())
        return true;
    const QString parent = QFileInfo(folder).absolutePath();
    if (!QFileInfo(parent).isDir() && !QDir().mkpath(parent))
        return false;
    return QDir().mkdir(folder, kOwnerOnly | QFileDevice::ExeOwner) || QFileInfo(folder).isDir();
}

// A new record is made 0600 before SQLite sees it, whatever the umask: SQLite gives the
// -wal and -shm files it makes beside it the record's own mode.
bool MakeOwnerOnlyFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST;
    const bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ok;
}

// Companions that an earlier run made with a wider mode than the record's get its mode.
void NarrowCompanions(const QString& path) {
    const QFileDevice::Permissions own = QFileInfo(path).permissions();
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString companion = path + QLatin1String(suffix);
        const QFileInfo info(companion);
        if (info.exists() && !info.isSymLink() && (info.permissions() & ~own))
            QFile::setPermissions(companion, info.permissions() & own);
    }
}

} // namespace

bool RecordStore::Open(QString* error) {
    const QFileInfo info(m_path);
    // The record is a file of its own: never another program's file through a symlink, nor
    // a file made wherever a dangling one points.
    if (info.isSymLink()) {
        *error = QStringLiteral("%1 is a symbolic link; the record is not written through one")
                     .arg(m_path);
        return false;
    }
    const QString folder = info.absolutePath();
    if (!MakeFolder(folder)) {
        *error = QStringLiteral("cannot create the folder %1").arg(folder);
        return false;
    }
    for (int round = 0; round < 2; ++round) {
        const bool existed = QFileInfo::exists(m_path);
        if (!existed && !MakeOwnerOnlyFile(m_path)) {
            *error = QStringLiteral("cannot create %1: %2").arg(m_path, qt_error_string(errno));
            return false;
        }
        Opened opened = Opened::Failed;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
            db.setDatabaseName(m_path);
            db.setConnectOptions(
                QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kRecordBusyTimeoutMs));
            if (db.open())
                opened = Prepare(db, existed && !std::exchange(m_trusted, false), error);
            else
                *error = Describe(db.lastError());
        }
        if (opened == Opened::Ready) {
            // A file that was there keeps its mode, and so do its companions.
            NarrowCompanions(m_path);
            m_open = true;
            return true;
        }
        Close();
        // The empty file made for a new record that could not be begun is not left behind.
        if (!existed && QFileInfo(m_path).size() == 0)
            QFile::remove(m_path);
        if (opened == Opened::Failed)
            return false;
        // Not a record we can use: kept, under a name that says when it was put aside.
        const QString aside =
            m_path + QStringLiteral(".damaged-") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        if (!QFile::rename(m_path, aside)) {
            *error = QStringLiteral("%1 is damaged and cannot be moved aside").arg(m_path);
            return false;
        }
        for (const char* suffix : {"-wal", "-shm"})
            if (QFile::exists(m_path + QLatin1String(suffix)))
                QFile::rename(m_path + QLatin1String(suffix), aside + QLatin1String(suffix));
        m_movedAside = aside;
    }
    *error = QStringLiteral("cannot begin a new record at %1").arg(m_path);
    return false;
}

bool RecordStore::CheckAndUpgrade(const QString& path) {
    const QString name = QStringLiteral("check-") + QUuid::createUuid().toString(QUuid::Id128);
    // Never written through a symlink (the store refuses one), nor when it cannot be.
    const QFileInfo info(path);
    const bool writable = !info.isSymLink() && info.isWritable();
    bool sound = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(
            QStringLiteral("%1QSQLITE_BUSY_TIMEOUT=%2")
                .arg(writable ? QString() : QStringLiteral("QSQLITE_OPEN_READONLY;"))
                .arg(kRecordBusyTimeoutMs));
        QString error;
        sound = db.open() && (writable ? Prepare(db, true, &error) == Opened::Ready
                                       : CheckHealth(db, &error) == Health::Sound);
    }
    RemoveSqlConnection(name);
    return sound;
}

int RecordStore::SchemaVersionAt(const QString& path) {
    if (!QFileInfo(path).isFile())
        return -1;
    const QString name = QStringLiteral("version-") + QUuid::createUuid().toString(QUuid::Id128);
    int version = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1")
                                 .arg(kRecordBusyTimeoutMs));
        if (db.open())
            version = UserVersion(db);
    }
    RemoveSqlConnection(name);
    return version;
}

bool RecordStore::Reopen(QString* error) {
    Close();
    m_trusted = false;
    QString why;
    const bool opened = Open(&why);
    if (!opened && error)
        *error = why;
    return opened;
}

std::optional<int> RecordStore::Forget(const QString& learner, QString* error) {
    QString why;
    if (!m_open && !Open(&why)) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    const auto fail = [&](const QSqlError& e) {
        if (error)
            *error = Describe(e);
        db.rollback();
        return std::nullopt;
    };
    if (!q.exec(QStringLiteral("PRAGMA secure_delete = ON")) || !db.transaction())
        return fail(q.lastError().isValid() ? q.lastError() : db.lastError());
    int attempts = 0;
    static constexpr const char* kSteps[] = {
        "SELECT count(*) FROM attempts WHERE learner = ?",
        "DELETE FROM problems WHERE attempt_id IN (SELECT id FROM attempts WHERE learner = ?)",
        "DELETE FROM attempts WHERE learner = ?",
        "DELETE FROM facts WHERE learner = ?",
        "DELETE FROM problem_tally WHERE learner = ?",
        "DELETE FROM day_tally WHERE learner = ?",
        "DELETE FROM week_tally WHERE learner = ?",
        "DELETE FROM kind_tally WHERE learner = ?",
        "DELETE FROM fact_memory WHERE learner = ?",
        "DELETE FROM learner_memory WHERE learner = ?",
    };
    for (const char* step : kSteps) {
        q.prepare(QString::fromLatin1(step));
        q.addBindValue(learner);
        if (!q.exec())
            return fail(q.lastError());
        if (q.next())
            attempts = q.value(0).toInt();
    }
    if (!db.commit())
        return fail(db.lastError());
    q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    return attempts;
}

bool RecordStore::Write(const std::vector<Attempt>& attempts, QString* error) {
    if (std::exchange(m_reopen, false))
        Close();
    QString why;
    if (!m_open && !Open(&why)) {
        if (error)
            *error = why;
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const auto fail = [&](const QSqlError& e) {
        if (error)
            *error = Describe(e);
        db.rollback();
        // SQLite opens a file that is read-only at the time read-only, and the connection
        // stays so when the file is writable again: the next write opens it afresh.
        m_reopen = PrimaryCode(e) == kSqliteReadOnly;
        return false;
    };
    if (!db.transaction())
        return fail(db.lastError());
    QSqlQuery attempt(db);
    attempt.prepare(QStringLiteral("INSERT OR IGNORE INTO attempts (%1) VALUES (%2)")
                        .arg(ColumnNames(AttemptColumns(), Where::Local),
                             Placeholders(AttemptColumns(), Where::Local)));
    QSqlQuery problem(db);
    problem.prepare(QStringLiteral("INSERT INTO problems (attempt_id, %1) VALUES (?, %2)")
                        .arg(ColumnNames(ProblemColumns(), Where::Local),
                             Placeholders(ProblemColumns(), Where::Local)));
    for (const Attempt& a : attempts) {
        const QVariantList values = ValuesOf(AttemptColumns(), Where::Local, a);
        for (int i = 0; i < values.size(); ++i)
            attempt.bindValue(i, values[i]);
        if (!attempt.exec())
            return fail(attempt.lastError());
        if (attempt.numRowsAffected() == 0)
            continue; // written before
        problem.bindValue(0, attempt.lastInsertId());
        for (std::size_t r = 0; r < a.rows.size(); ++r) {
            const QVariantList cells = ValuesOf(ProblemColumns(), Where::Local, a, r);
            for (int i = 0; i < cells.size(); ++i)
                problem.bindValue(i + 1, cells[i]);
            if (!problem.exec())
                return fail(problem.lastError());
        }
    }
    if (!CatchUpFactMemory(db, &why)) {
        if (error)
            *error = why;
        db.rollback();
        return false;
    }
    if (!db.commit())
        return fail(db.lastError());
    return true;
}

bool RecordStore::TakeIn(const QString& otherPath, QString* error) {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!m_open || !db.isOpen()) {
        *error = QStringLiteral("the record is not open");
        return false;
    }
    QSqlQuery attach(db);
    attach.prepare(QStringLiteral("ATTACH DATABASE ? AS other"));
    attach.addBindValue(otherPath);
    if (!attach.exec()) {
        *error = Describe(attach.lastError());
        return false;
    }
    // The other record's version first: only this program's schema is copied.
    QSqlQuery version(db);
    bool ok = version.exec(QStringLiteral("PRAGMA other.user_version")) && version.next() &&
              version.value(0).toInt() == kRecordSchemaVersion;
    version.finish();
    if (!ok)
        *error = QStringLiteral("%1 is no record of this version").arg(otherPath);
    ok = ok && db.transaction();
    const QString attempts = ColumnNames(AttemptColumns(), Where::Local);
    QStringList problems = ColumnNames(ProblemColumns(), Where::Local).split(QLatin1String(", "));
    const QString problemNames = problems.join(QLatin1String(", "));
    for (QString& name : problems)
        name.prepend(QLatin1String("p."));
    for (const QString& sql :
         {QStringLiteral("INSERT OR IGNORE INTO attempts (%1) SELECT %1 FROM other.attempts "
                         "ORDER BY id")
              .arg(attempts),
          QStringLiteral("INSERT OR IGNORE INTO problems (attempt_id, %1) SELECT a.id, %2 FROM "
                         "other.problems p JOIN other.attempts o ON o.id = p.attempt_id JOIN "
                         "attempts a ON a.uid = o.uid")
              .arg(problemNames, problems.join(QLatin1String(", ")))}) {
        if (!ok)
            break;
        QSqlQuery copy(db);
        ok = copy.exec(sql);
        if (!ok)
            *error = Describe(copy.lastError());
    }
    ok = ok && CatchUpFactMemory(db, error);
    if (ok && !db.commit()) {
        ok = false;
        *error = Describe(db.lastError());
    }
    if (!ok)
        db.rollback();
    Exec(db, QStringLiteral("DETACH DATABASE other"), nullptr);
    return ok;
}
