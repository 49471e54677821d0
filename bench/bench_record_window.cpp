// SPDX-License-Identifier: GPL-3.0-or-later
// The record window on a record of 10,000 attempts: opening it to a painted chart and table,
// and switching a filter (with the repaint); the 計算表 page on 20,000 attempts.
#include "bench/RecordFixture.h"
#include "record/RecordStore.h"
#include "record_app/FactsPage.h"
#include "record_app/RecordWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <optional>

namespace {

QString MakeFixture(int attempts, int days) {
    static QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("record-%1.sqlite3").arg(attempts));
    if (!MakeRecordFixture(p, attempts, days))
        qFatal("cannot make the fixture");
    return p;
}

const QString& Fixture() {
    static const QString path = MakeFixture(10000, 180);
    return path;
}

// A learner who does 10 sets a day for six years.
const QString& LargeFixture() {
    static const QString path = MakeFixture(20000, 2000);
    return path;
}

void Paint(QWidget& w) {
    QPixmap pixmap = w.grab(); // every visible widget painted, the chart among them
    benchmark::DoNotOptimize(pixmap);
}

void BM_OpenRecordWindow(benchmark::State& state) {
    const QString path = Fixture();
    for (auto _ : state) {
        RecordWindow w(path);
        w.show();
        Paint(w);
        // The newest read and shown (the rest as the table is scrolled).
        if (w.Attempts()->model()->rowCount() == 0 || w.Shown().empty())
            state.SkipWithError("no attempts shown");
    }
}
BENCHMARK(BM_OpenRecordWindow)->Unit(benchmark::kMillisecond);

// The window shown on a page (its first if none), then each iteration a filter's next
// choice, painted.
void CycleFilter(benchmark::State& state, RecordWindow& w, QComboBox* filter,
                 QWidget* page = nullptr) {
    if (page)
        w.Tabs()->setCurrentWidget(page);
    w.show();
    Paint(w);
    int i = 0;
    for (auto _ : state) {
        filter->setCurrentIndex(++i % filter->count());
        Paint(w);
    }
}

void BM_SwitchOperationFilter(benchmark::State& state) {
    RecordWindow w(Fixture());
    CycleFilter(state, w, w.OperationFilter());
}
BENCHMARK(BM_SwitchOperationFilter)->Unit(benchmark::kMillisecond);

void BM_SwitchPeriodFilter(benchmark::State& state) {
    RecordWindow w(Fixture());
    CycleFilter(state, w, w.PeriodFilter());
}
BENCHMARK(BM_SwitchPeriodFilter)->Unit(benchmark::kMillisecond);

// The window opened on its 計算表 page, painted.
void BM_OpenFactsPage(benchmark::State& state) {
    const QString path = LargeFixture();
    for (auto _ : state) {
        RecordWindow w(path);
        w.Tabs()->setCurrentWidget(w.Facts());
        w.show();
        Paint(w);
    }
}
BENCHMARK(BM_OpenFactsPage)->Unit(benchmark::kMillisecond);

// The 計算表 page switching the operation it shows, painted.
void BM_SwitchFactsOperation(benchmark::State& state) {
    RecordWindow w(LargeFixture());
    CycleFilter(state, w, w.OperationFilter(), w.Facts());
}
BENCHMARK(BM_SwitchFactsOperation)->Unit(benchmark::kMillisecond);

// The problems to practise, counted again as the operation filter changes, painted.
void BM_SwitchPracticeOperation(benchmark::State& state) {
    RecordWindow w(LargeFixture());
    CycleFilter(state, w, w.OperationFilter(), w.Practice()->parentWidget());
}
BENCHMARK(BM_SwitchPracticeOperation)->Unit(benchmark::kMillisecond);

// A record of a million attempts: made here (minutes, so only with KK_BENCH_MILLION=1), or
// one made before by make_record_fixture (KK_BENCH_MILLION=PATH). Empty: none.
QString MillionFixture(benchmark::State& state) {
    const QString setting = qEnvironmentVariable("KK_BENCH_MILLION");
    if (setting == QLatin1String("1")) {
        static const QString path = MakeFixture(1000000, 100000);
        return path;
    }
    if (!setting.isEmpty() && QFile::exists(setting))
        return setting;
    state.SkipWithError("set KK_BENCH_MILLION=1 (makes a record of 1,000,000 attempts)");
    return {};
}

