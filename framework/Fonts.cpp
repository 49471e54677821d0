// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/Fonts.h"

namespace fw {
QStringList MinchoFamilies() {
    return {QStringLiteral("IPA明朝"),           QStringLiteral("IPAMincho"),
            QStringLiteral("IPAex明朝"),         QStringLiteral("IPAexMincho"),
            QStringLiteral("Noto Serif CJK JP"), QStringLiteral("serif")};
}
} // namespace fw
