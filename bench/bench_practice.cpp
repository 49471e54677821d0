// SPDX-License-Identifier: GPL-3.0-or-later
// Practice sets: choosing one from the memory of every fact, and making that memory from a
// learner's answers (read once, then followed by each grading).
// Run: build/bench/bench_practice

#include "bench/RecordFixture.h"
#include "generate/SetSource.h"
#include "practice/Practice.h"
#include "practice/RecordPractice.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

constexpr std::int64_t kDay = 86400000;

// A learner's answers to facts: attempts of 20, one an hour, all four operations.
std::vector<practice::Answer> Answers(std::int64_t attempts) {
    QRandomGenerator random(7);
    std::vector<practice::FactKey> facts;
    for (const char* op : {"+", "-", "x", "/"})
        for (const practice::FactKey& f : practice::TeachingOrder(QString::fromLatin1(op)))
            facts.push_back(f);
    std::vector<practice::Answer> answers;
    answers.reserve(std::size_t(attempts) * 20);
    for (std::int64_t a = 0; a < attempts; ++a)
        for (int r = 0; r < 20; ++r)
            answers.push_back({facts[random.bounded(quint32(facts.size()))], a * 3600000,
                               int(a / 24), random.bounded(10) < 8,
                               1000 + int(random.bounded(5000))});
    return answers;
}

void BM_ChooseSet(benchmark::State& state) {
    const auto answers = Answers(state.range(0));
    const auto states = practice::StatesOf(answers, 3000);
    const std::int64_t now = answers.back().atMs + kDay;
    std::uint16_t seed = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            practice::ChooseSet(states, "ALL", {now, int(now / kDay)}, ++seed, 20));
}
BENCHMARK(BM_ChooseSet)->Arg(20000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// What practice mode does for each set after the first: the last grading's answers taken in,
// then the set chosen (the memory is made from every answer once, when the record is read).
void BM_NextSetAfterAGrading(benchmark::State& state) {
    const auto answers = Answers(state.range(0));
    auto states = practice::StatesOf(answers, 3000);
    std::vector<practice::Answer> graded(answers.end() - 20, answers.end());
    std::int64_t now = answers.back().atMs;
    std::uint16_t seed = 0;
    for (auto _ : state) {
        now += 600000;
        for (practice::Answer& a : graded)
            a.atMs = now;
        practice::Apply(states, graded, 3000);
        benchmark::DoNotOptimize(
            practice::ChooseSet(states, "ALL", {now, int(now / kDay)}, ++seed, 20));
    }
}
BENCHMARK(BM_NextSetAfterAGrading)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_StatesOf(benchmark::State& state) {
    const auto answers = Answers(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(practice::StatesOf(answers, 3000));
    state.SetItemsProcessed(state.iterations() * std::int64_t(answers.size()));
}
BENCHMARK(BM_StatesOf)->Arg(20000)->Unit(benchmark::kMillisecond);

// Practice mode's first set as the drill poses it: the learner's memory read from the record
// file, then the set chosen (x).
void BM_FirstSetFromTheRecord(benchmark::State& state) {
    const QString path = BenchRecordFixture();
    std::uint16_t seed = 0;
    for (auto _ : state) {
        RecordPractice practice(path, QStringLiteral("hana"));
        benchmark::DoNotOptimize(practice.Pose(++seed, 3, DefaultLengths()));
        if (practice.ReadFrom() != RecordPractice::From::Local) {
            state.SkipWithError("the record was not read");
            break;
        }
    }
}
BENCHMARK(BM_FirstSetFromTheRecord)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the record is read through Qt's SQL driver
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
