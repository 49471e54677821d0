// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/ConfigFiles.h"

#ifndef KK_SYSTEM_CONFIG_DIR
// Supplies the system folder as a string literal chosen at build time.
#define KK_SYSTEM_CONFIG_DIR "/etc/xdg"
#endif

QString CompiledSystemConfigFolder() {
    return QStringLiteral(KK_SYSTEM_CONFIG_DIR);
}
