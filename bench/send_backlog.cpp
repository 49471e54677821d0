// SPDX-License-Identifier: GPL-3.0-or-later
// send_backlog LOCAL URI: sends every unsent attempt of a local record to the class record
// and prints how long it took (bench/class_record.sh runs it against a local server).
// send_backlog --sql LOCAL DIR: writes the batches it would send as DIR/000.sql, ..., each the
// statement with its parameters written in (for bench/class_send_instructions.sh, which counts
// the server's instructions for them).
#include "record/ClassServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--sql") == 0) {
        QString error;
        const auto batches = PendingBatchRows(QString::fromLocal8Bit(argv[2]), &error);
        if (!batches) {
            (void)std::fprintf(stderr, "cannot read the record: %s\n", qUtf8Printable(error));
            return 1;
        }
        for (std::size_t i = 0; i < batches->size(); ++i) {
            QByteArray statement = "SELECT kantan_send_rows(";
            for (const QByteArray& p : (*batches)[i]) {
                if (!statement.endsWith('('))
                    statement += ", ";
                statement += '\'' + QByteArray(p).replace('\'', "''") + '\'';
            }
            statement += ");\n";
            QFile out(QDir(QString::fromLocal8Bit(argv[3]))
                          .filePath(QStringLiteral("%1.sql").arg(i, 3, 10, QLatin1Char('0'))));
            if (!out.open(QIODevice::WriteOnly) || out.write(statement) != statement.size()) {
                (void)std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(out.fileName()));
                return 1;
            }
        }
        return 0;
    }
    if (argc != 3) {
        (void)std::fprintf(
            stderr,
            "usage: send_backlog LOCAL.sqlite3 postgresql://... | --sql LOCAL.sqlite3 DIR\n");
        return 2;
    }
    const auto address = ParseServerUri(QString::fromLocal8Bit(argv[2]));
    QString error;
    if (!address || !OpenServer(*address, QStringLiteral("bench"), &error)) {
        (void)std::fprintf(stderr, "cannot connect: %s\n", qUtf8Printable(error));
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    const SendResult result =
        SendPending(QString::fromLocal8Bit(argv[1]), QStringLiteral("bench"), &error);
    const int sent = result.sent;
    const qint64 ms = timer.elapsed();
    CloseServer(QStringLiteral("bench"));
    if (!result.complete) {
        (void)std::fprintf(stderr, "failed: %s\n", qUtf8Printable(error));
        return 1;
    }
    std::printf("sent %d attempts in %lld ms\n", sent, static_cast<long long>(ms));
    return 0;
}
