// SPDX-License-Identifier: GPL-3.0-or-later
// make_record_fixture PATH ATTEMPTS DAYS: a made-up learning record, for the record window's
// benchmark and screenshots.
#include "bench/RecordFixture.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_record_fixture PATH ATTEMPTS DAYS\n");
        return 2;
    }
    return MakeRecordFixture(QString::fromLocal8Bit(argv[1]), std::atoi(argv[2]),
                             std::atoi(argv[3]))
               ? 0
               : 1;
}