// The window opened on it and painted.
void BM_OpenMillionRecord(benchmark::State& state) {
    const QString path = MillionFixture(state);
    if (path.isEmpty())
        return;
    for (auto _ : state) {
        std::optional<RecordWindow> w(std::in_place, path);
        w->show();
        Paint(*w);
        state.PauseTiming(); // opened and painted: its closing is not counted
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenMillionRecord)->Unit(benchmark::kMillisecond)->Iterations(1);

// Its operation filter switched on one of its pages (none: the one it opens on), painted.
void SwitchOperationAtAMillion(benchmark::State& state,
                               QWidget* (*page)(const RecordWindow&) = nullptr) {
    const QString path = MillionFixture(state);
    if (path.isEmpty())
        return;
    RecordWindow w(path);
    CycleFilter(state, w, w.OperationFilter(), page ? page(w) : nullptr);
}

void BM_SwitchOperationAtAMillion(benchmark::State& state) {
    SwitchOperationAtAMillion(state);
}
BENCHMARK(BM_SwitchOperationAtAMillion)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SwitchFactsOperationAtAMillion(benchmark::State& state) {
    SwitchOperationAtAMillion(state, [](const RecordWindow& w) -> QWidget* { return w.Facts(); });
}
BENCHMARK(BM_SwitchFactsOperationAtAMillion)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SwitchPracticeOperationAtAMillion(benchmark::State& state) {
    SwitchOperationAtAMillion(state,
                              [](const RecordWindow& w) { return w.Practice()->parentWidget(); });
}
BENCHMARK(BM_SwitchPracticeOperationAtAMillion)->Unit(benchmark::kMillisecond)->Iterations(5);

// The window following the drill on the record at path: each iteration one attempt written
// by another program, then the window's refresh with the repaint.
void FollowGradings(benchmark::State& state, const QString& path) {
    RecordWindow w(path);
    // Every attempt shown, whatever an earlier benchmark left the filters at.
    w.OperationFilter()->setCurrentIndex(0);
    w.PeriodFilter()->setCurrentIndex(0);
    w.show();
    Paint(w);
    RecordStore store(path);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Attempt a;
        a.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        a.gradedAt = IsoLocalNow(); // as the drill writes it
        a.learner = QStringLiteral("hana");
        a.operation = QStringLiteral("x");
        a.lengths = QStringLiteral("2-1 2-1 1-1 2-1");
        a.seed = static_cast<std::uint16_t>(++n);
        for (auto& row : a.rows)
            row = {7, QStringLiteral("x"), 8, 56, QStringLiteral("56"), QStringLiteral("正"), 1500};
        a.correct = 20;
        if (!store.Write({a}, nullptr))
            state.SkipWithError("cannot write");
        state.ResumeTiming();
        // From the write to the frame that shows it: the window learns of it by its own
        // timer, as it does beside the drill.
        const UidMatch written(a.uid);
        while (w.Shown().empty() || !written(*w.Shown().front()))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        Paint(w);
    }
}

// On the record of 20,000 attempts (a copy: it grows).
void BM_FollowAGrading(benchmark::State& state) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("growing.sqlite3"));
    QFile::remove(path);
    if (!QFile::copy(LargeFixture(), path))
        state.SkipWithError("cannot copy the fixture");
    FollowGradings(state, path);
}
BENCHMARK(BM_FollowAGrading)->Unit(benchmark::kMillisecond);

// On the record of a million (which grows by the attempts written).
void BM_FollowAGradingAtAMillion(benchmark::State& state) {
    const QString path = MillionFixture(state);
    if (!path.isEmpty())
        FollowGradings(state, path);
}
BENCHMARK(BM_FollowAGradingAtAMillion)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    // Each window opens as at a first start: nothing remembered from another run.
    const QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
