// SPDX-License-Identifier: GPL-3.0-or-later
// kantan-keisan-record: the learning record's window, and its exports for teachers.

#include "config/ConfigFiles.h"
#include "record/ClassServer.h"
#include "record/ExportTarget.h"
#include "record/LearnerText.h"
#include "record/RecordReader.h"
#include "record/RecordSettings.h"
#include "record/RecordStore.h"
#include "record/ServerDeadline.h"
#include "record_app/RecordWindow.h"
#include "record_app/SingleWindow.h"
#include "record_read/ClassReport.h"
#include "record_read/CsvExport.h"
#include "record_read/XlsxExport.h"
#include "resources/Identity.h"
#include "resources/Texts.h"
#include "tools/CommandLine.h"
#include "worksheet/ClassReportSheet.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSaveFile>
#include <QTranslator>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int Fail(const QString& message) {
    return Refuse("kantan-keisan-record", message);
}

struct Options {
    QString db;
    std::optional<QString> forget; // the learner whose rows go
    std::optional<CsvTable> what;  // none: the window
    QString out = QStringLiteral("-");
    QString bad; // an argument not understood
    bool help = false, version = false, local = false, bom = false, xlsx = false;
    bool pdf = false; // the class's report on paper
};

Options Parse(int argc, char** argv) {
    Options o;
    bool outGiven = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (IsHelpOption(arg)) {
            o.help = true;
        } else if (std::strcmp(arg, "--version") == 0) {
            o.version = true;
        } else if (std::strcmp(arg, "--local") == 0) {
            o.local = true;
        } else if (std::strcmp(arg, "--bom") == 0) {
            o.bom = true;
        } else if (std::strcmp(arg, "--xlsx") == 0) {
            o.xlsx = true;
        } else if (std::strcmp(arg, "--db") == 0 && i + 1 < argc) {
            o.db = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(arg, "--forget") == 0 && i + 1 < argc && !o.forget) {
            o.forget = QString::fromLocal8Bit(argv[++i]);
        } else if ((std::strcmp(arg, "--csv") == 0 || std::strcmp(arg, "--csv-problems") == 0 ||
                    std::strcmp(arg, "--csv-facts") == 0 || std::strcmp(arg, "--csv-class") == 0 ||
                    std::strcmp(arg, "--class-report") == 0) &&
                   !o.what) {
            o.pdf = std::strcmp(arg, "--class-report") == 0;
            o.what = std::strcmp(arg, "--csv") == 0                  ? CsvTable::Attempts
                     : std::strcmp(arg, "--csv-facts") == 0          ? CsvTable::Facts
                     : std::strcmp(arg, "--csv-class") == 0 || o.pdf ? CsvTable::Class
                                                                     : CsvTable::Problems;
        } else if (o.what && !outGiven && (arg[0] != '-' || std::strcmp(arg, "-") == 0)) {
            // The export's file, anywhere after it (--csv-problems --bom class.csv too).
            o.out = QString::fromLocal8Bit(arg);
            outGiven = true;
        } else if (o.bad.isEmpty()) {
            o.bad = QString::fromLocal8Bit(arg);
        }
    }
    return o;
}

// The class record's server this run reads, if any: record.ini's, unless --local or --db asks
// for a file. badSetting names the file whose setting is no address.
struct ServerChoice {
    std::optional<ServerAddress> address;
    QString badSetting;
};

ServerChoice ChooseServer(const Options& o) {
    const RecordSettings settings = LoadRecordSettings(StandardConfigFolders());
    if (o.local || !o.db.isEmpty() || settings.server.isEmpty())
        return {};
    const std::optional<ServerAddress> address = ParseServerUri(settings.server);
    return address ? ServerChoice{address, {}} : ServerChoice{std::nullopt, settings.path};
}

} // namespace

