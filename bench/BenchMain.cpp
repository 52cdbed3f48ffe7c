// The main of every benchmark program: runs the benchmarks, then prints each declared
// ratio of our time to a peer's time measured in the same run.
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
};

std::vector<Ratio>& ratios()
{
    static std::vector<Ratio> list;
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
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                // Keyed without the run settings (minimum time, repetitions) in the name.
                std::string name = run.run_name.function_name;
                if (!run.run_name.args.empty()) {
                    name += "/" + run.run_name.args;
                }
                cpuTimes[name] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpuTimes;
};

}  // namespace

bool addRatio(const std::string& label, const std::string& ours, const std::string& peer)
{
    ratios().push_back({label, ours, peer});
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
        auto ours = reporter.cpuTimes.find(ratio.ours);
        auto peer = reporter.cpuTimes.find(ratio.peer);
        if (ours == reporter.cpuTimes.end() || peer == reporter.cpuTimes.end() || peer->second <= 0) {
            continue;
        }
        printf("ratio %-48s %6.2fx  (%s / %s)\n", ratio.label.c_str(), ours->second / peer->second,
               ratio.ours.c_str(), ratio.peer.c_str());
    }
    return 0;
}
