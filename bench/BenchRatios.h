#pragma once

#include <functional>
#include <string>

namespace harbour::bench {

// The clocks a line names. A benchmark's processor time is that of the thread it runs on; its
// real time is wall time, unless it sets its own (UseManualTime), which its line then names.
constexpr const char* kWallTime = "wall time";
constexpr const char* kThreadTime = "this thread's processor time";

// Declares that the benchmark `ours` is to be reported as a ratio of `peer`'s time, both
// measured in the same run in alternating rounds, and judged on the median of the rounds' own
// ratios (each round's run of ours over the same round's run of the peer), with the best and
// the first round beside it. Use through HARBOUR_BENCH_RATIO at file scope.
bool addRatio(const std::string& label, const std::string& ours, const std::string& peer);
// The same held to a most: a median above it fails the program.
bool addBoundedRatio(const std::string& label, const std::string& ours, const std::string& peer, double most);
// The same with the benchmarks' real times, for work that other threads share (a GL driver's):
// wall time, or the clock both benchmarks set their own times by.
bool addWallRatio(const std::string& label, const std::string& ours, const std::string& peer,
                  const char* clock = kWallTime);
// A processor-time ratio of the benchmark `ours` to what each of its runs times beside its own
// work: its counter `peerCounter`, in milliseconds of the same clock (such as parses of the same
// reply taken right around each iteration), so that a load that comes and goes weighs alike on
// both sides of each round. Judged on the median of its runs' own ratios; above most (when above
// 0) it fails the program.
bool addPairedRatio(const std::string& label, const std::string& ours, const std::string& peerCounter, double most);
// A processor-time ratio whose pair runs each round in a fresh process of the program: for work
// whose time moves with where the program and its data land in memory from one run to the next.
bool addMedianRatio(const std::string& label, const std::string& ours, const std::string& peer);

// Declares that the benchmark `ours` is to be reported against a fixed time budget (its best
// real time as a share of budgetSeconds), with the largest share named at the end. clock: what
// the benchmark's real time measures, where it sets its own (manual time).
// Use through HARBOUR_BENCH_BUDGET at file scope, or call before the benchmarks run.
bool addBudget(const std::string& label, const std::string& ours, double budgetSeconds, const char* clock = kWallTime);
// The same with the mean of the runs' real times, for a benchmark whose every run does the
// same whole piece of work (a battle from entry to result) and is to be given as such.
bool addMeanBudget(const std::string& label, const std::string& ours, double budgetSeconds,
                   const char* clock = kWallTime);
// The same judged on the median run: for a cold, first or fresh figure (a program started
// afresh, a first read), which a busy machine lengthens as a player meets it.
bool addMedianBudget(const std::string& label, const std::string& ours, double budgetSeconds,
                     const char* clock = kWallTime);

// Declares that the counter `counter` of the benchmark `ours` (its lowest value over the runs,
// in unitName, such as "MiB" or "s of wall time") is to be reported against `limit`, with the
// largest share named at the end. The alternating rounds do not run such a benchmark again: a
// count, unlike a time, is not lengthened by another process. eachRun: what one run's value is
// made of where the benchmark takes it from several of its own ("the median of 3 tours"), so
// that the line says what was judged. Use through HARBOUR_BENCH_COUNTER_BUDGET at file scope.
bool addCounterBudget(const std::string& label, const std::string& ours, const std::string& counter, double limit,
                      const std::string& unitName, const std::string& eachRun = std::string());
// The same judged on the median of the runs' values, for a count of a cold or fresh run.
bool addMedianCounterBudget(const std::string& label, const std::string& ours, const std::string& counter, double limit,
                            const std::string& unitName, const std::string& eachRun = std::string());

// Declares that the benchmark `ours`, whose iteration handles `units` of `unitName` (such as
// 8 "MiB"), is to be reported as its best processor time per unit, so that rates at several sizes show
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

// Called once every run is done, before the figures are printed: a program's own figures over
// all its runs become notes there (addNote), and a bound of its own fails there (failRun), so
// that its failures are named last with the rest.
void atRunsEnd(std::function<void()> hook);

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
#define HARBOUR_BENCH_CLOCK_RATIO(label, ours, peer, clock)                    \
    static const bool HARBOUR_BENCH_CONCAT(harbourBenchClockRatio, __LINE__) = \
        ::harbour::bench::addWallRatio(label, ours, peer, clock)
#define HARBOUR_BENCH_CLOCK_BUDGET(label, ours, budgetSeconds, clock)           \
    static const bool HARBOUR_BENCH_CONCAT(harbourBenchClockBudget, __LINE__) = \
        ::harbour::bench::addBudget(label, ours, budgetSeconds, clock)
#define HARBOUR_BENCH_MEAN_BUDGET(label, ours, budgetSeconds, clock)           \
    static const bool HARBOUR_BENCH_CONCAT(harbourBenchMeanBudget, __LINE__) = \
        ::harbour::bench::addMeanBudget(label, ours, budgetSeconds, clock)
#define HARBOUR_BENCH_MEDIAN_BUDGET(label, ours, budgetSeconds)                  \
    static const bool HARBOUR_BENCH_CONCAT(harbourBenchMedianBudget, __LINE__) = \
        ::harbour::bench::addMedianBudget(label, ours, budgetSeconds)
#define HARBOUR_BENCH_RATE(label, ours, units, unitName)                 \
    static const bool HARBOUR_BENCH_CONCAT(harbourBenchRate, __LINE__) = \
        ::harbour::bench::addRate(label, ours, units, unitName)
#define HARBOUR_BENCH_COUNTER_BUDGET(label, ours, counter, limit, ...)            \
    static const bool HARBOUR_BENCH_CONCAT(harbourBenchCounterBudget, __LINE__) = \
        ::harbour::bench::addCounterBudget(label, ours, counter, limit, __VA_ARGS__)
#define HARBOUR_BENCH_MEDIAN_COUNTER_BUDGET(label, ours, counter, limit, ...)           \
    static const bool HARBOUR_BENCH_CONCAT(harbourBenchMedianCounterBudget, __LINE__) = \
        ::harbour::bench::addMedianCounterBudget(label, ours, counter, limit, __VA_ARGS__)
