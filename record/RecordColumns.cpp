// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/RecordColumns.h"

#include "practice/FactMemory.h"

#include "record/FactTable.h"
#include "record/ProblemTally.h"

namespace {

// An empty text is still a text: a blank answer is stored as "", never as NULL.
QVariant Text(const QString& s) {
    return s.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(s);
}

std::int16_t Short(const QVariant& v) {
    return static_cast<std::int16_t>(v.toInt());
}

constexpr AttemptColumn kAttempts[] = {
    {{"id", "INTEGER PRIMARY KEY", nullptr, 1, false}, nullptr, nullptr},
    {{"uid", "TEXT NOT NULL UNIQUE", "uuid PRIMARY KEY", 1, false, 0, nullptr, nullptr,
      "uid::text"},
     [](const AttemptHeader& a) { return Text(a.uid); },
     [](AttemptHeader& a, const QVariant& v) { a.uid = v.toString(); }},
    // The server reads its time back as the text the PC wrote (with the PC's offset).
    {{"graded_at", "TEXT NOT NULL", "timestamptz NOT NULL", 1, false, 2, nullptr, nullptr,
      "graded_at_text"},
     [](const AttemptHeader& a) { return Text(a.gradedAt); },
     [](AttemptHeader& a, const QVariant& v) { a.gradedAt = v.toString(); }},
    {{"graded_at_text", nullptr, "text NOT NULL", 1, false},
     [](const AttemptHeader& a) { return Text(a.gradedAt); },
     nullptr},
    {{"learner", "TEXT NOT NULL", "name NOT NULL DEFAULT session_user", 1, true, 1},
     [](const AttemptHeader& a) { return Text(a.learner); },
     [](AttemptHeader& a, const QVariant& v) { a.learner = v.toString(); }},
    {{"operation", "TEXT NOT NULL", "text NOT NULL", 1, false, 3},
     [](const AttemptHeader& a) { return Text(a.operation); },
     [](AttemptHeader& a, const QVariant& v) { a.operation = v.toString(); }},
    {{"lengths", "TEXT NOT NULL", "text NOT NULL", 1, false, 4},
     [](const AttemptHeader& a) { return Text(a.lengths); },
     [](AttemptHeader& a, const QVariant& v) { a.lengths = v.toString(); }},
    {{"seed", "INTEGER NOT NULL", "integer NOT NULL", 1, false, 5},
     [](const AttemptHeader& a) { return QVariant(int(a.seed)); },
     [](AttemptHeader& a, const QVariant& v) { a.seed = static_cast<std::uint16_t>(v.toUInt()); }},
    {{"reposed", "INTEGER NOT NULL", "boolean NOT NULL", 1, false, 6, nullptr, nullptr,
      "reposed::int"},
     [](const AttemptHeader& a) { return QVariant(a.reposed); },
     [](AttemptHeader& a, const QVariant& v) { a.reposed = v.toInt() != 0; }},
    {{"correct", "INTEGER NOT NULL", "integer NOT NULL", 1, false, 7},
     [](const AttemptHeader& a) { return QVariant(a.correct); },
     [](AttemptHeader& a, const QVariant& v) { a.correct = v.toInt(); }},
    {{"wrong", "INTEGER NOT NULL", "integer NOT NULL", 1, false, 8},
     [](const AttemptHeader& a) { return QVariant(a.wrong); },
     [](AttemptHeader& a, const QVariant& v) { a.wrong = v.toInt(); }},
    {{"blank", "INTEGER NOT NULL", "integer NOT NULL", 1, false, 9},
     [](const AttemptHeader& a) { return QVariant(a.blank); },
     [](AttemptHeader& a, const QVariant& v) { a.blank = v.toInt(); }},
    {{"seconds", "INTEGER", "integer", 1, false, 10},
     [](const AttemptHeader& a) {
         return a.seconds ? QVariant(*a.seconds) : QVariant(QMetaType::fromType<int>());
     },
     [](AttemptHeader& a, const QVariant& v) {
         a.seconds = v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
     }},
    {{"sent", "INTEGER NOT NULL DEFAULT 0", nullptr, 1, false}, nullptr, nullptr},
    {{"practice", "INTEGER NOT NULL DEFAULT 0", "boolean NOT NULL DEFAULT false", 5, false, 11,
      nullptr, nullptr, "practice::int"},
     [](const AttemptHeader& a) { return QVariant(a.practice); },
     [](AttemptHeader& a, const QVariant& v) { a.practice = v.toInt() != 0; }},
    {{"received_at", nullptr, "timestamptz NOT NULL DEFAULT now()", 1, true}, nullptr, nullptr},
};

constexpr ProblemColumn kProblems[] = {
    {{"attempt_id", "INTEGER NOT NULL REFERENCES attempts(id)", nullptr, 1, false},
     nullptr,
     nullptr},
    {{"uid", nullptr, "uuid NOT NULL REFERENCES attempts (uid)", 1, false},
     [](const Attempt& a, std::size_t) { return Text(a.uid); },
     nullptr},
    {{"row", "INTEGER NOT NULL", "smallint NOT NULL", 1, false, 3},
     [](const Attempt&, std::size_t r) { return QVariant(int(r + 1)); },
     nullptr},
    {{"left_operand", "INTEGER NOT NULL", "integer NOT NULL", 1, false, 4, "left"},
     [](const Attempt& a, std::size_t r) { return QVariant(int(a.rows[r].left)); },
     [](Attempt& a, std::size_t r, const QVariant& v) { a.rows[r].left = Short(v); }},
    {{"operator", "TEXT NOT NULL", "text NOT NULL", 1, false, 5},
     [](const Attempt& a, std::size_t r) { return Text(a.rows[r].op); },
     [](Attempt& a, std::size_t r, const QVariant& v) { a.rows[r].op = v.toString(); }},
    {{"right_operand", "INTEGER NOT NULL", "integer NOT NULL", 1, false, 6, "right"},
     [](const Attempt& a, std::size_t r) { return QVariant(int(a.rows[r].right)); },
     [](Attempt& a, std::size_t r, const QVariant& v) { a.rows[r].right = Short(v); }},
    {{"expected", "INTEGER NOT NULL", "integer NOT NULL", 1, false, 7},
     [](const Attempt& a, std::size_t r) { return QVariant(int(a.rows[r].expected)); },
     [](Attempt& a, std::size_t r, const QVariant& v) { a.rows[r].expected = Short(v); }},
    {{"answer", "TEXT NOT NULL", "text NOT NULL", 1, false, 8},
     [](const Attempt& a, std::size_t r) { return Text(a.rows[r].answer); },
     [](Attempt& a, std::size_t r, const QVariant& v) { a.rows[r].answer = v.toString(); }},
    {{"mark", "TEXT NOT NULL", "text NOT NULL", 1, false, 9},
     [](const Attempt& a, std::size_t r) { return Text(a.rows[r].mark); },
     [](Attempt& a, std::size_t r, const QVariant& v) { a.rows[r].mark = v.toString(); }},
    // The seconds with one decimal, rounded half up (the same SQL in both dialects).
    {{"answer_ms", "INTEGER", "integer", 2, false, 10, "answer_seconds",
      "((%1 + 50) / 100 / 10) || '.' || ((%1 + 50) / 100 % 10)"},
     [](const Attempt& a, std::size_t r) {
         const std::optional<int>& ms = a.rows[r].answerMs;
         return ms ? QVariant(*ms) : QVariant(QMetaType::fromType<int>());
     },
     [](Attempt& a, std::size_t r, const QVariant& v) {
         a.rows[r].answerMs = v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
     }},
};

QString CreateTable(const char* table, const QStringList& columns, const char* tail) {
    return QStringLiteral("CREATE TABLE %1 (%2%3)")
        .arg(QLatin1String(table), columns.join(QLatin1String(", ")), QLatin1String(tail));
}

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

QStringList LocalMigration(int version) {
    const std::span<const AttemptColumn> attempts = kAttempts;
    const std::span<const ProblemColumn> problems = kProblems;
    if (version == 1)
        return {CreateTable("attempts", LocalColumnsSince(attempts, 1, false), ""),
                CreateTable("problems", LocalColumnsSince(problems, 1, false),
                            ", PRIMARY KEY (attempt_id, row)"),
                QStringLiteral("CREATE INDEX attempts_by_time ON attempts (graded_at)")};
    if (version == 3)
        return FactTableSteps();
    if (version == 4)
        return ProblemTallySteps();
    if (version == 6)
        return FactMemorySteps();
    QStringList steps;
    for (const QString& def : LocalColumnsSince(attempts, version, true))
        steps << QStringLiteral("ALTER TABLE attempts ADD COLUMN ") + def;
    for (const QString& def : LocalColumnsSince(problems, version, true))
        steps << QStringLiteral("ALTER TABLE problems ADD COLUMN ") + def;
    return steps;
}
