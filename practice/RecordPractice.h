// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drill's practice sets from the learner's memory of their facts, followed by the drill's
// gradings. With a class record, the memory is the server's (whichever PC the learner used),
// with what this PC has not sent yet taken in on top; it is asked for as the window opens and
// waited for at the first set for a short bound at most, after which this PC's own record
// serves, and the learner is told so once. Without one, the local record, read at the first
// set.

#include "drill/PracticeSource.h"
#include "practice/Practice.h"
#include "record/ClassServer.h"

#include <QString>
#include <memory>
#include <optional>

// The practice set of a learner's memory at a second of the drill's clock, with the seed the
// drill draws at that second: what practice mode poses then, and what the sheet prints.
practice::ChosenSet ChosenSetAt(const practice::LearnerMemory& memory, const QString& operation,
                                std::int64_t calendarSeconds, std::uint16_t seed);
PosedSet PosedSetOf(const practice::ChosenSet& chosen);
PosedSet PracticeSetAt(const practice::LearnerMemory& memory, const QString& operation,
                       std::int64_t calendarSeconds, std::uint16_t seed);
PosedSet PracticeSetAt(const practice::LearnerMemory& memory, const QString& operation,
                       std::int64_t calendarSeconds);

// The longest the first set waits for the class record's server.
inline constexpr int kPracticeServerWaitMs = 1500;

class RecordPractice final : public PracticeSource {
public:
    RecordPractice(QString recordPath, QString learner,
                   std::optional<ServerAddress> server = std::nullopt,
                   int serverWaitMs = kPracticeServerWaitMs);
    ~RecordPractice() override;
    RecordPractice(const RecordPractice&) = delete;
    RecordPractice& operator=(const RecordPractice&) = delete;

    PosedSet Pose(std::uint16_t seed, int operation, const AppliedLengths& lengths) override;
    QString Notice() override;
    void Graded(const Attempt& attempt) override;
    QString SetLine() const override;
    QString Progress() const override;
    bool IsNewRow(int row) const override;
    int LastOperation() override;

    // Where the memory came from, once read.
    enum class From { Nothing, Server, Local };
    From ReadFrom() const { return m_from; }

private:
    struct ServerRead;
    void ReadOnce();
    void ReadMemory();
    void ReadLocal();
    QString m_path, m_learner;
    int m_serverWaitMs;
    std::shared_ptr<ServerRead> m_server; // null without a class record
    bool m_read = false;
    QString m_notice;
    From m_from = From::Nothing;
    int m_knownBeforeToday = -1; // the facts known at the start of the learner's day
    practice::LearnerMemory m_memory;
    practice::ChosenSet m_last;
    int m_sets = 0;          // posed so far
    int m_lastOperation = 0; // of the local record, once read
};
