// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/RecordPractice.h"

#include "framework/Clock.h"
#include "practice/FactMemory.h"
#include "record/RecordReader.h"
#include "record/ServerDeadline.h"
#include "resources/Operations.h"
#include "resources/Texts.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// The server's memory of the connected learner, read on a thread of its own.
struct RecordPractice::ServerRead {
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
    std::optional<practice::LearnerMemory> memory;
    ServerDeadline deadline;
    std::thread thread;
};

RecordPractice::RecordPractice(QString recordPath, QString learner,
                               std::optional<ServerAddress> server, int serverWaitMs)
    : m_path(std::move(recordPath)), m_learner(std::move(learner)), m_serverWaitMs(serverWaitMs) {
    if (!server)
        return;
    m_server = std::make_shared<ServerRead>();
    m_server->thread = std::thread([read = m_server, address = *server] {
        const QString connection =
            QStringLiteral("practice-") + QUuid::createUuid().toString(QUuid::Id128);
        QString error;
        std::optional<practice::LearnerMemory> memory;
        if (OpenServer(address, connection, &error)) {
            {
                DeadlineScope bounded(&read->deadline, connection, kServerStatementTimeoutMs);
                QSqlDatabase db = QSqlDatabase::database(connection, false);
                QSqlQuery who(db);
                // The server books every attempt to the login's role, whatever the PC says.
                if (who.exec(QStringLiteral("SELECT current_user")) && who.next())
                    memory = ReadLearnerMemory(db, who.value(0).toString());
            }
            CloseServer(connection);
        }
        const std::lock_guard lock(read->mutex);
        read->memory = std::move(memory);
        read->finished = true;
        read->changed.notify_all();
    });
}

RecordPractice::~RecordPractice() {
    if (!m_server)
        return;
    m_server->deadline.Abort(); // a read still under way ends now
    m_server->thread.join();
}

namespace {
// The operation (1 to 5) of the learner's newest practice attempt among the record's newest
// attempts, else 0 (the window's own choice).
constexpr int kLastPractisedWithin = 5000;

int LastPractised(QSqlDatabase& db, const QString& learner) {
    QSqlQuery q(db);
    // A record with no practice in it would otherwise be read whole.
    q.prepare(QStringLiteral("SELECT operation FROM (SELECT operation, practice, learner FROM "
                             "attempts ORDER BY id DESC LIMIT %1) WHERE practice <> 0 AND "
                             "learner = ? LIMIT 1")
                  .arg(kLastPractisedWithin));
    q.addBindValue(learner);
    return q.exec() && q.next() ? OperationNumberOf(q.value(0).toString()).value_or(0) : 0;
}

// The taught facts known (box 3 or more); with beforeToday, as they stood at the start of the
// learner's day: a box rises once a day at most, at the day's first answer, so a fact answered
// today whose box is above 0 had one less. (One answered today whose box is 0 counts as not
// known before: its earlier box is gone.)
int KnownFacts(const practice::LearnerMemory& memory, int today, bool beforeToday) {
    int known = 0;
    for (const auto& [fact, state] : memory.facts) {
        if (!practice::IsTaught(fact) || state.reviews == 0)
            continue;
        const bool raisedToday = beforeToday && state.lastDay == today && state.box > 0 &&
                                 state.box < practice::kBoxMost;
        known += state.box - (raisedToday ? 1 : 0) >= kKnownFromBox;
    }
    return known;
}

int Today() {
    return LocalDayOf(fw::Clock().Read().calendarSeconds * 1000);
}
} // namespace

void RecordPractice::ReadLocal() {
    const OpenedRecord opened = OpenRecordReadOnly(m_path);
    if (opened.problem != RecordOpenProblem::None) {
        if (m_notice.isEmpty())
            m_notice =
                LoadText(opened.problem == RecordOpenProblem::Missing ? Text::PracticeNoRecord
                                                                      : Text::PracticeUnreadable);
        return;
    }
    {
        QSqlDatabase db = QSqlDatabase::database(opened.connection, false);
        if (auto memory = ReadLearnerMemory(db, m_learner)) {
            m_memory = std::move(*memory);
            m_from = From::Local;
            m_lastOperation = LastPractised(db, m_learner);
        } else if (m_notice.isEmpty()) {
            m_notice = LoadText(Text::PracticeUnreadable);
        }
    }
    CloseRecord(opened.connection);
}

void RecordPractice::ReadOnce() {
    if (std::exchange(m_read, true))
        return;
    ReadMemory();
    m_knownBeforeToday = KnownFacts(m_memory, Today(), true);
}

