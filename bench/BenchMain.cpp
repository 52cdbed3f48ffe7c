// The main of every benchmark program. It runs the benchmarks once as usual, printing the
// table; then it runs each benchmark that a ratio, a budget or a rate names again, in rounds
// that alternate between ours and the peer, and prints each ratio of their best times and
// each budget and rate line from the best wall-clock time. Another process slowing the
// machine now and then lengthens some runs of one side, but not the best run of either.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "bench/BenchRatios.h"

namespace harbour::bench {

namespace {

// Runs of each named benchmark in all: the usual one and the alternating rounds after it.
constexpr int kDefaultRuns = 5;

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
    bool mean = false;  // the mean of the runs' wall-clock times rather than the best
};

std::vector<Budget>& budgets()
{
    static std::vector<Budget> list;
    return list;
}

struct CounterBudget {
    std::string label;
    std::string ours;
    std::string counter;
    double limit;
    std::string unitName;
};

std::vector<CounterBudget>& counterBudgets()
{
    static std::vector<CounterBudget> list;
    return list;
}

struct Rate {
    std::string label;
    std::string ours;
    double units;
    std::string unitName;
    double budgetSecondsPerUnit;
};

std::vector<Rate>& rates()
{
    static std::vector<Rate> list;
    return list;
}

// The best times of one benchmark over all its runs, in seconds per iteration.
struct Best {
    double cpuSeconds = 0;
    double realSeconds = 0;
    double realSecondsSum = 0;  // over all the runs, for a mean
    int runs = 0;
    std::string fullName;                    // as the library names it, with its settings (for the filter)
    std::map<std::string, double> counters;  // the lowest value of each over the runs
};

// Keeps each benchmark's best times under its plain name (function and arguments) and under
// its full name (with settings such as the minimum time), so either may be declared.
class Samples {
public:
    void add(const benchmark::BenchmarkReporter::Run& run)
    {
        if (run.error_occurred || run.iterations <= 0) {
            return;
        }
        // With repetitions reported only as aggregates, the median stands for one run.
        const bool isRun = run.run_type == benchmark::BenchmarkReporter::Run::RT_Iteration;
        const bool isMedian =
            run.run_type == benchmark::BenchmarkReporter::Run::RT_Aggregate && run.aggregate_name == "median";
        if (!isRun && !isMedian) {
            return;
        }
        const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
        const double cpu = run.GetAdjustedCPUTime() / unit;
        const double real = run.GetAdjustedRealTime() / unit;
        std::string plain = run.run_name.function_name;
        if (!run.run_name.args.empty()) {
            plain += "/" + run.run_name.args;
        }
        std::string full = run.benchmark_name();
        if (isMedian) {
            // An aggregate's name ends in "_median"; the filter needs the name without it.
            full = run.run_name.str();
        }
        std::map<std::string, double> counters;
        for (const auto& [name, counter] : run.counters) {
            counters[name] = counter.value;
        }
        record(plain, full, cpu, real, counters);
        if (full != plain) {
            record(full, full, cpu, real, counters);
        }
    }

    const Best* find(const std::string& name) const
    {
        auto found = m_best.find(name);
        return found == m_best.end() ? nullptr : &found->second;
    }

private:
    void record(const std::string& key, const std::string& full, double cpu, double real,
                const std::map<std::string, double>& counters)
    {
        Best& best = m_best[key];
        for (const auto& [name, value] : counters) {
            auto kept = best.counters.find(name);
            if (kept == best.counters.end() || value < kept->second) {
                best.counters[name] = value;
            }
        }
        if (best.runs == 0 || cpu < best.cpuSeconds) {
            best.cpuSeconds = cpu;
        }
        if (best.runs == 0 || real < best.realSeconds) {
            best.realSeconds = real;
        }
        best.realSecondsSum += real;
        ++best.runs;
        best.fullName = full;
    }

    std::map<std::string, Best> m_best;
};

// The table as usual, with every run kept.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    RecordingReporter(Samples& samples, OutputOptions options) : ConsoleReporter(options), m_samples(samples) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            m_samples.add(run);
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    Samples& m_samples;
};

// The alternating rounds: kept, not printed.
class QuietReporter : public benchmark::BenchmarkReporter {
public:
    explicit QuietReporter(Samples& samples) : m_samples(samples) {}
    bool ReportContext(const Context& /*context*/) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            m_samples.add(run);
        }
    }

private:
    Samples& m_samples;
};

// A filter matching exactly the benchmark of that full name.
std::string exactFilter(const std::string& name)
{
    std::string filter = "^";
    for (char c : name) {
        if (std::strchr("\\^$.|?*+()[]{}", c) != nullptr) {
            filter.push_back('\\');
        }
        filter.push_back(c);
    }
    filter.push_back('$');
    return filter;
}

