/*
 * Runs a server program as a child process for as long as a StandinServer object lives, and makes,
 * copies and removes the folders a benchmark works in. The constructor spawns the program with its
 * standard output on a pipe and reads the port from the first line it prints; the destructor ends
 * the child and reaps it. A failed start leaves the port at 0 and the reason in m_error.
 */
#include "bench/StandinServer.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

extern char** environ;

namespace harbour::bench {

StandinServer::StandinServer(const std::string& program, const std::string& scenario, const std::string& callLog,
                             const std::vector<std::string>& extra)
{
    int out[2];
    if (pipe(out) != 0) {
        m_error = "no pipe for the stand-in server";
        return;
    }
    std::vector<std::string> words = {program, "--port", "0", "--scenario", scenario, "--log", callLog};
    words.insert(words.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    // argv holds pointers into the strings of words, so words must neither grow nor go away before
    // the spawn call.
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const int spawned = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go, or the read below would never see end of file
    // when the child exits early.
    close(out[1]);
    if (spawned != 0) {
        // With -1 here the destructor has no process to signal or wait for.
        m_pid = -1;
        close(out[0]);
        m_error = "the stand-in server " + program + " cannot be started";
        return;
    }
    // Its first line names the port: "listening 127.0.0.1:PORT".
    std::string line;
    pollfd wanted{out[0], POLLIN, 0};
    // The ten seconds count afresh for each wait; a timeout, an error or end of file ends the loop
    // with whatever text has arrived.
    while (line.find('\n') == std::string::npos && poll(&wanted, 1, 10000) > 0) {
        char buffer[256];
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        line.append(buffer, static_cast<size_t>(got));
    }
    close(out[0]);
    int port = 0;
    if (std::sscanf(line.c_str(), "listening 127.0.0.1:%d", &port) == 1 && port > 0) {
        m_port = port;
    } else {
        // m_pid stays set, so the destructor still stops a child that runs but gave no port.
        m_error = "the stand-in server did not report its port (it said \"" + line + "\")";
    }
}

StandinServer::~StandinServer()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
}

bool copyFolder(const std::string& from, const std::string& to)
{
    std::error_code error;
    std::filesystem::remove_all(to, error);
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive, error);
    return !error;
}

void removeFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

std::string temporaryFolder(const std::string& stem)
{
    std::string pattern = "/tmp/" + stem + "-XXXXXX";
    // mkdtemp replaces the six X characters in place, so pattern then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern;
}

}  // namespace harbour::bench
