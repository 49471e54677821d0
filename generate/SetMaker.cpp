// SPDX-License-Identifier: GPL-3.0-or-later
#include "generate/SetMaker.h"

#include "framework/Clock.h"
#include "framework/MessageBox.h"
#include "resources/Texts.h"

namespace {

// The window-less dialog shows no message for a valid request; any other is dropped.
class NoMessages : public fw::IMessagePresenter {
public:
    void Present(const fw::MessageRequest&) override {}
};

} // namespace

AppliedLengths DefaultLengths() {
    return {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1"),
            QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1")};
}

SetMaker::SetMaker() : m_dialog(std::make_unique<CDrillDlg>()) {}

SetMaker::~SetMaker() = default;

PosedSet SetMaker::Make(std::uint16_t seed, int operation, const AppliedLengths& lengths) {
    CDrillDlg& d = *m_dialog;
    QString* const applied[8] = {&d.m_strAddLeftLen,  &d.m_strAddRightLen, &d.m_strSubLeftLen,
                                 &d.m_strSubRightLen, &d.m_strMulLeftLen,  &d.m_strMulRightLen,
                                 &d.m_strDivLeftLen,  &d.m_strDivRightLen};
    for (std::size_t i = 0; i < lengths.size(); ++i)
        *applied[i] = lengths[i];
    d.m_strSettingsState = LoadText(Text::StateApplied);
    d.m_nOperation = static_cast<std::int16_t>(operation);
    d.m_bGenerated = 0; // no lock on paper

    // The drill reads the clock second and would show a message box on a refusal.
    fw::ManualClock clock;
    clock.SetWall(seed);
    NoMessages silence;
    fw::IClock* previousClock = fw::SetClock(&clock);
    fw::IMessagePresenter* previousPresenter = fw::SetMessagePresenter(&silence);
    d.OnProblem();
    fw::SetClock(previousClock);
    fw::SetMessagePresenter(previousPresenter);

    PosedSet set;
    for (int r = 1; r <= 20; ++r)
        set[std::size_t(r - 1)] = {d.m_nLeft[r], d.m_strOp[r], d.m_nRight[r], d.m_nExpected[r]};
    return set;
}