int main(int argc, char** argv) {
    // Exports, sheets and the window's state are the learner's: for their owner only, like
    // the record.
    ::umask(077);
    Options o = Parse(argc, argv);
    if (o.help) {
        std::printf("%s\n", qUtf8Printable(LoadText(Text::RecordHelp)));
        return 0;
    }
    if (o.version) {
        std::printf("kantan-keisan-record %s\n", KK_VERSION);
        return 0;
    }
    if (!o.bad.isEmpty())
        return Fail(LoadText(Text::BadOption).arg(o.bad) + "\n" + LoadText(Text::RecordUsage));
    // A PDF is no spreadsheet, and an .xlsx has no byte-order mark: neither is written under
    // the other's name.
    if ((o.pdf || o.bom) && (o.xlsx || IsXlsxName(o.out)))
        return Fail(LoadText(Text::RecordUsage));
    if (o.forget) { // a family PC's record: the class record's are the administrator's
        if (o.what || o.forget->isEmpty())
            return Fail(LoadText(Text::RecordUsage));
        QCoreApplication app(argc, argv);
        const QString path = o.db.isEmpty() ? StandardRecordPath() : o.db;
        if (!QFileInfo::exists(path))
            return Fail(LoadText(Text::RecordMissing).arg(path));
        RecordStore store(path);
        QString error;
        const std::optional<int> gone = store.Forget(*o.forget, &error);
        const QString shownName = EscapeUnsafeLearnerText(*o.forget); // to a terminal, as typed
        if (!gone)
            return Fail(LoadText(Text::RecordForgetFailed).arg(shownName, error));
        std::printf("%s\n",
                    qUtf8Printable(LoadText(Text::RecordForgotten).arg(shownName).arg(*gone)));
        return 0;
    }
    if (!o.what) { // the window: it needs a display, the exports do not
        auto app = fw::StartToolkit(argc, argv, kRecordIdentity);
        // The standard dialogs (file, print) in the system's language, or else in the
        // program's own; without the translations installed they stay in English.
        QTranslator qtTexts;
        const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (qtTexts.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         translations) ||
            qtTexts.load(QStringLiteral("qtbase_ja"), translations))
            QCoreApplication::installTranslator(&qtTexts);
        const ServerChoice server = ChooseServer(o);
        if (!server.badSetting.isEmpty())
            return Fail(LoadText(Text::ServerBadAddress).arg(server.badSetting));
        const QString path = o.db.isEmpty() ? StandardRecordPath() : o.db;
        // One window per record: a second start raises the first and ends.
        SingleWindow single(path);
        if (single.RaisedAnother())
            return 0;
        RecordWindow window(path, server.address);
        single.OnRaise([&window] {
            window.showNormal();
            window.raise();
            window.activateWindow();
        });
        QObject::connect(app.get(), &QCoreApplication::aboutToQuit, [&single] { single.Close(); });
        window.show();
        return app->exec();
    }
    // The report's PDF needs fonts (the GUI library), never a display.
    if (o.pdf)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app = o.pdf ? std::make_unique<QGuiApplication>(argc, argv)
                                                  : std::make_unique<QCoreApplication>(argc, argv);
    const QString db = o.db.isEmpty() ? StandardRecordPath() : o.db;
    const CsvTable what = *o.what;
    const QString out = o.out;
    // What a learner typed reaches a terminal escaped.
    const CsvFor reader = o.out == QLatin1String("-") && ::isatty(STDOUT_FILENO) ? CsvFor::Terminal
                          : o.bom ? CsvFor::Spreadsheets
                                  : CsvFor::Scripts;
    const bool xlsx = o.xlsx || IsXlsxName(out), pdf = o.pdf;
    const auto write = [what, reader, xlsx, pdf](const RecordRepository& record,
                                                 QIODevice& device) {
        if (pdf) {
            const std::optional<ClassReport> report =
                MakeClassReport(record, QDateTime::currentDateTime());
            QString error;
            return !report ? CsvResult::QueryFailed
                   : WriteClassReportPdf(device, *report, QPageSize::A4, &error)
                       ? CsvResult::Written
                       : CsvResult::WriteFailed;
        }
        return xlsx ? WriteXlsx(what, record, device) : WriteCsv(what, record, device, reader);
    };

    // The output first: a target that cannot be written costs the record nothing.
    QSaveFile file(out);
    QFile stdoutFile;
    QIODevice* device = &stdoutFile;
    const bool toStdout = out == QLatin1String("-");
    const QString outName = toStdout ? LoadText(Text::StandardOutput) : out;
    if (toStdout) {
        if (!stdoutFile.open(stdout, QIODevice::WriteOnly))
            return Fail(LoadText(Text::RecordCannotWrite).arg(outName));
    } else if (const std::optional<TargetProblem> problem = CheckExportTarget(out, db)) {
        return Fail(LoadText(Text::RecordOutputRefused).arg(out, DescribeTargetProblem(*problem)));
    } else if (!file.open(QIODevice::WriteOnly)) {
        return Fail(LoadText(Text::RecordOutputFailed).arg(out, file.errorString()));
    } else {
        device = &file; // written beside the target, renamed into place when whole
    }
    // What was written must also reach its place: a full disk or a closed output says so.
    const auto finish = [&](CsvResult result, const QString& source) {
        if (result == CsvResult::QueryFailed)
            return Fail(source);
        if (result == CsvResult::WriteFailed || (toStdout && !stdoutFile.flush()) ||
            (!toStdout && !file.commit()))
            return Fail(LoadText(Text::RecordOutputFailed).arg(outName, device->errorString()));
        return 0;
    };

    // With a class record on a server, the export is what this role may see there (a learner
    // their own attempts, a teacher the class), after sending what waits here.
    const ServerChoice server = ChooseServer(o);
    if (!server.badSetting.isEmpty())
        return Fail(LoadText(Text::ServerBadAddress).arg(server.badSetting));
    if (const std::optional<ServerAddress>& address = server.address) {
        const QString connection = QStringLiteral("export");
        QString error;
        if (!OpenServer(*address, connection, &error))
            return Fail(
                LoadText(IsLoginRefused(error) ? Text::ServerLoginRefused : Text::ServerNotReached)
                    .arg(error) +
                LoadText(Text::ServerUseLocal));
        CsvResult result = CsvResult::QueryFailed;
        {
            ServerDeadline deadline;
            SendPending(db, connection, &error, &deadline); // what cannot go now stays for later
            const DeadlineScope bounded(&deadline, connection, kServerStatementTimeoutMs);
            result = write(ClassRecord(connection), *device);
        }
        CloseServer(connection);
        return finish(result, LoadText(Text::ServerNotReached).arg(QStringLiteral("query")));
    }

    if (what == CsvTable::Class) // counted by the server, over the whole class
        return Fail(LoadText(Text::ClassReportOnServer).arg(db));
    const OpenedRecord record = OpenRecordReadOnly(db);
    switch (record.problem) {
    case RecordOpenProblem::None:
        break;
    case RecordOpenProblem::Missing:
        return Fail(LoadText(Text::RecordMissing).arg(db));
    case RecordOpenProblem::Unreadable:
        return Fail(LoadText(Text::RecordUnreadable).arg(db));
    case RecordOpenProblem::NotARecord:
        return Fail(LoadText(Text::RecordNotARecord).arg(db));
    case RecordOpenProblem::NewerVersion:
        return Fail(LoadText(Text::RecordNewer).arg(db));
    }
    const CsvResult result = write(LocalRecord(record.connection), *device);
    const int status = finish(result, LoadText(Text::RecordUnreadable).arg(db));
    CloseRecord(record.connection);
    return status;
}
