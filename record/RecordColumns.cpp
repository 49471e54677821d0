// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/RecordColumns.h"

#include "practice/FactMemory.h"

#include "record/AttemptTally.h"
#include "record/FactTable.h"
#include "record/ProblemTally.h"

namespace {

// An empty text is still a text: a blank answer is stored as "", never as NULL.
QVariant Text(const QString& s) {
    // A null QString would be bound as NULL, which the NOT NULL text columns refuse. In attempts
    // the refusal would go unseen: RecordStore::Write uses INSERT OR IGNORE, which passes over
    // such a row without an error, and takes zero rows affected to mean written before.
    return s.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(s);
}

// Goes through int, as QVariant has no 16-bit reader. NULL or text that is no number gives 0; a
// value beyond -32768 to 32767 wraps, so 40000 comes out as -25536.
std::int16_t Short(const QVariant& v) {
    return static_cast<std::int16_t>(v.toInt());
}

// ColumnNames, Placeholders and ValuesOf walk this list with the same Holds test, so its order
// alone keeps a bound value under its own name. id and sent have no value and are left out of
// inserts; learner is bound locally only, as session_user fills it on the server. The UNIQUE uid
// lets an insert pass over an attempt already there. A NOT NULL column added after version 1 needs
// a DEFAULT, as practice has, or SQLite refuses the ALTER TABLE.
constexpr AttemptColumn kAttempts[] = {
    {.column = {.name = "id", .sqlite = "INTEGER PRIMARY KEY"}},
    {.column = {.name = "uid",
                .sqlite = "TEXT NOT NULL UNIQUE",
                .postgres = "uuid PRIMARY KEY",
                .serverRead = "uid::text"},
     .value = [](const AttemptHeader& a) { return Text(a.uid); },
     .load = [](AttemptHeader& a, const QVariant& v) { a.uid = v.toString(); }},
    // The server reads its time back as the text the PC wrote (with the PC's offset).
    {.column = {.name = "graded_at",
                .sqlite = "TEXT NOT NULL",
                .postgres = "timestamptz NOT NULL",
                .csvPlace = 2,
                .serverRead = "graded_at_text"},
     .value = [](const AttemptHeader& a) { return Text(a.gradedAt); },
     .load = [](AttemptHeader& a, const QVariant& v) { a.gradedAt = v.toString(); }},
    {.column = {.name = "graded_at_text", .postgres = "text NOT NULL"},
     .value = [](const AttemptHeader& a) { return Text(a.gradedAt); }},
    {.column = {.name = "learner",
                .sqlite = "TEXT NOT NULL",
                .postgres = "name NOT NULL DEFAULT session_user",
                .serverMakes = true,
                .csvPlace = 1},
     .value = [](const AttemptHeader& a) { return Text(a.learner); },
     .load = [](AttemptHeader& a, const QVariant& v) { a.learner = v.toString(); }},
    {.column = {.name = "operation",
                .sqlite = "TEXT NOT NULL",
                .postgres = "text NOT NULL",
                .csvPlace = 3},
     .value = [](const AttemptHeader& a) { return Text(a.operation); },
     .load = [](AttemptHeader& a, const QVariant& v) { a.operation = v.toString(); }},
    {.column =
         {.name = "lengths", .sqlite = "TEXT NOT NULL", .postgres = "text NOT NULL", .csvPlace = 4},
     .value = [](const AttemptHeader& a) { return Text(a.lengths); },
     .load = [](AttemptHeader& a, const QVariant& v) { a.lengths = v.toString(); }},
    {.column = {.name = "seed",
                .sqlite = "INTEGER NOT NULL",
                .postgres = "integer NOT NULL",
                .csvPlace = 5},
     .value = [](const AttemptHeader& a) { return QVariant(int(a.seed)); },
     .load = [](AttemptHeader& a,
                const QVariant& v) { a.seed = static_cast<std::uint16_t>(v.toUInt()); }},
    {.column = {.name = "reposed",
                .sqlite = "INTEGER NOT NULL",
                .postgres = "boolean NOT NULL",
                .csvPlace = 6,
                .serverRead = "reposed::int"},
     .value = [](const AttemptHeader& a) { return QVariant(a.reposed); },
     .load = [](AttemptHeader& a, const QVariant& v) { a.reposed = v.toInt() != 0; }},
    {.column = {.name = "correct",
                .sqlite = "INTEGER NOT NULL",
                .postgres = "integer NOT NULL",
                .csvPlace = 7},
     .value = [](const AttemptHeader& a) { return QVariant(a.correct); },
     .load = [](AttemptHeader& a, const QVariant& v) { a.correct = v.toInt(); }},
    {.column = {.name = "wrong",
                .sqlite = "INTEGER NOT NULL",
                .postgres = "integer NOT NULL",
                .csvPlace = 8},
     .value = [](const AttemptHeader& a) { return QVariant(a.wrong); },
     .load = [](AttemptHeader& a, const QVariant& v) { a.wrong = v.toInt(); }},
    {.column = {.name = "blank",
                .sqlite = "INTEGER NOT NULL",
                .postgres = "integer NOT NULL",
                .csvPlace = 9},
     .value = [](const AttemptHeader& a) { return QVariant(a.blank); },
     .load = [](AttemptHeader& a, const QVariant& v) { a.blank = v.toInt(); }},
    {.column = {.name = "seconds", .sqlite = "INTEGER", .postgres = "integer", .csvPlace = 10},
     .value =
         [](const AttemptHeader& a) {
             return a.seconds ? QVariant(*a.seconds) : QVariant(QMetaType::fromType<int>());
         },
     .load =
         [](AttemptHeader& a, const QVariant& v) {
             // The null test has to come first: toInt on NULL gives 0, and a missing time would
             // come back as 0 seconds.
             a.seconds = v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
         }},
    {.column = {.name = "sent", .sqlite = "INTEGER NOT NULL DEFAULT 0"}},
    {.column = {.name = "practice",
                .sqlite = "INTEGER NOT NULL DEFAULT 0",
                .postgres = "boolean NOT NULL DEFAULT false",
                .since = 5,
                .csvPlace = 11,
                .serverRead = "practice::int"},
     .value = [](const AttemptHeader& a) { return QVariant(a.practice); },
     .load = [](AttemptHeader& a, const QVariant& v) { a.practice = v.toInt() != 0; }},
    {.column = {.name = "received_at",
                .postgres = "timestamptz NOT NULL DEFAULT now()",
                .serverMakes = true}},
    // Why the server keeps an attempt out of everything (an older version let it in).
    {.column = {.name = "set_aside", .postgres = "text", .serverMakes = true}},
};

// A row hangs on its attempt by attempt_id locally and by uid on the server. attempt_id has no
// value here: the store binds it itself, ahead of the listed columns, from the id SQLite gave the
// attempt. The row index counts from 0 but is stored from 1, so index 19 becomes row 20. In the
// CSV, answer_ms is rounded in whole numbers: 1250 gives 1300 / 100 = 13, written 1.3, while 1249
// gives 12, written 1.2; NULL stays NULL.
constexpr ProblemColumn kProblems[] = {
    {.column = {.name = "attempt_id", .sqlite = "INTEGER NOT NULL REFERENCES attempts(id)"}},
    {.column = {.name = "uid", .postgres = "uuid NOT NULL REFERENCES attempts (uid)"},
     .value = [](const Attempt& a, std::size_t) { return Text(a.uid); }},
    {.column = {.name = "row",
                .sqlite = "INTEGER NOT NULL",
                .postgres = "smallint NOT NULL",
                .csvPlace = 3},
     .value = [](const Attempt&, std::size_t r) { return QVariant(int(r + 1)); }},
    {.column = {.name = "left_operand",
                .sqlite = "INTEGER NOT NULL",
                .postgres = "integer NOT NULL",
                .csvPlace = 4,
                .csvHeader = "left"},
     .value = [](const Attempt& a, std::size_t r) { return QVariant(int(a.rows[r].left)); },
     .load = [](Attempt& a, std::size_t r, const QVariant& v) { a.rows[r].left = Short(v); }},
    {.column = {.name = "operator",
                .sqlite = "TEXT NOT NULL",
                .postgres = "text NOT NULL",
                .csvPlace = 5},
     .value = [](const Attempt& a, std::size_t r) { return Text(a.rows[r].op); },
     .load = [](Attempt& a, std::size_t r, const QVariant& v) { a.rows[r].op = v.toString(); }},
    {.column = {.name = "right_operand",
                .sqlite = "INTEGER NOT NULL",
                .postgres = "integer NOT NULL",
                .csvPlace = 6,
                .csvHeader = "right"},
     .value = [](const Attempt& a, std::size_t r) { return QVariant(int(a.rows[r].right)); },
     .load = [](Attempt& a, std::size_t r, const QVariant& v) { a.rows[r].right = Short(v); }},
    {.column = {.name = "expected",
                .sqlite = "INTEGER NOT NULL",
                .postgres = "integer NOT NULL",
                .csvPlace = 7},
     .value = [](const Attempt& a, std::size_t r) { return QVariant(int(a.rows[r].expected)); },
     .load = [](Attempt& a, std::size_t r, const QVariant& v) { a.rows[r].expected = Short(v); }},
    {.column =
         {.name = "answer", .sqlite = "TEXT NOT NULL", .postgres = "text NOT NULL", .csvPlace = 8},
     .value = [](const Attempt& a, std::size_t r) { return Text(a.rows[r].answer); },
     .load = [](Attempt& a, std::size_t r, const QVariant& v) { a.rows[r].answer = v.toString(); }},
    {.column =
         {.name = "mark", .sqlite = "TEXT NOT NULL", .postgres = "text NOT NULL", .csvPlace = 9},
     .value = [](const Attempt& a, std::size_t r) { return Text(a.rows[r].mark); },
     .load = [](Attempt& a, std::size_t r, const QVariant& v) { a.rows[r].mark = v.toString(); }},
    // The seconds with one decimal, rounded half up (the same SQL in both dialects).
    {.column = {.name = "answer_ms",
                .sqlite = "INTEGER",
                .postgres = "integer",
                .since = 2,
                .csvPlace = 10,
                .csvHeader = "answer_seconds",
                .csvValue = "((%1 + 50) / 100 / 10) || '.' || ((%1 + 50) / 100 % 10)"},
     .value =
         [](const Attempt& a, std::size_t r) {
             const std::optional<int>& ms = a.rows[r].answerMs;
             return ms ? QVariant(*ms) : QVariant(QMetaType::fromType<int>());
         },
     .load =
         [](Attempt& a, std::size_t r, const QVariant& v) {
             // Rows from before version 2 hold NULL here, whether ALTER TABLE or the reader's view
             // added the column, and must load as no time, not as 0 ms.
             a.rows[r].answerMs = v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
         }},
};

// tail lands inside the closing parenthesis, right after the last column, so a table constraint
// has to bring its own comma; an empty tail adds nothing.
QString CreateTable(const char* table, const QStringList& columns, const char* tail) {
    return QStringLiteral("CREATE TABLE %1 (%2%3)")
        .arg(QLatin1String(table), columns.join(QLatin1String(", ")), QLatin1String(tail));
}

// Gives "name type" definitions, skipping server-only columns. With exactly set, only those the
// version itself added, for ALTER TABLE; otherwise all up to it, for CREATE TABLE. So practice
// (since 5) is left out for version 1 and is the only attempts column for exactly 5.
template <typename Column>
QStringList LocalColumnsSince(std::span<const Column> columns, int version, bool exactly) {
    QStringList defs;
    for (const Column& c : columns)
        if (c.column.sqlite && (exactly ? c.column.since == version : c.column.since <= version))
            defs << QString::fromLatin1(c.column.name) + u' ' + QLatin1String(c.column.sqlite);
    return defs;
}

} // namespace

