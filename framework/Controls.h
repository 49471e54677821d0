// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The control kinds of a dialog template, on Qt widgets. Internal to the framework.

#include "framework/DialogTemplate.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QValidator>
#include <functional>
#include <vector>

namespace fw {

// The editable fields keep no more text than they can show (they never scroll), and the
// input fields turn ASCII letters into lower case however the text arrives.
class FieldValidator final : public QValidator {
public:
    FieldValidator(QLineEdit& edit, bool lowerCase);
    State validate(QString& input, int& pos) const override;
    bool Fits(const QString& text) const;

private:
    QLineEdit& m_edit;
    bool m_lowerCase;
};

// Every edit control of a template: read-only problem and display fields, input fields and
// the masked ENTRY field. Editable ones take Enter as a line break instead of passing it to
// the dialog.
class FieldEdit final : public QLineEdit {
public:
    FieldEdit(ControlKind kind, QWidget* parent);
    ControlKind Kind() const { return m_kind; }
    bool IsMasked() const { return echoMode() != QLineEdit::Normal; }
    // While focus arrives: the caret and selection it sets are not news for assistive tools.
    bool IsTakingFocus() const { return m_takingFocus; }
    // What the field shows of its text: '*' for each character of the masked field.
    QString Shown() const;
    // The program's own write; a read-only field then shows its text from the first character.
    void Write(const QString& text);
    // Selects the whole text, as Tab does. A read-only field keeps its caret, and so its view,
    // at the first character.
    void SelectWhole();
    // A change from outside the keyboard (assistive tools, dictation): taken under the same
    // rules as typing. Returns false, changing nothing, if the field refuses it.
    bool ApplyEdit(QString text);
    // Whether the field would take this text whole, by the rules of typing.
    bool Takes(QString text) const;
    // Horizontal pixel offset of the text position within the widget (the text never scrolls).
    int XOfPosition(int position) const;
    // Told when the field gains (true) or loses (false) the keyboard focus.
    void SetFocusObserver(std::function<void(bool)> observer) {
        m_focusObserver = std::move(observer);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool Accept(QString& text) const; // text as the rules leave it (lower-cased)
    ControlKind m_kind;
    bool m_takingFocus = false;
    std::function<void(bool)> m_focusObserver;
};

// The automatic radio buttons of a template form one group and one tab stop: Tab reaches the
// selected button (the first when none is), the arrow keys move and select within the row,
// wrapping at its ends.
class RadioField final : public QRadioButton {
public:
    RadioField(const QString& caption, QWidget* parent);
    void SetRow(std::vector<RadioField*>* row) { m_row = row; }
    // Gives the tab stop to the selected button of the row, or to its first.
    static void PlaceTabStop(const std::vector<RadioField*>& row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::vector<RadioField*>* m_row = nullptr;
};

QWidget* CreateControl(const ControlSpec& spec, QWidget& parent);

} // namespace fw
