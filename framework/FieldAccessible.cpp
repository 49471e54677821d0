// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/FieldAccessible.h"

#include "framework/Announce.h"

#include "framework/Controls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontMetrics>
#include <algorithm>
#include <utility>

namespace fw {

namespace {

// What a line edit shows and how a tool's edit goes in: the template's fields by their own
// rules, any other line edit (the record window's, a file dialog's) as Qt has it.
QString Shown(const FieldEdit* field) {
    return field->Shown();
}
QString Shown(const QLineEdit* edit) {
    return edit->displayText();
}
bool Masked(const FieldEdit* field) {
    return field->IsMasked();
}
bool Masked(const QLineEdit* edit) {
    return edit->echoMode() != QLineEdit::Normal;
}
void ApplyEdit(FieldEdit* field, const QString& text) {
    field->ApplyEdit(text);
}
void ApplyEdit(QLineEdit* edit, const QString& text) {
    if (!edit->isReadOnly())
        edit->setText(text);
}
int XOfPosition(const FieldEdit* field, int position) {
    return field->XOfPosition(position);
}
int XOfPosition(const QLineEdit* edit, int position) {
    const QMargins margins = edit->textMargins();
    return edit->contentsRect().left() + margins.left() + 2 +
           edit->fontMetrics().horizontalAdvance(Shown(edit).left(std::max(0, position)));
}

template <typename Edit>
class EditAccessible final : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
public:
    explicit EditAccessible(Edit* field) : QAccessibleWidget(field, QAccessible::EditableText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return Shown(Field());
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString& text) override {
        if (t == QAccessible::Value)
            ApplyEdit(Field(), text);
        else
            QAccessibleWidget::setText(t, text);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = Field()->isReadOnly();
        s.editable = !s.readOnly;
        s.passwordEdit = Masked(Field());
        s.selectableText = true;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface && !Field()->isReadOnly())
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // Text.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0 || !Field()->hasSelectedText())
            return;
        *start = Field()->selectionStart();
        *end = Field()->selectionEnd();
    }
    int selectionCount() const override { return Field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0)
            Field()->deselect();
    }
    void setSelection(int index, int start, int end) override {
        if (index != 0)
            return;
        start = Clamp(start);
        end = Clamp(end);
        Field()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return Field()->cursorPosition(); }
    void setCursorPosition(int position) override { Field()->setCursorPosition(Clamp(position)); }
    QString text(int start, int end) const override {
        const QString shown = Shown(Field());
        if (end < 0 || end > shown.size())
            end = static_cast<int>(shown.size());
        start = std::clamp(start, 0, end);
        return shown.mid(start, end - start);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        return QAccessibleTextInterface::textBeforeOffset(AtCursor(offset), type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        return QAccessibleTextInterface::textAfterOffset(AtCursor(offset), type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        return QAccessibleTextInterface::textAtOffset(AtCursor(offset), type, start, end);
    }
    int characterCount() const override { return static_cast<int>(Field()->text().size()); }
    QRect characterRect(int offset) const override {
        const QString shown = Shown(Field());
        if (offset < 0 || offset >= shown.size())
            return {};
        const QFontMetrics metrics(Field()->font());
        const int x = XOfPosition(Field(), offset);
        const int top = (Field()->height() - metrics.height()) / 2;
        const QRect local(x, top, metrics.horizontalAdvance(shown.at(offset)), metrics.height());
        return {Field()->mapToGlobal(local.topLeft()), local.size()};
    }
    int offsetAtPoint(const QPoint& point) const override {
        return Field()->cursorPositionAt(Field()->mapFromGlobal(point));
    }
    void scrollToSubstring(int, int) override {} // the fields never scroll
    // No attributes anywhere: one run over the whole text. (A screen reader splits what it
    // reads at these runs; empty ones made it drop the last character.)
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    // Editable text: the same rules as typing, so the change notifies like a keystroke.
    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        start = Clamp(start);
        end = std::max(start, Clamp(end));
        ApplyEdit(Field(), Field()->text().replace(start, end - start, text));
    }

private:
    Edit* Field() const { return static_cast<Edit*>(widget()); }
    int Clamp(int offset) const { return std::clamp(offset, 0, characterCount()); }
    int AtCursor(int offset) const { return offset == -2 ? cursorPosition() : offset; }
};

QAccessibleInterface* Factory(const QString& key, QObject* object) {
    if (key == QLatin1String("QWidget"))
        return AnnouncerAccessible(object);
    if (key != QLatin1String("QLineEdit"))
        return nullptr;
    if (auto* field = dynamic_cast<FieldEdit*>(object))
        return new EditAccessible<FieldEdit>(field);
    // Any other line edit: Qt's own reports an empty run of attributes at every offset, and
    // a reader splitting what it reads at them drops the last character.
    auto* edit = qobject_cast<QLineEdit*>(object);
    return edit ? new EditAccessible<QLineEdit>(edit) : nullptr;
}

QAccessible::UpdateHandler g_platform = nullptr;

void Forward(QAccessibleEvent* event) {
    if (g_platform) {
        g_platform(event);
        return;
    }
    // The platform's own delivery, with this filter out of the way for the call.
    const QAccessible::UpdateHandler self = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(self);
}

QString Mask(const QString& text) {
    return QString(text.size(), u'*');
}

// A masked field's text events leave with '*' for every character: tools still learn that a
// character came or went, never which.
void Filter(QAccessibleEvent* event) {
    auto* field = dynamic_cast<FieldEdit*>(event->object());
    // Qt tells of the caret and selection that focus sets before it tells of the focus; a
    // screen reader then takes the field for the one already focused and says nothing of it
    // (an empty field stays silent), or reads the selection instead of the field. The focus
    // event that follows presents the field with its whole text.
    // A field losing the focus deselects: that said ("Text unselected") is noise too.
    if (field && (field->IsTakingFocus() || field != QApplication::focusWidget()) &&
        (event->type() == QAccessible::TextCaretMoved ||
         event->type() == QAccessible::TextSelectionChanged))
        return;
    if (!field || !field->IsMasked()) {
        Forward(event);
        return;
    }
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        QAccessibleTextInsertEvent masked(field, e->changePosition(), Mask(e->textInserted()));
        Forward(&masked);
        return;
    }
    case QAccessible::TextRemoved: {
        const auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        QAccessibleTextRemoveEvent masked(field, e->changePosition(), Mask(e->textRemoved()));
        Forward(&masked);
        return;
    }
    case QAccessible::TextUpdated: {
        const auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
        QAccessibleTextUpdateEvent masked(field, e->changePosition(), Mask(e->textRemoved()),
                                          Mask(e->textInserted()));
        Forward(&masked);
        return;
    }
    case QAccessible::ValueChanged: {
        QAccessibleValueChangeEvent masked(field, field->Shown());
        Forward(&masked);
        return;
    }
    default:
        Forward(event);
        return;
    }
}

} // namespace

void InstallFieldAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        g_platform = QAccessible::installUpdateHandler(&Filter);
        return true;
    }();
    (void)installed;
}

AccessibilityReceiver SetAccessibilityReceiver(AccessibilityReceiver receiver) {
    InstallFieldAccessibility();
    return std::exchange(g_platform, receiver);
}

} // namespace fw
