// SPDX-License-Identifier: GPL-3.0-or-later
// Handler timings on the real window (offscreen platform), and the every-seed sweep.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_handlers

#include "bench/RecordFixture.h"
#include "drill/DrillDlg.h"
#include "framework/Clock.h"
#include "framework/Colours.h"
#include "framework/MessageBox.h"
#include "generate/ProblemGenerator.h"
#include "record/BackgroundRecorder.h"
#include "record/Recorder.h"
#include "resources/ControlIds.h"
#include "resources/Texts.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>

namespace {

class SilentPresenter final : public fw::IMessagePresenter {
public:
    void Present(const fw::MessageRequest&) override {}
};

struct Window {
    SilentPresenter presenter;
    fw::ManualClock clock;
    CDrillDlg dlg;
    Window() {
        fw::SetMessagePresenter(&presenter);
        fw::SetClock(&clock);
        dlg.Create();
        dlg.Show();
    }
    ~Window() {
        fw::SetMessagePresenter(nullptr);
        fw::SetClock(nullptr);
    }
};

void BM_OnProblem(benchmark::State& state) {
    Window w;
    w.dlg.m_nOperation = static_cast<std::int16_t>(state.range(0));
    std::int64_t second = 0;
    for (auto _ : state) {
        w.dlg.m_bGenerated = 0; // the first set of a window needs no code
        w.clock.SetWall(++second);
        w.dlg.OnProblem();
    }
}
BENCHMARK(BM_OnProblem)->DenseRange(1, 5)->ArgName("operation")->Unit(benchmark::kMicrosecond);

void BM_OnChangeAnswerKeystroke(benchmark::State& state) {
    Window w;
    w.dlg.m_nOperation = 1;
    w.dlg.OnProblem();
    auto* answer = static_cast<QLineEdit*>(w.dlg.GetDlgItem(ctl::Answer(7)));
    bool full = false;
    for (auto _ : state) {
        // One keystroke's work: the field changes and notifies, its handler runs.
        answer->setText(full ? QStringLiteral("4") : QStringLiteral("42"));
        full = !full;
    }
}
BENCHMARK(BM_OnChangeAnswerKeystroke)->Unit(benchmark::kMicrosecond);

void BM_OnGrade(benchmark::State& state) {
    Window w;
    w.dlg.m_nOperation = 5;
    w.dlg.OnProblem();
    for (auto _ : state)
        w.dlg.OnGrade();
}
BENCHMARK(BM_OnGrade)->Unit(benchmark::kMicrosecond);

// Poses a mixed set and grades it once into the sink (that first write, which makes the
// file, outside the measured loop), then times each grading; settle waits for the sink.
template <typename Settle>
void TimeGradings(benchmark::State& state, AttemptSink& sink, Settle settle) {
    Window w;
    w.dlg.SetAttemptSink(&sink);
    w.dlg.m_nOperation = 5;
    w.dlg.OnProblem();
    w.dlg.NoteForRecord(ctl::kProblem);
    w.dlg.OnGrade();
    w.dlg.NoteForRecord(ctl::kGrade);
    settle();
    for (auto _ : state) {
        w.dlg.OnGrade();
        w.dlg.NoteForRecord(ctl::kGrade);
    }
    settle();
    w.dlg.SetAttemptSink(nullptr);
}

// Grading with its write into a real record file (a fresh one in a temporary folder).
void BM_OnGradeWithRecord(benchmark::State& state) {
    QTemporaryDir dir;
    Recorder recorder(dir.filePath("record.sqlite3"), nullptr);
    TimeGradings(state, recorder, [] {});
    if (recorder.Waiting() != 0)
        state.SkipWithError("the record was not written");
}
BENCHMARK(BM_OnGradeWithRecord)->Unit(benchmark::kMicrosecond);

// The same as the program grades: the window's thread hands the attempt to the recorder's
// thread, which writes it meanwhile (every write done before the benchmark ends).
void BM_OnGradeHandedToTheRecorder(benchmark::State& state) {
    QTemporaryDir dir;
    int writes = 0;
    {
        BackgroundRecorder recorder(dir.filePath("record.sqlite3"), nullptr, {}, [&] { ++writes; });
        TimeGradings(state, recorder, [&] { recorder.Settle(); });
    }
    if (writes == 0)
        state.SkipWithError("the record was not written");
}
BENCHMARK(BM_OnGradeHandedToTheRecorder)->Unit(benchmark::kMicrosecond);

// The first grading of a session on a large record: the recorder opened as the drill opens
// it (outside the timing), then one grading, timed until its attempt is in the file,
// whatever check or rebuild that first write brings.
void BM_FirstGradingOnALargeRecord(benchmark::State& state) {
    const QString path = BenchRecordFixture();
    Window w;
    w.dlg.m_nOperation = 5;
    w.dlg.OnProblem();
    w.dlg.NoteForRecord(ctl::kProblem);
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<Recorder> recorder(std::in_place, path, nullptr, QString());
        w.dlg.SetAttemptSink(&*recorder);
        state.ResumeTiming();
        w.dlg.OnGrade();
        w.dlg.NoteForRecord(ctl::kGrade);
        state.PauseTiming();
        w.dlg.SetAttemptSink(nullptr);
        const bool written = recorder->Waiting() == 0;
        recorder.reset();
        state.ResumeTiming();
        if (!written) {
            state.SkipWithError("the record was not written");
            break;
        }
    }
}
BENCHMARK(BM_FirstGradingOnALargeRecord)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every later grading of that session on the large record, written on the window's thread.
void BM_LaterGradingsOnALargeRecord(benchmark::State& state) {
    Recorder recorder(BenchRecordFixture(), nullptr, QString());
    TimeGradings(state, recorder, [] {});
    if (recorder.Waiting() != 0)
        state.SkipWithError("the record was not written");
}
BENCHMARK(BM_LaterGradingsOnALargeRecord)->Unit(benchmark::kMillisecond);

void BM_UpdateDataBothWays(benchmark::State& state) {
    Window w;
    for (auto _ : state) {
        w.dlg.UpdateData(true);
        w.dlg.UpdateData(false);
    }
}
BENCHMARK(BM_UpdateDataBothWays)->Unit(benchmark::kMicrosecond);

// Every clock second once, "ALL" with default lengths, by the generator alone.
void BM_SweepEverySeed(benchmark::State& state) {
    ProblemGenerator maker;
    const AppliedLengths lengths = DefaultLengths();
    for (auto _ : state) {
        for (int seed = 0; seed < 65536; ++seed)
            benchmark::DoNotOptimize(maker.Pose(std::uint16_t(seed), 5, lengths));
    }
}
BENCHMARK(BM_SweepEverySeed)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    fw::SetDialogColours({QColor(0, 250, 0), QColor(0, 0, 255)});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
