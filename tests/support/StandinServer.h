#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace tide::test {

// Runs the stand-in game server (tools/standin-server) as a child process on a free port of
// 127.0.0.1, with a scenario folder and a call log, for tests that talk to a real server.
// Destroying it stops the server.
class StandinServer {
public:
    // The longest a test waits on the server for one call's answer or for its log line: far
    // beyond a busy machine's, a bound that only turns a server that hangs into the named test's
    // failure rather than the whole run's time-out.
    static constexpr std::chrono::seconds kCallLimit{30};

    StandinServer() = default;
    ~StandinServer();
    StandinServer(const StandinServer&) = delete;
    StandinServer& operator=(const StandinServer&) = delete;

    // Launches the server with the scenario folder ("" for none) and the call log file, and
    // reads the port it prints. False, with the reason in error(), when it does not come up
    // within the time limit (a guard against a server that hangs, far beyond a busy machine's
    // start). Call once per object.
    bool start(const std::string& scenarioFolder, const std::string& logPath,
               std::chrono::milliseconds limit = std::chrono::seconds(120));
    // Terminates the server and reaps it; its exit status (0 after a clean stop), or -1 when
    // it was not running. Kills it outright if it does not end within a minute.
    int stop();

    bool running() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    int port() const { return m_port; }
    const std::string& error() const { return m_error; }
    const std::string& logPath() const { return m_logPath; }
    // "http://127.0.0.1:PORT"
    std::string baseUrl() const;
    // The router lookup's address: the base with the deployment's router path.
    std::string routerUrl() const;
    // The game-service address the router lookup hands out.
    std::string gameUrl() const;
    // The router path alone ("/router").
    static std::string routerPath();

    // The call log's lines so far, one JSON object each.
    std::vector<std::string> logLines() const;
    // Polls the call log until it has at least count lines or the limit passes; the lines.
    std::vector<std::string> waitForLogLines(std::size_t count,
                                             std::chrono::milliseconds limit = std::chrono::seconds(120)) const;

    // The built server binary.
    static std::string binaryPath();

    // Further command-line options for the server ("--start-at", "rplayer.init=2"), set before
    // start.
    std::vector<std::string> options;

private:
    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_logPath;
    std::string m_error;
};

}  // namespace tide::test
