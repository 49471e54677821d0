// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Saying something to a screen-reader user. Qt 6.4 has no announcement of its own, and the
// description and name changes it sends carry no text (readers cannot speak them). What
// readers do speak is a notification that appears: an announcer is a notification of one
// pixel in the window's corner, named with the text and shown again for each announcement.

#include <QWidget>

class QAccessibleInterface;

namespace fw {

class Announcer : public QWidget {
public:
    explicit Announcer(QWidget* window);
    void Say(const QString& text);
    QString LastSaid() const { return m_text; }

private:
    QString m_text;
};

// The accessible interface of an announcer (a notification named with its text), or nullptr.
QAccessibleInterface* AnnouncerAccessible(QObject* object);

} // namespace fw
