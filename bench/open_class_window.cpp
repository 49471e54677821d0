// SPDX-License-Identifier: GPL-3.0-or-later
// open_class_window URI: opens the record window on a class record (as PGUSER) and prints
// how long it took to a painted chart and table, then how long switching to one learner took.
#include "record_app/RecordWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const auto server = ParseServerUri(QString::fromLocal8Bit(argv[1]));
    if (!server)
        return 2;
    QTemporaryDir dir;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        RecordWindow w(dir.filePath("none.sqlite3"), server);
        w.show();
        (void)w.grab();
        const qint64 open = timer.elapsed();
        const int classRows = w.Attempts()->model()->rowCount();
        timer.restart();
        w.LearnerFilter()->setCurrentIndex(1);
        emit w.LearnerFilter()->activated(1);
        (void)w.grab();
        std::printf("open (class, %d rows): %lld ms; one learner (%d rows): %lld ms\n", classRows,
                    static_cast<long long>(open), w.Attempts()->model()->rowCount(),
                    static_cast<long long>(timer.elapsed()));
    }
    return 0;
}
