/*
 * Spawns a program with its standard output on a pipe, reads that to its end, then reaps the child
 * and checks its exit status. A processor pin is put on the calling thread just around the spawn,
 * because a child inherits its parent's affinity; the parent is back on its former processors
 * before it reads.
 */
#include "bench/ChildProcess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace harbour::bench {

std::string ownProgram()
{
    std::string self(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length <= 0) {
        return std::string();
    }
    // readlink writes no terminating null, so its return value sets the length.
    self.resize(static_cast<size_t>(length));
    return self;
}

bool runChild(const std::vector<std::string>& words, const std::vector<std::string>& extraEnvironment,
              std::string& output, int core)
{
    output.clear();
    if (words.empty()) {
        return false;
    }
    std::vector<std::string> arguments = words;
    std::vector<char*> argv;
    // These pointers lead into the strings of arguments, which must not change or grow before the
    // spawn.
    for (std::string& word : arguments) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> added = extraEnvironment;
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        environment.push_back(*entry);
    }
    for (std::string& entry : added) {
        environment.push_back(entry.data());
    }
    environment.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    pid_t pid = -1;
    int spawned = 0;
    {
        const PinnedThread pinned(core);
        spawned = posix_spawn(&pid, arguments[0].c_str(), &actions, nullptr, argv.data(), environment.data());
    }
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds a write end open, the read loop below would never meet end of file.
    close(out[1]);
    if (spawned == 0) {
        char buffer[4096];
        for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) {
            output.append(buffer, static_cast<size_t>(got));
        }
    }
    close(out[0]);
    int status = 0;
    // Waiting comes after reading, since a child blocked on a full pipe would never exit.
    return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

PinnedThread::PinnedThread(int core)
{
    if (core < 0) {
        return;
    }
    m_pinned = pthread_getaffinity_np(pthread_self(), sizeof m_before, &m_before) == 0;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    // Stays true only when the old mask was read and the new one set, so the destructor never
    // restores an unread mask.
    m_pinned = m_pinned && pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
}

PinnedThread::~PinnedThread()
{
    if (m_pinned) {
        pthread_setaffinity_np(pthread_self(), sizeof m_before, &m_before);
    }
}

}  // namespace harbour::bench
