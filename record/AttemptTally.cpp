// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/AttemptTally.h"

namespace {

// 1970-01-01 as a Julian day: days and instants count from it.
constexpr const char* kEpoch = "2440587.5";

// The week, from Monday, of a day: (day + 3) / 7 rounded down, before 1970 too (SQL's
// division truncates; 1970-01-01 was a Thursday).
QString WeekOfDay(const QString& day) {
    return QStringLiteral("((%1 + 3) - (((%1 + 3) % 7) + 7) % 7) / 7").arg(day);
}

// A day's or a week's row: what one attempt (its columns of prefix p, "NEW." in the
// trigger) adds, keyed by when. Only an attempt whose time can be read has a day.
QString OneDay(const QString& p, const QString& when) {
    return QStringLiteral("SELECT %1practice, %2, %1operation, %1learner, 1, %1correct, %1seconds "
                          "IS NOT NULL, coalesce(%1seconds, 0) WHERE julianday(%1graded_at) IS "
                          "NOT NULL ON CONFLICT DO UPDATE SET attempts = attempts + 1, correct = "
                          "correct + excluded.correct, timed = timed + excluded.timed, seconds = "
                          "seconds + excluded.seconds")
        .arg(p, when);
}

// An earlier (or later) instant replaces the kind's earliest (latest), with its day: the
// first of equal earliest ones written, the last of equal latest ones.
QString Ends(const char* first, const char* last) {
    return QStringLiteral(
               "%1_day = CASE WHEN excluded.%1_ms < coalesce(%1_ms, excluded.%1_ms + 1) THEN "
               "excluded.%1_day ELSE %1_day END, %1_ms = CASE WHEN excluded.%1_ms < "
               "coalesce(%1_ms, excluded.%1_ms + 1) THEN excluded.%1_ms ELSE %1_ms END, %2_day = "
               "CASE WHEN excluded.%2_ms >= coalesce(%2_ms, excluded.%2_ms) THEN excluded.%2_day "
               "ELSE %2_day END, %2_ms = CASE WHEN excluded.%2_ms >= coalesce(%2_ms, "
               "excluded.%2_ms) THEN excluded.%2_ms ELSE %2_ms END")
        .arg(QLatin1String(first), QLatin1String(last));
}

const char* const kDayColumns = "practice INTEGER NOT NULL, %1 INTEGER NOT NULL, operation TEXT "
                                "NOT NULL, learner TEXT NOT NULL, attempts INTEGER NOT NULL, "
                                "correct INTEGER NOT NULL, timed INTEGER NOT NULL, seconds "
                                "INTEGER NOT NULL, PRIMARY KEY (practice, %1, operation, learner)";

} // namespace

QString InstantMsOf(const QString& time) {
    return QStringLiteral("CAST(round((julianday(%1) - %2) * 86400000) AS INTEGER)")
        .arg(time, QLatin1String(kEpoch));
}

QString OwnDayOf(const QString& time) {
    // The date as written, before its offset: the learner's own day.
    return QStringLiteral("CASE WHEN julianday(%1) IS NOT NULL THEN CAST(julianday(substr(%1, "
                          "1, 10)) - %2 AS INTEGER) END")
        .arg(time, QLatin1String(kEpoch));
}

QString AttemptOrderKey() {
    return QStringLiteral("julianday(graded_at)");
}

QString DayTallySelect() {
    return QStringLiteral("SELECT practice, %1 AS day, operation, learner, count(*) AS attempts, "
                          "sum(correct) AS correct, count(seconds) AS timed, "
                          "coalesce(sum(seconds), 0) AS seconds FROM attempts WHERE "
                          "julianday(graded_at) IS NOT NULL GROUP BY 1, 2, 3, 4")
        .arg(OwnDayOf(QStringLiteral("graded_at")));
}

QString WeekTallySelect() {
    return QStringLiteral("SELECT practice, %1 AS week, operation, learner, sum(attempts) AS "
                          "attempts, sum(correct) AS correct, sum(timed) AS timed, sum(seconds) "
                          "AS seconds FROM day_tally GROUP BY 1, 2, 3, 4")
        .arg(WeekOfDay(QStringLiteral("day")));
}

