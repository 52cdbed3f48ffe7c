// Child processes of the benchmark programs: a program run to its end with its standard
// output read, such as this program again for a run of its own.
#pragma once

#include <pthread.h>
#include <sched.h>

#include <string>
#include <vector>

namespace harbour::bench {

// This program's own file, for running it again (empty when it cannot be read).
std::string ownProgram();

// Runs words[0] with the arguments words (the first one included) and the environment of this
// process with `extraEnvironment` ("NAME=value" each) added; core (from 0) holds it to that
// processor. True, with everything it wrote to its standard output, when it exited with 0.
bool runChild(const std::vector<std::string>& words, const std::vector<std::string>& extraEnvironment,
              std::string& output, int core = -1);

// Holds this thread to one processor while it lives (a child spawned meanwhile inherits
// that), then gives it back what it was allowed before. A core below 0 changes nothing.
class PinnedThread {
public:
    explicit PinnedThread(int core);
    ~PinnedThread();
    PinnedThread(const PinnedThread&) = delete;
    PinnedThread& operator=(const PinnedThread&) = delete;

private:
    cpu_set_t m_before{};
    bool m_pinned = false;
};

}  // namespace harbour::bench
