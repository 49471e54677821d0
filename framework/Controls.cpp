// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/Controls.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace fw {

namespace {
// QLineEdit's own inner padding on each side of the text, plus room for the caret.
constexpr int kLineEditTextPadding = 2 * 2 + 1;
constexpr QChar kMaskCharacter = u'*';

QString DisplayForm(const QLineEdit& edit, const QString& text) {
    if (edit.echoMode() != QLineEdit::Normal)
        return QString(text.size(), kMaskCharacter);
    QString shown = text;
    for (QChar& c : shown) // a line edit draws control characters as blanks
        if (c.unicode() < 0x20)
            c = u' ';
    return shown;
}

QRect TextArea(const QLineEdit& edit) {
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.hasFrame()
                           ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit)
                           : 0;
    option.rect = edit.rect();
    return edit.style()
        ->subElementRect(QStyle::SE_LineEditContents, &option, &edit)
        .marginsRemoved(edit.textMargins());
}

// The masked field shows a half-width '*' for each character, as the old platform did; the
// style's round bullet is a full-width glyph in Mincho and would halve what the field holds.
class MaskStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return kMaskCharacter.unicode();
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};
// The radio buttons' mark and its gap to the caption, sized to the font: the template's
// radio buttons are barely wider than their captions, and on a small screen, where the
// window's font shrinks, the style's fixed mark would leave the caption no room. At the
// template's size and above, exactly the style's own.
class RadioStyle final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        const int standard = QProxyStyle::pixelMetric(metric, option, widget);
        const int pixels = widget ? widget->fontInfo().pixelSize() : 0;
        switch (metric) {
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
            return pixels > 0 ? std::min(standard, std::max(7, pixels * 5 / 9)) : standard;
        case PM_RadioButtonLabelSpacing:
            return pixels > 0 ? std::min(standard, std::max(2, pixels / 6)) : standard;
        default:
            return standard;
        }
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
    const int available = TextArea(m_edit).width() - kLineEditTextPadding;
    return m_edit.fontMetrics().horizontalAdvance(DisplayForm(m_edit, line)) <= available;
}

QValidator::State FieldValidator::validate(QString& input, int& /*pos*/) const {
    if (m_lowerCase)
        for (QChar& c : input)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + (u'a' - u'A'));
    return Fits(input) ? Acceptable : Invalid;
}

FieldEdit::FieldEdit(ControlKind kind, QWidget* parent) : QLineEdit(parent), m_kind(kind) {
    if (kind == ControlKind::ProblemField || kind == ControlKind::DisplayField) {
        setReadOnly(true);
        return;
    }
    setValidator(new FieldValidator(*this, kind == ControlKind::InputField));
    if (kind == ControlKind::EntryField) {
        auto* style = new MaskStyle;
        style->setParent(this);
        setStyle(style);
        setEchoMode(QLineEdit::Password);
    }
}

QString FieldEdit::Shown() const {
    return DisplayForm(*this, text());
}

void FieldEdit::Write(const QString& text) {
    setText(text);
    if (isReadOnly())
        setCursorPosition(0); // a long text would otherwise show its end, not its start
}

void FieldEdit::SelectWhole() {
    if (!isReadOnly()) {
        selectAll();
        return;
    }
    const auto length = static_cast<int>(text().size());
    setSelection(length, -length); // backwards: the caret ends at the start
}

void FieldEdit::focusInEvent(QFocusEvent* event) {
    m_takingFocus = true;
    QLineEdit::focusInEvent(event);
    if (isReadOnly() && hasSelectedText())
        SelectWhole();
    m_takingFocus = false;
    if (m_focusObserver)
        m_focusObserver(true);
}

void FieldEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (m_focusObserver)
        m_focusObserver(false);
}

bool FieldEdit::ApplyEdit(QString text) {
    if (isReadOnly())
        return false;
    if (!Accept(text))
        return false;
    if (text != this->text())
        setText(text);
    return true;
}

bool FieldEdit::Accept(QString& text) const {
    int position = 0;
    const QValidator* v = validator();
    return !v || v->validate(text, position) == QValidator::Acceptable;
}

bool FieldEdit::Takes(QString text) const {
    return Accept(text);
}

int FieldEdit::XOfPosition(int position) const {
    const QString shown = Shown().left(std::max(0, position));
    return TextArea(*this).left() + kLineEditTextPadding / 2 +
           fontMetrics().horizontalAdvance(shown);
}

void FieldEdit::keyPressEvent(QKeyEvent* event) {
    if (!isReadOnly() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        insert(QStringLiteral("\n")); // refused like any other text when the field is full
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

RadioField::RadioField(const QString& caption, QWidget* parent) : QRadioButton(caption, parent) {
    auto* style = new RadioStyle;
    style->setParent(this);
    setStyle(style);
    setFocusPolicy(Qt::ClickFocus);
}

void RadioField::PlaceTabStop(const std::vector<RadioField*>& row) {
    if (row.empty())
        return;
    const auto checked =
        std::find_if(row.begin(), row.end(), [](auto* b) { return b->isChecked(); });
    RadioField* stop = checked != row.end() ? *checked : row.front();
    for (RadioField* b : row)
        b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void RadioField::keyPressEvent(QKeyEvent* event) {
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        step = -1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        step = 1;
        break;
    default:
        QRadioButton::keyPressEvent(event);
        return;
    }
    event->accept();
    if (!m_row || m_row->empty())
        return;
    const auto at = std::find(m_row->begin(), m_row->end(), this);
    if (at == m_row->end())
        return;
    const auto count = static_cast<std::ptrdiff_t>(m_row->size());
    const std::ptrdiff_t index = ((at - m_row->begin()) + step + count) % count;
    RadioField* next = (*m_row)[static_cast<std::size_t>(index)];
    next->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    next->click(); // selecting by arrow is the learner's choice, as in any radio group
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
    case ControlKind::DisplayField:
    case ControlKind::InputField:
    case ControlKind::EntryField:
        return new FieldEdit(spec.kind, &parent);
    case ControlKind::Label: {
        auto* label = new QLabel(caption, &parent);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setTextFormat(Qt::PlainText);
        return label;
    }
    case ControlKind::GroupBox:
        return new QGroupBox(caption, &parent);
    case ControlKind::RadioButton:
        return new RadioField(caption, &parent);
    }
    return nullptr;
}

} // namespace fw
