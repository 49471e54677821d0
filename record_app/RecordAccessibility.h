// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record program for a screen reader: a window that is not the active one says nothing
// (the record window following the drill's gradings behind the drill must not take the
// reader away from the drill), and a stack of pages is a plain pane, not a "layered pane"
// spoken at every move of the focus. Also what the framework's announcer needs.
void InstallRecordAccessibility();

#include <QString>
#include <functional>

class QComboBox;

// A chooser's value for a screen reader, which does not read a Qt combo box's value: the
// value (an item's AccessibleTextRole, else its text) is the chooser's description, and a
// value chosen while it has the focus is said.
void SpeakChoices(QComboBox* combo, std::function<void(const QString&)> say);
// The description set afresh, for items changed with the chooser's signals blocked.
void DescribeChoice(QComboBox* combo);
