// SPDX-License-Identifier: GPL-3.0-or-later
// open_class_window URI: opens the record window on a class record (as PGUSER) and prints
// how long it took to a painted chart and table (the class's 計算表 counted on the server
// among it), then how long switching to one learner took, then the class's facts alone.
#include "record_app/RecordWindow.h"
#include "record_read/RecordRepository.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

// Handles events until done() holds, at most ms; whether it came.
bool WaitFor(const std::function<bool()>& done, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Whether the attempts table shows the learner's attempts only (empty: anyone's), and some.
bool ShowsAttemptsOf(const RecordWindow& w, const QString& learner) {
    const QAbstractItemModel* model = w.Attempts()->model();
    const int rows = model->rowCount();
    if (rows == 0 || w.Source() != RecordSource::Server || !w.ShowsRecord())
        return false;
    return learner.isEmpty() || (model->index(0, 1).data().toString() == learner &&
                                 model->index(rows - 1, 1).data().toString() == learner);
}

} // namespace

int main(int argc, char** argv) {
    // The window opens as at a first start: nothing remembered from another run.
    const QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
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
        // Timed to the class's attempts shown and painted, not to the window alone.
        if (!WaitFor([&] { return ShowsAttemptsOf(w, {}); }, 60000)) {
            (void)std::fprintf(stderr, "the class record did not arrive\n");
            return 1;
        }
        (void)w.grab();
        const qint64 open = timer.elapsed();
        const int classRows = w.Attempts()->model()->rowCount();
        timer.restart();
        const QString chosen = w.LearnerFilter()->itemData(1).toString();
        w.LearnerFilter()->setCurrentIndex(1);
        emit w.LearnerFilter()->activated(1);
        if (chosen.isEmpty() || !WaitFor([&] { return ShowsAttemptsOf(w, chosen); }, 60000)) {
            (void)std::fprintf(stderr, "the learner's attempts did not arrive\n");
            return 1;
        }
        (void)w.grab();
        const qint64 learner = timer.elapsed();
        QString error;
        OpenServer(*server, QStringLiteral("facts"), &error);
        timer.restart();
        const auto facts = ClassRecord(QStringLiteral("facts")).ClassFacts();
        const qint64 classFacts = timer.elapsed();
        CloseServer(QStringLiteral("facts"));
        std::printf("open (class, %d rows): %lld ms; one learner (%d rows): %lld ms; the class's "
                    "facts (%d cells): %lld ms\n",
                    classRows, static_cast<long long>(open), w.Attempts()->model()->rowCount(),
                    static_cast<long long>(learner), facts ? int(facts->size()) : -1,
                    static_cast<long long>(classFacts));
    }
    return 0;
}
