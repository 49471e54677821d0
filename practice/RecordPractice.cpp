// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/RecordPractice.h"

#include "framework/Clock.h"
#include "record/Facts.h"
#include "record/RecordReader.h"
#include "resources/Texts.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace {

constexpr qint64 kJulianDayOfEpoch = 2440588; // 1970-01-01

} // namespace

bool ReadAnswerTime(const QString& text, std::int64_t* ms, int* day) {
    const QDateTime at = QDateTime::fromString(text, Qt::ISODate);
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    if (!at.isValid() || !date.isValid())
        return false;
    *ms = at.toMSecsSinceEpoch();
    *day = int(date.toJulianDay() - kJulianDayOfEpoch);
    return true;
}

namespace {

void Append(std::vector<practice::Answer>& answers, std::int64_t ms, int day, int left,
            const QString& op, int right, int expected, const QString& mark,
            std::optional<int> answerMs) {
    if (!IsFact(left, op, right, expected))
        return;
    answers.push_back({{op, left, right}, ms, day, mark == LoadText(Text::MarkCorrect), answerMs});
}

} // namespace

void AppendFactAnswers(const Attempt& attempt, std::vector<practice::Answer>& answers) {
    std::int64_t ms = 0;
    int day = 0;
    if (!ReadAnswerTime(attempt.gradedAt, &ms, &day))
        return;
    for (const AttemptRow& r : attempt.rows)
        Append(answers, ms, day, r.left, r.op, r.right, r.expected, r.mark, r.answerMs);
}

RecordPractice::RecordPractice(QString recordPath, QString learner)
    : m_path(std::move(recordPath)), m_learner(std::move(learner)) {}

void RecordPractice::ReadOnce() {
    if (std::exchange(m_read, true))
        return;
    const OpenedRecord opened = OpenRecordReadOnly(m_path);
    if (opened.problem != RecordOpenProblem::None) {
        m_notice =
            LoadText(opened.problem == RecordOpenProblem::Missing ? Text::PracticeNoRecord
                                                                  : Text::PracticeUnreadable);
        return;
    }
    {
        QSqlQuery q(QSqlDatabase::database(opened.connection, false));
        q.setForwardOnly(true);
        // Only rows that may be facts; IsFact decides. Oldest first, as the answers came.
        q.prepare(QStringLiteral(
            "SELECT a.graded_at, p.left_operand, p.operator, p.right_operand, p.expected, p.mark, "
            "p.answer_ms FROM problems p JOIN attempts a ON a.id = p.attempt_id "
            "WHERE a.learner = ? AND p.right_operand BETWEEN 0 AND 9 "
            "ORDER BY a.graded_at, a.id, p.row"));
        q.addBindValue(m_learner);
        if (!q.exec()) {
            m_notice = LoadText(Text::PracticeUnreadable);
        } else {
            QString lastText;
            std::int64_t ms = 0;
            int day = 0;
            bool timed = false;
            while (q.next()) {
                const QString at = q.value(0).toString();
                if (at != lastText) {
                    lastText = at;
                    timed = ReadAnswerTime(at, &ms, &day);
                }
                if (timed)
                    Append(m_answers, ms, day, q.value(1).toInt(), q.value(2).toString(),
                           q.value(3).toInt(), q.value(4).toInt(), q.value(5).toString(),
                           q.value(6).isNull() ? std::nullopt
                                               : std::optional<int>(q.value(6).toInt()));
            }
        }
    }
    CloseRecord(opened.connection);
}

QString RecordPractice::Notice() {
    ReadOnce();
    return std::exchange(m_notice, QString());
}

void RecordPractice::Graded(const Attempt& attempt) {
    if (attempt.learner == m_learner)
        AppendFactAnswers(attempt, m_answers);
}

std::array<PracticeSource::Problem, 20> RecordPractice::Choose(const QString& operation,
                                                               std::uint16_t seed) {
    ReadOnce();
    const int threshold = practice::ThresholdMs(practice::InputTimeMs(m_answers));
    if (threshold != m_statesThreshold) {
        m_states.clear();
        m_applied = 0;
        m_statesThreshold = threshold;
    }
    practice::Apply(m_states, std::span(m_answers).subspan(m_applied), threshold);
    m_applied = m_answers.size();
    const practice::FactStates& states = m_states;
    const std::int64_t now = fw::Clock().Read().calendarSeconds * 1000;
    const auto facts = practice::ChooseSet(states, operation, threshold, now, seed);
    std::array<Problem, 20> set;
    for (std::size_t i = 0; i < set.size(); ++i)
        set[i] = {static_cast<std::int16_t>(facts[i].left), facts[i].op,
                  static_cast<std::int16_t>(facts[i].right),
                  static_cast<std::int16_t>(practice::ExpectedOf(facts[i]))};
    return set;
}
