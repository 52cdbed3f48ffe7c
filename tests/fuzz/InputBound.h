#pragma once

#include <signal.h>
#include <time.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace tide::fuzz {

// A fuzz target's entry point, LLVMFuzzerTestOneInput.
using FuzzTarget = int (*)(const uint8_t* data, size_t size);

// The bound of one fuzz input, the same in the test build's replays (ReplayMain.cpp) and in the
// libFuzzer builds (LibFuzzerBound.cpp): HARBOUR_FUZZ_INPUT_SECONDS, from tests/fuzz/input_seconds,
// of the processor time of the thread running the input. Processor time, not the clock: the
// processes running beside a fuzzer on a busy machine take none of it.
//
// An input past its bound, and one still running when the process is told to stop (SIGTERM, as
// fuzz_one.sh stops a run gone past its time), ends the process at once with a line naming it.
// The handler only writes: a hung input may hold the allocator's lock.
//
// One per process, made on the thread that runs the inputs.
class InputBound {
public:
    // keepPrefix: where the bytes of an input that is stopped are kept, as keepPrefix + "timeout"
    // (past its bound) or keepPrefix + "hang" (stopped from outside), and the line names that
    // copy; empty when the inputs are files already, each named by its path (see run).
    explicit InputBound(const std::string& keepPrefix = std::string());
    InputBound(const InputBound&) = delete;
    InputBound& operator=(const InputBound&) = delete;

    // The bound, in seconds of processor time.
    static int seconds();

    // False, after a line on stderr, when the timer or the handlers cannot be set.
    bool ready() const { return m_ready; }

    // Runs the target once on an empty input, outside the bound: what a target makes once for its
    // life (a GL context and its shaders, the font set) is charged to no input, as libFuzzer also
    // starts on an empty input.
    void setUp(FuzzTarget target);

    // Runs the target on one input within the bound and returns what the target returned. `file`
    // names the input in the line when the bound keeps no copies. `used`, when given, receives the
    // processor time the input took, in seconds.
    int run(FuzzTarget target, const uint8_t* data, size_t size, const std::string& file = std::string(),
            double* used = nullptr);

private:
    void arm(time_t seconds);

    timer_t m_timer{};
    bool m_ready = false;
    std::string m_keepPrefix;
};

}  // namespace tide::fuzz
