// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What assistive tools see of the template's edit fields. Internal to the framework.
//
// Qt's own line-edit interface lets tools rewrite read-only fields and reports them editable,
// and its text events carry the real characters of a masked field. The template's fields get
// this interface instead: read-only fields offer no editing, edits go through the same rules
// as typing, and nothing of a masked field's text leaves the program.

class QAccessibleEvent;

namespace fw {

// Once per process, before any window is built.
void InstallFieldAccessibility();

// Where accessibility events go once filtered: the platform's bridge unless replaced (tests
// record them). Returns the previous receiver.
using AccessibilityReceiver = void (*)(QAccessibleEvent* event);
AccessibilityReceiver SetAccessibilityReceiver(AccessibilityReceiver receiver);

} // namespace fw
