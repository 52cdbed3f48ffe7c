// The main of every benchmark program. It runs the benchmarks once as usual, printing the
// table; then it runs each benchmark that a ratio, a budget or a rate names again, in rounds
// that alternate between ours and the peer, and prints each ratio, budget and rate line with
// the best, the median and the first of the runs, saying which one the line is judged on and
// which clock it read. A ratio, steady or not, is judged on the median of its rounds' own
// ratios, each of our run over the peer's run of the same round (a round in which either erred
// has none), so that a load that comes and goes weighs on both sides of each and no single
// round (the one whose peer was slowed most) speaks for the rest; the spread of its rounds, its
// best and its first round stand beside it. The pairs of some ratios run every round in a fresh
// process. The best run of a steady budget (a frame, a parse) is what it costs without another
// process in the way; a cold start or any other first or fresh figure is judged on the median,
// which is what a player meets on a busy machine. The counters beside a budget are the judged
// run's own. A benchmark whose work went wrong (SkipWithError in any round or repetition, or
// failRun, such as a figure above its bound) is named last, after every figure and note, on
// standard error, and the program ends with status 1.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "bench/BenchRatios.h"
#include "bench/ChildProcess.h"

namespace harbour::bench {

namespace {

// Runs of each named benchmark in all: the usual one and the alternating rounds after it.
constexpr int kDefaultRuns = 5;

// The lines addNote was given.
std::vector<std::string>& notes()
{
    static std::vector<std::string> list;
    return list;
}

// What atRunsEnd was given.
std::vector<std::function<void()>>& runsEndHooks()
{
    static std::vector<std::function<void()>> list;
    return list;
}

// What failRun was told and each benchmark that erred, in order.
std::vector<std::string>& failures()
{
    static std::vector<std::string> list;
    return list;
}

// One of the repetitions of a benchmark declared with Repetitions: its median aggregate stands
// for them all.
bool isRepetition(const benchmark::BenchmarkReporter::Run& run)
{
    return run.run_type == benchmark::BenchmarkReporter::Run::RT_Iteration && run.repetitions > 1;
}

// A benchmark that called SkipWithError has no figures: the library reports it as an error and
// leaves it out of every figure, so its program must fail for it, or it vanishes unnoticed.
// Each reporter hands every run here; a benchmark is named once, whichever round or repetition
// it erred in. The library hands a repeated benchmark's repetitions over just before their
// aggregates, which leave out a repetition that erred: one declared to be reported by its
// aggregates alone (ReportAggregatesOnly) would err unseen, so it is named as failing whatever
// it did. The command line's flags of that effect never reach the library (takeAggregatesOnly).
void noteRuns(const std::vector<benchmark::BenchmarkReporter::Run>& runs)
{
    static std::set<std::string> named;
    static std::string lastRepeated;
    auto fail = [](const std::string& name, const std::string& what) {
        if (named.insert(name).second) {
            failures().push_back(name + ": " + what);
        }
    };
    for (const benchmark::BenchmarkReporter::Run& run : runs) {
        if (run.error_occurred) {
            fail(run.benchmark_name(), run.error_message);
        }
    }
    if (runs.empty()) {
        return;
    }
    const benchmark::BenchmarkReporter::Run& first = runs.front();
    if (isRepetition(first)) {
        lastRepeated = first.run_name.str();
    } else if (first.run_type == benchmark::BenchmarkReporter::Run::RT_Aggregate && first.repetitions > 1) {
        if (first.run_name.str() != lastRepeated) {
            fail(first.run_name.str(),
                 "reported by its aggregates alone, which hide a repetition that erred: declare it without "
                 "ReportAggregatesOnly (the table shows a repeated benchmark's aggregates alone all the same)");
        }
        lastRepeated.clear();
    }
}

// Names each failure on standard error; the program's exit status.
int reportFailures(const char* program)
{
    const char* slash = std::strrchr(program, '/');
    for (const std::string& failure : failures()) {
        fprintf(stderr, "%s: FAILED: %s\n", slash != nullptr ? slash + 1 : program, failure.c_str());
    }
    fflush(stderr);
    return failures().empty() ? 0 : 1;
}

// Which of a benchmark's runs a figure is taken from.
enum class Judged { Best, Median, Mean };

const char* judgedName(Judged judged)
{
    switch (judged) {
        case Judged::Best:
            return "best";
        case Judged::Median:
            return "median";
        case Judged::Mean:
            return "mean";
    }
    return "best";
}

struct Ratio {
    Ratio(std::string label, std::string ours, std::string peer)
        : label(std::move(label)), ours(std::move(ours)), peer(std::move(peer))
    {
    }
    std::string label;
    std::string ours;
    std::string peer;
    bool wall = false;
    bool fresh = false;  // each round of the pair in a fresh process of this program
    double most = 0;     // above 0: the median above it fails the program
    std::string clock = kThreadTime;
    std::string peerCounter;  // when given, the peer is this counter of ours' own runs, in ms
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
    Judged judged = Judged::Best;
    std::string clock = kWallTime;  // what the benchmark's real time measures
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
    Judged judged = Judged::Best;  // Best: the lowest count
    std::string eachRun;           // what one run's value is made of, where the benchmark says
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

// One run of a benchmark: its times in seconds per iteration and what it counted.
struct RunFigures {
    double cpuSeconds = 0;
    double realSeconds = 0;
    std::map<std::string, double> counters;
    int round = 0;  // 0: the first pass; then each alternating round's number
};

// Every run of one benchmark, in the order they ran: the usual one first, then the alternating
// rounds'.
struct Runs {
    std::vector<RunFigures> list;
    std::string fullName;  // as the library names it, with its settings (for the filter)