// Each benchmark a ratio, a budget or a rate names and the first run found: ours and the
// peer of each ratio next to each other, then the budgets' and the rates' benchmarks.
std::vector<std::string> namedBenchmarks(const Samples& samples)
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    auto add = [&](const std::string& declared) {
        const Best* best = samples.find(declared);
        if (best != nullptr && seen.insert(best->fullName).second) {
            names.push_back(best->fullName);
        }
    };
    for (const Ratio& ratio : ratios()) {
        if (samples.find(ratio.ours) != nullptr && samples.find(ratio.peer) != nullptr) {
            add(ratio.ours);
            add(ratio.peer);
        }
    }
    for (const Budget& budget : budgets()) {
        add(budget.ours);
    }
    for (const Rate& rate : rates()) {
        add(rate.ours);
    }
    return names;
}

// Further rounds over the named benchmarks, each round in the opposite order of the last,
// so that neither side of a ratio always runs first.
void runAlternatingRounds(Samples& samples, int runs)
{
    const std::vector<std::string> names = namedBenchmarks(samples);
    if (names.empty() || runs <= 1) {
        return;
    }
    printf("\nrunning the %zu benchmarks that ratios and budgets name %d more times, alternating...\n", names.size(),
           runs - 1);
    fflush(stdout);
    QuietReporter quiet(samples);
    for (int round = 1; round < runs; ++round) {
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string& name = round % 2 == 1 ? names[names.size() - 1 - i] : names[i];
            benchmark::RunSpecifiedBenchmarks(&quiet, exactFilter(name));
        }
    }
}

void printRatios(const Samples& samples)
{
    for (const Ratio& ratio : ratios()) {
        const Best* ours = samples.find(ratio.ours);
        const Best* peer = samples.find(ratio.peer);
        if (ours == nullptr || peer == nullptr) {
            continue;
        }
        const double oursSeconds = ratio.wall ? ours->realSeconds : ours->cpuSeconds;
        const double peerSeconds = ratio.wall ? peer->realSeconds : peer->cpuSeconds;
        if (peerSeconds <= 0) {
            continue;
        }
        printf("ratio %-48s %6.2fx  (%s %.3f ms / %s %.3f ms, best of %d / %d)\n", ratio.label.c_str(),
               oursSeconds / peerSeconds, ratio.ours.c_str(), oursSeconds * 1000, ratio.peer.c_str(),
               peerSeconds * 1000, ours->runs, peer->runs);
    }
}

// Keeps the line of the largest share of its budget, to name it at the end.
class Slowest {
public:
    void offer(double share, const std::string& line)
    {
        if (share > m_share) {
            m_share = share;
            m_line = line;
        }
    }
    void print(const char* heading) const
    {
        if (m_share >= 0) {
            printf("%s: %s\n", heading, m_line.c_str());
        }
    }

private:
    double m_share = -1;
    std::string m_line;
};

void printBudgets(const Samples& samples)
{
    Slowest slowest;
    for (const Budget& budget : budgets()) {
        const Best* ours = samples.find(budget.ours);
        if (ours == nullptr || budget.seconds <= 0) {
            continue;
        }
        const double seconds = budget.mean ? ours->realSecondsSum / ours->runs : ours->realSeconds;
        const double share = seconds / budget.seconds;
        char line[512];
        int length =
            snprintf(line, sizeof line, "%s: %.3f ms = %.2f%% of its %g s slot (%s of %d)", budget.label.c_str(),
                     seconds * 1000, share * 100, budget.seconds, budget.mean ? "mean" : "best", ours->runs);
        // Beside it what the benchmark counts (such as a frame's draw calls), lowest of the runs.
        const char* separator = ";";
        for (const auto& [name, value] : ours->counters) {
            if (length <= 0 || static_cast<size_t>(length) >= sizeof line) {
                break;
            }
            length += snprintf(line + length, sizeof line - static_cast<size_t>(length), "%s %s %.4g", separator,
                               name.c_str(), value);
            separator = ",";
        }
        printf("%s\n", line);
        slowest.offer(share, line);
    }
    slowest.print("slowest");
}

// Limits on what a benchmark counts rather than on its time, such as a program's memory.
void printCounterBudgets(const Samples& samples)
{
    Slowest largest;
    for (const CounterBudget& budget : counterBudgets()) {
        const Best* ours = samples.find(budget.ours);
        if (ours == nullptr || budget.limit <= 0) {
            continue;
        }
        auto counted = ours->counters.find(budget.counter);
        if (counted == ours->counters.end()) {
            continue;
        }
        const double share = counted->second / budget.limit;
        char line[320];
        snprintf(line, sizeof line, "%s: %.4g %s = %.2f%% of its %g %s (lowest of %d)", budget.label.c_str(),
                 counted->second, budget.unitName.c_str(), share * 100, budget.limit, budget.unitName.c_str(),
                 ours->runs);
        printf("%s\n", line);
        largest.offer(share, line);
    }
    largest.print("largest share");
}

