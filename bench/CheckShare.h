// The check of a reply against its request's declaration beside the parse of the same reply,
// held to a share of it. Each round times a parse and then a check on this thread's processor
// time, one right after the other, so that a load that slows the one slows the other alike; the
// share is the median of the rounds' own ratios. The rounds run twice: on the machine as it is,
// then again while one process per processor streams through a buffer larger than the last
// level cache, so that the caches the check and the parse share are as crowded as on a busy
// machine. Both shares are printed; the goal is told for the first, and either share above the
// most fails the program.
#pragma once

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "bench/BenchRatios.h"

namespace harbour::bench {

// Rounds of the check's share, each a parse and a check, on the machine as it is and again loaded.
constexpr int kCheckShareRounds = 21;
// The counters the shares are given in.
constexpr const char* kCheckShareCounter = "check_over_parse";
constexpr const char* kLoadedCheckShareCounter = "check_over_parse_loaded";
// What the check should take of its parse, and the most it may.
constexpr double kCheckShareGoal = 0.35;
constexpr double kMostCheckShare = 0.5;

inline double checkShareSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One process per processor, each streaming through a buffer twice the last level cache (at
// least 64 MiB), for as long as this lives. The children touch nothing of this process: they map
// their own buffer and loop until they are killed, at the latest when this process ends.
class CacheLoad {
public:
    CacheLoad()
    {
        const long cache = sysconf(_SC_LEVEL3_CACHE_SIZE);
        const std::size_t bytes = std::max<std::size_t>(std::size_t{64} << 20, cache > 0 ? 2 * cache : 0);
        const long processors = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
        const pid_t parent = getpid();
        for (long i = 0; i < processors; ++i) {
            const pid_t child = fork();
            if (child == 0) {
                // Gone with this process, however it ends, rather than streaming on for good.
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (getppid() != parent) {
                    _exit(0);
                }
                stream(bytes);
            }
            if (child > 0) {
                m_children.push_back(child);
            }
        }
    }
    ~CacheLoad()
    {
        for (pid_t child : m_children) {
            kill(child, SIGKILL);
        }
        for (pid_t child : m_children) {
            waitpid(child, nullptr, 0);
        }
    }
    CacheLoad(const CacheLoad&) = delete;
    CacheLoad& operator=(const CacheLoad&) = delete;
    std::size_t processes() const { return m_children.size(); }

private:
    [[noreturn]] static void stream(std::size_t bytes)
    {
        void* area = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (area == MAP_FAILED) {
            _exit(0);
        }
        auto* words = static_cast<volatile std::uint64_t*>(area);
        const std::size_t count = bytes / sizeof(std::uint64_t);
        for (std::uint64_t pass = 0;; ++pass) {
            // A line at a time, read and written: the cache's lines all change hands.
            for (std::size_t i = 0; i < count; i += 8) {
                words[i] = words[i] + pass;
            }
        }
    }

    std::vector<pid_t> m_children;
};

// The system's load average over the last minute (0 when unread).
inline double loadAverage()
{
    double minute = 0;
    if (FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &minute) != 1) {
            minute = 0;
        }
        std::fclose(file);
    }
    return minute;
}

// The median over kCheckShareRounds rounds of check() / parse(); below 0 when one did not run.
template <typename Parse, typename Check>
double checkShareRounds(Parse& parse, Check& check)
{
    std::vector<double> shares;
    for (int round = 0; round < kCheckShareRounds; ++round) {
        const double parsed = parse();
        const double checked = check();
        if (parsed <= 0 || checked < 0) {
            return -1;
        }
        shares.push_back(checked / parsed);
    }
    std::nth_element(shares.begin(), shares.begin() + shares.size() / 2, shares.end());
    return shares[shares.size() / 2];
}

// The check's share of its parse, quiet and loaded, each the median over the rounds of check() /
// parse(), each returning the seconds of its own timed work (what it sets up or frees around that
// is left out). Sets the benchmark's counters, and fails the program where either share is above
// the most, naming what was checked.
template <typename Parse, typename Check>
void judgeCheckShare(benchmark::State& state, const std::string& what, Parse parse, Check check)
{
    double quiet = -1;
    double loaded = -1;
    double quietLoad = 0;
    double loadedLoad = 0;
    std::size_t loaders = 0;
    for (auto _ : state) {
        quietLoad = loadAverage();
        quiet = checkShareRounds(parse, check);
        if (quiet >= 0) {
            const CacheLoad load;
            loaders = load.processes();
            loaded = checkShareRounds(parse, check);
            loadedLoad = loadAverage();
        }
    }
    if (quiet < 0 || loaded < 0) {
        state.SkipWithError(("the check or the parse of " + what + " did not run").c_str());
        return;
    }
    state.counters[kCheckShareCounter] = quiet;
    state.counters[kLoadedCheckShareCounter] = loaded;
    addNote(
        formatted("check of %s over its parse (%s, the median of %d rounds): %.3fx as the machine was (load "
                  "average %.1f), %.3fx with %zu processes streaming through the caches (load average %.1f after); "
                  "goal %.2fx, most %.2fx%s",
                  what.c_str(), kThreadTime, kCheckShareRounds, quiet, quietLoad, loaded, loaders, loadedLoad,
                  kCheckShareGoal, kMostCheckShare, quiet > kCheckShareGoal ? " (above its goal)" : ""));
    for (const auto& [share, how] : {std::pair<double, const char*>{quiet, "as the machine was"},
                                     std::pair<double, const char*>{loaded, "with the caches loaded"}}) {
        if (share > kMostCheckShare) {
            failRun(
                formatted("the check of %s took %.2fx its parse %s (%s, the median of %d rounds), above the "
                          "most of %.2fx",
                          what.c_str(), share, how, kThreadTime, kCheckShareRounds, kMostCheckShare));
        }
    }
}

// The share's line against its goal, judged on the median of the runs; the quiet and the loaded
// share stand beside each other in a note.
inline bool addCheckShareGoal(const std::string& what, const std::string& ours)
{
    return addMedianCounterBudget("check of " + what + " over its parse (" + std::string(kThreadTime) + ")", ours,
                                  kCheckShareCounter, kCheckShareGoal, "x its parse (goal)",
                                  formatted("the median of %d rounds' shares", kCheckShareRounds));
}

}  // namespace harbour::bench
