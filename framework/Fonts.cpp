// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/Fonts.h"

#include <QFontDatabase>

namespace fw {
// Picks one installed family for a font, walking this list in order of preference after the face
// the caller wanted.
QStringList MinchoFamilies() {
    // The generic serif comes last, so that a named Mincho face wins when one is installed.
    return {QStringLiteral("IPA明朝"),           QStringLiteral("IPAMincho"),
            QStringLiteral("IPAex明朝"),         QStringLiteral("IPAexMincho"),
            QStringLiteral("Noto Serif CJK JP"), QStringLiteral("serif")};
}

void UseMincho(QFont& font, const QString& wanted) {
    QStringList families = MinchoFamilies();
    if (!wanted.isEmpty())
        families.prepend(wanted);
    for (const QString& family : families)
        if (QFontDatabase::hasFamily(family)) {
            font.setFamilies({family});
            return;
        }
    font.setFamilies(families);
}
} // namespace fw
