// The check of a reply against its request's declaration beside the parse of the same reply,
// held to a share of it. Each round times a parse and then a check on this thread's processor
// time, one right after the other, so that a load that slows the one slows the other alike; the
// share is the median of the rounds' own ratios, and a share above the goal fails the program.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "bench/BenchRatios.h"

namespace harbour::bench {

// Rounds of the check's share, each a parse and a check.
constexpr int kCheckShareRounds = 21;
// The counter the share is given in.
constexpr const char* kCheckShareCounter = "check_over_parse";

inline double checkShareSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The median over the rounds of check() / parse(), each returning the seconds of its own timed
// work (what it sets up or frees around that is left out). Sets the benchmark's counter, and
// fails the program where the share is above goal, naming what was checked.
template <typename Parse, typename Check>
void judgeCheckShare(benchmark::State& state, const std::string& what, double goal, Parse parse, Check check)
{
    std::vector<double> shares;
    for (auto _ : state) {
        shares.clear();
        for (int round = 0; round < kCheckShareRounds; ++round) {
            const double parsed = parse();
            const double checked = check();
            if (parsed <= 0 || checked < 0) {
                state.SkipWithError(("the check or the parse of " + what + " did not run").c_str());
                return;
            }
            shares.push_back(checked / parsed);
        }
    }
    std::nth_element(shares.begin(), shares.begin() + shares.size() / 2, shares.end());
    const double share = shares[shares.size() / 2];
    state.counters[kCheckShareCounter] = share;
    if (share > goal) {
        failRun(formatted("the check of %s took %.2fx its parse (the median of %d rounds), above its goal of %.2fx",
                          what.c_str(), share, kCheckShareRounds, goal));
    }
}

// The goal's line: the benchmark's share judged on the median of its runs against the goal.
inline bool addCheckShareGoal(const std::string& what, const std::string& ours, double goal)
{
    return addMedianCounterBudget("check of " + what + " over its parse", ours, kCheckShareCounter, goal,
                                  "x its parse");
}

}  // namespace harbour::bench
