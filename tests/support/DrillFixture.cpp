// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrillFixture.h"

#include "framework/Colours.h"
#include "resources/ControlIds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

QStringList RecordingPresenter::Texts() const {
    QStringList texts;
    for (const auto& r : requests)
        texts << r.text;
    return texts;
}

DrillFixture::DrillFixture(PracticeSource* practice) {
    fw::SetMessagePresenter(&messages);
    fw::SetClock(&clock);
    fw::SetDialogColours({QColor(0, 250, 0), QColor(0, 0, 255)});
    clock.SetWall(1);
    m_dlg = std::make_unique<CDrillDlg>();
    m_dlg->SetPracticeSource(practice);
    m_dlg->Create();
    m_dlg->Show();
    window()->activateWindow();
    (void)QTest::qWaitForWindowActive(window());
}

DrillFixture::~DrillFixture() {
    m_dlg.reset();
    fw::SetMessagePresenter(nullptr);
    fw::SetClock(nullptr);
}

QWidget* DrillFixture::widget(int control) const {
    return m_dlg->GetDlgItem(control);
}

QLineEdit* DrillFixture::edit(int control) const {
    return qobject_cast<QLineEdit*>(widget(control));
}

void DrillFixture::click(int control) {
    QWidget* w = widget(control);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

void DrillFixture::type(int control, const QString& keys) {
    QWidget* w = widget(control);
    w->setFocus(Qt::MouseFocusReason);
    for (QChar c : keys) {
        if (c == u'\n') {
            QTest::keyClick(w, Qt::Key_Return);
        } else if (c.unicode() < 0x80) {
            QTest::keyClick(w, c.toLatin1());
        } else { // a character no key names, as an input method delivers it
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

void DrillFixture::key(int control, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* w = widget(control);
    w->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(w, key, modifiers);
}

QStringList DrillFixture::takeMessages() {
    QStringList texts = messages.Texts();
    messages.requests.clear();
    return texts;
}

void DrillFixture::generate(int operationControl, std::int64_t seed) {
    click(operationControl);
    clock.SetWall(seed);
    click(ctl::kProblem);
}

void DrillFixture::applyLengths(const QStringList& lengths) {
    for (int i = 0; i < lengths.size(); ++i) {
        const int id = ctl::kAddLeftLength + i;
        edit(id)->setFocus(Qt::MouseFocusReason);
        edit(id)->selectAll();
        QTest::keyClicks(widget(id), lengths[i]);
    }
    click(ctl::kApplySettings);
}
