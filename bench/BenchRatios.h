#pragma once

#include <string>

namespace harbour::bench {

// Declares that the benchmark `ours` is to be reported as a ratio of `peer`'s time, both
// measured in the same run in alternating rounds, and judged on the median of the rounds' own
// ratios (each round's run of ours over the same round's run of the peer), with the best and
// the first round beside it. Use through HARBOUR_BENCH_RATIO at file scope.
bool addRatio(const std::string& label, const std::string& ours, const std::string& peer);
// The same held to a most: a median above it fails the program.
bool addBoundedRatio(const std::string& label, const std::string& ours, const std::string& peer, double most);
// The same with wall-clock times, for work that other threads share (a GL driver's).
bool addWallRatio(const std::string& label, const std::string& ours, const std::string& peer);
// A processor-time ratio whose pair runs each round in a fresh process of the program: for work
// whose time moves with where the program and its data land in memory from one run to the next.
bool addMedianRatio(const std::string& label, const std::string& ours, const std::string& peer);

// Declares that the benchmark `ours` is to be reported against a fixed time budget (its best
// wall-clock time as a share of budgetSeconds), with the largest share named at the end.
// Use through HARBOUR_BENCH_BUDGET at file scope, or call before the benchmarks run.
bool addBudget(const std::string& label, const std::string& ours, double budgetSeconds);
// The same with the mean of the runs' wall-clock times, for a benchmark whose every run does
// the same whole piece of work (a battle from entry to result) and is to be given as such.
bool addMeanBudget(const std::string& label, const std::string& ours, double budgetSeconds);
// The same judged on the median run: for a cold, first or fresh figure (a program started
// afresh, a first read), which a busy machine lengthens as a player meets it.
// clock: what the benchmark's real time measures, where it sets its own (manual time).
bool addMedianBudget(const std::string& label, const std::string& ours, double budgetSeconds,
                     const char* clock = "wall time");

// Declares that the counter `counter` of the benchmark `ours` (its lowest value over the runs,
// in unitName) is to be reported against `limit`, with the largest share named at the end.
// The alternating rounds do not run such a benchmark again: a count, unlike a time, is not
// lengthened by another process. Use through HARBOUR_BENCH_COUNTER_BUDGET at file scope.
bool addCounterBudget(const std::string& label, const std::string& ours, const std::string& counter, double limit,
                      const std::string& unitName);
// The same judged on the median of the runs' values, for a count of a cold or fresh run.
bool addMedianCounterBudget(const std::string& label, const std::string& ours, const std::string& counter, double limit,
                            const std::string& unitName);

// Declares that the benchmark `ours`, whose iteration handles `units` of `unitName` (such as
// 8 "MB"), is to be reported as its best processor time per unit, so that rates at several sizes show
// whether the work grows linearly. With budgetSecondsPerUnit above 0 the rate is also given as
// a share of that budget, and the largest share named at the end.
bool addRate(const std::string& label, const std::string& ours, double units, const std::string& unitName,
             double budgetSecondsPerUnit = 0);

// A benchmark whose work went wrong, such as a road (a tap script) that did not play through or
// a screen that did not answer, calls state.SkipWithError with what and where: the main names
// it after the figures of the rest and the program ends with status 1, so that a script running
// it fails too. failRun does the same for work that went wrong while the benchmark's figures
// still stand (it does not name the benchmark: say which in `what`).
void failRun(const std::string& what);

// A line printed after the figures (the ratios, budgets and rates), in the order given: such as
// what a figure is made of.
void addNote(const std::string& line);

// printf into a string.
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace harbour::bench

#define HARBOUR_BENCH_CONCAT_(a, b) a##b
#define HARBOUR_BENCH_CONCAT(a, b) HARBOUR_BENCH_CONCAT_(a, b)
#define HARBOUR_BENCH_RATIO(label, ours, peer) \
    static const bool HARBOUR_BENCH_CONCAT(harbourBenchRatio, __LINE__) = ::harbour::bench::addRatio(label, ours, peer)
#define HARBOUR_BENCH_WALL_RATIO(label, ours, peer)                           \
    static const bool HARBOUR_BENCH_CONCAT(harbourBenchWallRatio, __LINE__) = \
        ::harbour::bench::addWallRatio(label, ours, peer)
#define HARBOUR_BENCH_MEDIAN_RATIO(label, ours, peer)                           \
    static const bool HARBOUR_BENCH_CONCAT(harbourBenchMedianRatio, __LINE__) = \
        ::harbour::bench::addMedianRatio(label, ours, peer)
#define HARBOUR_BENCH_BUDGET(label, ours, budgetSeconds)                   \
    static const bool HARBOUR_BENCH_CONCAT(harbourBenchBudget, __LINE__) = \
        ::harbour::bench::addBudget(label, ours, budgetSeconds)
#define HARBOUR_BENCH_MEAN_BUDGET(label, ours, budgetSeconds)                  \
    static const bool HARBOUR_BENCH_CONCAT(harbourBenchMeanBudget, __LINE__) = \
        ::harbour::bench::addMeanBudget(label, ours, budgetSeconds)
#define HARBOUR_BENCH_MEDIAN_BUDGET(label, ours, budgetSeconds)                  \
    static const bool HARBOUR_BENCH_CONCAT(harbourBenchMedianBudget, __LINE__) = \
        ::harbour::bench::addMedianBudget(label, ours, budgetSeconds)
#define HARBOUR_BENCH_RATE(label, ours, units, unitName)                 \
    static const bool HARBOUR_BENCH_CONCAT(harbourBenchRate, __LINE__) = \
        ::harbour::bench::addRate(label, ours, units, unitName)
#define HARBOUR_BENCH_COUNTER_BUDGET(label, ours, counter, limit, unitName)       \
    static const bool HARBOUR_BENCH_CONCAT(harbourBenchCounterBudget, __LINE__) = \
        ::harbour::bench::addCounterBudget(label, ours, counter, limit, unitName)
#define HARBOUR_BENCH_MEDIAN_COUNTER_BUDGET(label, ours, counter, limit, unitName)      \
    static const bool HARBOUR_BENCH_CONCAT(harbourBenchMedianCounterBudget, __LINE__) = \
        ::harbour::bench::addMedianCounterBudget(label, ours, counter, limit, unitName)
