// The libFuzzer builds' way into a target. Linked with -Wl,--wrap=LLVMFuzzerTestOneInput, libFuzzer
// calls this for each input, and the target runs within the bound the test build's replays hold
// (InputBound.h): the same seconds, of processor time, with the target's set-up charged to no
// input. libFuzzer's own -timeout stays off (fuzz_one.sh gives it 0): it counts the clock, which
// a busy machine runs past, and its alarm handler allocates, which deadlocks when the input it
// interrupts holds the allocator's lock.
//
// An input past the bound, or stopped from outside, is kept where libFuzzer keeps its findings
// (its -artifact_prefix), as "timeout" or "hang".
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/fuzz/InputBound.h"

extern "C" int __real_LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// libFuzzer's -artifact_prefix, the last one given: libFuzzer hands a target none of its flags,
// so they are read from the command line.
std::string artifactPrefix()
{
    const std::string flag = "-artifact_prefix=";
    std::ifstream commandLine("/proc/self/cmdline", std::ios::binary);
    std::string prefix;
    std::string argument;
    while (std::getline(commandLine, argument, '\0')) {
        if (argument.compare(0, flag.size(), flag) == 0) {
            prefix = argument.substr(flag.size());
        }
    }
    return prefix.empty() ? "./" : prefix;
}

// Made on the first input, on the thread libFuzzer runs inputs on, once libFuzzer has set its
// own signal handlers (ours then take SIGTERM over).
tide::fuzz::InputBound& bound()
{
    static tide::fuzz::InputBound made(artifactPrefix());
    static const bool setUp = [] {
        if (!made.ready()) {
            _exit(EXIT_FAILURE);
        }
        made.setUp(__real_LLVMFuzzerTestOneInput);
        return true;
    }();
    static_cast<void>(setUp);
    return made;
}

}  // namespace

extern "C" int __wrap_LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return bound().run(__real_LLVMFuzzerTestOneInput, data, size);
}
