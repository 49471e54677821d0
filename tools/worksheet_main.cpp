// SPDX-License-Identifier: GPL-3.0-or-later
// kantan-keisan-worksheet: printable worksheets of exactly the drill's sets.

#include "framework/Clock.h"
#include "record/LearnerText.h"
#include "record/RecordReader.h"
#include "record/RecordStore.h"
#include "record_read/PracticeChoice.h"
#include "record_read/WeekReport.h"
#include "resources/Operations.h"
#include "resources/Texts.h"
#include "settings/LengthCheck.h"
#include "tools/CommandLine.h"
#include "worksheet/Sheet.h"
#include "worksheet/WeekReportSheet.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/stat.h>

namespace {

// Hands back whatever Refuse returns, so an error path can print its message and leave in one step
// with "return Fail(...)"; the value travels up through main as the exit status.
int Fail(const QString& message) {
    return Refuse("kantan-keisan-worksheet", message);
}

// The pattern is tested before toLong, so a sign, a blank or an empty text is refused and seven
// digits at most can never overflow a long. The range is checked last: with 0 to 65535, "65536"
// fits the pattern but still gives nullopt, while "007" gives 7.
std::optional<long> ParseNumber(const QString& text, long low, long high) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,7}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const long value = text.toLong();
    return value >= low && value <= high ? std::optional<long>(value) : std::nullopt;
}

// What to say of a record that cannot be read; nullopt when it can.
std::optional<Text> OpenProblemText(RecordOpenProblem problem) {
    switch (problem) {
    case RecordOpenProblem::None:
        return std::nullopt;
    case RecordOpenProblem::Missing:
        return Text::RecordMissing;
    case RecordOpenProblem::Unreadable:
        return Text::RecordUnreadable;
    // These two leave the switch and share the text returned after it.
    case RecordOpenProblem::NotARecord:
    case RecordOpenProblem::NewerVersion:
        break;
    }
    return Text::RecordNotARecord;
}

// The practice sheet of a record: nullopt (the reason said) when it cannot be read, or
// when it holds nothing to practise.
std::optional<PracticeSheet> PracticeOf(const QString& path, const QString& op,
                                        const QString& learner, int* status) {
    const OpenedRecord record = OpenRecordReadOnly(path);
    // *status is written only on the paths that return nullopt, so the caller may read it only
    // when no sheet comes back.
    if (const std::optional<Text> problem = OpenProblemText(record.problem)) {
        *status = Fail(LoadText(*problem).arg(path));
        return std::nullopt;
    }
    const auto refuse = [&](Text text) {
        *status = Fail(LoadText(text).arg(path));
        return std::nullopt;
    };
    RecordScope scope; // a learner named (siblings on one login), else the newest attempt's
    scope.learner = learner;
    // The LocalRecord is a temporary that ends with this statement, so nothing made here still
    // reads through the connection when it is closed on the next line. The sheet is checked only
    // after that, which lets both refusals below leave without closing anything.
    std::optional<PracticeSheet> sheet = MakePracticeSheet(LocalRecord(record.connection), scope,
                                                           op, fw::Clock().Read().calendarSeconds);
    CloseRecord(record.connection);
    if (!sheet)
        return refuse(Text::RecordUnreadable);
    // A sheet without rows was read properly and has nothing to practise, so it gets its own
    // message instead of the unreadable one.
    if (sheet->rows.empty()) {
        *status = Fail(LoadText(Text::PracticeNothing));
        return std::nullopt;
    }
    return sheet;
}

