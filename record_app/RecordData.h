// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the record window reads of a record: a summary per attempt (never all the problems up
// front), the problems of one attempt, and the problems most often missed.

#include "record/Attempt.h"
#include "record/Facts.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The local SQLite record, or the class record on the server (same columns, its own SQL).
enum class RecordSource { Local, Server };

struct AttemptSummary : AttemptHeader {
    qint64 id = 0; // in the local record
    QDateTime at;  // gradedAt read as a time
};

struct PracticeItem {
    int left = 0;
    QString op;
    int right = 0;
    int posed = 0, wrong = 0, blank = 0;
    QString lastCorrect; // when last answered right; empty if never
    bool operator==(const PracticeItem&) const = default;
};

// What to read: the whole record, or one learner's attempts (on a server, where a teacher
// sees the class), at most limit of the newest (on a server, of each learner's newest).
struct RecordScope {
    RecordSource source = RecordSource::Local;
    QString learner; // empty: everyone the connection may see
    int limit = 1000000;
    // In the local record: only the attempts written after the one of this id.
    qint64 afterId = 0;
    // For the problems to practise: the sets of one operation only, and those since then.
    QString operation;
    QDateTime since;
};

// Newest first; nullopt, and why in error if given, when the record could not be read (an
// empty record is an empty list).
std::optional<std::vector<AttemptSummary>>
LoadSummaries(const QString& connection, const RecordScope& scope = {}, QString* error = nullptr);
std::vector<AttemptRow> LoadProblems(const QString& connection, const AttemptSummary& attempt,
                                     RecordSource source = RecordSource::Local);
// Problems marked 誤 or 無 at least once, most missed first (then most often wrong, most
// often posed, and the problem itself, so ties keep one order). Counted where the record is.
std::vector<PracticeItem> LoadPractice(const QString& connection, int limit,
                                       const RecordScope& scope = {});
// The learners in the record the connection may see.
QStringList LoadLearners(const QString& connection, RecordSource source);
// Changes whenever someone commits to the record; nullopt if the record cannot be asked.
std::optional<QString> ChangeToken(const QString& connection, RecordSource source);

// One answer to a fact, as the record keeps it.
struct FactAnswerRow {
    QString learner, op;
    int left = 0, right = 0, expected = 0;
    QString answer, mark;
    std::optional<int> answerMs;
    QString gradedAt;
    QDateTime at;
};

// Which answers to facts: those since a time (if given), of one fact (if op is given).
struct FactAnswersOf {
    QDateTime since;
    QString op;
    int left = 0, right = 0;
};

// Every answer to a fact that the connection may see (one learner's, if given), newest first
// (a fact twice in one set: the later row as the newer answer). Only rows that may be facts
// are read; IsFact decides. nullopt if the record could not be read.
std::optional<std::vector<FactAnswerRow>> LoadFactAnswers(const QString& connection,
                                                          RecordSource source,
                                                          const QString& learner = {},
                                                          const FactAnswersOf& which = {});

// A fact as the record tallies it for a learner: how often it was posed and marked each way,
// and its newest answers (up to three, newest first), which decide its status.
struct FactTally {
    QString learner, op;
    int left = 0, right = 0, expected = 0;
    int posed = 0, correct = 0, wrong = 0, blank = 0;
    std::vector<FactAnswer> newest;
};

// Every fact posed to anyone the connection may see (one learner, if given), as the record
// keeps the tally: a few hundred rows a learner, however long the record. nullopt if the
// record could not be read.
std::optional<std::vector<FactTally>> LoadFactTallies(const QString& connection,
                                                      const QString& learner = {});
// The same tally made from answers (newest first), as for a period.
std::vector<FactTally> TallyAnswers(const std::vector<FactAnswerRow>& newestFirst);

// How many learners have a fact in each status, counted on the server (the class record):
// every fact posed to anyone the connection may see, since a time if given.
struct FactClassCount {
    QString op;
    int left = 0, right = 0;
    int known = 0, nearly = 0, practise = 0;
};
std::optional<std::vector<FactClassCount>> LoadClassFacts(const QString& connection,
                                                          const QDateTime& since = {});

// An answer's seconds with one decimal ("4.2", rounded half up), as the exports write them;
// empty when unknown.
QString AnswerSeconds(const std::optional<int>& ms);

enum class Period { All, Last30Days, Last7Days };

// Since when a period counts, in UTC (comparing a UTC time with each attempt's time does not
// consult the time zone each time); invalid for the whole record.
QDateTime PeriodStart(Period period, const QDateTime& now);

// A recorded time as the tables show it ("2026-12-22 12:00").
QString When(const QString& iso);
// An operator as the drill says it ("かける").
QString SpokenWord(const QString& op);

// Whether an attempt passes the filters; operation empty: any.
bool PassesFilter(const AttemptSummary& a, const QString& operation, Period period,
                  const QDateTime& now);
