// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One grading of a set, as the learning record keeps it.

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

struct AttemptRow {
    std::int16_t left = 0;
    QString op; // "+", "-", "x" or "/"
    std::int16_t right = 0;
    std::int16_t expected = 0;
    QString answer;                             // exactly as it stood in the field
    QString mark;                               // "正", "誤" or "無"
    std::optional<int> answerMs = std::nullopt; // how long it was worked on; none if empty
    bool operator==(const AttemptRow&) const = default;
};

// An attempt without its problems: what a summary of it holds too.
struct AttemptHeader {
    QString uid;       // made on this PC, so a copy sent twice is stored once
    QString gradedAt;  // local time, ISO 8601 with the UTC offset
    QString learner;   // the login name
    QString operation; // "+", "-", "x", "/" or "ALL"
    QString lengths;   // the four applied pairs, "2-1 2-1 1-1 2-1"
    std::uint16_t seed = 0;
    bool reposed = false;
    bool practice = false; // posed by practice mode from the learner's record
    int correct = 0, wrong = 0, blank = 0;
    std::optional<int> seconds; // only for a timed attempt
    bool operator==(const AttemptHeader&) const = default;
};

struct Attempt : AttemptHeader {
    std::array<AttemptRow, 20> rows;
    bool operator==(const Attempt&) const = default;
};

// Where the drill reports its gradings; the drill knows nothing more of the record.
class AttemptSink {
public:
    virtual ~AttemptSink() = default;
    virtual void Record(const Attempt& attempt) = 0;
};

// A local time, and the local time now, as gradedAt holds them.
QString IsoLocal(const QDateTime& local);
QString IsoLocalNow();
QString LoginName();
// The learner this program's attempts are of: the one named (siblings on one login), else
// the login.
QString LearnerName();
// Whether the name can be a learner's (1 to 64 characters, none unsafe, not only spaces);
// then it is the learner from now on.
bool SetLearnerName(const QString& name);