// The week's report of one learner, or of each in the record, a page each.
int WriteReports(const QString& path, const QString& learner, const QDate& week, int goal,
                 QPageSize::PageSizeId paper, const QString& out) {
    const OpenedRecord record = OpenRecordReadOnly(path);
    if (const std::optional<Text> problem = OpenProblemText(record.problem))
        return Fail(LoadText(*problem).arg(path));
    // The reports are all made before the output is touched: if the third learner's fails, no PDF
    // has been started.
    std::vector<WeekReport> reports;
    {
        // The block ends this object's life before the connection is closed below. Nothing closes
        // the connection by itself, so each early return inside the block has to call CloseRecord
        // first.
        const LocalRecord local(record.connection);
        const QStringList known = ReportLearners(local);
        // A name the record does not hold (a typing slip) would print an empty page.
        if (!learner.isEmpty() && !known.contains(learner)) {
            CloseRecord(record.connection);
            // The three values go into one arg call because Qt then fills the places in a single
            // pass; with chained calls, a name containing "%2" would be taken for a place to fill.
            return Fail(LoadText(Text::ReportUnknownLearner)
                            .arg(EscapeUnsafeLearnerText(learner), path,
                                 EscapeUnsafeLearnerText(known.join(QStringLiteral("、")))));
        }
        // No name means everyone in the record. A given name has passed the check above, so the
        // list can be empty only when none was given and the record holds no learner; that case is
        // refused after the loop.
        const QStringList learners = learner.isEmpty() ? known : QStringList{learner};
        // Read once, so that every learner's report is made for the same moment.
        const QDateTime now = QDateTime::currentDateTime();
        for (const QString& name : learners) {
            std::optional<WeekReport> made =
                MakeWeekReport(local, name, week, goal, now, fw::Clock().Read().calendarSeconds);
            if (!made) {
                CloseRecord(record.connection);
                return Fail(LoadText(Text::RecordUnreadable).arg(path));
            }
            reports.push_back(std::move(*made));
        }
    }
    CloseRecord(record.connection);
    if (reports.empty())
        return Fail(LoadText(Text::ReportNoLearner).arg(path));
    QString error;
    const QDate made = QDate::currentDate();
    if (!WritePdfFile(out, path, &error, [&](QIODevice& device, QString* why) {
            return WriteWeekReportPdf(device, reports, paper, made, why);
        }))
        return Fail(LoadText(Text::WorksheetCannotWrite).arg(out, error));
    return 0;
}

} // namespace

