// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the desktop knows the programs: desktop entry names and the window icons (Qt resources).

#include "framework/Toolkit.h"

inline constexpr fw::AppIdentity kDrillIdentity{"org.kantankeisan.drill",
                                                ":/icons/kantan-keisan.png"};
inline constexpr fw::AppIdentity kRecordIdentity{"org.kantankeisan.record",
                                                 ":/icons/kantan-keisan-record.png"};
