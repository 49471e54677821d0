// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_app/RecordAccessibility.h"

#include "framework/FieldAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>

namespace {

QAccessible::UpdateHandler g_next = nullptr;
QPointer<QWidget> g_takingFocus; // a widget between its focus-in and the next turn of the loop

// Notes which widget is taking the focus: Qt tells of the caret and the selection that focus
// sets (a line edit selects all) before it tells of the focus.
class FocusWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
            g_takingFocus = static_cast<QWidget*>(watched);
            QTimer::singleShot(0, this, [] { g_takingFocus = nullptr; });
        }
        return false;
    }
};

// A caret or selection told of a field that is not (or not yet) the one with the focus: a
// reader then reads the selection ("2-1 2-1 1-1 2-" of "2-1 2-1 1-1 2-1") or "Text
// unselected" instead of the field; the focus event that follows presents it whole.
bool AsideFromTheFocus(QAccessibleEvent* event, const QWidget* widget) {
    if (event->type() != QAccessible::TextCaretMoved &&
        event->type() != QAccessible::TextSelectionChanged)
        return false;
    const QWidget* focus = QApplication::focusWidget();
    const bool focused = widget == focus || (focus && widget->parentWidget() == focus);
    return !focused ||
           (g_takingFocus && (widget == g_takingFocus || widget->parentWidget() == g_takingFocus));
}

void Filter(QAccessibleEvent* event) {
    // The window's own events (its activation) still go: the reader follows the active one.
    if (const auto* widget = qobject_cast<const QWidget*>(event->object());
        widget && !widget->isWindow() &&
        (!widget->window()->isActiveWindow() || AsideFromTheFocus(event, widget)))
        return;
    if (g_next) {
        g_next(event);
        return;
    }
    const QAccessible::UpdateHandler self = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(self);
}

QAccessibleInterface* Factory(const QString& key, QObject* object) {
    if (key != QLatin1String("QStackedWidget"))
        return nullptr;
    auto* stack = qobject_cast<QStackedWidget*>(object);
    return stack ? new QAccessibleWidget(stack, QAccessible::Pane) : nullptr;
}

} // namespace

void SpeakChoices(QComboBox* combo, std::function<void(const QString&)> say) {
    const auto spoken = [combo] {
        const QVariant words = combo->currentData(Qt::AccessibleTextRole);
        return words.isValid() ? words.toString() : combo->currentText();
    };
    combo->setAccessibleDescription(spoken());
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                     [combo, spoken, say = std::move(say)] {
                         combo->setAccessibleDescription(spoken());
                         if (combo->hasFocus())
                             say(spoken());
                     });
}

void InstallRecordAccessibility() {
    static const bool installed = [] {
        fw::InstallFieldAccessibility();
        QAccessible::installFactory(&Factory);
        g_next = QAccessible::installUpdateHandler(&Filter);
        qApp->installEventFilter(new FocusWatch(qApp));
        return true;
    }();
    (void)installed;
}
