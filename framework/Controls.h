#pragma once
// The control kinds of a dialog template, on Qt widgets. Internal to the framework.

#include "framework/DialogTemplate.h"

#include <QLineEdit>
#include <QValidator>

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

// An editable field that takes Enter as a line break instead of passing it to the dialog.
class EditableField final : public QLineEdit {
public:
    EditableField(ControlKind kind, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

QWidget* CreateControl(const ControlSpec& spec, QWidget& parent);

} // namespace fw
