// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A learning record as the record window and the exports read it, wherever it is: the local
// SQLite record or the class record on the server, behind one interface. Each
// implementation holds its own SQL; what both read alike is written once here, from the parts
// in which the two differ. A read that fails says so (nullopt), never an empty record.

#include "practice/Practice.h"
#include "record_read/AttemptFilter.h"
#include "record_read/AttemptSummary.h"
#include "record_read/FactRows.h"
#include "record_read/ProgressFigures.h"
#include "record_read/ShownAttempts.h"
#include "record_read/ShownTexts.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QSqlQuery;

class RecordRepository {
public:
    explicit RecordRepository(QString connection) : m_connection(std::move(connection)) {}
    virtual ~RecordRepository() = default;
    RecordRepository(const RecordRepository&) = delete;
    RecordRepository& operator=(const RecordRepository&) = delete;

    // The Qt SQL connection read from (used on the thread that opened it only).
    const QString& Connection() const { return m_connection; }
    virtual RecordSource Source() const = 0;

    // Changes whenever someone commits to the record; nullopt if the record cannot be asked.
    virtual std::optional<QString> ChangeToken() const = 0;
    // Newest first; nullopt, and why in error if given, when the record could not be read.
    virtual std::optional<AttemptList> Summaries(const RecordScope& scope = {},
                                                 QString* error = nullptr) const = 0;
    // The problems of one attempt, in their order.
    virtual std::optional<std::vector<AttemptRow>>
    Problems(const AttemptSummary& attempt) const = 0;
    // The learners in the record the connection may see.
    virtual QStringList Learners() const = 0;

    // Problems marked 誤 or 無 at least once, most missed first (then most often wrong, most
    // often posed, and the problem itself, so ties keep one order). Counted where the record is.
    virtual std::optional<std::vector<PracticeItem>> Practice(int limit,
                                                              const RecordScope& scope = {}) const;
    // Every answer to a fact that the connection may see (one learner's, if given), newest
    // first (a fact twice in one set: the later row as the newer answer). Only rows that may
    // be facts are read; IsFact decides.
    std::optional<std::vector<FactAnswerRow>> FactAnswers(const QString& learner = {},
                                                          const FactAnswersOf& which = {}) const;
    // Every fact posed to anyone the connection may see (one learner, if given), as the
    // record keeps the tally: a few hundred rows a learner, however long the record.
    // With each fact's recall at nowMs (ms since the epoch) where the record keeps its memory.
    std::optional<std::vector<FactTally>> FactTallies(const QString& learner = {},
                                                      std::int64_t nowMs = 0) const;
    // Whether the window reads the list a page at a time and the chart from the record's
    // tallies (the local record, however long), or reads the list whole (the class's newest).
    virtual bool ReadsInPages() const { return false; }
    // Whether the record was read as an older schema and has been upgraded since (the drill
    // wrote to it): opened again, it is read as it now is.
    virtual bool UpgradedSinceOpened() const { return false; }
    // count attempts of the list, newest first, after a page's end (unset: from the newest).
    virtual std::optional<AttemptPage> Page(const AttemptsOf& /*which*/,
                                            const std::optional<PageEnd>& /*after*/,
                                            int /*count*/) const {
        return std::nullopt;
    }
    // The chart's figures of all time (which.since unset), from the record's tallies. With
    // the figures read before and the earliest own day of the attempts written since, the
    // groups before that day's are taken from them (a grading followed reads one group).
    virtual std::optional<ProgressFigures>
    Progress(const AttemptsOf& /*which*/, const ProgressFigures* /*before*/ = nullptr,
             std::optional<qint64> /*sinceDay*/ = std::nullopt) const {
        return std::nullopt;
    }
    // Whether it keeps the memory of each learner's facts (the local record does).
    virtual bool KeepsMemory() const { return false; }
    // A learner's memory of their facts: as kept, or else made from their answers.
    std::optional<practice::LearnerMemory> LearnerMemory(const QString& learner) const;
    // How many learners have each fact in each status: a class record's, counted on the
    // server; nullopt for a local record, which is one learner's.
    virtual std::optional<std::vector<FactClassCount>>
    ClassFacts(const QDateTime& since = {}) const;

protected:
    QSqlQuery Query() const;
    // The parts in which the two records' SQL differ, for the reads written once.
    // The attempt of a problem row p: "a.id = p.attempt_id".
    virtual QString AttemptOfProblem() const = 0;
    // The attempt's time as written (with the PC's offset), and its key after the time.
    virtual QString TimeAsWritten() const = 0;
    virtual QString AttemptKey() const = 0;
    // The condition "a's time at or after a time", and its values bound in order.
    virtual QString SinceCondition() const = 0;
    virtual void BindSince(QSqlQuery& query, const QDateTime& since) const = 0;
    // Where the practice counts run over: the problems and their attempts within the scope.
    virtual QString PracticeRows(const RecordScope& scope) const;
    // The newest answer's time of a row of the facts table, as the drill wrote it.
    virtual QString NewestAnswerTime() const { return QStringLiteral("at1"); }
    virtual void BindPracticeRows(QSqlQuery& query, const RecordScope& scope) const;

private:
    QString m_connection;
};

