// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 九九 as it is recited: how a product of 1 to 9 by 1 to 9 is read aloud.

#include <QString>

// "しちはごじゅうろく" for 7 x 8; empty for any other pair than 1..9 by 1..9.
QString KukuReading(int left, int right);
