// SPDX-License-Identifier: GPL-3.0-or-later
// The record window on a record of 10,000 attempts: opening it to a painted chart and table,
// and switching a filter (with the repaint).
#include "bench/RecordFixture.h"
#include "record_app/RecordWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString& Fixture() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath("record.sqlite3");
        if (!MakeRecordFixture(p, 10000, 180))
            qFatal("cannot make the fixture");
        return p;
    }();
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
        if (w.Attempts()->model()->rowCount() != 10000)
            state.SkipWithError("not all attempts shown");
    }
}
BENCHMARK(BM_OpenRecordWindow)->Unit(benchmark::kMillisecond);

void BM_SwitchOperationFilter(benchmark::State& state) {
    RecordWindow w(Fixture());
    w.show();
    Paint(w);
    int i = 0;
    for (auto _ : state) {
        w.OperationFilter()->setCurrentIndex(++i % w.OperationFilter()->count());
        Paint(w);
    }
}
BENCHMARK(BM_SwitchOperationFilter)->Unit(benchmark::kMillisecond);

void BM_SwitchPeriodFilter(benchmark::State& state) {
    RecordWindow w(Fixture());
    w.show();
    Paint(w);
    int i = 0;
    for (auto _ : state) {
        w.PeriodFilter()->setCurrentIndex(++i % w.PeriodFilter()->count());
        Paint(w);
    }
}
BENCHMARK(BM_SwitchPeriodFilter)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
