// SPDX-License-Identifier: GPL-3.0-or-later
// send_backlog LOCAL URI: sends every unsent attempt of a local record to the class record
// and prints how long it took (bench/class_record.sh runs it against a local server).
#include "record/ClassServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        (void)std::fprintf(stderr, "usage: send_backlog LOCAL.sqlite3 postgresql://...\n");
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
