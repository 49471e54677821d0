// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The class's report for a teacher, counted on the class record's server: a line per learner
// (how much they practised in the last 14 days, the facts they know per operation now and 14
// days ago, and the flags a teacher acts on), the learners in bands of the facts they know,
// and each fact's share of learners who know it. A learner's login reads their own line.

#include "record_read/RecordRepository.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

inline constexpr int kReportOperations = 4; // +, -, x, / in this order
inline constexpr int kReportDays = 14;
inline constexpr int kReportIdleDays = 7;

struct ClassReportLine {
    QString learner;
    int days = 0, sets = 0, minutes = 0; // of the last 14 days
    QString lastGradedAt;                // the newest attempt's time as written; empty: none
    // Facts known per operation: now (覚えた or 復習), and 14 days ago (覚えた by the same rule
    // over the answers given until then).
    std::array<int, kReportOperations> knownNow{}, knownBefore{};
    bool idle = false; // no practice in the last 7 days
    int KnownNow() const;
    int KnownBefore() const;
    bool FewerKnown() const { return KnownNow() < KnownBefore(); }
};

// The learners by the share of an operation's facts they know.
inline constexpr int kReportBands = 5; // < 50 %, 50 %, 75 %, 95 %, 100 %
int BandOf(int known, int facts);

struct ClassReportFact {
    int left = 0, right = 0, expected = 0;
    int knowing = 0;                     // learners who know it now
    std::optional<double> medianSeconds; // of the learners' newest answers to it
    bool asked = false;                  // any learner answered it
    bool leftOut = false;                // practice never poses it: nobody can know it
};

struct ClassReportOperation {
    QString op;
    int facts = 0;     // how many facts the operation has (100, or 90 for /)
    int practised = 0; // of them, those practice poses: the bands are shares of these
    std::array<int, kReportBands> bands{};
    std::vector<ClassReportFact> grid; // every fact of the operation, row by row
};

struct ClassReport {
    QDateTime at;
    std::vector<ClassReportLine> learners;        // by name
    std::vector<ClassReportOperation> operations; // those any learner has answered
};

// A learner's line as the page and the paper show it: name, days, sets, minutes, the newest
// attempt (as given), per operation "40 (+5)" (known now, the change since 14 days ago), the
// flags in words; and the heads of those columns.
QStringList ClassReportCells(const ClassReportLine& line, const QString& lastGraded);
QStringList ClassReportHeads();

// Counted on the server at now (14 and 7 days back from it); nullopt when the record is not
// a class record or a query fails.
std::optional<ClassReport> MakeClassReport(const RecordRepository& record, const QDateTime& now);
