// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drill's practice sets from the learner's own local record: their answers to facts read
// once (at the first set, never at start-up), then followed by the drill's gradings.

#include "drill/PracticeSource.h"
#include "practice/Practice.h"

#include <QString>
#include <optional>
#include <vector>

class RecordPractice final : public PracticeSource {
public:
    RecordPractice(QString recordPath, QString learner);
    std::array<Problem, 20> Choose(const QString& operation, std::uint16_t seed) override;
    QString Notice() override;
    void Graded(const Attempt& attempt) override;

private:
    void ReadOnce();
    QString m_path, m_learner;
    bool m_read = false;
    QString m_notice;
    std::vector<practice::Answer> m_answers; // oldest first
    // The memory of every fact at a threshold, of the first m_applied answers: followed by
    // new answers, made again only when the threshold moves.
    practice::FactStates m_states;
    int m_statesThreshold = -1;
    std::size_t m_applied = 0;
};

// A fact's answers as practice counts them, from an attempt's rows (none of its other rows).
void AppendFactAnswers(const Attempt& attempt, std::vector<practice::Answer>& answers);
// The instant and the learner's own day of a time as the drill writes it.
bool ReadAnswerTime(const QString& text, std::int64_t* ms, int* day);
