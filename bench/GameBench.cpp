// The built game program (this build's harbour) as a player starts it: a child process,
// headless on a 960 x 640 surface, against the stand-in server on loopback with the demo
// scenario, each run with a fresh data folder and a fresh server.
//
// - Cold start: from the spawn to the first frame drawn with the login screen on it, and to
//   the city as the returning player (Start tapped until it answers, once the login's opening
//   has played). A script waits for the screen; the time ends when the program logs that the
//   screen is shown, which it does as the first frame showing it whole is presented (a
//   screen behind its fade or its own entrance does not count yet, so the figure errs high,
//   never low). The picture the script takes after it is not timed: its encoding is the
//   harness's work, not the player's. The program is given a picture of its own
//   (--screenshot) so that it keeps real time and draws every frame, as a player watching
//   would see it, instead of skipping the frames nobody watches. The city's figure is given
//   again less the design tables' timed stages, a wait of the game's own design.
// - Memory after the tour: the tour (tests/fixtures/taps/tour.taps, or the script that
//   HARBOUR_TOUR names) played once, and its body (everything after its first picture in the
//   city) played twice. The script is given a last picture and then frames without end, so
//   that the program holds still where the tour left it: once that picture is logged its
//   resident memory is read from /proc (with its peak, and the software renderer's code that
//   a hardware driver would not load, beside it) and the program is stopped.
//   Touring twice against once shows whether anything grows per visit.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchFolders.h"
#include "bench/BenchRatios.h"
#include "json/JsonValue.h"
#include "tests/support/RoadScenario.h"
#include "tests/support/StandinServer.h"

extern char** environ;

namespace {

const char* const kLoginShown = "tap script: LoginLayer shown";
const char* const kCityShown = "tap script: MainCityScene shown";
const char* const kTourEnd = "tap script: picture written to tour-end.png";
const char* const kTourAgain = "tap script: picture written to tour-again.png";

// The player load reads the design tables in 23 stages, one each 0.2 s tick, and goes on at
// the tick after the last: a wait of the game's design that no start-up can shorten.
constexpr double kTableStagesSeconds = 24 * 0.2;

struct Run {
    bool ok = false;
    double markSeconds = -1;   // from the spawn to the first line holding the mark
    double loginSeconds = -1;  // ... and to the first holding kLoginShown
    double peakMegabytes = 0;
    double residentMegabytes = 0;  // when the mark came (with holdAtMark)
    double rendererMegabytes = 0;  // ... of it the software renderer's code
    std::string tail;              // the end of its log, for a failure
};

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
}

// A "Vm...:" figure of a process's status in /proc, in megabytes (0 when unread).
double statusMegabytes(pid_t pid, const char* field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0) {
            return std::atof(line.c_str() + length) / 1024.0;
        }
    }
    return 0;
}

// The resident pages of the software GL renderer's own libraries (its shader compiler and its
// driver), in megabytes: code a hardware driver would not load, shared with every other
// process that draws through it.
double rendererCodeMegabytes(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/smaps");
    std::string line;
    bool renderer = false;
    double kilobytes = 0;
    while (std::getline(maps, line)) {
        if (line.compare(0, 4, "Rss:") == 0) {
            if (renderer) {
                kilobytes += std::atof(line.c_str() + 4);
            }
        } else if (const std::string range = line.substr(0, line.find(' '));
                   range.find('-') != std::string::npos &&
                   range.find_first_not_of("0123456789abcdef-") == std::string::npos) {
            // A mapping's first line: its address range, ..., then (for a file) the file's path.
            renderer = line.find("libLLVM") != std::string::npos || line.find("_dri.so") != std::string::npos ||
                       line.find("libgallium") != std::string::npos;
        }
    }
    return kilobytes / 1024.0;
}

// Plays the script in the folder against a fresh stand-in over its scenario, timing the
// first log line holding `mark`. With holdAtMark the script must keep the program running
// after the mark: its memory is read then, and it is stopped.
// A stand-in with a fresh turn for every request, on the port given (0: any free one).
std::unique_ptr<tide::test::StandinServer> startServer(const tide::test::RoadScenario& scenario,
                                                       const std::string& folder, int port, std::string& error)
{
    auto server = std::make_unique<tide::test::StandinServer>();
    server->options = scenario.serverOptions;
    if (port > 0) {
        server->options.insert(server->options.end(), {"--port", std::to_string(port)});
    }
    if (!server->start(scenario.folder, folder + "/calls.log")) {
        error = server->error();
        return nullptr;
    }
    return server;
}

