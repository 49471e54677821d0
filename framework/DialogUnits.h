// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Dialog units: a quarter of the font's average character width across, an eighth of its
// height down.

#include "framework/DialogTemplate.h"

#include <QMargins>
#include <QRect>

class QFont;

namespace fw {

struct DialogBaseUnits {
    int x; // average width of the Latin letters, in pixels
    int y; // line height, in pixels
};

// A typical window manager's title bar and borders. The real frame is known only once the
// window is mapped; until then windows are planned with this one.
inline constexpr QMargins kTypicalFrame{5, 32, 5, 5};
// Below this font size the Japanese texts stop being legible.
inline constexpr int kSmallestFontPixels = 12;

DialogBaseUnits BaseUnitsOf(const QFont& font);
QRect MapDialogRect(const DluRect& rect, DialogBaseUnits units);

} // namespace fw
