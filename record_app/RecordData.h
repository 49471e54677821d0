// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the record window reads of a record (see RecordRepository): a summary per attempt (never
// all the problems up front), the problems of one attempt, the problems most often missed, and
// the facts.

#include "practice/Practice.h"
#include "record/Attempt.h"
#include "record/Facts.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

// The local SQLite record, or the class record on the server (same columns, its own SQL).
enum class RecordSource { Local, Server };

// An attempt as the window holds it, a million at a time (72 bytes each): the texts
// that repeat from attempt to attempt are shared, its uid and time are kept as the numbers
// they stand for and written out again when asked for, and only a text in another form than
// the drill writes is kept as it stood.
class AttemptSummary {
public:
    static constexpr qint64 kNoTime = std::numeric_limits<qint64>::min();
    AttemptSummary() = default;
    explicit AttemptSummary(const AttemptHeader& header, qint64 id = 0);
    AttemptSummary(const AttemptSummary& other);
    AttemptSummary& operator=(const AttemptSummary& other);
    AttemptSummary(AttemptSummary&&) noexcept;
    AttemptSummary& operator=(AttemptSummary&&) noexcept;
    ~AttemptSummary();

    qint64 id = 0; // in the local record
    // The time read as an instant (ms since the epoch; kNoTime if it cannot be read) and its
    // offset from UTC in seconds: a million of them compare and count as plain numbers.
    qint64 atMs = kNoTime;
    int atOffset = 0;
    int correct = 0, wrong = 0, blank = 0;
    std::uint16_t seed = 0;
    // One byte for both, so that a summary stays within 72 bytes.
    bool reposed : 1 = false;
    bool practice : 1 = false;

private:
    // Here, between the numbers above and the pointers below, they fill what would be padding.
    static constexpr std::uint8_t kOddOperation = 255;
    std::uint8_t m_operation = kOddOperation; // an index of kOperationNames, or kOddOperation
    static constexpr int kNoSeconds = std::numeric_limits<int>::min();
    int m_seconds = kNoSeconds;

public:
    bool HasTime() const { return atMs != kNoTime; }
    QDateTime At() const {
        return HasTime() ? QDateTime::fromMSecsSinceEpoch(atMs, Qt::OffsetFromUTC, atOffset)
                         : QDateTime();
    }
    QString Uid() const;
    QString GradedAt() const;
    const QString& Learner() const { return m_kind->learner; }
    const QString& Operation() const;
    const QString& Lengths() const { return m_kind->lengths; }
    // Its place in kOperationNames; -1 for an operation the drill does not write.
    int OperationIndex() const { return m_operation == kOddOperation ? -1 : m_operation; }
    std::optional<int> Seconds() const {
        return m_seconds == kNoSeconds ? std::nullopt : std::optional<int>(m_seconds);
    }
    AttemptHeader Header() const;

private:
    friend class UidMatch;
    struct Odd; // the texts kept as they stood
    // Whose and of what kind: the texts a learner's attempts have in common, kept once.
    struct Kind {
        QString learner, lengths, operation; // operation: one the drill does not write
        bool operator==(const Kind&) const = default;
    };
    struct KindHash {
        std::size_t operator()(const Kind& k) const;
    };
    static const Kind* KindOf(const Kind& kind);
    static const Kind kNoKind;
    const Kind* m_kind = &kNoKind;
    std::unique_ptr<Odd> m_odd;
    QUuid m_uid;
};

// Whether a summary is the attempt of a uid (the uid read once for many summaries).
class UidMatch {
public:
    explicit UidMatch(const QString& uid);
    bool operator()(const AttemptSummary& a) const;

private:
    QString m_uid;
    QUuid m_uuid;
};

// a / b rounded down (times before 1970 are negative: their days and weeks too).
inline qint64 FloorDiv(qint64 a, qint64 b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// The order of attempts, newest first: by the instant.
inline bool NewerThan(const AttemptSummary& x, const AttemptSummary& y) {
    return x.atMs > y.atMs;
}

// The attempts a window holds, newest first. New attempts go in at the front, which moves
// none of the others: what points to one stays good while its list lives.
using AttemptList = std::deque<AttemptSummary>;

// The list in the order of NewerThan. As the record was written, it is in that order already,
// or nearly so (a clock put back, a PC moved to another zone): the few out of place are taken
// out and merged back, without a second copy of the whole list (sorted whole only when far
// from in order).
void SortNewestFirst(AttemptList& list);

// What the pages are shown: the attempts that pass the filters, newest first, and the list
// they are in, which whoever holds the pointers holds too. Copies share both.
struct ShownAttempts {
    std::shared_ptr<const AttemptList> list;
    std::shared_ptr<const std::vector<const AttemptSummary*>> rows;
    const std::vector<const AttemptSummary*>& Attempts() const {
        static const std::vector<const AttemptSummary*> none;
        return rows ? *rows : none;
    }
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

// A fact as the record tallies it for a learner: how often it was posed and marked each way,
// and its newest answers (up to three, newest first), which decide its status.
struct FactTally {
    QString learner, op;
    int left = 0, right = 0, expected = 0;
    int posed = 0, correct = 0, wrong = 0, blank = 0;
    std::vector<FactAnswer> newest;
    QString lastAnswered; // the newest answer's time as written
    // The learner's threshold, and the fact's recall now and when it falls below 90 %,
    // where its memory is kept.
    int thresholdMs = kKnownWithinMs;
    std::optional<double> retrievability;
    std::optional<std::int64_t> dueMs;
};

// Takes an answer (oldest first) into the learner's memory of their facts.
void LearnFrom(practice::LearnerMemory& memory, const FactAnswerRow& answer);

// The same tally made from answers (newest first), as for a period.
std::vector<FactTally> TallyAnswers(const std::vector<FactAnswerRow>& newestFirst);

// How many learners have a fact in each status.
struct FactClassCount {
    QString op;
    int left = 0, right = 0;
    int known = 0, nearly = 0, practise = 0, review = 0;
};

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

// A time as the drill writes it ("2026-12-01T09:00:00+09:00"): its instant and offset, as
// QDateTime::fromString(text, Qt::ISODate) reads it, without a QDateTime; false for any
// other form (which that reads instead).
bool ReadWrittenTime(const QString& text, qint64* ms, int* offset);

// Whether an attempt passes the filters; operation empty: any. Made once for many attempts.
class AttemptFilter {
public:
    AttemptFilter(QString operation, Period period, const QDateTime& now);
    bool Passes(const AttemptSummary& a) const {
        return (m_operation.isEmpty() || a.Operation() == m_operation) &&
               (!m_since || (a.HasTime() && a.atMs >= *m_since));
    }

private:
    QString m_operation;
    std::optional<qint64> m_since;
};