    int count() const { return static_cast<int>(list.size()); }
    static double seconds(const RunFigures& run, bool wall) { return wall ? run.realSeconds : run.cpuSeconds; }

    // The run of the least time.
    const RunFigures& best(bool wall) const
    {
        return *std::min_element(list.begin(), list.end(), [wall](const RunFigures& a, const RunFigures& b) {
            return seconds(a, wall) < seconds(b, wall);
        });
    }
    // The middle run by time (of an even count the lower of the two middle ones), so that its
    // counters are of a run that happened.
    const RunFigures& median(bool wall) const
    {
        std::vector<const RunFigures*> sorted;
        for (const RunFigures& run : list) {
            sorted.push_back(&run);
        }
        std::sort(sorted.begin(), sorted.end(),
                  [wall](const RunFigures* a, const RunFigures* b) { return seconds(*a, wall) < seconds(*b, wall); });
        return *sorted[(sorted.size() - 1) / 2];
    }
    const RunFigures& first() const { return list.front(); }
    double meanSeconds(bool wall) const
    {
        double sum = 0;
        for (const RunFigures& run : list) {
            sum += seconds(run, wall);
        }
        return sum / static_cast<double>(list.size());
    }
    // The judged run's time (the mean of them all for Mean).
    double judgedSeconds(Judged judged, bool wall) const
    {
        switch (judged) {
            case Judged::Best:
                return seconds(best(wall), wall);
            case Judged::Median:
                return seconds(median(wall), wall);
            case Judged::Mean:
                return meanSeconds(wall);
        }
        return 0;
    }
    // The run whose counters stand beside a judged time: the mean has none of its own, so the
    // median run's.
    const RunFigures& judgedRun(Judged judged, bool wall) const
    {
        return judged == Judged::Best ? best(wall) : median(wall);
    }
};

// The middle of the values (of an even count the mean of the two middle ones, so that two
// rounds are not judged on the lesser).
double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Keeps each benchmark's runs under its plain name (function and arguments) and under its full
// name (with settings such as the minimum time), so either may be declared.
class Samples {
public:
    void add(const benchmark::BenchmarkReporter::Run& run)
    {
        std::string plain;
        std::string full;
        RunFigures figures;
        if (figuresOf(run, plain, full, figures)) {
            record(plain, full, figures);
        }
    }

    // A run under its plain name, and under its full name where that differs.
    void record(const std::string& plain, const std::string& full, const RunFigures& figures)
    {
        keep(plain, full, figures);
        if (full != plain) {
            keep(full, full, figures);
        }
    }

    // False for a run that is not one: failed, or an aggregate other than the median.
    static bool figuresOf(const benchmark::BenchmarkReporter::Run& run, std::string& plain, std::string& full,
                          RunFigures& figures)
    {
        if (run.error_occurred || run.iterations <= 0 || isRepetition(run)) {
            return false;
        }
        // Of a repeated benchmark, the median aggregate stands for one run.
        const bool isRun = run.run_type == benchmark::BenchmarkReporter::Run::RT_Iteration;
        const bool isMedian =
            run.run_type == benchmark::BenchmarkReporter::Run::RT_Aggregate && run.aggregate_name == "median";
        if (!isRun && !isMedian) {
            return false;
        }
        const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
        figures.cpuSeconds = run.GetAdjustedCPUTime() / unit;
        figures.realSeconds = run.GetAdjustedRealTime() / unit;
        for (const auto& [name, counter] : run.counters) {
            figures.counters[name] = counter.value;
        }
        plain = run.run_name.function_name;
        if (!run.run_name.args.empty()) {
            plain += "/" + run.run_name.args;
        }
        full = run.benchmark_name();
        if (isMedian) {
            // An aggregate's name ends in "_median"; the filter needs the name without it.
            full = run.run_name.str();
        }
        return true;
    }

