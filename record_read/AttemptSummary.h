// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An attempt as the record window holds it (a summary: never all its problems up front), the
// list of them newest first, and what to read of a record.

#include "record/Attempt.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

// The local SQLite record, or the class record on the server (same columns, its own SQL).
enum class RecordSource { Local, Server };

// An attempt as the window holds it, in 72 bytes (an older record, read whole, is a million
// of them; so are the rows of a long list scrolled through to its end): the texts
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

// A time as the drill writes it ("2026-12-01T09:00:00+09:00"): its instant and offset, as
// QDateTime::fromString(text, Qt::ISODate) reads it, without a QDateTime; false for any
// other form (which that reads instead).
bool ReadWrittenTime(const QString& text, qint64* ms, int* offset);
