// Our own work in a drawn frame, apart from the GL driver's.
//
// Mesa's software renderer rasterizes and shades in worker threads of its own, so this
// thread's processor time over a frame leaves that out: at glFinish the thread only waits,
// which costs it no processor time. What the driver does on this thread (checking state,
// setting up vertices and binning them at each draw, uploads) is taken out too: the heavy
// GL entry points are timed apart on the same clock (GLCallClock). What is left is our own
// work: update, visit, batching and the submitting calls themselves, plus whatever the driver
// does in its cheap state calls, so the figure errs high, never low. The clock readings of that
// timing are the benchmark's own cost, neither ours nor the driver's: about one reading per
// timed call falls outside the timed spans, and that much (measured once, at its cheapest, so
// that it never takes out more than the readings cost) is left out of our own work and shown
// apart. The frame's wall-clock
// time less our own work is the driver's share. Without raster threads of its own
// (LP_NUM_THREADS=0, or a process pinned to one processor) the driver rasterizes on the calling
// thread, partly in calls the split does not time, so our own work would read high: the
// benchmarks refuse to run that way.
#pragma once

#include <benchmark/benchmark.h>
#include <dirent.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include "bench/GLCallClock.h"
#include "engine/core/TDGLStateCache.h"

namespace harbour::bench {

// The clock of our own work, as its lines name it.
constexpr const char* kOwnWork = "this thread's processor time less its GL calls";

inline double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The software renderer's raster threads now running in this process: Mesa names each
// "llvmpipe-" and its number. It starts them with the first context, one per processor the
// process may run on, and none at all with one processor or LP_NUM_THREADS=0.
inline int driverRasterThreads()
{
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) {
        return 0;
    }
    while (const dirent* task = readdir(tasks)) {
        if (task->d_name[0] == '.') {
            continue;
        }
        const std::string path = std::string("/proc/self/task/") + task->d_name + "/comm";
        std::FILE* file = std::fopen(path.c_str(), "r");
        if (file == nullptr) {
            continue;
        }
        char name[32] = {};
        if (std::fgets(name, sizeof name, file) != nullptr && std::strncmp(name, "llvmpipe-", 9) == 0) {
            ++count;
        }
        std::fclose(file);
    }
    closedir(tasks);
    return count;
}

// False (the benchmark skipped, saying why) when the driver rasterizes on this thread: asked
// of the threads it runs, once the GL context exists, since the setting alone does not tell
// (pinned to one processor the driver starts no raster threads whatever LP_NUM_THREADS says).
inline bool driverRasterizesApart(benchmark::State& state)
{
    const char* threads = std::getenv("LP_NUM_THREADS");
    if (threads != nullptr && std::strcmp(threads, "0") == 0) {
        state.SkipWithError("LP_NUM_THREADS=0 rasterizes on the calling thread: run with the driver's threads");
        return false;
    }
    if (driverRasterThreads() == 0) {
        state.SkipWithError(
            "the GL driver runs no raster threads (one processor to run on?): it rasterizes on the calling "
            "thread, which our own work would then include; run on two or more processors");
        return false;
    }
    return true;
}

// Times frames for a benchmark run with UseManualTime: each iteration's time is our own work;
// the counters give the mean frame's wall-clock time, the driver's share of it and the part
// of that share spent on this thread, and the mean frame's draw calls.
class FrameCost {
public:
    explicit FrameCost(benchmark::State& state) : m_state(state), m_clockRead(clockReadSeconds()) {}
    ~FrameCost()
    {
        const double frames = static_cast<double>(m_frames > 0 ? m_frames : 1);
        m_state.counters["wall_ms"] = m_wall / frames * 1000;
        m_state.counters["driver_ms"] = (m_wall - m_ours) / frames * 1000;
        m_state.counters["driver_here_ms"] = m_driverHere / frames * 1000;
        m_state.counters["clock_ms"] = m_clock / frames * 1000;
        m_state.counters["draws"] = static_cast<double>(m_draws) / frames;
    }
    FrameCost(const FrameCost&) = delete;
    FrameCost& operator=(const FrameCost&) = delete;

    // One frame as one iteration: draw() must end with glFinish.
    template <typename Draw>
    void frame(Draw&& draw)
    {
        m_state.SetIterationTime(measure(std::forward<Draw>(draw)));
    }

    // One frame of an iteration that spans several (the caller sets the iteration's time):
    // draw() must end with glFinish. Our own work in the frame, in seconds.
    template <typename Draw>
    double measure(Draw&& draw)
    {
        tide::g_uNumberOfDraws = 0;
        const auto wallStart = std::chrono::steady_clock::now();
        const double start = threadSeconds();
        const double driverStart = glCallSeconds();
        const unsigned long callsStart = glCallCount();
        draw();
        const double driverHere = glCallSeconds() - driverStart;
        // One reading per timed call, and one of the two taken here around the frame.
        const double clock = static_cast<double>(glCallCount() - callsStart + 1) * m_clockRead;
        const double spent = threadSeconds() - start - driverHere;
        const double ours = spent > clock ? spent - clock : 0.0;
        m_driverHere += driverHere;
        m_clock += spent - ours;
        m_wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        m_ours += ours;
        m_draws += tide::g_uNumberOfDraws;
        ++m_frames;
        return ours;
    }

private:
    benchmark::State& m_state;
    double m_wall = 0;
    double m_ours = 0;
    double m_driverHere = 0;
    double m_clock = 0;
    const double m_clockRead;
    unsigned long m_draws = 0;
    long m_frames = 0;
};

}  // namespace harbour::bench
