// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen-reader user is told beside what the window shows: each answer field says its
// problem (and, once graded, its mark), and the outcome of a command is announced.
#include "drill/DrillDlg.h"

#include "resources/ControlIds.h"
#include "resources/Texts.h"

#include <utility>

namespace {

// The operator's word, which speech engines read well ("+" is often not read at all).
QString SpokenOperator(const QString& op) {
    static constexpr std::pair<Text, Text> kWords[] = {
        {Text::OpAdd, Text::SpokenAdd},
        {Text::OpSub, Text::SpokenSub},
        {Text::OpMul, Text::SpokenMul},
        {Text::OpDiv, Text::SpokenDiv},
    };
    // The match is on the sign's displayed text, so the first column must hold the same texts that
    // the rows show as operators.
    for (const auto& [sign, word] : kWords)
        if (op == LoadText(sign))
            return LoadText(word);
    // An empty or unlisted operator comes back unchanged, which leaves a row without a problem
    // with an empty description.
    return op;
}

} // namespace

void CDrillDlg::DescribeControls() {
    static constexpr std::pair<int, Text> kDescriptions[] = {
        {ctl::kTimerClear, Text::DescTimerClear},    {ctl::kCountsClear, Text::DescCountsClear},
        {ctl::kAddLeftLength, Text::DescAddLengths}, {ctl::kAddRightLength, Text::DescAddLengths},
        {ctl::kSubLeftLength, Text::DescSubLengths}, {ctl::kSubRightLength, Text::DescSubLengths},
        {ctl::kMulLeftLength, Text::DescMulLengths}, {ctl::kMulRightLength, Text::DescMulLengths},
        {ctl::kDivLeftLength, Text::DescDivLengths}, {ctl::kDivRightLength, Text::DescDivLengths},
    };
    for (const auto& [control, text] : kDescriptions)
        SetAccessibleDescription(control, LoadText(text));
    DescribeRows();
}

void CDrillDlg::DescribeRows() {
    for (int r : kRows) {
        const QString op = GetDlgItemText(ctl::Operator(r));
        const QString word = SpokenOperator(op);
        QString problem; // none on a sheet without problems (its operands show 0)
        if (!op.isEmpty())
            problem = LoadText(Text::SpokenProblem)
                          .arg(GetDlgItemText(ctl::LeftOperand(r)), word,
                               GetDlgItemText(ctl::RightOperand(r)));
        const QString mark = GetDlgItemText(ctl::Mark(r));
        SetAccessibleDescription(ctl::Operator(r), word);
        // A mark says its problem, as the answer does ("3 かける 9、誤").
        SetAccessibleDescription(ctl::Mark(r),
                                 mark.isEmpty() || problem.isEmpty()
                                     ? QString()
                                     : LoadText(Text::SpokenMarkedProblem).arg(problem, mark));
        // A fact practice poses for the first time says so until it is marked; the first
        // answer of a session's first practice set, where 問題 puts the focus, says what the
        // set holds.
        const bool fresh = InPractice() && !problem.isEmpty() && m_practice->IsNewRow(r);
        QString unmarked = fresh ? LoadText(Text::PracticeNewProblem).arg(problem) : problem;
        if (InPractice() && r == 1 && !problem.isEmpty())
            if (const QString line = m_practice->SetLine(); !line.isEmpty())
                unmarked += QStringLiteral("。") + line;
        SetAccessibleDescription(ctl::Answer(r),
                                 !mark.isEmpty() && !problem.isEmpty()
                                     ? LoadText(Text::SpokenMarkedProblem).arg(problem, mark)
                                     : unmarked);
    }
}

void CDrillDlg::AnnouncePracticeSet() {
    // Once a session: the class record out of reach, or this PC's record unreadable.
    if (const QString notice = m_practice->Notice(); !notice.isEmpty())
        MessageBoxAsWindow(notice); // the practice window's, not the drill's

    // The first set of a session says what it holds on the caption (and on its first answer,
    // above); later sets leave the caption plain.
    const QString line = m_practice->SetLine();
    SetWindowText(line.isEmpty() ? LoadText(Text::PracticeCaption)
                                 : LoadText(Text::PracticeCaption) + QStringLiteral("　") + line);
}

QString CDrillDlg::GradingSummary() const {
    const MarkCounts counts = CountMarks();
    // Each arg() fills the lowest-numbered place marker still left, so the order correct, wrong,
    // blank has to agree with the numbering in the text.
    return LoadText(Text::SpokenGraded).arg(counts.correct).arg(counts.wrong).arg(counts.blank);
}

void CDrillDlg::AnnounceOutcome(int control) {
    switch (control) {
    case ctl::kProblem:
        if (InPractice())
            AnnouncePracticeSet();
        break;
    case ctl::kGrade:
        if (InPractice()) {
            // What the learner knows now, and how far today took them: on the caption too.
            const QString progress = m_practice->Progress();
            SetWindowText(progress.isEmpty()
                              ? LoadText(Text::PracticeCaption)
                              : LoadText(Text::PracticeCaption) + QStringLiteral("　") + progress);
            Announce(progress.isEmpty() ? GradingSummary()
                                        : GradingSummary() + QStringLiteral("。") + progress);
        } else {
            Announce(GradingSummary());
        }
        break;
    case ctl::kTimerStart:
        Announce(LoadText(Text::SpokenTimerStarted));
        break;
    case ctl::kTimerEnd:
        Announce(LoadText(Text::SpokenTimerEnded).arg(GetDlgItemText(ctl::kSecondsNow)));
        break;
    case ctl::kRepose:
        Announce(LoadText(Text::SpokenReposed));
        break;
    case ctl::kStore:
        Announce(LoadText(Text::Stored));
        break;
    case ctl::kApplySettings:
    case ctl::kDefaultSettings:
        Announce(GetDlgItemText(ctl::kSettingsState));
        break;
    default:
        break;
    }
}
