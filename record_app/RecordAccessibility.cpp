// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_app/RecordAccessibility.h"

#include "framework/FieldAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QStackedWidget>

namespace {

QAccessible::UpdateHandler g_next = nullptr;

void Filter(QAccessibleEvent* event) {
    // The window's own events (its activation) still go: the reader follows the active one.
    if (const auto* widget = qobject_cast<const QWidget*>(event->object());
        widget && !widget->isWindow() && !widget->window()->isActiveWindow())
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
        return true;
    }();
    (void)installed;
}