// Reads all options first and starts Qt's GUI part only once they are accepted and an output is
// named. Then one of two paths runs: --report writes the week's report and ends there, otherwise a
// worksheet is written, filled from the record first if --practice was given. Options may come in
// any order, and a repeated one replaces the earlier value.
int main(int argc, char** argv) {
    // Sheets carry a learner's name and weak facts: every file for its owner only.
    ::umask(077);
    SheetRequest request;
    // The default seed is the low 16 bits of the clock's seconds: 1700000000 gives 61696. Two runs
    // within the same second therefore start from the same seed unless --seed sets another.
    request.seed = static_cast<std::uint16_t>(
        static_cast<std::uint64_t>(fw::Clock().Read().calendarSeconds) & 0xFFFFu);
    QString out;
    bool practice = false, report = false;
    QString db, practiceOp, learner;
    QDate week = QDate::currentDate();
    int goal = 10;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // The two switches take no value, so they continue before the code below can step over the
        // next argument.
        if (std::strcmp(arg, "--practice") == 0) {
            practice = true;
            continue;
        }
        if (std::strcmp(arg, "--report") == 0) {
            report = true;
            continue;
        }
        // Only a look ahead: i moves on later, once the option is known to take a value. Until
        // then a missing value is no error, so --help may stand last.
        const bool hasValue = i + 1 < argc;
        const QString value = hasValue ? QString::fromLocal8Bit(argv[i + 1]) : QString();
        if (IsHelpOption(arg)) {
            std::printf("%s\n", qUtf8Printable(LoadText(Text::WorksheetHelp)));
            return 0;
        }
        if (std::strcmp(arg, "--version") == 0) {
            std::printf("kantan-keisan-worksheet %s\n", KK_VERSION);
            return 0;
        }
        // This list and the chain of branches below must stay in step. The chain's last branch
        // takes whatever is left as -o, so an option added only here would overwrite the output
        // path.
        static constexpr const char* kTakesValue[] = {"--op",    "--lengths", "--seed", "--sets",
                                                      "--paper", "-o",        "--db",   "--learner",
                                                      "--week",  "--goal"};
        const bool known = std::any_of(std::begin(kTakesValue), std::end(kTakesValue),
                                       [&](const char* o) { return std::strcmp(arg, o) == 0; });
        if (known && !hasValue)
            return Fail(LoadText(Text::WorksheetMissingValue).arg(QString::fromLocal8Bit(arg)) +
                        "\n" + LoadText(Text::WorksheetUsage));
        if (!known)
            return Fail(LoadText(Text::BadOption).arg(QString::fromLocal8Bit(arg)) + "\n" +
                        LoadText(Text::WorksheetUsage));
        // Steps over the value, whatever it looks like: in "--db --report" the second word is the
        // record's path and no report is asked for.
        ++i;
        if (std::strcmp(arg, "--op") == 0) {
            // The number goes to the sheet's request, while the text as typed is kept for
            // PracticeOf, which gets an empty text when --op is not given.
            const auto op = OperationNumberOf(value);
            if (!op)
                return Fail(LoadText(Text::WorksheetBadOperation).arg(value));
            request.operation = *op;
            practiceOp = value;
        } else if (std::strcmp(arg, "--lengths") == 0) {
            // Four pairs, each checked by the settings' own rules.
            const auto lengths = ParseLengths(value);
            if (!lengths)
                return Fail(LoadText(Text::WorksheetBadLengths).arg(value));
            // The very messages of "設定の変更".
            if (const auto refusal = CheckLengths(*lengths))
                return Fail(LoadText(refusal->message));
            request.lengths = *lengths;
        } else if (std::strcmp(arg, "--seed") == 0) {
            // The range is exactly that of 16 bits without sign, so the cast below loses nothing.
            const auto seed = ParseNumber(value, 0, 65535);
            if (!seed)
                return Fail(LoadText(Text::WorksheetBadSeed).arg(value));
            request.seed = static_cast<std::uint16_t>(*seed);
        } else if (std::strcmp(arg, "--sets") == 0) {
            const auto sets = ParseNumber(value, 1, 1000);
            if (!sets)
                return Fail(LoadText(Text::WorksheetBadSets).arg(value));
            request.sets = int(*sets);
        } else if (std::strcmp(arg, "--paper") == 0) {
            if (value == QLatin1String("a4"))
                request.paper = QPageSize::A4;
            else if (value == QLatin1String("letter"))
                request.paper = QPageSize::Letter;
            else
                return Fail(LoadText(Text::WorksheetBadPaper).arg(value));
        } else if (std::strcmp(arg, "--db") == 0) {
            db = value;
        } else if (std::strcmp(arg, "--learner") == 0) {
            learner = value;
        } else if (std::strcmp(arg, "--week") == 0) {
            week = QDate::fromString(value, Qt::ISODate);
            // The length check holds the value to the ten characters of "2024-03-04"; a date
            // followed by a time is refused even where Qt would read the date from it.
            if (!week.isValid() || value.size() != 10)
                return Fail(LoadText(Text::WorksheetBadWeek).arg(value));
        } else if (std::strcmp(arg, "--goal") == 0) {
            const auto minutes = ParseNumber(value, 1, 600);
            if (!minutes)
                return Fail(LoadText(Text::WorksheetBadGoal).arg(value));
            goal = int(*minutes);
        } else {
            out = value; // -o
        }
    }
    // Checked after the loop because -o may stand anywhere among the options.
    if (out.isEmpty())
        return Fail(LoadText(Text::WorksheetNoOutput) + "\n" + LoadText(Text::WorksheetUsage));
    // Fonts and PDF painting need the GUI library, never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin in this constructor, so the variable above has to be set before
    // it.
    QGuiApplication app(argc, argv);
    // Tested first, so --report wins when --practice is given too. Of the request only the paper
    // is used here; operation, lengths, seed and sets have been checked but do not affect a
    // report.
    if (report)
        return WriteReports(db.isEmpty() ? StandardRecordPath() : db, learner, week, goal,
                            request.paper, out);
    if (practice) {
        // Stays 0 unless PracticeOf fails, and is returned only then.
        int status = 0;
        request.practice =
            PracticeOf(db.isEmpty() ? StandardRecordPath() : db, practiceOp, learner, &status);
        if (!request.practice)
            return status;
    }
    QString error;
    if (!WriteSheetPdf(out, request, db.isEmpty() ? StandardRecordPath() : db, &error))
        return Fail(LoadText(Text::WorksheetCannotWrite).arg(out, error));
    return 0;
}
