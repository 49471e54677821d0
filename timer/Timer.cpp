// SPDX-License-Identifier: GPL-3.0-or-later
// The drill timer. START and END each read the clock once; the elapsed time is measured on
// the steady clock, so neither the top of an hour nor a change of the wall clock distorts it.

#include "drill/DrillDlg.h"
#include "framework/Clock.h"
#include "resources/ControlIds.h"
#include "resources/Texts.h"

#include <algorithm>

void CDrillDlg::OnTimerStart() {
    GotoDlgCtrl(ctl::Answer(1));
    UpdateData(true);
    const fw::ClockReading now = fw::Clock().Read();
    if (m_nLeft[1] == 0) {
        MessageBox(LoadText(Text::NoProblems));
        return;
    }
    if (m_strSettingsState.isEmpty()) {
        MessageBox(LoadText(Text::SettingsPending));
        return;
    }
    if (RefuseWhileTimerRuns())
        return;
    m_nStartMinute = static_cast<std::int16_t>(now.localMinute);
    m_nStartSecond = static_cast<std::int16_t>(now.localSecond);
    m_nStartMonotonicMs = now.monotonicMs;
    m_nSecondsPrev = m_nSecondsNow;
    m_nSecondsNow = 0;
    m_strTimer = LoadText(Text::TimerRunningState);
    UpdateData(false);
}

void CDrillDlg::OnTimerEnd() {
    UpdateData(true);
    const fw::ClockReading now = fw::Clock().Read();
    m_nEndMinute = static_cast<std::int16_t>(now.localMinute);
    m_nEndSecond = static_cast<std::int16_t>(now.localSecond);
    if (m_nLeft[1] == 0 || !TimerRunning()) {
        MessageBox(LoadText(Text::NotStarted));
        return;
    }
    const std::int64_t elapsed = (now.monotonicMs - m_nStartMonotonicMs) / 1000;
    m_nSecondsNow = static_cast<std::int16_t>(std::clamp<std::int64_t>(elapsed, 0, 32767));
    m_strTimer = LoadText(Text::TimerEndedState);
    UpdateData(false);
}

void CDrillDlg::OnTimerClear() {
    UpdateData(true);
    if (RefuseWhileTimerRuns())
        return;
    m_nSecondsNow = 0;
    m_nSecondsPrev = 0;
    UpdateData(false);
}
