// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real drill window on the offscreen platform, with message boxes recorded and a clock
// the test sets.

#include "drill/DrillDlg.h"
#include "framework/Clock.h"
#include "framework/MessageBox.h"

#include <QLineEdit>
#include <QStringList>
#include <memory>
#include <vector>

class RecordingPresenter final : public fw::IMessagePresenter {
public:
    void Present(const fw::MessageRequest& request) override { requests.push_back(request); }
    QStringList Texts() const;
    std::vector<fw::MessageRequest> requests;
};

class DrillFixture {
public:
    // With a practice source: the drill in practice mode.
    explicit DrillFixture(PracticeSource* practice = nullptr);
    ~DrillFixture();

    CDrillDlg& dlg() { return *m_dlg; }
    QWidget* window() const { return m_dlg->GetWindow(); }
    QWidget* widget(int control) const;
    QLineEdit* edit(int control) const;
    QString text(int control) const { return m_dlg->GetDlgItemText(control); }

    void click(int control);                     // a real mouse click
    void type(int control, const QString& keys); // focus the field, then real key presses
    void key(int control, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Texts shown since the last call, then forgotten.
    QStringList takeMessages();

    // Types the eight lengths (addition left first) into their fields, then "設定の変更".
    void applyLengths(const QStringList& lengths);
    // Chooses an operation and asks for a set at the given clock second.
    void generate(int operationControl, std::int64_t seed);

    RecordingPresenter messages;
    fw::ManualClock clock;

private:
    std::unique_ptr<CDrillDlg> m_dlg;
};