void printRates(const Samples& samples)
{
    Slowest slowest;
    for (const Rate& rate : rates()) {
        const Best* ours = samples.find(rate.ours);
        if (ours == nullptr || rate.units <= 0) {
            continue;
        }
        const double perUnit = ours->cpuSeconds / rate.units;
        char line[320];
        int length = snprintf(line, sizeof line, "rate %s: %.3f ms per %s (%.3f ms for %g %s, best of %d)",
                              rate.label.c_str(), perUnit * 1000, rate.unitName.c_str(), ours->cpuSeconds * 1000,
                              rate.units, rate.unitName.c_str(), ours->runs);
        if (rate.budgetSecondsPerUnit > 0 && length > 0 && static_cast<size_t>(length) < sizeof line) {
            const double share = perUnit / rate.budgetSecondsPerUnit;
            snprintf(line + length, sizeof line - static_cast<size_t>(length), " = %.2f%% of its %g ms per %s",
                     share * 100, rate.budgetSecondsPerUnit * 1000, rate.unitName.c_str());
            slowest.offer(share, line);
        }
        printf("%s\n", line);
    }
    slowest.print("slowest rate");
}

// The library's own colour setting, which it applies only to the reporter it makes itself:
// "--benchmark_color=" true, false or auto (a terminal on standard output), auto by default.
bool wantsColour(int argc, char** argv)
{
    const char* setting = "auto";
    const char prefix[] = "--benchmark_color";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, sizeof prefix - 1) != 0) {
            continue;
        }
        const char* rest = argv[i] + sizeof prefix - 1;
        if (*rest == '\0') {
            setting = "true";
        } else if (*rest == '=') {
            setting = rest + 1;
        }
    }
    for (const char* on : {"true", "yes", "1", "on"}) {
        if (std::strcmp(setting, on) == 0) {
            return true;
        }
    }
    if (std::strcmp(setting, "auto") != 0) {
        return false;
    }
    const char* term = getenv("TERM");
    return isatty(STDOUT_FILENO) != 0 && term != nullptr && std::strcmp(term, "dumb") != 0;
}

// True when "--benchmark_out=" names a file for the results.
bool writesResultFile(int argc, char** argv)
{
    const char prefix[] = "--benchmark_out=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, sizeof prefix - 1) == 0 && argv[i][sizeof prefix - 1] != '\0') {
            return true;
        }
    }
    return false;
}

// "--harbour_runs=N": runs of each named benchmark in all (1: only the usual one).
int takeRunCount(std::vector<char*>& arguments)
{
    int runs = kDefaultRuns;
    const char prefix[] = "--harbour_runs=";
    for (auto it = arguments.begin(); it != arguments.end();) {
        if (std::strncmp(*it, prefix, sizeof prefix - 1) == 0) {
            runs = std::max(1, atoi(*it + sizeof prefix - 1));
            it = arguments.erase(it);
        } else {
            ++it;
        }
    }
    return runs;
}

}  // namespace

bool addBudget(const std::string& label, const std::string& ours, double budgetSeconds)
{
    budgets().push_back({label, ours, budgetSeconds});
    return true;
}

bool addMeanBudget(const std::string& label, const std::string& ours, double budgetSeconds)
{
    budgets().push_back({label, ours, budgetSeconds, true});
    return true;
}

bool addCounterBudget(const std::string& label, const std::string& ours, const std::string& counter, double limit,
                      const std::string& unitName)
{
    counterBudgets().push_back({label, ours, counter, limit, unitName});
    return true;
}

bool addRate(const std::string& label, const std::string& ours, double units, const std::string& unitName,
             double budgetSecondsPerUnit)
{
    rates().push_back({label, ours, units, unitName, budgetSecondsPerUnit});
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
    std::vector<char*> arguments(argv, argv + argc);
    const int runs = harbour::bench::takeRunCount(arguments);
    // Read before the library takes its own flags out of the arguments.
    const bool colour = harbour::bench::wantsColour(static_cast<int>(arguments.size()), arguments.data());
    const bool resultFile = harbour::bench::writesResultFile(static_cast<int>(arguments.size()), arguments.data());
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) {
        return 1;
    }
    harbour::bench::Samples samples;
    harbour::bench::RecordingReporter reporter(
        samples, colour ? benchmark::ConsoleReporter::OO_ColorTabular : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (resultFile) {
        // Every run would open the file afresh and leave only its own result in it.
        printf("\nno alternating rounds with --benchmark_out: the figures below are of the single run\n");
    } else {
        harbour::bench::runAlternatingRounds(samples, runs);
    }
    benchmark::Shutdown();
    fflush(stdout);
    harbour::bench::printRatios(samples);
    harbour::bench::printBudgets(samples);
    harbour::bench::printCounterBudgets(samples);
    harbour::bench::printRates(samples);
    return 0;
}
