// The stand-in game server as a child process on a free loopback port, for the benchmarks
// that play the game against it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace harbour::bench {

class StandinServer {
public:
    // Starts the program at `program` over the scenario folder, logging its calls to callLog,
    // with extra arguments (such as {"--start-at", "rplayer.init=2"}); waits until it listens.
    // ready() is false (the reason in error()) when it did not start.
    StandinServer(const std::string& program, const std::string& scenario, const std::string& callLog,
                  const std::vector<std::string>& extra);
    // Stops it (by its own id) and waits for it.
    ~StandinServer();
    StandinServer(const StandinServer&) = delete;
    StandinServer& operator=(const StandinServer&) = delete;

    bool ready() const { return m_port > 0; }
    pid_t pid() const { return m_pid; }
    const std::string& error() const { return m_error; }
    // The router address the game is pointed at.
    std::string router() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/router"; }

private:
    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_error;
};

// A copy of the folder `from` at `to` (made anew).
bool copyFolder(const std::string& from, const std::string& to);

// Removes the folder and everything in it.
void removeFolder(const std::string& folder);

// A new empty folder under /tmp named after `stem`.
std::string temporaryFolder(const std::string& stem);

}  // namespace harbour::bench