// restartMark: when the log holds it, the program is held while the stand-in starts afresh on
// the same port, so what follows meets the replies the start met (turns taken in order begin
// again).
Run play(const std::string& scriptText, const tide::test::RoadScenario& scenario, const std::string& folder,
         const char* mark, bool watched, bool holdAtMark = false, const char* restartMark = nullptr)
{
    Run run;
    const std::string script = folder + "/road.taps";
    writeFile(script, scriptText);
    const std::string callLog = folder + "/calls.log";
    std::unique_ptr<tide::test::StandinServer> server = startServer(scenario, folder, 0, run.tail);
    if (server == nullptr) {
        return run;
    }
    std::vector<std::string> words = {HARBOUR_PROGRAM, "--headless", "--server", server->routerUrl(), "--call-log",
                                      callLog,         "--script",   script,     "--data",           folder + "/data"};
    if (watched) {
        words.insert(words.end(), {"--screenshot", folder + "/last.png"});
    }
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) {
        run.tail = "no pipe for the program";
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    // Its pictures land in its folder.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = -1;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&pid, HARBOUR_PROGRAM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        run.tail = "the program " HARBOUR_PROGRAM " cannot be started";
        return run;
    }
    // Its whole log is read as it comes, so that it never waits on a full pipe.
    std::string log;
    size_t searched = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        log.append(buffer, static_cast<size_t>(got));
        if (run.loginSeconds < 0 && log.find(kLoginShown, searched > 200 ? searched - 200 : 0) != std::string::npos) {
            run.loginSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        if (restartMark != nullptr && log.find(restartMark, searched > 200 ? searched - 200 : 0) != std::string::npos) {
            restartMark = nullptr;
            kill(pid, SIGSTOP);
            const int port = server->port();
            server->stop();
            server = startServer(scenario, folder, port, run.tail);
            kill(pid, server != nullptr ? SIGCONT : SIGKILL);
            if (server == nullptr) {
                break;
            }
        }
        if (run.markSeconds < 0) {
            const size_t found = log.find(mark, searched > 200 ? searched - 200 : 0);
            if (found != std::string::npos) {
                run.markSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                if (holdAtMark) {
                    run.residentMegabytes = statusMegabytes(pid, "VmRSS:");
                    run.peakMegabytes = statusMegabytes(pid, "VmHWM:");
                    run.rendererMegabytes = rendererCodeMegabytes(pid);
                    kill(pid, SIGTERM);
                }
            }
            searched = log.size();
        }
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (holdAtMark) {
        // Stopped by us, once its memory was read.
        run.ok = run.markSeconds >= 0 && run.residentMegabytes > 0;
    } else {
        run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.markSeconds >= 0;
    }
    run.tail = log.size() > 1500 ? log.substr(log.size() - 1500) : log;
    return run;
}

void coldStart(benchmark::State& state, const std::string& scriptText, const char* mark, bool returning)
{
    JsonCore::Value player{JsonCore::Object()};
    player["player"] = JsonCore::Value(returning ? "returning" : "new");
    for (auto _ : state) {
        const std::string folder = harbour::bench::temporaryFolder("harbour-start-bench");
        const tide::test::RoadScenario scenario = tide::test::roadScenario(player, folder + "/scenario");
        if (!scenario.ok()) {
            state.SkipWithError(scenario.error.c_str());
            return;
        }
        const Run run = play(scriptText, scenario, folder, mark, true);
        harbour::bench::removeFolder(folder);
        if (!run.ok) {
            std::fprintf(stderr, "%s\n", run.tail.c_str());
            state.SkipWithError("the program did not reach the screen (its log's end is above)");
            return;
        }
        state.SetIterationTime(run.markSeconds);
        state.counters["peak_MB"] = run.peakMegabytes;
        if (returning) {
            state.counters["to_login_s"] = run.loginSeconds;
            state.counters["less_table_stages_s"] = run.markSeconds - kTableStagesSeconds;
        }
    }
}

void BM_ColdStartToLogin(benchmark::State& state)
{
    coldStart(state, "wait LoginLayer\nshot login.jpg\n", kLoginShown, false);
}
BENCHMARK(BM_ColdStartToLogin)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Start answers once the login's opening has played; the player taps it every frame until
// then (a tap on the loading screen that follows does nothing).
void BM_ColdStartToCity(benchmark::State& state)
{
    std::string script = "wait LoginLayer\nshot login.jpg\n";
    for (int frame = 0; frame < 60; ++frame) {
        script += "tap 480 470\nframes 1\n";
    }
    script += "wait MainCityScene 1800\nshot city.jpg\n";
    coldStart(state, script, kCityShown, true);
}
BENCHMARK(BM_ColdStartToCity)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The tour's head (to its first picture in the city) and its body (the rest).
bool splitTour(const std::string& text, std::string& head, std::string& body)
{
    std::istringstream lines(text);
    std::string line;
    bool inCity = false;
    while (std::getline(lines, line)) {
        head += line + "\n";
        std::istringstream words(line);
        std::string command;
        std::string argument;
        words >> command >> argument;
        if (command == "wait" && argument == "MainCityScene") {
            inCity = true;
        } else if (inCity && command == "shot") {
            std::ostringstream rest;
            rest << lines.rdbuf();
            body = rest.str();
            return true;
        }
    }
    return false;
}

