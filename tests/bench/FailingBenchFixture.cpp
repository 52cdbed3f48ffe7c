// A benchmark program for the benchmark main's own test: one benchmark that measures, alone and
// repeated; one that errs at once, one that errs only when it runs again in the alternating
// rounds, one that errs only in a round's fresh process, one that errs in one of its
// repetitions, and one reported by its aggregates alone, which would hide such an error; a
// pair at set times in a ratio, whose rounds' ratios differ; a cold figure at set times judged on
// the median of its runs; and the check's share at set
// times, which reads higher only while the cache load's processes run. Started as
// "bench_second" it has one benchmark more, which scripts/bench.sh's test filters on.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <errno.h>  // program_invocation_short_name
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/BenchRatios.h"
#include "bench/CheckShare.h"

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

// A cold figure at set times, judged on the median of its runs: 1, 5, 3, 2 and 4 ms.
void BM_ColdAtSetTimes(benchmark::State& state)
{
    static int runs = 0;
    const double seconds[] = {0.001, 0.005, 0.003, 0.002, 0.004};
    const double set = seconds[runs++ % 5];
    for (auto _ : state) {
        state.SetIterationTime(set);
    }
    state.counters["set_ms"] = set * 1000;
}
BENCHMARK(BM_ColdAtSetTimes)->Iterations(1)->UseManualTime();

// The processes this one started that still live, running or not.
long childProcesses()
{
    long count = 0;
    DIR* processes = opendir("/proc");
    if (processes == nullptr) {
        return -1;
    }
    const std::string parent = std::to_string(getpid());
    while (const dirent* entry = readdir(processes)) {
        const std::string stat = std::string("/proc/") + entry->d_name + "/stat";
        std::FILE* file = entry->d_name[0] >= '1' && entry->d_name[0] <= '9' ? std::fopen(stat.c_str(), "r") : nullptr;
        if (file == nullptr) {
            continue;
        }
        char text[512] = {};
        const size_t length = std::fread(text, 1, sizeof text - 1, file);
        std::fclose(file);
        // "pid (name) state ppid ...": the name may hold spaces and brackets, so its end is the last.
        const char* close = length > 0 ? std::strrchr(text, ')') : nullptr;
        if (close != nullptr && std::strncmp(close + 4, parent.c_str(), parent.size()) == 0 &&
            close[4 + parent.size()] == ' ') {
            ++count;
        }
    }
    closedir(processes);
    return count;
}

// The parse takes 1 s a round; the check 0.3 s on the machine as it is and 0.6 s while one
// process per processor loads the caches, each phase's first round three times as long.
void BM_CheckShareOfSetTimes(benchmark::State& state)
{
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    long round = 0;
    long lastChildren = 0;
    const auto parse = [] { return 1.0; };
    const auto check = [&round, &lastChildren, processors] {
        const long children = childProcesses();
        const bool phaseStarts = children != lastChildren;
        lastChildren = children;
        ++round;
        const double seconds = children == 0 ? 0.3 : children == processors ? 0.6 : 0.45;
        return round == 1 || phaseStarts ? 3 * seconds : seconds;
    };
    harbour::bench::judgeCheckShare(state, "a reply at set times", parse, check);
    if (childProcesses() != 0) {
        state.SkipWithError("the cache load's processes outlived its rounds");
    }
}
BENCHMARK(BM_CheckShareOfSetTimes)->Iterations(1);

const bool secondProgramRegistered = [] {
    if (std::strcmp(program_invocation_short_name, "bench_second") == 0) {
        benchmark::RegisterBenchmark("BM_OnlyInTheSecondProgram", BM_Measures)->Iterations(10);
    }
    return true;
}();

}  // namespace

HARBOUR_BENCH_WALL_RATIO("set times", "BM_OursAtSetTimes", "BM_PeerAtSetTimes");
HARBOUR_BENCH_BUDGET("a benchmark erring in a later round", "BM_ErrsInALaterRound", 1.0);
HARBOUR_BENCH_MEDIAN_BUDGET("cold at set times", "BM_ColdAtSetTimes", 0.01);
HARBOUR_BENCH_MEDIAN_RATIO("a benchmark erring in a fresh process", "BM_ErrsInAFreshProcess", "BM_Measures");
HARBOUR_BENCH_RATIO("a repeated benchmark", "BM_MeasuresRepeatedly", "BM_Measures");
const bool checkShareGoalDeclared =
    harbour::bench::addCheckShareGoal("a reply at set times", "BM_CheckShareOfSetTimes");