QString KindTallySelect() {
    // The day of the earliest (latest) instant: SQLite takes a bare column from the row of
    // the one min() (max()) of its query.
    const QString dated =
        QStringLiteral("SELECT learner, operation, practice, correct, seconds, %1 AS ms, %2 AS "
                       "day FROM attempts")
            .arg(InstantMsOf(QStringLiteral("graded_at")), OwnDayOf(QStringLiteral("graded_at")));
    const auto end = [](const char* name, const char* which, const char* where) {
        return QStringLiteral(", %1 AS (SELECT learner, operation, practice, %2(ms) AS ms, day "
                              "FROM a WHERE ms IS NOT NULL%3 GROUP BY 1, 2, 3)")
            .arg(QLatin1String(name), QLatin1String(which), QLatin1String(where));
    };
    return QStringLiteral("WITH a AS (%1), t AS (SELECT learner, operation, practice, count(*) AS "
                          "attempts, sum(correct) AS correct, min(seconds) AS best, count(ms) AS "
                          "dated, count(CASE WHEN seconds IS NOT NULL THEN ms END) AS timed FROM "
                          "a GROUP BY 1, 2, 3)")
               .arg(dated) +
           end("f", "min", "") + end("l", "max", "") +
           end("ft", "min", " AND seconds IS NOT NULL") +
           end("lt", "max", " AND seconds IS NOT NULL") +
           QStringLiteral(
               " SELECT t.learner, t.operation, t.practice, t.attempts, t.correct, t.best, "
               "t.dated, f.ms AS first_ms, f.day AS first_day, l.ms AS last_ms, l.day AS "
               "last_day, t.timed, ft.ms AS first_timed_ms, ft.day AS first_timed_day, lt.ms AS "
               "last_timed_ms, lt.day AS last_timed_day FROM t LEFT JOIN f USING (learner, "
               "operation, practice) LEFT JOIN l USING (learner, operation, practice) LEFT JOIN "
               "ft USING (learner, operation, practice) LEFT JOIN lt USING (learner, operation, "
               "practice)");
}

QStringList AttemptTallySteps() {
    const QString ms = InstantMsOf(QStringLiteral("NEW.graded_at"));
    const QString day = OwnDayOf(QStringLiteral("NEW.graded_at"));
    const QString timed = QStringLiteral("NEW.seconds IS NOT NULL");
    const QString kind =
        QStringLiteral(
            "INSERT INTO kind_tally VALUES (NEW.learner, NEW.operation, NEW.practice, 1, "
            "NEW.correct, NEW.seconds, %1 IS NOT NULL, %1, %2, %1, %2, %1 IS NOT NULL AND %3, "
            "CASE WHEN %3 THEN %1 END, CASE WHEN %3 THEN %2 END, CASE WHEN %3 THEN %1 END, CASE "
            "WHEN %3 THEN %2 END) ON CONFLICT DO UPDATE SET attempts = attempts + 1, correct = "
            "correct + excluded.correct, best = CASE WHEN best IS NULL OR excluded.best < best "
            "THEN excluded.best ELSE best END, dated = dated + excluded.dated, timed = timed + "
            "excluded.timed, ")
            .arg(ms, day, timed) +
        Ends("first", "last") + QStringLiteral(", ") + Ends("first_timed", "last_timed");
    return {
        QStringLiteral("CREATE TABLE day_tally (%1) WITHOUT ROWID")
            .arg(QString::fromLatin1(kDayColumns).arg(QLatin1String("day"))),
        QStringLiteral("CREATE TABLE week_tally (%1) WITHOUT ROWID")
            .arg(QString::fromLatin1(kDayColumns).arg(QLatin1String("week"))),
        QStringLiteral("CREATE TABLE kind_tally (learner TEXT NOT NULL, operation TEXT NOT NULL, "
                       "practice INTEGER NOT NULL, attempts INTEGER NOT NULL, correct INTEGER NOT "
                       "NULL, best INTEGER, dated INTEGER NOT NULL, first_ms INTEGER, first_day "
                       "INTEGER, last_ms INTEGER, last_day INTEGER, timed INTEGER NOT NULL, "
                       "first_timed_ms INTEGER, first_timed_day INTEGER, last_timed_ms INTEGER, "
                       "last_timed_day INTEGER, PRIMARY KEY (learner, operation, practice)) "
                       "WITHOUT ROWID"),
        QStringLiteral("INSERT INTO day_tally ") + DayTallySelect(),
        QStringLiteral("INSERT INTO week_tally ") + WeekTallySelect(),
        QStringLiteral("INSERT INTO kind_tally ") + KindTallySelect(),
        // The window's list, newest first, a page at a time.
        QStringLiteral("CREATE INDEX attempts_by_instant ON attempts (%1, id)")
            .arg(AttemptOrderKey()),
        QStringLiteral("CREATE TRIGGER attempts_tallied AFTER INSERT ON attempts BEGIN INSERT "
                       "INTO day_tally %1; INSERT INTO week_tally %2; %3; END")
            .arg(OneDay(QStringLiteral("NEW."), day),
                 OneDay(QStringLiteral("NEW."), WeekOfDay(day)), kind),
    };
}
