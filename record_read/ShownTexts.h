// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record's values as the window, its speech and the exports write them for people.

#include <QString>
#include <optional>

// An answer's seconds with one decimal ("4.2", rounded half up), as the exports write them;
// empty when unknown.
QString AnswerSeconds(const std::optional<int>& ms);

// A recorded time as the tables show it ("2026-12-22 12:00").
QString When(const QString& iso);
// An operator as the drill says it ("かける").
QString SpokenWord(const QString& op);
