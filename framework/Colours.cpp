// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/Colours.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPalette>
#include <QWidget>
#include <optional>

namespace fw {

namespace {
std::optional<DialogColours> g_colours;

void SetTextRoles(QPalette& palette, const QColor& text) {
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::ButtonText, text);
    }
}
} // namespace

void SetDialogColours(const DialogColours& colours) {
    g_colours = colours;
}

const DialogColours* DialogColoursInForce() {
    return g_colours ? &*g_colours : nullptr;
}

void ApplyDialogColours(QWidget& dialog) {
    if (!g_colours)
        return;
    // One palette on the window, inherited by every child: Window and the text roles change,
    // Base and Text (what edit fields paint with) stay as the system has them.
    QPalette palette = dialog.palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Window, g_colours->background);
    SetTextRoles(palette, g_colours->text);
    dialog.setPalette(palette);
    dialog.setAutoFillBackground(true);
}

void ApplyMessageBoxColours(QWidget& box) {
    if (!g_colours)
        return;
    for (QLabel* label : box.findChildren<QLabel*>()) {
        if (label->pixmap().isNull()) { // the text, not the icon
            QPalette palette = label->palette();
            palette.setColor(QPalette::Window, g_colours->background);
            SetTextRoles(palette, g_colours->text);
            label->setPalette(palette);
            label->setAutoFillBackground(true);
        }
    }
    for (QAbstractButton* button : box.findChildren<QAbstractButton*>()) {
        QPalette palette = button->palette();
        SetTextRoles(palette, g_colours->text);
        button->setPalette(palette);
    }
}

} // namespace fw
