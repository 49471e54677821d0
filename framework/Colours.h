// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application-wide dialog colour pair: the surface of every dialog, its labels, button
// texts and group-box captions take it; edit fields keep the system colours.

#include <QColor>

class QWidget;

namespace fw {

struct DialogColours {
    QColor background;
    QColor text;
};

void SetDialogColours(const DialogColours& colours);
const DialogColours* DialogColoursInForce(); // nullptr until set

// Applies the pair to a dialog window: surface and texts, not edit fields.
void ApplyDialogColours(QWidget& dialog);
// A message box: its text and buttons take the pair, its own background does not.
void ApplyMessageBoxColours(QWidget& box);

} // namespace fw
