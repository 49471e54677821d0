// SPDX-License-Identifier: GPL-3.0-or-later
// Worksheets: 100 sets (117 pages with the key) made and written as a PDF.
#include "worksheet/Sheet.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
void BM_HundredSetsPdf(benchmark::State& state) {
    QTemporaryDir dir;
    SheetRequest request;
    request.sets = 100;
    request.seed = 500;
    QString error;
    for (auto _ : state)
        if (!WriteSheetPdf(dir.filePath("sheets.pdf"), request, {}, &error))
            state.SkipWithError("not written");
}
BENCHMARK(BM_HundredSetsPdf)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
