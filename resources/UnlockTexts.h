// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of the unlock code's command, and what the programs say of an unusable settings
// file (UnlockTexts.cpp).

#include "unlock/UnlockCode.h"
#include "unlock/UnlockCodeWriter.h"

#include <QString>

enum class UnlockText {
    Usage,
    Help,
    Prompt,
    PromptAgain,
    NoCode,
    Interrupted,
    Differ,
    Empty,
    TooLong,
    NotPrintableAscii,
    HashFailed,
    Stored,
    NotCounted,
    CheckFile,
    CheckUsable,
    CheckNone,
    UnusableFile, // %1 the file, %2 why
    Count
};

const QString& LoadUnlockText(UnlockText id);
// Why a settings file gives no code, in a few words ("読めません").
QString DescribeUnlockProblem(UnlockProblem problem);
QString DescribeCodeProblem(CodeProblem problem);
QString DescribeWriteResult(const WriteResult& result);
