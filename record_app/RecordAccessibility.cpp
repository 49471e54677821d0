// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_app/RecordAccessibility.h"

#include "framework/FieldAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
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

void InstallRecordAccessibility() {
    static const bool installed = [] {
        fw::InstallFieldAccessibility();
        QAccessible::installFactory(&Factory);
        g_next = QAccessible::installUpdateHandler(&Filter);
        return true;
    }();
    (void)installed;
}
