// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Mincho faces a Debian desktop has, so the Japanese texts always find their glyphs.

#include <QStringList>

namespace fw {
QStringList MinchoFamilies();
}