// The local SQLite record (read-only, as the record program opens it).
class LocalRecord final : public RecordRepository {
public:
    using RecordRepository::RecordRepository;
    RecordSource Source() const override { return RecordSource::Local; }
    std::optional<QString> ChangeToken() const override;
    std::optional<AttemptList> Summaries(const RecordScope& scope = {},
                                         QString* error = nullptr) const override;
    std::optional<std::vector<AttemptRow>> Problems(const AttemptSummary& attempt) const override;
    QStringList Learners() const override;
    // The whole record's from its tally of problems; a period's from its answers.
    std::optional<std::vector<PracticeItem>> Practice(int limit,
                                                      const RecordScope& scope = {}) const override;
    bool KeepsMemory() const override { return true; }
    // An older record, read as it is, would count its tallies from every attempt at each
    // read: it is read whole then, as a record was before it kept them.
    bool ReadsInPages() const override;
    bool UpgradedSinceOpened() const override;
    std::optional<AttemptPage> Page(const AttemptsOf& which, const std::optional<PageEnd>& after,
                                    int count) const override;
    std::optional<ProgressFigures>
    Progress(const AttemptsOf& which, const ProgressFigures* before = nullptr,
             std::optional<qint64> sinceDay = std::nullopt) const override;

protected:
    QString AttemptOfProblem() const override;
    QString TimeAsWritten() const override;
    QString AttemptKey() const override;
    QString SinceCondition() const override;
    void BindSince(QSqlQuery& query, const QDateTime& since) const override;
};

// The class record on the school's server, as the connected role may see it.
class ClassRecord final : public RecordRepository {
public:
    using RecordRepository::RecordRepository;
    RecordSource Source() const override { return RecordSource::Server; }
    std::optional<QString> ChangeToken() const override;
    std::optional<AttemptList> Summaries(const RecordScope& scope = {},
                                         QString* error = nullptr) const override;
    std::optional<std::vector<AttemptRow>> Problems(const AttemptSummary& attempt) const override;
    QStringList Learners() const override;
    std::optional<std::vector<FactClassCount>>
    ClassFacts(const QDateTime& since = {}) const override;
    bool KeepsMemory() const override { return true; }

protected:
    QString AttemptOfProblem() const override;
    QString TimeAsWritten() const override;
    QString AttemptKey() const override;
    QString SinceCondition() const override;
    void BindSince(QSqlQuery& query, const QDateTime& since) const override;
    QString PracticeRows(const RecordScope& scope) const override;
    void BindPracticeRows(QSqlQuery& query, const RecordScope& scope) const override;
    QString NewestAnswerTime() const override;
};
