// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/RecordStore.h"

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
#include <utility>

namespace {

constexpr int kSqliteReadOnly = 8; // SQLITE_READONLY, the primary code of its extended ones

// Each step takes the schema from the version before it to its own (index + 1).
constexpr const char* kMigrations[] = {
    "CREATE TABLE attempts ("
    " id INTEGER PRIMARY KEY,"
    " uid TEXT NOT NULL UNIQUE,"
    " graded_at TEXT NOT NULL,"
    " learner TEXT NOT NULL,"
    " operation TEXT NOT NULL,"
    " lengths TEXT NOT NULL,"
    " seed INTEGER NOT NULL,"
    " reposed INTEGER NOT NULL,"
    " correct INTEGER NOT NULL,"
    " wrong INTEGER NOT NULL,"
    " blank INTEGER NOT NULL,"
    " seconds INTEGER,"
    " sent INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE problems ("
    " attempt_id INTEGER NOT NULL REFERENCES attempts(id),"
    " row INTEGER NOT NULL,"
    " left_operand INTEGER NOT NULL,"
    " operator TEXT NOT NULL,"
    " right_operand INTEGER NOT NULL,"
    " expected INTEGER NOT NULL,"
    " answer TEXT NOT NULL,"
    " mark TEXT NOT NULL,"
    " PRIMARY KEY (attempt_id, row));"
    "CREATE INDEX attempts_by_time ON attempts (graded_at);",
};
static_assert(std::size(kMigrations) == kRecordSchemaVersion);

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

// A file that SQLite cannot read as a database, or one that fails its quick check.
bool IsDamaged(QSqlDatabase& db) {
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next())
        return true;
    return check.value(0).toString() != QLatin1String("ok");
}

// An empty text is still a text: a blank answer is stored as "", never as NULL.
QString Text(const QString& s) {
    return s.isNull() ? QString(QLatin1String("")) : s;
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
    if (existed && IsDamaged(db))
        return Opened::Damaged;
    const int version = UserVersion(db);
    if (version < 0 || version > kRecordSchemaVersion) {
        // A newer program's record: left as it is, and not written.
        *error =
            QStringLiteral("the record's version (%1) is not one this program knows").arg(version);
        return Opened::Failed;
    }
    // Only now anything is changed, the journal mode first.
    for (const char* pragma :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON"})
        if (!Exec(db, QString::fromLatin1(pragma), error))
            return Opened::Failed;
    if (version == kRecordSchemaVersion)
        return Opened::Ready;
    if (!db.transaction()) {
        *error = Describe(db.lastError());
        return Opened::Failed;
    }
    bool ok = true;
    for (int v = version; ok && v < kRecordSchemaVersion; ++v)
        for (const QString& statement :
             QString::fromLatin1(kMigrations[v]).split(u';', Qt::SkipEmptyParts))
            ok = ok && Exec(db, statement, error);
    ok = ok && Exec(db, QStringLiteral("PRAGMA user_version=%1").arg(kRecordSchemaVersion), error);
    if (ok && db.commit())
        return Opened::Ready;
    if (ok)
        *error = Describe(db.lastError());
    db.rollback();
    return Opened::Failed;
}

} // namespace

bool RecordStore::Open(QString* error) {
    const QFileInfo info(m_path);
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot create the folder %1").arg(folder);
        return false;
    }
    for (int round = 0; round < 2; ++round) {
        const bool existed = QFileInfo::exists(m_path);
        Opened opened = Opened::Failed;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
            db.setDatabaseName(m_path);
            db.setConnectOptions(
                QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kRecordBusyTimeoutMs));
            if (db.open())
                opened = Prepare(db, existed, error);
            else
                *error = Describe(db.lastError());
        }
        if (opened == Opened::Ready) {
            // The learner's results are theirs alone; a file that was there keeps its mode.
            if (!existed)
                QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            m_open = true;
            return true;
        }
        Close();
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
        m_reopen = (e.nativeErrorCode().toInt() & 0xff) == kSqliteReadOnly;
        return false;
    };
    if (!db.transaction())
        return fail(db.lastError());
    QSqlQuery attempt(db);
    attempt.prepare(QStringLiteral(
        "INSERT OR IGNORE INTO attempts (uid, graded_at, learner, operation, lengths, seed, "
        "reposed, correct, wrong, blank, seconds) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery problem(db);
    problem.prepare(QStringLiteral(
        "INSERT INTO problems (attempt_id, row, left_operand, operator, right_operand, expected, "
        "answer, mark) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const Attempt& a : attempts) {
        const QVariantList values{Text(a.uid),
                                  Text(a.gradedAt),
                                  Text(a.learner),
                                  Text(a.operation),
                                  Text(a.lengths),
                                  int(a.seed),
                                  int(a.reposed),
                                  a.correct,
                                  a.wrong,
                                  a.blank,
                                  a.seconds ? QVariant(*a.seconds)
                                            : QVariant(QMetaType::fromType<int>())};
        for (int i = 0; i < values.size(); ++i)
            attempt.bindValue(i, values[i]);
        if (!attempt.exec())
            return fail(attempt.lastError());
        if (attempt.numRowsAffected() == 0)
            continue; // written before
        const QVariant id = attempt.lastInsertId();
        for (std::size_t r = 0; r < a.rows.size(); ++r) {
            const AttemptRow& row = a.rows[r];
            const QVariantList cells{id,
                                     int(r + 1),
                                     int(row.left),
                                     Text(row.op),
                                     int(row.right),
                                     int(row.expected),
                                     Text(row.answer),
                                     Text(row.mark)};
            for (int i = 0; i < cells.size(); ++i)
                problem.bindValue(i, cells[i]);
            if (!problem.exec())
                return fail(problem.lastError());
        }
    }
    if (!db.commit())
        return fail(db.lastError());
    return true;
}
