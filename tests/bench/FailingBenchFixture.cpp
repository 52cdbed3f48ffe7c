// A benchmark program for the benchmark main's own test: one benchmark that measures, alone and
// repeated; one that errs at once, one that errs only when it runs again in the alternating
// rounds, one that errs only in a round's fresh process, one that errs in one of its
// repetitions, and one reported by its aggregates alone, which would hide such an error; and a
// pair at set times in a ratio, whose rounds' ratios differ.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/BenchRatios.h"

namespace {

void BM_Measures(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(state.iterations());
    }
}
BENCHMARK(BM_Measures)->Iterations(10);

void BM_MeasuresRepeatedly(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(state.iterations());
    }
}
BENCHMARK(BM_MeasuresRepeatedly)->Iterations(10)->Repetitions(3);

void BM_ErrsAtOnce(benchmark::State& state)
{
    state.SkipWithError("the work went wrong");
    for (auto _ : state) {
    }
}
BENCHMARK(BM_ErrsAtOnce)->Iterations(10);

void BM_ErrsInALaterRound(benchmark::State& state)
{
    static int runs = 0;
    if (++runs > 1) {
        state.SkipWithError("the second run went wrong");
    }
    for (auto _ : state) {
    }
}
BENCHMARK(BM_ErrsInALaterRound)->Iterations(10);

// A round's child is this program started by itself.
bool inRoundChild()
{
    std::error_code error;
    return std::filesystem::equivalent("/proc/self/exe", "/proc/" + std::to_string(getppid()) + "/exe", error);
}

void BM_ErrsInAFreshProcess(benchmark::State& state)
{
    if (inRoundChild()) {
        state.SkipWithError("the fresh process's run went wrong");
    }
    for (auto _ : state) {
    }
}
BENCHMARK(BM_ErrsInAFreshProcess)->Iterations(10);

// The other two repetitions are sound, so the library still makes the aggregates.
void errInSecondRepetition(benchmark::State& state, int& runs)
{
    if (++runs == 2) {
        state.SkipWithError("the second repetition went wrong");
    }
    for (auto _ : state) {
    }
}

void BM_ErrsInOneRepetition(benchmark::State& state)
{
    static int runs = 0;
    errInSecondRepetition(state, runs);
}
BENCHMARK(BM_ErrsInOneRepetition)->Iterations(10)->Repetitions(3);

void BM_ReportsAggregatesOnly(benchmark::State& state)
{
    static int runs = 0;
    errInSecondRepetition(state, runs);
}
BENCHMARK(BM_ReportsAggregatesOnly)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);

// Ours and its peer at set times, a run each per round (manual times: no machine's speed shows):
// 1 ms beside 3 ms in the first round, 3 ms beside 1 ms in the second, 2 ms beside 2 ms in the
// third. The best round's own ratio is 1/3, the rounds' median 1.
double setTime(int run, double first, double second, double later)
{
    return run == 0 ? first : run == 1 ? second : later;
}

void BM_OursAtSetTimes(benchmark::State& state)
{
    static int runs = 0;
    const double seconds = setTime(runs++, 0.001, 0.003, 0.002);
    for (auto _ : state) {
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_OursAtSetTimes)->Iterations(10)->UseManualTime();

void BM_PeerAtSetTimes(benchmark::State& state)
{
    static int runs = 0;
    const double seconds = setTime(runs++, 0.003, 0.001, 0.002);
    for (auto _ : state) {
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_PeerAtSetTimes)->Iterations(10)->UseManualTime();

}  // namespace

HARBOUR_BENCH_WALL_RATIO("set times", "BM_OursAtSetTimes", "BM_PeerAtSetTimes");
HARBOUR_BENCH_BUDGET("a benchmark erring in a later round", "BM_ErrsInALaterRound", 1.0);
HARBOUR_BENCH_MEDIAN_RATIO("a benchmark erring in a fresh process", "BM_ErrsInAFreshProcess", "BM_Measures");
HARBOUR_BENCH_RATIO("a repeated benchmark", "BM_MeasuresRepeatedly", "BM_Measures");
