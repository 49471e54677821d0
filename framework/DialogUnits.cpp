// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/DialogUnits.h"

#include <QFontMetrics>

namespace fw {

namespace {
// Measures a font and scales template rectangles by it, with BaseUnitsOf supplying the factors
// that MapDialogRect applies.
int MulDiv(int value, int numerator, int denominator) {
    // Rounded, like the dialog manager's arithmetic.
    const long long product = static_cast<long long>(value) * numerator;
    // Half the denominator is added away from zero: 10 units at x = 7 give (70 + 2) / 4 = 18.
    return static_cast<int>((product + (product >= 0 ? denominator / 2 : -denominator / 2)) /
                            denominator);
}
} // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Halves with rounding: 390 pixels give (15 + 1) / 2 = 8.
    return {(letters / 26 + 1) / 2, metrics.height()};
}

QRect MapDialogRect(const DluRect& rect, DialogBaseUnits units) {
    return {MulDiv(rect.x, units.x, 4), MulDiv(rect.y, units.y, 8), MulDiv(rect.width, units.x, 4),
            MulDiv(rect.height, units.y, 8)};
}

} // namespace fw
