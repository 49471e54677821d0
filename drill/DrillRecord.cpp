// SPDX-License-Identifier: GPL-3.0-or-later
// What the learning record is told of each grading: the set as it was posed (operation,
// applied lengths, seed, whether it was re-posed), every row, the counts and, for a timed
// set, its seconds. Never anything of ENTRY.
#include "drill/DrillDlg.h"

#include "framework/Clock.h"
#include "resources/ControlIds.h"
#include "resources/Operations.h"
#include "resources/Texts.h"
#include "settings/LengthCheck.h"
#include "settings/LengthFields.h"

#include <QUuid>

void CDrillDlg::NotePosedSet(bool reposed) {
    ++m_setSerial;
    m_answerTimes.Restart(fw::Clock().Read().monotonicMs);
    if (reposed) {
        m_posedSet = m_storedSet;
        m_posedSet.reposed = true;
        return;
    }
    m_posedSet.operation = OperationNameOf(m_nOperation);
    m_posedSet.lengths =
        InPractice() ? QString::fromLatin1(kPracticeLengths) : LengthsText(AppliedLengthsOf(*this));
    m_posedSet.seed = m_lastSeed;
    m_posedSet.reposed = false;
    m_posedSet.practice = InPractice();
}

void CDrillDlg::ReportGrading() {
    if (!m_attemptSink && !m_practice)
        return;
    Attempt attempt;
    attempt.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    attempt.gradedAt = IsoLocalNow();
    attempt.learner = LearnerName();
    attempt.operation = m_posedSet.operation;
    attempt.lengths = m_posedSet.lengths;
    attempt.seed = m_posedSet.seed;
    attempt.reposed = m_posedSet.reposed;
    attempt.practice = m_posedSet.practice;
    for (int r : kRows)
        attempt.rows[static_cast<std::size_t>(r - 1)] = {
            m_nLeft[r],
            m_strOp[r],
            m_nRight[r],
            m_nExpected[r],
            m_strAnswer[r],
            m_strMark[r],
            m_strAnswer[r].isEmpty() ? std::nullopt : m_answerTimes.Milliseconds(r)};
    const MarkCounts counts = CountMarks();
    attempt.correct = counts.correct;
    attempt.wrong = counts.wrong;
    attempt.blank = counts.blank;
    // The seconds belong to this attempt only if the timer ran on this very set.
    if (m_strTimer == LoadText(Text::TimerEndedState) && m_timedSet == m_setSerial)
        attempt.seconds = m_nSecondsNow;
    if (m_practice)
        m_practice->Graded(attempt);
    if (m_attemptSink)
        m_attemptSink->Record(attempt);
}

void CDrillDlg::OnFieldFocus(int control, bool gained) {
    const int row = ctl::RowOfAnswer(control);
    if (row == 0)
        return;
    const std::int64_t now = fw::Clock().Read().monotonicMs;
    if (gained)
        m_answerTimes.FocusIn(row, now);
    else
        m_answerTimes.FocusOut(row, now);
}

void CDrillDlg::NoteForRecord(int control) {
    switch (control) {
    case ctl::kProblem:
        NotePosedSet(false);
        break;
    case ctl::kRepose:
        NotePosedSet(true);
        break;
    case ctl::kStore:
        m_storedSet = m_posedSet;
        break;
    case ctl::kTimerStart:
        m_timedSet = m_setSerial;
        break;
    case ctl::kGrade:
        ReportGrading();
        break;
    default:
        break;
    }
}
