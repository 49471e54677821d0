// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every literal text the program shows, in one table (Texts.cpp).

#include <QString>

enum class Text {
    AppTitle, // string resource 57344, caption of every message box
    DrillUsage,
    DrillHelp,
    // Data exchange
    DrillBadLearner, // %1 the name given
    EnterInteger,
    InternalError,
    // Problem command
    ChooseOperation,
    Restricted,
    RunSettings,
    EndTimerFirst,
    // Settings
    NotValidLength,
    AddLeftLength,
    AddRightLength,
    SubLeftLength,
    SubRightLength,
    SubLengthPair,
    MulLeftLength,
    MulRightLength,
    DivLeftLength,
    DivRightLength,
    // Grading, timer, stored sets
    TimerRunning,
    SettingsPending,
    NoProblems,
    NotStarted,
    NotStored,
    // States
    StateDefaults,
    StateApplied,
    TimerRunningState,
    TimerEndedState,
    Stored,
    // Marks
    MarkCorrect,
    MarkWrong,
    MarkBlank,
    // Operators
    OpAdd,
    OpSub,
    OpMul,
    OpDiv,
    // Accessible names of controls without a caption (%1 is a row number)
    NameLeftOperand,
    NameOperator,
    NameRightOperand,
    NameAnswer,
    NameMark,
    NameCorrectNow,
    NameCorrectPrev,
    NameBlankNow,
    NameBlankPrev,
    NameSecondsNow,
    NameSecondsPrev,
    NameStatus,
    NameTimerState,
    NameSettingsState,
    NameEntry,
    NameAddLeft,
    NameAddRight,
    NameSubLeft,
    NameSubRight,
    NameMulLeft,
    NameMulRight,
    NameDivLeft,
    NameDivRight,
    // Start-up
    NoDisplay,
    // What a screen reader is told (descriptions and announcements)
    SpokenAdd,
    SpokenSub,
    SpokenMul,
    SpokenDiv,
    SpokenProblem,       // %1 left, %2 the operation's word, %3 right
    SpokenMarkedProblem, // %1 the problem, %2 its mark
    SpokenGraded,        // %1 correct, %2 wrong, %3 blank
    SpokenTimerStarted,
    SpokenTimerEnded, // %1 seconds
    SpokenReposed,
    DescTimerClear,
    DescCountsClear,
    DescAddLengths,
    DescSubLengths,
    DescMulLengths,
    DescDivLengths,
    // The learning record (stderr)
    RecordNotWritten,   // %1 the file, %2 why
    RecordMovedAside,   // %1 the file, %2 where it went
    RecordKeptAside,    // %1 how many, %2 where they are kept, %3 the record
    RecordForgotten,    // %1 the learner, %2 attempts
    RecordForgetFailed, // %1 the learner, %2 why
    RecordLost,         // %1 how many
    // kantan-keisan-record's command line
    RecordUsage,
    RecordHelp,
    ClassReportOnServer,
    RecordMissing,       // %1 the file
    RecordUnreadable,    // %1 the file
    RecordNotARecord,    // %1 the file
    RecordNewer,         // %1 the file
    RecordCannotWrite,   // %1 the file
    RecordOutputRefused, // %1 the file, %2 why
    RecordOutputFailed,  // %1 the file, %2 why
    TargetIsTheRecord,
    TargetIsADatabase,
    TargetIsForeignSymlink,
    StandardOutput,
    ExportCsv,
    ExportAttempts,
    ExportProblems,
    ExportFacts,
    ExportCsvFilter,
    ExportXlsxFilter,
    BadOption, // %1 the option (any program)
    // The record window
    RecordWindowTitle,
    TabProgress,
    TabAttempts,
    TabPractice,
    FilterOperation,
    FilterAnyOperation,
    FilterPeriod,
    PeriodAll,
    Period30Days,
    Period7Days,
    ColGradedAt,
    ColLearner,
    ColOperation,
    ColLengths,
    ColCorrect,
    ColWrong,
    ColBlank,
    ColSeconds,
    ColKind,
    KindNew,
    KindReposed,
    KindPractice,
    PracticeCaption,
    PracticeNoRecord,
    PracticeUnreadable,
    PracticeServerUnreachable,
    FactTableOf,          // %1 the table of the 九九
    ReportUnknownLearner, // %1 the name, %2 the record, %3 its learners
    PracticeNoLengths,
    PracticeSetLine,    // %1 new, %2 review, %3 the rest, in problems
    PracticeProgress,   // %1 the facts known, %2 the change today ("+2")
    PracticeNewProblem, // %1 the problem as spoken
    ColRow,
    ColProblem,
    ColExpected,
    ColAnswer,
    ColMark,
    ColAnswerSeconds,
    // How well a fact is known
    FactNotYet,
    FactPractise,
    FactNearly,
    FactKnown,
    FactReview,
    FactLeftOut,
    TabFacts,
    FactsGridAdd,
    FactsGridSub,
    FactsGridMul,
    FactsGridDiv,
    FactsSummary,      // %1 the grid, %2 facts, %3 each status's count (FactsSummaryCount)
    FactsSummaryCount, // %1 the status, %2 how many
    FactsThreshold,    // %1 seconds
    FactCellSpoken,    // %1 left, %2 the operation's word, %3 right, %4 answer, %5 status
    FactHeaderAugend,  // %1 the operand; and the six below
    FactHeaderAddend,
    FactHeaderMultiplicand,
    FactHeaderMultiplier,
    FactHeaderSubtrahend,
    FactHeaderDivisor,
    FactHeaderAnswer,
    FactCellAnswers,    // %1 answers, %2 right
    FactCellLatest,     // %1 seconds
    FactCellClass,      // %1 left, %2 word, %3 right, %4 answer, %5 reading and the counts
    FactCellClassCount, // %1 a status, %2 its learners
    FactAnswersName,
    FactsLegend,     // %1 the marks and their statuses
    FactsLegendItem, // %1 a status, %2 its mark
    FactsChooseLearner,
    ColPosed,
    ColLastCorrect,
    NeverCorrect,
    ChartName,
    ChartAxisTime,
    ChartAxisCorrect,
    ChartAxisSeconds,
    ChartSeriesCorrect, // %1 the operation
    ChartSeriesSeconds,
    ChartSeriesPractice, // %1 the operation
    ChartSeriesClassCorrect,
    ChartSeriesClassWeekCorrect,
    ChartSeriesDayCorrect,
    ChartSeriesWeekCorrect,       // %1 the operation
    ChartSeriesClassDayPractice,  // %1 the operation
    ChartSeriesClassWeekPractice, // %1 the operation, %2 weeks
    ChartSeriesDayPractice,       // %1 the operation
    ChartSeriesWeekPractice,      // %1 the operation, %2 weeks
    ChartClassDay,                // %1 the day, %2 mean correct, %3 learners
    ChartDescription,             // %1 attempts, %2 latest correct, %3 average correct
    ChartBestTime,                // %1 seconds
    ChartNoAttempts,
    ChartNoTimes,
    ChartCorrectTrend,         // %1 the first week's mean, %2 the last week's, %3 the trend
    ChartSecondsTrend,         // likewise, in seconds
    ChartCorrectTrendAttempts, // %1 attempts each, %2 and %3 their averages, %4 the trend
    ChartSecondsTrendAttempts,
    TrendUp,
    TrendLevel,
    TrendDown,
    TrendFaster,
    TrendSlower,
    ScopeSentence, // %1 the operation, %2 the period
    ScopeNewestPerLearner,
    ScopeAnyOperation,
    ScopeAdd,
    ScopeSub,
    ScopeMul,
    ScopeDiv,
    ScopeMixed,
    ScopeAllTime,
    EmptyRecord,       // %1 the file
    UnreadableRecord,  // %1 the file, %2 why
    ProblemsOfAttempt, // %1 when
    AttemptsTableName,
    ProblemsTableName,
    PracticeTableName,
    PracticeExplanation,
    PracticeNoneMissed,
    PrintSent,   // %1 the printer or the file printed to
    PrintFailed, // %1 likewise
    // Worksheets
    SheetTitle,
    SheetNumber,    // %1 the seed
    SheetOperation, // %1 the operation
    SheetLengths,   // %1 the lengths
    SheetName,
    SheetDate,
    SheetTime,
    SheetScore,
    SheetKeyTitle,
    SheetKeyNumber, // %1 the seed
    SheetOpAll,
    WorksheetUsage,
    WorksheetHelp,
    WorksheetBadOperation, // %1
    WorksheetBadLengths,   // %1
    WorksheetBadSeed,      // %1
    WorksheetBadSets,      // %1
    WorksheetBadPaper,     // %1
    WorksheetNoOutput,
    WorksheetMissingValue, // %1 the option
    PracticeTitle,
    TabClass,
    ClassPageName,
    ClassPageLocal,
    ClassPageSave,
    ClassPageFileName, // %1 the date
    ClassReportTitle,
    ClassReportPeriod, // %1 first day, %2 last day
    ClassReportLearner,
    ClassReportDays,
    ClassReportSets,
    ClassReportMinutes,
    ClassReportLast,
    ClassReportFlags,
    ClassReportKnownNote,
    ClassReportIdle,
    ClassReportFewer,
    ClassReportNobody,
    ClassReportBandsTitle,
    ClassReportBands,      // the five bands' heads, separated by |
    ClassReportPeople,     // %1 learners
    ClassReportFactsTitle, // %1 the operation
    ClassReportShare,      // %1 percent
    ClassReportSeconds,    // %1 seconds
    ReportTitle,
    ReportWho,
    ReportMade,
    ReportNothing,
    ReportDays,
    ReportRowSets,
    ReportRowMinutes,
    ReportRowGoal,
    ReportGoalMet,
    ReportWeekTotal,
    ReportOperation,
    ReportFigures,
    ReportNext,
    ReportNoNext,
    ReportMedian,
    ReportLegend,
    ReportNoLearner,
    WorksheetBadWeek,
    WorksheetBadGoal,
    PracticeKeyTitle,
    PracticeFrom, // %1 the learner, %2 the date
    PracticeNothing,
    WorksheetCannotWrite, // %1 the file, %2 why
    // The record window's print page
    TabPrint,
    PrintKind,
    PrintOperation,
    PrintLengths,
    PrintSeed,
    PrintSets,
    PrintGoal,
    PrintGoalUnit,
    ReportUnavailable,
    PrintNotSaved,   // %1 why
    PrintNotPrinted, // %1 why
    PrintPaper,
    PrintPreviewPage, // %1 page, %2 pages
    PrintPrevious,
    PrintNext,
    PrintSavePdf,
    PrintPrint,
    PrintThisAttempt,
    PrintPreviewName,
    SpokenToPrint, // %1 the operation, %2 the lengths, %3 the number
    Saved,         // %1 the file
    PrintPdfFilter,
    // The class record
    ServerNotReached,        // %1 why
    ServerRefusedAttempt,    // %1 the attempt's uid, %2 what the server said
    ServerBadAddress,        // %1 the setting
    ServerWindowUnreachable, // %1 why
    ServerLoginRefused,      // %1 why
    ServerShowingLocal,
    ServerUseLocal,
    ServerLimitHeld,    // %1 what the server said
    ServerLimitWaiting, // %1 how many attempts
    FilterLearner,
    FilterOperationName,
    FilterPeriodName,
    PrintOperationName,
    CellEmpty,
    FilterWholeClass,
    FilterEveryone,
    Count
};

// The text, shared; built once on first use.
const QString& LoadText(Text id);

// Numbered string resources, as the framework asks for them (57344: the application title).
inline constexpr unsigned kAppTitleStringId = 57344;
QString LoadStringResource(unsigned id);