    // Null for a benchmark with no run kept.
    const Runs* find(const std::string& name) const
    {
        auto found = m_runs.find(name);
        return found == m_runs.end() || found->second.list.empty() ? nullptr : &found->second;
    }

    // The round the runs kept from now on belong to.
    void setRound(int round) { m_round = round; }

    // Leaves out every run kept of the benchmark of that full name, under either of its names.
    void forget(const std::string& full)
    {
        for (auto& [key, runs] : m_runs) {
            if (runs.fullName == full) {
                runs.list.clear();
            }
        }
    }

private:
    void keep(const std::string& key, const std::string& full, const RunFigures& figures)
    {
        Runs& runs = m_runs[key];
        runs.list.push_back(figures);
        runs.list.back().round = m_round;
        runs.fullName = full;
    }

    std::map<std::string, Runs> m_runs;
    int m_round = 0;
};

// The table as usual, with every run kept.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    RecordingReporter(Samples& samples, OutputOptions options) : ConsoleReporter(options), m_samples(samples) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        noteRuns(runs);
        // A repeated benchmark's rows are its aggregates and any repetition that erred.
        std::vector<Run> shown;
        for (const Run& run : runs) {
            m_samples.add(run);
            if (!isRepetition(run) || run.error_occurred) {
                shown.push_back(run);
            }
        }
        if (!shown.empty()) {
            ConsoleReporter::ReportRuns(shown);
        }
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
        noteRuns(runs);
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

// "--harbour_round=FILTER", given only to a round's child: run the benchmarks the filter
// matches (one option each, in their order) and print each run for the parent.
const char kRoundOption[] = "--harbour_round=";

// The line a round's child prints for each run, which its parent reads: the mark, the plain
// and the full name, the processor and the wall-clock seconds, then each counter's name and
// value, all separated by tabs.
const char kRoundLine[] = "harbour-round";

// A round's child: each run as a line for the parent, nothing else.
class RoundChildReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& /*context*/) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        noteRuns(runs);
        for (const Run& run : runs) {
            std::string plain;
            std::string full;
            RunFigures figures;
            if (!Samples::figuresOf(run, plain, full, figures)) {
                continue;
            }
            printf("%s\t%s\t%s\t%.9e\t%.9e", kRoundLine, plain.c_str(), full.c_str(), figures.cpuSeconds,
                   figures.realSeconds);
            for (const auto& [name, value] : figures.counters) {
                printf("\t%s\t%.9e", name.c_str(), value);
            }
            printf("\n");
        }
        fflush(stdout);
    }
};

// Reads a round child's lines into the samples; the number of runs read.
int readRoundLines(const std::string& output, Samples& samples)
{
    int read = 0;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) {
            end = output.size();
        }
        std::vector<std::string> fields;
        for (size_t field = start; field <= end;) {
            const size_t tab = std::min(output.find('\t', field), end);
            fields.push_back(output.substr(field, tab - field));
            field = tab + 1;
        }
        start = end + 1;
        if (fields.size() < 5 || fields[0] != kRoundLine || fields.size() % 2 == 0) {
            continue;
        }
        RunFigures figures;
        figures.cpuSeconds = std::atof(fields[3].c_str());
        figures.realSeconds = std::atof(fields[4].c_str());
        for (size_t i = 5; i + 1 < fields.size(); i += 2) {
            figures.counters[fields[i]] = std::atof(fields[i + 1].c_str());
        }
        samples.record(fields[1], fields[2], figures);
        ++read;
    }
    return read;
}

// The arguments the program was started with (less the ones it takes itself), for a child.
std::vector<std::string>& programArguments()
{
    static std::vector<std::string> arguments;
    return arguments;
}

// Runs the benchmarks of those full names, in that order, in a fresh process of this program
// (with an address layout of its own) and keeps their runs; false when it failed.
bool runInChild(const std::vector<std::string>& names, Samples& samples)
{
    std::vector<std::string> words = programArguments();
    if (words.empty()) {
        return false;
    }
    words[0] = ownProgram();
    words.push_back("--benchmark_color=false");
    for (const std::string& name : names) {
        words.push_back(std::string(kRoundOption) + exactFilter(name));
    }
    std::string output;
    return runChild(words, {}, output) && readRoundLines(output, samples) == static_cast<int>(names.size());
}

