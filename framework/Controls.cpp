#include "framework/Controls.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>

namespace fw {

namespace {
// QLineEdit's own inner padding on each side of the text, plus room for the caret.
constexpr int kLineEditTextPadding = 2 * 2 + 1;

QString DisplayForm(const QLineEdit& edit, const QString& text) {
    if (edit.echoMode() == QLineEdit::Password)
        return QString(text.size(), QChar(edit.style()->styleHint(
                                        QStyle::SH_LineEdit_PasswordCharacter, nullptr, &edit)));
    QString shown = text;
    for (QChar& c : shown) // a line edit draws control characters as blanks
        if (c.unicode() < 0x20)
            c = u' ';
    return shown;
}
// The masked field shows a half-width '*' for each character, as the old platform did; the
// style's round bullet is a full-width glyph in Mincho and would halve what the field holds.
class MaskStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};
} // namespace

FieldValidator::FieldValidator(QLineEdit& edit, bool lowerCase)
    : QValidator(&edit), m_edit(edit), m_lowerCase(lowerCase) {}

bool FieldValidator::Fits(const QString& text) const {
    // The field shows one line. A line break may end it (the caret moves to a line the field
    // does not show), so nothing is taken after one.
    const qsizetype lineBreak = text.indexOf(u'\n');
    if (lineBreak >= 0 && lineBreak != text.size() - 1)
        return false;
    const QString line = lineBreak >= 0 ? text.left(lineBreak) : text;
    QStyleOptionFrame option;
    option.initFrom(&m_edit);
    option.lineWidth = m_edit.hasFrame() ? m_edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth,
                                                                       &option, &m_edit)
                                         : 0;
    option.rect = m_edit.rect();
    const QRect contents = m_edit.style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, &m_edit)
                               .marginsRemoved(m_edit.textMargins());
    const int available = contents.width() - kLineEditTextPadding;
    return m_edit.fontMetrics().horizontalAdvance(DisplayForm(m_edit, line)) <= available;
}

QValidator::State FieldValidator::validate(QString& input, int& /*pos*/) const {
    if (m_lowerCase)
        for (QChar& c : input)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + (u'a' - u'A'));
    return Fits(input) ? Acceptable : Invalid;
}

EditableField::EditableField(ControlKind kind, QWidget* parent) : QLineEdit(parent) {
    setValidator(new FieldValidator(*this, kind == ControlKind::InputField));
    if (kind == ControlKind::EntryField) {
        auto* style = new MaskStyle;
        style->setParent(this);
        setStyle(style);
        setEchoMode(QLineEdit::Password);
    }
}

void EditableField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        insert(QStringLiteral("\n")); // refused like any other text when the field is full
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

QWidget* CreateControl(const ControlSpec& spec, QWidget& parent) {
    const QString caption = QString::fromUtf8(spec.caption);
    switch (spec.kind) {
    case ControlKind::DefaultPushButton:
    case ControlKind::PushButton: {
        auto* button = new QPushButton(caption, &parent);
        button->setAutoDefault(true);
        button->setDefault(spec.kind == ControlKind::DefaultPushButton);
        return button;
    }
    case ControlKind::ProblemField:
    case ControlKind::DisplayField: {
        auto* edit = new QLineEdit(&parent);
        edit->setReadOnly(true);
        return edit;
    }
    case ControlKind::InputField:
    case ControlKind::EntryField:
        return new EditableField(spec.kind, &parent);
    case ControlKind::Label: {
        auto* label = new QLabel(caption, &parent);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setTextFormat(Qt::PlainText);
        return label;
    }
    case ControlKind::GroupBox:
        return new QGroupBox(caption, &parent);
    case ControlKind::RadioButton: {
        auto* radio = new QRadioButton(caption, &parent);
        radio->setFocusPolicy(Qt::ClickFocus); // not a tab stop
        return radio;
    }
    }
    return nullptr;
}

} // namespace fw