std::span<const AttemptColumn> AttemptColumns() {
    return kAttempts;
}

std::span<const ProblemColumn> ProblemColumns() {
    return kProblems;
}

// Only builds the statements; the store runs them for each version after the record's own, in
// order and in one transaction, so a record at version 6 gets the steps of 7 and 8. Changing the
// steps of an earlier version would not reach records already past it: that takes a new version
// and a higher kRecordSchemaVersion.
QStringList LocalMigration(int version) {
    const std::span<const AttemptColumn> attempts = kAttempts;
    const std::span<const ProblemColumn> problems = kProblems;
    // A new record begins with the version 1 columns only and gets the rest from the later steps,
    // like an old one. Were answer_ms or practice created here already, the ALTER TABLE of version
    // 2 or 5 would fail on a duplicate column.
    if (version == 1)
        return {CreateTable("attempts", LocalColumnsSince(attempts, 1, false), ""),
                CreateTable("problems", LocalColumnsSince(problems, 1, false),
                            ", PRIMARY KEY (attempt_id, row)"),
                QStringLiteral("CREATE INDEX attempts_by_time ON attempts (graded_at)")};
    // The versions with a branch of their own return before the ALTER TABLE part below, so a
    // column whose since is 3, 4, 6, 7 or 8 would not be added to the table.
    if (version == 3)
        return FactTableSteps();
    if (version == 4)
        return ProblemTallySteps();
    if (version == 6)
        return FactMemorySteps();
    if (version == 7)
        return FactBoxSteps() + FactTallyTriggerSteps();
    if (version == 8)
        return AttemptTallySteps();
    // Versions 2 and 5 come here: 2 adds answer_ms to problems, 5 adds practice to attempts.
    // SQLite takes one column per ALTER TABLE, hence a statement for each. Rows already there get
    // the DEFAULT, or NULL where there is none.
    QStringList steps;
    for (const QString& def : LocalColumnsSince(attempts, version, true))
        steps << QStringLiteral("ALTER TABLE attempts ADD COLUMN ") + def;
    for (const QString& def : LocalColumnsSince(problems, version, true))
        steps << QStringLiteral("ALTER TABLE problems ADD COLUMN ") + def;
    return steps;
}