// Each benchmark a ratio, a budget or a rate names and the first run found: ours and the
// peer of each ratio next to each other, then the budgets' and the rates' benchmarks. The two
// sides of a ratio measured in fresh processes go to `fresh` instead, a pair a ratio, and every
// other mention of them too: their rounds each run in a process of their own.
std::vector<std::string> namedBenchmarks(const Samples& samples, std::vector<std::vector<std::string>>& fresh)
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const Ratio& ratio : ratios()) {
        const Runs* ours = samples.find(ratio.ours);
        const Runs* peer = samples.find(ratio.peer);
        if (ratio.fresh && ours != nullptr && peer != nullptr && ratio.peerCounter.empty()) {
            seen.insert(ours->fullName);
            seen.insert(peer->fullName);
            fresh.push_back({ours->fullName, peer->fullName});
        }
    }
    auto add = [&](const std::string& declared) {
        const Runs* runs = samples.find(declared);
        if (runs != nullptr && seen.insert(runs->fullName).second) {
            names.push_back(runs->fullName);
        }
    };
    for (const Ratio& ratio : ratios()) {
        if (!ratio.peerCounter.empty()) {
            add(ratio.ours);
        } else if (samples.find(ratio.ours) != nullptr && samples.find(ratio.peer) != nullptr) {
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
// so that neither side of a ratio always runs first. The pairs of the ratios measured in fresh
// processes run every one of their rounds in a fresh process of this program, so that their runs
// meet as many address layouts as separate runs of the program would: their runs in the first
// pass, in this process after whatever ran before them, are left out of every figure.
void runAlternatingRounds(Samples& samples, int runs)
{
    std::vector<std::vector<std::string>> fresh;
    const std::vector<std::string> names = namedBenchmarks(samples, fresh);
    if (names.empty() && fresh.empty()) {
        return;
    }
    if (runs > 1 || !fresh.empty()) {
        printf("\nrunning the %zu benchmarks that ratios and budgets name %d more times, alternating%s...\n",
               names.size(), runs - 1,
               fresh.empty()
                   ? ""
                   : formatted(", and the pairs of %zu ratios %d times, a fresh process a round", fresh.size(), runs)
                         .c_str());
        fflush(stdout);
    }
    for (const std::vector<std::string>& pair : fresh) {
        for (const std::string& name : pair) {
            samples.forget(name);
        }
    }
    QuietReporter quiet(samples);
    for (int round = 0; round < runs; ++round) {
        samples.setRound(round);
        const bool reversed = round % 2 == 1;
        for (size_t i = 0; i < names.size() && round > 0; ++i) {
            const std::string& name = reversed ? names[names.size() - 1 - i] : names[i];
            benchmark::RunSpecifiedBenchmarks(&quiet, exactFilter(name));
        }
        std::set<std::string> ranThisRound;
        for (const std::vector<std::string>& pair : fresh) {
            std::vector<std::string> order;
            for (size_t i = 0; i < pair.size(); ++i) {
                const std::string& name = reversed ? pair[pair.size() - 1 - i] : pair[i];
                if (ranThisRound.insert(name).second) {
                    order.push_back(name);
                }
            }
            if (!order.empty() && !runInChild(order, samples)) {
                std::string names = order.front();
                for (size_t i = 1; i < order.size(); ++i) {
                    names += " and " + order[i];
                }
                failRun(formatted("round %d of %s in a fresh process failed", round + 1, names.c_str()));
            }
        }
    }
}

// One round of a ratio: ours and its peer's run of that round, and their ratio.
struct RoundRatio {
    double ours = 0;
    double peer = 0;
    double ratio = 0;
};

// The ratio of each round's run of ours to the same round's run of the peer, in the order
// they ran: the first pass's, then the alternating rounds'. A round in which either side erred
// has no ratio.
std::vector<RoundRatio> roundRatios(const Runs& ours, const Runs& peer, bool wall)
{
    std::vector<RoundRatio> rounds;
    std::map<int, const RunFigures*> peers;
    for (const RunFigures& run : peer.list) {
        peers[run.round] = &run;
    }
    for (const RunFigures& run : ours.list) {
        const auto found = peers.find(run.round);
        if (found == peers.end()) {
            continue;
        }
        const double oursSeconds = Runs::seconds(run, wall);
        const double peerSeconds = Runs::seconds(*found->second, wall);
        if (peerSeconds > 0) {
            rounds.push_back({oursSeconds, peerSeconds, oursSeconds / peerSeconds});
        }
    }
    return rounds;
}

// The ratio of each run of ours to its own counter of the peer's time (in ms), in the order
// they ran.
std::vector<RoundRatio> pairedRatios(const Runs& ours, const std::string& peerCounter)
{
    std::vector<RoundRatio> rounds;
    for (const RunFigures& run : ours.list) {
        const auto counted = run.counters.find(peerCounter);
        if (counted != run.counters.end() && counted->second > 0) {
            const double peerSeconds = counted->second / 1000;
            rounds.push_back({run.cpuSeconds, peerSeconds, run.cpuSeconds / peerSeconds});
        }
    }
    return rounds;
}

// The round of the least ratio, printed beside the judged median: ours over its peer as they ran
// side by side, never our best run over a peer's best from another round.
const RoundRatio& bestRound(const std::vector<RoundRatio>& rounds)
{
    return *std::min_element(rounds.begin(), rounds.end(),
                             [](const RoundRatio& a, const RoundRatio& b) { return a.ratio < b.ratio; });
}

void printRatios(const Samples& samples)
{
    for (const Ratio& ratio : ratios()) {
        const bool paired = !ratio.peerCounter.empty();
        const Runs* ours = samples.find(ratio.ours);
        const Runs* peer = paired ? ours : samples.find(ratio.peer);
        if (ours == nullptr || peer == nullptr) {
            continue;
        }
        const std::vector<RoundRatio> rounds =
            paired ? pairedRatios(*ours, ratio.peerCounter) : roundRatios(*ours, *peer, ratio.wall);
        if (rounds.empty()) {
            continue;
        }
        std::vector<double> values;
        for (const RoundRatio& round : rounds) {
            values.push_back(round.ratio);
        }
        const RoundRatio& best = bestRound(rounds);
        const double highest = *std::max_element(values.begin(), values.end());
        const double median = medianOf(values);
        const std::string most = ratio.most > 0 ? formatted("; most %.2fx%s", ratio.most,
                                                            median > ratio.most ? ", above it" : "")
                                                : std::string();
        printf(
            "ratio %-48s %6.2fx  (%s; judged on the median of %zu rounds' ratios%s; rounds from %.2fx to %.2fx; best "
            "%s %.3f ms / %s %.3f ms in one round, first %.2fx%s)\n",
            ratio.label.c_str(), median, ratio.clock.c_str(), rounds.size(),
            ratio.fresh ? ", each in a fresh process"
            : paired    ? ", each of a run and what it timed beside it"
                        : "",
            best.ratio, highest, ratio.ours.c_str(), best.ours * 1000, ratio.peer.c_str(), best.peer * 1000,
            rounds.front().ratio, most.c_str());
        if (ratio.most > 0 && median > ratio.most) {
            failRun(formatted("ratio %s: %.2fx, above its most of %.2fx", ratio.label.c_str(), median, ratio.most));
        }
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

// A budget's line: the judged time as a share of the budget, the other figures beside it, then
// what the judged run counted (such as a frame's draw calls), all of that one run.
void printBudgets(const Samples& samples)
{
    Slowest slowest;
    for (const Budget& budget : budgets()) {
        const Runs* ours = samples.find(budget.ours);
        if (ours == nullptr || budget.seconds <= 0) {
            continue;
        }
        const double seconds = ours->judgedSeconds(budget.judged, true);
        const double share = seconds / budget.seconds;
        std::string line = formatted("%s: %.3f ms of %s = %.2f%% of its %g s slot, judged on the %s of %d runs (",
                                     budget.label.c_str(), seconds * 1000, budget.clock.c_str(), share * 100,
                                     budget.seconds, judgedName(budget.judged), ours->count());
        const char* separator = "";
        for (Judged other : {Judged::Best, Judged::Median}) {
            if (other != budget.judged) {
                line +=
                    formatted("%s%s %.3f ms", separator, judgedName(other), ours->judgedSeconds(other, true) * 1000);
                separator = ", ";
            }
        }
        line += formatted(", first %.3f ms)", ours->first().realSeconds * 1000);
        const RunFigures& judgedRun = ours->judgedRun(budget.judged, true);
        separator = budget.judged == Judged::Best ? "; the best run's " : "; the median run's ";
        for (const auto& [name, value] : judgedRun.counters) {
            line += formatted("%s%s %.4g", separator, name.c_str(), value);
            separator = ", ";
        }
        printf("%s\n", line.c_str());
        slowest.offer(share, line);
    }
    slowest.print("slowest");
}

// Limits on what a benchmark counts rather than on its time, such as a program's memory.
void printCounterBudgets(const Samples& samples)
{
    Slowest largest;
    for (const CounterBudget& budget : counterBudgets()) {
        const Runs* ours = samples.find(budget.ours);
        if (ours == nullptr || budget.limit <= 0) {
            continue;
        }
        std::vector<double> values;
        for (const RunFigures& run : ours->list) {
            auto counted = run.counters.find(budget.counter);
            if (counted != run.counters.end()) {
                values.push_back(counted->second);
            }
        }
        if (values.empty()) {
            continue;
        }
        const double lowest = *std::min_element(values.begin(), values.end());
        const double median = medianOf(values);
        const double judged = budget.judged == Judged::Median ? median : lowest;
        const double share = judged / budget.limit;
        std::string line = formatted("%s: %.4g %s = %.2f%% of its %g %s, judged on ", budget.label.c_str(), judged,
                                     budget.unitName.c_str(), share * 100, budget.limit, budget.unitName.c_str());
        if (values.size() == 1 && !budget.eachRun.empty()) {
            // The benchmark's one run says what its value is made of.
            line += budget.eachRun;
        } else {
            line += formatted("the %s of %zu runs%s%s (%s %.4g, first %.4g)",
                              budget.judged == Judged::Median ? "median" : "lowest", values.size(),
                              budget.eachRun.empty() ? "" : ", each ", budget.eachRun.c_str(),
                              budget.judged == Judged::Median ? "lowest" : "median",
                              budget.judged == Judged::Median ? lowest : median, values.front());
        }
        printf("%s\n", line.c_str());
        largest.offer(share, line);
    }
    largest.print("largest share");
}

void printRates(const Samples& samples)
{
    Slowest slowest;
    for (const Rate& rate : rates()) {
        const Runs* ours = samples.find(rate.ours);
        if (ours == nullptr || rate.units <= 0) {
            continue;
        }
        const double best = Runs::seconds(ours->best(false), false);
        const double perUnit = best / rate.units;
        std::string line = formatted(
            "rate %s: %.3f ms of %s per %s (%.3f ms for %g %s, judged on the best of %d runs; median %.3f ms, "
            "first %.3f ms)",
            rate.label.c_str(), perUnit * 1000, kThreadTime, rate.unitName.c_str(), best * 1000, rate.units,
            rate.unitName.c_str(), ours->count(), ours->judgedSeconds(Judged::Median, false) * 1000,
            ours->first().cpuSeconds * 1000);
        if (rate.budgetSecondsPerUnit > 0) {
            const double share = perUnit / rate.budgetSecondsPerUnit;
            line += formatted(" = %.2f%% of its %g ms per %s", share * 100, rate.budgetSecondsPerUnit * 1000,
                              rate.unitName.c_str());
            slowest.offer(share, line);
        }
        printf("%s\n", line.c_str());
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

// A setting of the library's boolean flags as the library reads it: false for "0", "f", "n",
// "false", "no" and "off" (in any case), true for anything else, the empty text included.
bool isTruthy(const std::string& value)
{
    std::string lower;
    for (char c : value) {
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    if (lower.size() == 1) {
        return std::isalnum(static_cast<unsigned char>(lower[0])) != 0 && std::strchr("0fn", lower[0]) == nullptr;
    }
    return lower != "false" && lower != "no" && lower != "off";
}

// The text after "--NAME" in argument when it is that flag ("" alone, "=VALUE" with a value);
// null when it is another.
const char* flagRest(const char* argument, const std::string& name)
{
    const std::string option = "--" + name;
    if (std::strncmp(argument, option.c_str(), option.size()) != 0) {
        return nullptr;
    }
    const char* rest = argument + option.size();
    return *rest == '\0' || *rest == '=' ? rest : nullptr;
}

// The setting of the library's flag `name` ("benchmark_out_format"), as the library reads it:
// the last "--NAME=VALUE" ("--NAME" alone: "true") among the arguments, else the environment's
// NAME in capitals; false when neither gives one.
bool librarySetting(const std::vector<char*>& arguments, const std::string& name, std::string& value)
{
    bool found = false;
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (const char* rest = flagRest(arguments[i], name)) {
            value = *rest == '\0' ? "true" : rest + 1;
            found = true;
        }
    }
    if (found) {
        return true;
    }
    std::string variable;
    for (char c : name) {
        variable.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    const char* environment = getenv(variable.c_str());
    if (environment != nullptr) {
        value = environment;
    }
    return environment != nullptr;
}

// Takes the two flags that report repeated benchmarks by their aggregates alone
// ("--benchmark_report_aggregates_only", "--benchmark_display_aggregates_only") out of the
// library's hands, from the command line and the environment alike. Through the library they
// would hide every repetition from this main, which could not tell them from a benchmark
// declared so, and a repetition that erred would pass unseen. The table shows a repeated
// benchmark's aggregates alone anyway; true when the result file is to, which
// AggregatesOnlyReporter then writes.
bool takeAggregatesOnly(std::vector<char*>& arguments)
{
    static char reportOff[] = "--benchmark_report_aggregates_only=false";
    static char displayOff[] = "--benchmark_display_aggregates_only=false";
    const char* const names[] = {"benchmark_report_aggregates_only", "benchmark_display_aggregates_only"};
    std::string value;
    const bool fileAggregatesOnly = librarySetting(arguments, names[0], value) && isTruthy(value);
    for (auto it = arguments.begin() + 1; it != arguments.end();) {
        const bool flag = flagRest(*it, names[0]) != nullptr || flagRest(*it, names[1]) != nullptr;
        it = flag ? arguments.erase(it) : it + 1;
    }
    // Said outright, over the environment's setting.
    arguments.push_back(reportOff);
    arguments.push_back(displayOff);
    return fileAggregatesOnly;
}

// The result file's rows when asked for aggregates alone: a repeated benchmark's aggregates and
// any repetition that erred, the rows the table shows, written by the reporter of the file's
// format.
class AggregatesOnlyReporter : public benchmark::BenchmarkReporter {
public:
    explicit AggregatesOnlyReporter(std::unique_ptr<benchmark::BenchmarkReporter> format) : m_format(std::move(format))
    {
    }
    bool ReportContext(const Context& context) override
    {
        // The library hands the file to this reporter just before the first report.
        m_format->SetOutputStream(&GetOutputStream());
        m_format->SetErrorStream(&GetErrorStream());
        return m_format->ReportContext(context);
    }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> kept;
        for (const Run& run : runs) {
            if (!isRepetition(run) || run.error_occurred) {
                kept.push_back(run);
            }
        }
        if (!kept.empty()) {
            m_format->ReportRuns(kept);
        }
    }
    void Finalize() override { m_format->Finalize(); }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> m_format;
};

// The result file's reporter for a run asked for aggregates alone, in the format
// "--benchmark_out_format" names as the library would make it; null, with a line, for a format
// the library has no reporter of.
std::unique_ptr<benchmark::BenchmarkReporter> aggregatesOnlyFileReporter(const std::vector<char*>& arguments)
{
    std::string format = "json";
    librarySetting(arguments, "benchmark_out_format", format);
    std::string tabular;
    const bool counterColumns = librarySetting(arguments, "benchmark_counters_tabular", tabular) && isTruthy(tabular);
    std::unique_ptr<benchmark::BenchmarkReporter> reporter;
    if (format == "json") {
        reporter = std::make_unique<benchmark::JSONReporter>();
    } else if (format == "console") {
        reporter = std::make_unique<benchmark::ConsoleReporter>(counterColumns ? benchmark::ConsoleReporter::OO_Tabular
                                                                               : benchmark::ConsoleReporter::OO_None);
    } else if (format == "csv") {
        BENCHMARK_DISABLE_DEPRECATED_WARNING
        reporter = std::make_unique<benchmark::CSVReporter>();
        BENCHMARK_RESTORE_DEPRECATED_WARNING
    } else {
        fprintf(stderr, "unknown --benchmark_out_format \"%s\": json, console or csv\n", format.c_str());
        return nullptr;
    }
    return std::make_unique<AggregatesOnlyReporter>(std::move(reporter));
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

// Takes out the "--harbour_round=FILTER" options a round's child is given.
std::vector<std::string> takeRoundFilters(std::vector<char*>& arguments)
{
    std::vector<std::string> filters;
    const size_t length = std::strlen(kRoundOption);
    for (auto it = arguments.begin(); it != arguments.end();) {
        if (std::strncmp(*it, kRoundOption, length) == 0) {
            filters.emplace_back(*it + length);
            it = arguments.erase(it);
        } else {
            ++it;
        }
    }
    return filters;
}

}  // namespace

void failRun(const std::string& what)
{
    failures().push_back(what);
}

void addNote(const std::string& line)
{
    notes().push_back(line);
}

void atRunsEnd(std::function<void()> hook)
{
    runsEndHooks().push_back(std::move(hook));
}

std::string formatted(const char* format, ...)
{
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

bool addBudget(const std::string& label, const std::string& ours, double budgetSeconds, const char* clock)
{
    budgets().push_back({label, ours, budgetSeconds, Judged::Best, clock});
    return true;
}

bool addMeanBudget(const std::string& label, const std::string& ours, double budgetSeconds, const char* clock)
{
    budgets().push_back({label, ours, budgetSeconds, Judged::Mean, clock});
    return true;
}

bool addMedianBudget(const std::string& label, const std::string& ours, double budgetSeconds, const char* clock)
{
    budgets().push_back({label, ours, budgetSeconds, Judged::Median, clock});
    return true;
}

bool addCounterBudget(const std::string& label, const std::string& ours, const std::string& counter, double limit,
                      const std::string& unitName, const std::string& eachRun)
{
    counterBudgets().push_back({label, ours, counter, limit, unitName, Judged::Best, eachRun});
    return true;
}

bool addMedianCounterBudget(const std::string& label, const std::string& ours, const std::string& counter, double limit,
                            const std::string& unitName, const std::string& eachRun)
{
    counterBudgets().push_back({label, ours, counter, limit, unitName, Judged::Median, eachRun});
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
    return addBoundedRatio(label, ours, peer, 0);
}

bool addBoundedRatio(const std::string& label, const std::string& ours, const std::string& peer, double most)
{
    Ratio ratio{label, ours, peer};
    ratio.most = most;
    ratios().push_back(ratio);
    return true;
}

bool addPairedRatio(const std::string& label, const std::string& ours, const std::string& peerCounter, double most)
{
    Ratio ratio{label, ours, "its " + peerCounter};
    ratio.most = most;
    ratio.peerCounter = peerCounter;
    ratios().push_back(ratio);
    return true;
}

bool addWallRatio(const std::string& label, const std::string& ours, const std::string& peer, const char* clock)
{
    Ratio ratio{label, ours, peer};
    ratio.wall = true;
    ratio.clock = clock;
    ratios().push_back(ratio);
    return true;
}

bool addMedianRatio(const std::string& label, const std::string& ours, const std::string& peer)
{
    Ratio ratio{label, ours, peer};
    ratio.fresh = true;
    ratios().push_back(ratio);
    return true;
}

}  // namespace harbour::bench

namespace harbour::bench {
namespace {

// The last --benchmark_filter given ("" when none), as the library takes it.
std::string filterArgument()
{
    std::string filter;
    const std::string flag = "--benchmark_filter=";
    for (const std::string& argument : programArguments()) {
        if (argument.compare(0, flag.size(), flag) == 0) {
            filter = argument.substr(flag.size());
        }
    }
    return filter;
}

}  // namespace
}  // namespace harbour::bench

int main(int argc, char** argv)
{
    std::vector<char*> arguments(argv, argv + argc);
    const int runs = harbour::bench::takeRunCount(arguments);
    const std::vector<std::string> roundFilters = harbour::bench::takeRoundFilters(arguments);
    const bool fileAggregatesOnly = harbour::bench::takeAggregatesOnly(arguments);
    harbour::bench::programArguments().assign(arguments.begin(), arguments.end());
    // Read before the library takes its own flags out of the arguments.
    const bool colour = harbour::bench::wantsColour(static_cast<int>(arguments.size()), arguments.data());
    const bool resultFile = harbour::bench::writesResultFile(static_cast<int>(arguments.size()), arguments.data());
    std::unique_ptr<benchmark::BenchmarkReporter> fileReporter;
    if (resultFile && fileAggregatesOnly) {
        fileReporter = harbour::bench::aggregatesOnlyFileReporter(arguments);
        if (fileReporter == nullptr) {
            return 1;
        }
    }
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) {
        return 1;
    }
    if (!roundFilters.empty()) {
        // A round's child: the runs asked for, in their order, for the parent to read.
        harbour::bench::RoundChildReporter child;
        for (const std::string& filter : roundFilters) {
            benchmark::RunSpecifiedBenchmarks(&child, filter);
        }
        benchmark::Shutdown();
        // Its parent fails the run in turn.
        return harbour::bench::reportFailures(arguments[0]);
    }
    harbour::bench::Samples samples;
    harbour::bench::RecordingReporter reporter(
        samples, colour ? benchmark::ConsoleReporter::OO_ColorTabular : benchmark::ConsoleReporter::OO_Tabular);
    const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter, fileReporter.get());
    if (ran == 0) {
        // scripts/bench.sh looks for this line in every program's output.
        const std::string filter = harbour::bench::filterArgument();
        printf("%s: no benchmark matches the filter '%s'\n", arguments[0], filter.c_str());
    }
    if (resultFile) {
        // Every run would open the file afresh and leave only its own result in it.
        printf("\nno alternating rounds with --benchmark_out: the figures below are of the single run\n");
    } else {
        harbour::bench::runAlternatingRounds(samples, runs);
    }
    benchmark::Shutdown();
    for (const std::function<void()>& hook : harbour::bench::runsEndHooks()) {
        hook();
    }
    fflush(stdout);
    harbour::bench::printRatios(samples);
    harbour::bench::printBudgets(samples);
    harbour::bench::printCounterBudgets(samples);
    harbour::bench::printRates(samples);
    for (const std::string& note : harbour::bench::notes()) {
        printf("%s\n", note.c_str());
    }
    fflush(stdout);
    return harbour::bench::reportFailures(arguments[0]);
}
