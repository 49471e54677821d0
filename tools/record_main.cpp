// SPDX-License-Identifier: GPL-3.0-or-later
// kantan-keisan-record: the learning record's exports for teachers.

#include "record/RecordReader.h"
#include "record/RecordStore.h"
#include "record_app/CsvExport.h"
#include "resources/Texts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <cstring>

#ifndef KK_VERSION
#define KK_VERSION "0"
#endif

namespace {

int Fail(const QString& message) {
    std::fprintf(stderr, "kantan-keisan-record: %s\n", qUtf8Printable(message));
    return 2;
}

enum class Export { None, Attempts, Problems };

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString db = StandardRecordPath();
    Export what = Export::None;
    QString out = QStringLiteral("-");
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0) {
            std::printf("%s\n", qUtf8Printable(LoadText(Text::RecordHelp)));
            return 0;
        }
        if (std::strcmp(arg, "--version") == 0) {
            std::printf("kantan-keisan-record %s\n", KK_VERSION);
            return 0;
        }
        if (std::strcmp(arg, "--db") == 0 && i + 1 < argc) {
            db = QString::fromLocal8Bit(argv[++i]);
        } else if ((std::strcmp(arg, "--csv") == 0 || std::strcmp(arg, "--csv-problems") == 0) &&
                   what == Export::None) {
            what = std::strcmp(arg, "--csv") == 0 ? Export::Attempts : Export::Problems;
            if (i + 1 < argc && (argv[i + 1][0] != '-' || std::strcmp(argv[i + 1], "-") == 0))
                out = QString::fromLocal8Bit(argv[++i]);
        } else {
            return Fail(LoadText(Text::RecordBadOption).arg(QString::fromLocal8Bit(arg)) + "\n" +
                        LoadText(Text::RecordUsage));
        }
    }
    if (what == Export::None)
        return Fail(LoadText(Text::RecordUsage));

    // The output first: a target that cannot be written costs the record nothing.
    QSaveFile file(out);
    QFile stdoutFile;
    QIODevice* device = &stdoutFile;
    if (out == QLatin1String("-")) {
        if (!stdoutFile.open(stdout, QIODevice::WriteOnly))
            return Fail(LoadText(Text::RecordCannotWrite).arg(out));
    } else if (QFileInfo(out).absoluteFilePath() == QFileInfo(db).absoluteFilePath() ||
               !file.open(QIODevice::WriteOnly)) {
        return Fail(LoadText(Text::RecordCannotWrite).arg(out)); // never over the record
    } else {
        device = &file; // written beside the target, renamed into place when whole
    }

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
    const bool written = what == Export::Attempts ? WriteAttemptsCsv(record.connection, *device)
                                                  : WriteProblemsCsv(record.connection, *device);
    int status = 0;
    if (!written)
        status = Fail(LoadText(Text::RecordUnreadable).arg(db));
    else if (device == &file && !file.commit())
        status = Fail(LoadText(Text::RecordCannotWrite).arg(out));
    CloseRecord(record.connection);
    return status;
}
