// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every message box of the program goes through ShowMessage. The presenter shows it; tests
// put a recorder in its place.

#include <QString>

class QWidget;

namespace fw {

enum class MessageIcon { None, Exclamation, Stop };

struct MessageRequest {
    QWidget* owner; // the window the box is modal to
    QString caption;
    QString text;
    MessageIcon icon;
};

class IMessagePresenter {
public:
    virtual ~IMessagePresenter() = default;
    virtual void Present(const MessageRequest& request) = 0;
};

// A modal box with one OK button, coloured by the application's dialog colour rule.
class QtMessagePresenter final : public IMessagePresenter {
public:
    void Present(const MessageRequest& request) override;
};

void ShowMessage(const MessageRequest& request);
// nullptr restores the real one; returns the one before (nullptr: the real one).
IMessagePresenter* SetMessagePresenter(IMessagePresenter* presenter);

} // namespace fw
