/*
 * Runs the server binary as a child process and learns its port from the line it prints. start
 * passes a pipe as the child's standard output, reads the "listening" line from it and keeps the
 * port, from which the addresses are built. stop asks the child to end, reaps it and clears the
 * pid and port. A positive pid is what marks the server as running, and both start and stop look
 * at it first. The call log is read from its file afresh each time, so it can still be read after
 * stop.
 */
#include "tests/support/StandinServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "config/Deployment.h"

namespace tide::test {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPollStep = std::chrono::milliseconds(5);
// A guard against a server that hangs, far beyond a busy machine's clean stop.
constexpr auto kStopLimit = std::chrono::seconds(60);

int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Clamped at zero because a negative timeout would make poll wait without end.
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

StandinServer::~StandinServer()
{
    stop();
}

std::string StandinServer::binaryPath()
{
    return HARBOUR_STANDIN_SERVER;
}

std::string StandinServer::routerPath()
{
    const std::string address = harbour::deployment::kRouterAddress;
    const std::size_t scheme = address.find("://");
    const std::size_t slash = address.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    return slash == std::string::npos ? "/router" : address.substr(slash);
}

std::string StandinServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

std::string StandinServer::routerUrl() const
{
    return baseUrl() + routerPath();
}

std::string StandinServer::gameUrl() const
{
    return baseUrl() + "/game";
}

bool StandinServer::start(const std::string& scenarioFolder, const std::string& logPath,
                          std::chrono::milliseconds limit)
{
    if (running()) {
        m_error = "already running";
        return false;
    }
    m_logPath = logPath;
    int pipeEnds[2];
    // Close-on-exec keeps both pipe ends out of the server; the copy dup2 puts on standard output
    // does not carry the flag and stays open.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        m_error = "cannot create a pipe";
        return false;
    }
    const std::string binary = binaryPath();
    // Port 0 lets the system choose a free port, so servers of tests running side by side do not
    // collide.
    std::vector<std::string> args = {binary, "--port", "0", "--log", logPath};
    if (!scenarioFolder.empty()) {
        args.insert(args.end(), {"--scenario", scenarioFolder});
    }
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (auto& arg : args) {
        // These pointers lead into the strings of args, which must not change from here until the
        // child has run execv.
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    // Taken before the child exists: if the parent dies before prctl takes effect, no death signal
    // comes, but getppid() then differs from this.
    const pid_t parent = getpid();
    // vfork, not fork: a fork of a test process marks all its memory copy-on-write, and under
    // the address sanitizer that is a page fault for each page the test writes afterwards.
    // The child only makes system calls until it runs the server.
    m_pid = vfork();
    if (m_pid == 0) {
        // Gone with the test: a test stopped for its time leaves no server running behind.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent ||
            dup2(pipeEnds[1], STDOUT_FILENO) < 0) {
            // _exit skips the exit handlers and stream flushing, which belong to the parent whose
            // memory the child shares.
            _exit(126);
        }
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    // With the parent's write end closed, a server that dies before printing gives end of file at
    // once, rather than a wait for the whole limit.
    close(pipeEnds[1]);
    if (m_pid < 0) {
        m_pid = -1;
        close(pipeEnds[0]);
        m_error = "cannot run " + binary;
        return false;
    }

    // One line: "listening 127.0.0.1:PORT".
    std::string line;
    const auto deadline = Clock::now() + limit;
    pollfd reader{pipeEnds[0], POLLIN, 0};
    // The line may arrive in pieces, so reading goes on to the newline, each poll getting just the
    // time left of the one limit.
    while (line.find('\n') == std::string::npos && poll(&reader, 1, remainingMs(deadline)) > 0) {
        char buffer[128];
        const ssize_t got = read(pipeEnds[0], buffer, sizeof(buffer));
        if (got <= 0) {
            break;
        }
        line.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    const std::string prefix = "listening 127.0.0.1:";
    // The newline is required because a port cut short, such as 80 of 8080, would still read as a
    // number.
    if (line.compare(0, prefix.size(), prefix) == 0 && line.find('\n') != std::string::npos) {
        m_port = std::atoi(line.c_str() + prefix.size());
    }
    if (m_port <= 0) {
        m_error = "the server did not report its port (it printed \"" + line + "\")";
        // The child may still be alive without having reported a port; stop reaps it and leaves
        // m_error as set above.
        stop();
        return false;
    }
    return true;
}

int StandinServer::stop()
{
    if (!running()) {
        return -1;
    }
    kill(m_pid, SIGTERM);
    int status = 0;
    const auto deadline = Clock::now() + kStopLimit;
    pid_t reaped = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs, so the loop can watch the
    // deadline.
    while ((reaped = waitpid(m_pid, &status, WNOHANG)) == 0 && Clock::now() < deadline) {
        std::this_thread::sleep_for(kPollStep);
    }
    if (reaped == 0) {
        kill(m_pid, SIGKILL);
        // This wait can block, as SIGKILL cannot be caught or ignored; the -1 then marks the
        // forced end for the check below.
        waitpid(m_pid, &status, 0);
        status = -1;
    }
    m_pid = -1;
    m_port = 0;
    if (status == -1 || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

std::vector<std::string> StandinServer::logLines() const
{
    std::vector<std::string> lines;
    std::ifstream file(m_logPath);
    std::string line;
    while (std::getline(file, line)) {
        // Reaching end of file while reading a line means its newline is not there yet, so a
        // half-written entry is left out until a later read.
        if (!line.empty() && !file.eof()) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::vector<std::string> StandinServer::waitForLogLines(std::size_t count, std::chrono::milliseconds limit) const
{
    const auto deadline = Clock::now() + limit;
    std::vector<std::string> lines = logLines();
    // The log is read at least once, even with a limit of zero; after a time-out fewer than count
    // lines come back, so callers check the size.
    while (lines.size() < count && Clock::now() < deadline) {
        std::this_thread::sleep_for(kPollStep);
        lines = logLines();
    }
    return lines;
}

}  // namespace tide::test
