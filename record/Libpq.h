// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// libpq under a connection of Qt's PostgreSQL driver. libpq is the driver's, loaded with it;
// its calls are looked up, not linked, so the drill never loads it before it is needed.

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <dlfcn.h>

// The connection's PGconn, or null (not Qt's PostgreSQL driver, or not open).
inline void* PgConnOf(const QSqlDatabase& db) {
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // Qt names the type as libpq declares it (struct pg_conn, typedef PGconn).
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<void* const*>(handle.constData());
}

// One of libpq's calls by its name, as its type; null when libpq is not loaded.
template <class Call> Call LibpqCall(const char* name) {
    void* const libpq = ::dlopen("libpq.so.5", RTLD_NOW | RTLD_NOLOAD);
    return libpq ? reinterpret_cast<Call>(::dlsym(libpq, name)) : nullptr;
}
