// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Mincho faces a Debian desktop has, so the Japanese texts always find their glyphs.

#include <QFont>
#include <QStringList>

namespace fw {
QStringList MinchoFamilies();

// Gives the font the first installed of the faces (wanted first, then the Mincho faces) as its
// one family; if none is installed, all of them, for the system to choose from. One family,
// not the list: with a list, each font made looks up every face (and the system's substitutes
// for those missing), which cost the drill's start a few milliseconds.
void UseMincho(QFont& font, const QString& wanted = {});
} // namespace fw
