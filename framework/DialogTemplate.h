// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A dialog template as data: the window and its controls in template order. The template
// order is also the tab order and the stacking order (earlier controls lie on top).

#include <span>

namespace fw {

enum class ControlKind {
    DefaultPushButton, // pressed by Enter where the focused control does not take Enter
    PushButton,
    ProblemField, // read-only edit, a tab stop
    DisplayField, // read-only edit, a tab stop
    InputField,   // editable, takes Enter, lower-cases letters, no scrolling
    EntryField,   // editable, takes Enter, masked, no case conversion
    Label,
    GroupBox,
    RadioButton, // automatic, not a tab stop; all radio buttons form one group
};

inline constexpr int kNoId = -1;

struct DluRect {
    int x;
    int y;
    int width;
    int height;
};

struct ControlSpec {
    int id; // kNoId for labels and group boxes
    ControlKind kind;
    const char* caption; // UTF-8
    DluRect rect;
};

// A text an editable field must take whole at whatever font size the window is given.
struct FitSample {
    int control;
    const char* text;
};

struct DialogTemplate {
    int id;
    const char* caption; // UTF-8
    const char* fontFamily;
    int fontPointSize;
    DluRect rect;
    std::span<const ControlSpec> controls;
    std::span<const FitSample> samples;
};

constexpr bool IsEditKind(ControlKind k) {
    return k == ControlKind::ProblemField || k == ControlKind::DisplayField ||
           k == ControlKind::InputField || k == ControlKind::EntryField;
}

constexpr bool IsTabStop(ControlKind k) {
    return IsEditKind(k) || k == ControlKind::PushButton || k == ControlKind::DefaultPushButton;
}

// Looks a template up by number in the program's resources.
const DialogTemplate* FindDialogTemplate(int id);

} // namespace fw