void RecordPractice::ReadMemory() {
    if (!m_server) {
        ReadLocal();
        return;
    }
    std::optional<practice::LearnerMemory> memory;
    {
        std::unique_lock lock(m_server->mutex);
        m_server->changed.wait_for(lock, std::chrono::milliseconds(m_serverWaitMs),
                                   [&] { return m_server->finished; });
        if (m_server->finished)
            memory = std::move(m_server->memory);
    }
    QString error;
    const auto waiting = memory ? WaitingAttempts(m_path, &error) : std::nullopt;
    if (!memory || !waiting) {
        m_notice = LoadText(Text::PracticeServerUnreachable);
        ReadLocal();
        return;
    }
    // What this PC has not sent yet, on top of what the server knows.
    m_memory = std::move(*memory);
    std::vector<practice::Answer> answers;
    for (const Attempt& a : *waiting)
        if (a.learner == m_learner)
            AppendFactAnswers(a, answers);
    m_memory.Learn(answers);
    m_from = From::Server;
}

QString RecordPractice::Notice() {
    // A class record is waited for at the first set, never as the window opens.
    if (!m_server)
        ReadOnce();
    return std::exchange(m_notice, QString());
}

void RecordPractice::Graded(const Attempt& attempt) {
    if (attempt.learner != m_learner)
        return;
    std::vector<practice::Answer> answers;
    AppendFactAnswers(attempt, answers);
    m_memory.Learn(answers);
}

int RecordPractice::LastOperation() {
    if (!m_server) { // the record read for the memory says it too
        ReadOnce();
        return m_lastOperation;
    }
    // This PC's record, at once (the class record's server is waited for at the first set).
    const OpenedRecord opened = OpenRecordReadOnly(m_path);
    if (opened.problem != RecordOpenProblem::None)
        return 0;
    QSqlDatabase db = QSqlDatabase::database(opened.connection, false);
    const int operation = LastPractised(db, m_learner);
    db = QSqlDatabase();
    CloseRecord(opened.connection);
    return operation;
}

QString RecordPractice::SetLine() const {
    if (m_sets != 1)
        return {};
    return LoadText(Text::PracticeSetLine)
        .arg(m_last.makeup.fresh)
        .arg(m_last.makeup.review)
        .arg(m_last.makeup.other);
}

QString RecordPractice::Progress() const {
    if (m_from == From::Nothing)
        return {};
    const int known = KnownFacts(m_memory, Today(), false);
    const int change = known - m_knownBeforeToday;
    const QString signed_ = change > 0   ? QStringLiteral("+%1").arg(change)
                            : change < 0 ? QStringLiteral("-%1").arg(-change)
                                         : QStringLiteral("±0");
    return LoadText(Text::PracticeProgress).arg(known).arg(signed_);
}

bool RecordPractice::IsNewRow(int row) const {
    return m_sets > 0 && row >= 1 && row <= int(m_last.fresh.size()) &&
           m_last.fresh[std::size_t(row - 1)];
}

practice::ChosenSet ChosenSetAt(const practice::LearnerMemory& memory, const QString& operation,
                                std::int64_t calendarSeconds, std::uint16_t seed) {
    const std::int64_t ms = calendarSeconds * 1000;
    return practice::ChooseSet(memory.facts, operation, {ms, LocalDayOf(ms)}, seed,
                               int(memory.inputMs.size()));
}

PosedSet PosedSetOf(const practice::ChosenSet& chosen) {
    PosedSet set;
    for (std::size_t i = 0; i < set.size(); ++i) {
        const practice::FactKey& f = chosen.facts[i];
        set[i] = {static_cast<std::int16_t>(f.left), f.op, static_cast<std::int16_t>(f.right),
                  static_cast<std::int16_t>(practice::ExpectedOf(f))};
    }
    return set;
}

PosedSet PracticeSetAt(const practice::LearnerMemory& memory, const QString& operation,
                       std::int64_t calendarSeconds, std::uint16_t seed) {
    return PosedSetOf(ChosenSetAt(memory, operation, calendarSeconds, seed));
}

PosedSet PracticeSetAt(const practice::LearnerMemory& memory, const QString& operation,
                       std::int64_t calendarSeconds) {
    // The drill's seed: the low 16 bits of the clock's second.
    return PracticeSetAt(
        memory, operation, calendarSeconds,
        static_cast<std::uint16_t>(static_cast<std::uint64_t>(calendarSeconds) & 0xFFFFu));
}

PosedSet RecordPractice::Pose(std::uint16_t seed, int operation, const AppliedLengths&) {
    ReadOnce();
    m_last =
        ChosenSetAt(m_memory, OperationNameOf(operation), fw::Clock().Read().calendarSeconds, seed);
    ++m_sets;
    return PosedSetOf(m_last);
}