// The script without its expect-call lines: the second pass meets a stand-in started afresh,
// whose call log begins again, so the checks of the first pass's calls cannot be read there.
std::string withoutCallChecks(const std::string& script)
{
    std::istringstream lines(script);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command != "expect-call") {
            kept += line + "\n";
        }
    }
    return kept;
}

void BM_TourMemory(benchmark::State& state)
{
    const char* chosen = std::getenv("HARBOUR_TOUR");
    const std::string tour = chosen != nullptr && chosen[0] != '\0' ? chosen : HARBOUR_TAPS_DIR "/tour.taps";
    const std::string text = readFile(tour);
    std::string head;
    std::string body;
    if (text.empty() || !splitTour(text, head, body)) {
        const std::string error =
            "no tour at " + tour +
            " (a script that waits for MainCityScene and takes a picture there; set HARBOUR_TOUR)";
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        double resident[2] = {0, 0};
        double renderer = 0;
        double peak[2] = {0, 0};
        for (int times = 1; times <= 2; ++times) {
            const std::string folder = harbour::bench::temporaryFolder("harbour-tour-bench");
            const tide::test::RoadScenario scenario =
                tide::test::roadScenario(tide::test::readSidecar(tour), folder + "/scenario");
            if (!scenario.ok()) {
                state.SkipWithError(scenario.error.c_str());
                return;
            }
            // The last picture marks the tour's end; the frames after it hold the program there.
            const std::string played = (times == 1 ? text : head + body + "\nshot tour-again.png\n" + withoutCallChecks(body)) +
                                       "\nshot tour-end.png\nframes 1000000\n";
            const Run run = play(played, scenario, folder, kTourEnd, false, true, kTourAgain);
            harbour::bench::removeFolder(folder);
            if (!run.ok && times == 1) {
                std::fprintf(stderr, "%s\n", run.tail.c_str());
                state.SkipWithError("the tour failed (its log's end is above)");
                return;
            }
            if (!run.ok) {
                // The once figures still stand: the stand-in's replies taken in turn (a fight
                // lost, then won) have moved on, so a second pass can meet other answers.
                std::fprintf(stderr, "%s\n", run.tail.c_str());
                state.SetLabel("the body played twice failed: it must end where it began, in the city, and meet "
                               "the same replies (its log's end is above)");
                break;
            }
            resident[times - 1] = run.residentMegabytes;
            if (times == 1) {
                renderer = run.rendererMegabytes;
            }
            peak[times - 1] = run.peakMegabytes;
        }
        state.SetIterationTime(1);
        state.counters["once_MB"] = resident[0];
        if (resident[1] > 0) {
            state.counters["twice_MB"] = resident[1];
            state.counters["twice_over_once_pct"] = (resident[1] / resident[0] - 1) * 100;
            state.counters["twice_peak_MB"] = peak[1];
        }
        state.counters["once_peak_MB"] = peak[0];
        state.counters["once_renderer_code_MB"] = renderer;
        state.counters["once_less_renderer_MB"] = resident[0] - renderer;
    }
}
BENCHMARK(BM_TourMemory)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

HARBOUR_BENCH_BUDGET("cold start to the login screen's first frame, against 1 s", "BM_ColdStartToLogin", 1.0);
HARBOUR_BENCH_BUDGET("cold start to the city as the returning player, against 7.3 s (2.5 s and the stages)",
                     "BM_ColdStartToCity", 2.5 + kTableStagesSeconds);
HARBOUR_BENCH_COUNTER_BUDGET("... of it outside the design tables' timed stages (24 ticks of 0.2 s), against 2.5 s",
                             "BM_ColdStartToCity", "less_table_stages_s", 2.5, "s");
HARBOUR_BENCH_COUNTER_BUDGET("resident memory after the tour, against 150 MB", "BM_TourMemory", "once_MB", 150, "MB");
HARBOUR_BENCH_COUNTER_BUDGET("... of it outside the software renderer's code, against 150 MB", "BM_TourMemory",
                             "once_less_renderer_MB", 150, "MB");
HARBOUR_BENCH_COUNTER_BUDGET("resident memory after touring twice over touring once, against 5 %", "BM_TourMemory",
                             "twice_over_once_pct", 5, "%");

}  // namespace
