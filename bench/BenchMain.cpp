// The main of every benchmark program: runs the benchmarks, then prints each declared
// ratio of our time to a peer's time measured in the same run, and each declared budget
// line (wall-clock time as a share of a fixed budget).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <vector>

#include "bench/BenchRatios.h"

namespace harbour::bench {

namespace {

struct Ratio {
    std::string label;
    std::string ours;
    std::string peer;
    bool wall = false;
};

std::vector<Ratio>& ratios()
{
    static std::vector<Ratio> list;
    return list;
}

struct Budget {
    std::string label;
    std::string ours;
    double seconds;
};

std::vector<Budget>& budgets()
{
    static std::vector<Budget> list;
    return list;
}

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // With repetitions the median stands for the benchmark; it is reported after the
            // repetitions themselves, so it replaces the last of them.
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                cpuTimes[run.benchmark_name()] = run.GetAdjustedCPUTime();
                realSeconds[run.benchmark_name()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                // Keyed without the run settings (minimum time, repetitions) in the name.
                std::string name = run.run_name.function_name;
                if (!run.run_name.args.empty()) {
                    name += "/" + run.run_name.args;
                }
                cpuTimes[name] = run.GetAdjustedCPUTime();
                realSeconds[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpuTimes;
    std::map<std::string, double> realSeconds;
};

void printBudgets(const std::map<std::string, double>& realSeconds)
{
    const Budget* worst = nullptr;
    double worstShare = -1;
    std::string worstLine;
    for (const Budget& budget : budgets()) {
        auto ours = realSeconds.find(budget.ours);
        if (ours == realSeconds.end() || budget.seconds <= 0) {
            continue;
        }
        double share = ours->second / budget.seconds;
        char line[256];
        snprintf(line, sizeof line, "%s: %.3f ms = %.2f%% of its %g s slot", budget.label.c_str(), ours->second * 1000,
                 share * 100, budget.seconds);
        printf("%s\n", line);
        if (share > worstShare) {
            worst = &budget;
            worstShare = share;
            worstLine = line;
        }
    }
    if (worst != nullptr) {
        printf("slowest: %s\n", worstLine.c_str());
    }
}

}  // namespace

bool addBudget(const std::string& label, const std::string& ours, double budgetSeconds)
{
    budgets().push_back({label, ours, budgetSeconds});
    return true;
}

bool addRatio(const std::string& label, const std::string& ours, const std::string& peer)
{
    ratios().push_back({label, ours, peer});
    return true;
}

bool addWallRatio(const std::string& label, const std::string& ours, const std::string& peer)
{
    ratios().push_back({label, ours, peer, true});
    return true;
}

}  // namespace harbour::bench

int main(int argc, char** argv)
{
    // Repetitions run in a random order across benchmarks, so that a change of load on a
    // shared machine falls on ours and the peer alike. A flag given on the command line,
    // which comes later, still decides.
    std::vector<char*> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave);
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    harbour::bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const auto& ratio : harbour::bench::ratios()) {
        const auto& times = ratio.wall ? reporter.realSeconds : reporter.cpuTimes;
        auto ours = times.find(ratio.ours);
        auto peer = times.find(ratio.peer);
        if (ours == times.end() || peer == times.end() || peer->second <= 0) {
            continue;
        }
        printf("ratio %-48s %6.2fx  (%s / %s)\n", ratio.label.c_str(), ours->second / peer->second,
               ratio.ours.c_str(), ratio.peer.c_str());
    }
    harbour::bench::printBudgets(reporter.realSeconds);
    return 0;
}
