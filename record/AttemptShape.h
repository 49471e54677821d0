// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether an attempt is one the drill could have made: the rules the class record's server
// holds too, applied on this PC to what a local record says (it may be a copy, or edited).

#include "drill/Int16.h"
#include "record/Attempt.h"

#include <QString>
#include <optional>

// The arithmetic of an operator text ("+", "-", "x", "/"); none for any other.
std::optional<Arithmetic> ArithmeticOf(const QString& op);

// Why the attempt is not as the drill makes it (in English, as the server says it); none if
// it is.
std::optional<QString> ShapeProblem(const Attempt& attempt);
