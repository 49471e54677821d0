#pragma once
// Dialog units: a quarter of the font's average character width across, an eighth of its
// height down.

#include "framework/DialogTemplate.h"

#include <QRect>

class QFont;

namespace fw {

struct DialogBaseUnits {
    int x; // average width of the Latin letters, in pixels
    int y; // line height, in pixels
};

DialogBaseUnits BaseUnitsOf(const QFont& font);
QRect MapDialogRect(const DluRect& rect, DialogBaseUnits units);

} // namespace fw
