// SPDX-License-Identifier: GPL-3.0-or-later
// Where the end-to-end scripts click: the drill template's size and each control's rectangle
// in dialog units, read from the template itself ("window W H", then "ID X Y W H" lines).

#include "framework/DialogTemplate.h"
#include "resources/ControlIds.h"

#include <cstdio>

int main() {
    const fw::DialogTemplate* tpl = fw::FindDialogTemplate(ctl::kDrillTemplate);
    if (!tpl)
        return 1;
    std::printf("window %d %d\n", tpl->rect.width, tpl->rect.height);
    for (const fw::ControlSpec& c : tpl->controls)
        if (c.id != fw::kNoId)
            std::printf("%d %d %d %d %d\n", c.id, c.rect.x, c.rect.y, c.rect.width, c.rect.height);
    return 0;
}
