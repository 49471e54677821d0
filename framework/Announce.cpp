// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/Announce.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace fw {

namespace {

class AnnouncerInterface : public QAccessibleWidget {
public:
    explicit AnnouncerInterface(Announcer* announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return static_cast<const Announcer*>(widget())->LastSaid();
        return QAccessibleWidget::text(t);
    }
};

} // namespace

Announcer::Announcer(QWidget* window) : QWidget(window) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 1, 1); // nothing to see: it paints nothing
    hide();
}

void Announcer::Say(const QString& text) {
    m_text = text;
    // Readers speak a notification when it comes to be shown.
    hide();
    show();
}

QAccessibleInterface* AnnouncerAccessible(QObject* object) {
    auto* announcer = dynamic_cast<Announcer*>(object);
    return announcer ? new AnnouncerInterface(announcer) : nullptr;
}

} // namespace fw
