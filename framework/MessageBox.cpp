// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/MessageBox.h"

#include "framework/Colours.h"

#include <QMessageBox>

namespace fw {

namespace {
QtMessagePresenter g_qtPresenter;
IMessagePresenter* g_presenter = &g_qtPresenter;

QMessageBox::Icon QtIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

void QtMessagePresenter::Present(const MessageRequest& request) {
    QMessageBox box(QtIcon(request.icon), request.caption, request.text, QMessageBox::Ok,
                    request.owner);
    box.setObjectName(QStringLiteral("messageBox"));
    box.setTextFormat(Qt::PlainText);
    // In the window's own face and size: a dialog does not take its owner's font by itself,
    // and the system's is much smaller than the drill's.
    if (request.owner)
        box.setFont(request.owner->font());
    ApplyMessageBoxColours(box);
    box.exec();
}

void ShowMessage(const MessageRequest& request) {
    g_presenter->Present(request);
}

IMessagePresenter* SetMessagePresenter(IMessagePresenter* presenter) {
    IMessagePresenter* previous = g_presenter == &g_qtPresenter ? nullptr : g_presenter;
    g_presenter = presenter ? presenter : &g_qtPresenter;
    return previous;
}

} // namespace fw
