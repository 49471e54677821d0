// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One record window per record and user: a socket in the user's runtime folder (which only
// they can enter) names the window that is open; a second start asks it to come forward.

#include <QLocalServer>
#include <QString>
#include <functional>

class SingleWindow {
public:
    explicit SingleWindow(const QString& recordPath);
    // True if another window of this record was open and was asked to come forward.
    bool RaisedAnother();
    // What to do when a later start asks this one to come forward.
    void OnRaise(std::function<void()> raise);
    // No longer asked (the window is closing): a later start opens its own.
    void Close();

private:
    QString m_name;
    QLocalServer m_server;
    std::function<void()> m_raise;
};
