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
// - The login's first frame on one busy core: the same cold start to the login, with the
//   program (and its GL driver's threads) held to one processor that a process spinning
//   without end shares with it, as a player's machine busy with something else would. The
//   stand-in server, another machine for the game, is left free. Beside it the GL driver's
//   own start alone on that core, in a child of this program with bare GL: its display,
//   context and a cleared frame, then its shader compiler's first program and its code
//   generator's first draw, one textured quad: the part of the start that is not the game's.
// - Memory after the tour: the tour (tests/fixtures/taps/tour.taps, or the script that
//   HARBOUR_TOUR names) played once, and its body (everything after its first picture in the
//   city) played twice. The script is given a last picture and then frames without end, so
//   that the program holds still where the tour left it: once that picture is logged its
//   resident memory is read from /proc (with its peak, and the software renderer's code that
//   a hardware driver would not load, beside it) and the program is stopped.
//   Touring twice against once shows whether anything grows per visit. The stand-in keeps what
//   the player did, so the login the body goes back to (as the tour's does) meets a second
//   stand-in started afresh: the second pass meets the record and the replies the first met.
// A road that does not play through (a cold start's own script, the tour, either pass of it)
// fails the run: the program ends with status 1, naming the road, its line and its pass.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchFolders.h"
#include "bench/BenchRatios.h"
#include "bench/ChildProcess.h"
#include "engine/platform/linux/TDHeadlessEGLSurface.h"
#include "json/JsonValue.h"
#include "tests/support/RoadScenario.h"
#include "tests/support/StandinServer.h"
#include "tests/support/TemporaryFolder.h"

extern char** environ;

namespace {

const char* const kLoginShown = "tap script: LoginLayer shown";
const char* const kCityShown = "tap script: MainCityScene shown";
const char* const kTourEnd = "tap script: picture written to tour-end.png";

// The player load reads the design tables in 23 stages, one each 0.2 s tick, and goes on at
// the tick after the last: a wait of the game's design that no start-up can shorten.
constexpr double kTableStagesSeconds = 24 * 0.2;

struct Run {
    bool ok = false;
    double markSeconds = -1;   // from the spawn to the first line holding the mark
    double loginSeconds = -1;  // ... and to the first holding kLoginShown
    double peakMegabytes = 0;
    double residentMegabytes = 0;          // when the mark came (with holdAtMark)
    double rendererMegabytes = 0;          // ... of it the software renderer's code
    double programMegabytes = 0;           // ... the program's own file (its code)
    double filesMegabytes = 0;             // ... the other files mapped (libraries, fonts)
    std::vector<std::string> memoryLines;  // what the program said holds its memory (the script's memory)
    double markCpuSeconds = -1;            // processor time of all its threads when the mark came
    std::string tail;                      // the end of its log, for a failure
    std::string problem;                   // what went wrong, for a failure
    int failedLine = 0;                    // the played script's line it stopped at (0: none known)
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

// The processor time a process (all its threads) has spent so far, in seconds (-1 when unread).
double processCpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the name in parentheses (which may hold spaces): state is the 3rd field,
    // user and system time the 14th and 15th.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return -1;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index >= 14) {
            ticks += std::atof(field.c_str());
        }
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The processor this process may run on that a busy-core run takes: the last one allowed.
int lastAllowedCore()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        return -1;
    }
    for (int core = CPU_SETSIZE - 1; core >= 0; --core) {
        if (CPU_ISSET(core, &allowed)) {
            return core;
        }
    }
    return -1;
}

// A process spinning on one processor for as long as it lives: the other work of a busy
// machine. Stopped (and waited for) when this goes.
class BusyCore {
public:
    explicit BusyCore(int core)
    {
        const pid_t parent = getpid();
        m_pid = fork();
        if (m_pid == 0) {
            // Gone with this process, however it ends, rather than spinning on for good.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) {
                _exit(0);
            }
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(core, &one);
            sched_setaffinity(0, sizeof one, &one);
            for (volatile unsigned long spins = 0;; spins = spins + 1) {
            }
        }
    }
    ~BusyCore()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    BusyCore(const BusyCore&) = delete;
    BusyCore& operator=(const BusyCore&) = delete;
    bool running() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
};

// The resident pages of a process by what they map, in MiB: the software GL renderer's code
// (the executable mappings of its shader compiler and its driver: code a hardware driver would
// not load, shared with every other process that draws through it), the program's own file, the
// other files (libraries, fonts, the renderer's data) and, the rest, its anonymous memory (heap,
// stacks, mapped blocks).
struct ResidentKinds {
    double renderer = 0;
    double program = 0;
    double files = 0;
};

ResidentKinds residentKinds(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/smaps");
    std::string line;
    double* kind = nullptr;
    ResidentKinds kilobytes;
    while (std::getline(maps, line)) {
        if (line.compare(0, 4, "Rss:") == 0) {
            if (kind != nullptr) {
                *kind += std::atof(line.c_str() + 4);
            }
        } else if (const std::string range = line.substr(0, line.find(' '));
                   range.find('-') != std::string::npos &&
                   range.find_first_not_of("0123456789abcdef-") == std::string::npos) {
            // A mapping's first line: its address range, ..., then (for a file) the file's path.
            const size_t path = line.find(" /");
            if (path == std::string::npos) {
                kind = nullptr;
            } else if (line.find("libLLVM") != std::string::npos || line.find("_dri.so") != std::string::npos ||
                       line.find("libgallium") != std::string::npos) {
                // Its code only (the mapping executable): its data is the program's own.
                const size_t perms = line.find(' ') + 1;
                kind = line.compare(perms + 2, 1, "x") == 0 ? &kilobytes.renderer : &kilobytes.files;
            } else if (line.compare(path + 1, std::string::npos, HARBOUR_PROGRAM) == 0) {
                kind = &kilobytes.program;
            } else {
                kind = &kilobytes.files;
            }
        }
    }
    return {kilobytes.renderer / 1024.0, kilobytes.program / 1024.0, kilobytes.files / 1024.0};
}

// The lines of the program's memory report in its log ("memory: ..."), without the log's prefix.
std::vector<std::string> memoryReport(const std::string& log)
{
    std::vector<std::string> lines;
    const std::string mark = "memory: ";
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
        const size_t end = log.find('\n', at);
        std::string line =
            log.substr(at + mark.size(), end == std::string::npos ? std::string::npos : end - at - mark.size());
        if (line != "end") {
            lines.push_back(line);
        }
    }
    return lines;
}

// A tap script as it is played, each line with where it came from (its road's file or
// benchmark, the line there and which pass), so that a failure names the road's own line.
class Road {
public:
    explicit Road(std::string name) : m_name(std::move(name)) {}

    // A line of the road's own, its line `number` there, in that pass ("" when played once).
    void add(const std::string& line, int number, const std::string& pass = std::string())
    {
        m_lines.push_back(line);
        m_origins.push_back({number, pass});
    }
    // Every line of the text, numbered from 1.
    void addAll(const std::string& text)
    {
        std::istringstream lines(text);
        int number = 0;
        for (std::string line; std::getline(lines, line);) {
            add(line, ++number);
        }
    }
    // A line the benchmark adds (a picture that marks a moment, frames that hold the program).
    void addOwn(const std::string& line) { add(line, 0); }

    const std::string& name() const { return m_name; }
    std::string text() const
    {
        std::string text;
        for (const std::string& line : m_lines) {
            text += line + "\n";
        }
        return text;
    }
    // "line 52 of the road (its body's second pass)" for the played line (from 1).
    std::string where(int playedLine) const
    {
        if (playedLine < 1 || playedLine > static_cast<int>(m_origins.size())) {
            return "line " + std::to_string(playedLine) + " of the script as played";
        }
        const Origin& origin = m_origins[static_cast<size_t>(playedLine - 1)];
        if (origin.number == 0) {
            return "the benchmark's own line \"" + m_lines[static_cast<size_t>(playedLine - 1)] + "\"";
        }
        return "line " + std::to_string(origin.number) + (origin.pass.empty() ? "" : " (" + origin.pass + ")");
    }

private:
    struct Origin {
        int number = 0;  // 0: the benchmark's own
        std::string pass;
    };
    std::string m_name;
    std::vector<std::string> m_lines;
    std::vector<Origin> m_origins;
};

// Where the program's log says the script stopped, and why: "tap script: line N: why" (a command
// that could not be done), "... stopped before line N", "... the game ended before line N", or
// "road.taps: line N: why" (a script that does not read). The last of them wins; false for none.
bool scriptFailure(const std::string& log, int& line, std::string& why)
{
    const struct {
        const char* before;  // the text before the line's number
        const char* why;     // what it says, when nothing follows the number
    } patterns[] = {{"tap script: line ", nullptr},
                    {"tap script: stopped before line ", "the program was stopped before it"},
                    {"tap script: the game ended before line ", "the game ended before it"},
                    {"road.taps: line ", nullptr}};
    size_t found = std::string::npos;
    size_t number = 0;
    const char* fixed = nullptr;
    for (const auto& pattern : patterns) {
        const size_t at = log.rfind(pattern.before);
        if (at != std::string::npos && (found == std::string::npos || at > found)) {
            found = at;
            number = at + std::strlen(pattern.before);
            fixed = pattern.why;
        }
    }
    if (found == std::string::npos) {
        return false;
    }
    char* after = nullptr;
    line = static_cast<int>(std::strtol(log.c_str() + number, &after, 10));
    if (fixed != nullptr) {
        why = fixed;
    } else {
        size_t rest = static_cast<size_t>(after - log.c_str());
        if (log.compare(rest, 2, ": ") == 0) {
            rest += 2;
        }
        const size_t end = log.find('\n', rest);
        why = log.substr(rest, end == std::string::npos ? std::string::npos : end - rest);
    }
    return true;
}

// A stand-in over the scenario folder, logging its calls to callLog.
std::unique_ptr<tide::test::StandinServer> startServer(const tide::test::RoadScenario& scenario,
                                                       const std::string& scenarioFolder, const std::string& callLog,
                                                       std::string& error)
{
    auto server = std::make_unique<tide::test::StandinServer>();
    server->options = scenario.serverOptions;
    if (!server->start(scenarioFolder, callLog)) {
        error = "the stand-in server did not start: " + server->error();
        return nullptr;
    }
    return server;
}

struct PlayOptions {
    // The program is given a picture of its own: it keeps real time and draws every frame.
    bool watched = false;
    // The script keeps the program running after the mark: its memory is read then, and it is
    // stopped.
    bool holdAtMark = false;
    // Every login after the first meets a second stand-in, started afresh beside the first and
    // untouched until then: the router lookup a login begins with hands out its game service.
    // Its calls go to a log of its own, which the script's call checks do not read.
    bool freshAtRelogin = false;
    // From 0: the program runs on that processor alone.
    int core = -1;
};

// Plays the road in the folder against a fresh stand-in over its scenario, timing the first
// log line holding `mark`.
Run play(const Road& road, const tide::test::RoadScenario& scenario, const std::string& folder, const char* mark,
         const PlayOptions& options)
{
    Run run;
    const std::string script = folder + "/road.taps";
    writeFile(script, road.text());
    const std::string callLog = folder + "/calls.log";
    std::string scenarioFolder = scenario.folder;
    std::unique_ptr<tide::test::StandinServer> fresh;
    if (options.freshAtRelogin) {
        // The router's answers are the scenario's: a copy of it is given them.
        scenarioFolder = folder + "/served";
        if (!harbour::bench::copyFolder(scenario.folder, scenarioFolder)) {
            run.problem = "the scenario " + scenario.folder + " could not be copied";
            return run;
        }
        fresh = startServer(scenario, scenarioFolder, folder + "/calls-fresh.log", run.problem);
        if (fresh == nullptr) {
            return run;
        }
        const std::string router = scenarioFolder + "/service_gateway.json";
        if (std::ifstream(router)) {
            // Its own answers are the road's: they stand, and the later logins meet what they name.
            std::fprintf(stderr, "the scenario %s answers the router lookup itself: no fresh stand-in at a login\n",
                         scenario.folder.c_str());
        } else {
            writeFile(router,
                      "[{\"code\": 0, \"data\": {\"url\": \"${game_url}\"}},\n {\"code\": 0, \"data\": {\"url\": \"" +
                          fresh->gameUrl() + "\"}}]\n");
        }
    }
    std::unique_ptr<tide::test::StandinServer> server = startServer(scenario, scenarioFolder, callLog, run.problem);
    if (server == nullptr) {
        return run;
    }
    std::vector<std::string> words = {HARBOUR_PROGRAM, "--headless",    "--server", server->routerUrl(),
                                      "--call-log",    callLog,         "--script", script,
                                      "--data",        folder + "/data"};
    if (options.watched) {
        words.insert(words.end(), {"--screenshot", folder + "/last.png"});
    }
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) {
        run.problem = "no pipe for the program";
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
    int spawned = 0;
    {
        const harbour::bench::PinnedThread pinned(options.core);
        spawned = posix_spawn(&pid, HARBOUR_PROGRAM, &actions, nullptr, argv.data(), environ);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        run.problem = "the program " HARBOUR_PROGRAM " cannot be started";
        return run;
    }
    // Its whole log is read as it comes, so that it never waits on a full pipe.
    std::string log;
    size_t searched = 0;
    char buffer[65536];
    bool stopped = false;
    for (;;) {
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        log.append(buffer, static_cast<size_t>(got));
        if (run.loginSeconds < 0 && log.find(kLoginShown, searched > 200 ? searched - 200 : 0) != std::string::npos) {
            run.loginSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        if (run.markSeconds < 0) {
            const size_t found = log.find(mark, searched > 200 ? searched - 200 : 0);
            if (found != std::string::npos) {
                run.markSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                run.markCpuSeconds = processCpuSeconds(pid);
                if (options.holdAtMark) {
                    run.residentMegabytes = statusMegabytes(pid, "VmRSS:");
                    run.peakMegabytes = statusMegabytes(pid, "VmHWM:");
                    const ResidentKinds kinds = residentKinds(pid);
                    run.rendererMegabytes = kinds.renderer;
                    run.programMegabytes = kinds.program;
                    run.filesMegabytes = kinds.files;
                    run.memoryLines = memoryReport(log);
                    kill(pid, SIGTERM);
                    stopped = true;
                }
            }
            searched = log.size();
        }
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (options.holdAtMark) {
        // Stopped by us, once its memory was read.
        run.ok = run.markSeconds >= 0 && run.residentMegabytes > 0;
    } else {
        run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.markSeconds >= 0;
    }
    if (!run.ok) {
        std::string message;
        if (scriptFailure(log, run.failedLine, message)) {
            run.problem = message;
        } else if (WIFSIGNALED(status) && !stopped) {
            run.problem = "the program was ended by signal " + std::to_string(WTERMSIG(status));
        } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
            run.problem = "the program ended with status " + std::to_string(WEXITSTATUS(status));
        } else if (run.markSeconds < 0) {
            run.problem = std::string("the program ended without logging \"") + mark + "\"";
        } else {
            run.problem = "the program's memory could not be read";
        }
    }
    run.tail = log.size() > 1500 ? log.substr(log.size() - 1500) : log;
    return run;
}

// What went wrong with a road that was played, for the run's failure: the road, the line of it
// the script stopped at (with its pass), and what the program said of it.
std::string roadFailure(const Road& road, const Run& run)
{
    std::string text = "road " + road.name() + " failed";
    if (run.failedLine > 0) {
        text += " at its " + road.where(run.failedLine);
    }
    text += ": " + (run.problem.empty() ? std::string("the program did not play it through") : run.problem);
    if (run.failedLine > 0) {
        // The log above counts the lines of the script as played.
        text += " (line " + std::to_string(run.failedLine) + " as played)";
    }
    return text;
}

// A road that could not be played, or failed: its log's end on standard error, the run failed.
void failRoad(benchmark::State& state, const Road& road, const Run& run)
{
    if (!run.tail.empty()) {
        std::fprintf(stderr, "%s\n", run.tail.c_str());
    }
    state.SkipWithError(roadFailure(road, run).c_str());
}

// road: the benchmark's own script, named after the benchmark. busyCore: the program runs on the
// last processor this one may use, beside a process spinning there.
void coldStart(benchmark::State& state, const Road& road, const char* mark, bool returning, bool busyCore = false)
{
    const int core = busyCore ? lastAllowedCore() : -1;
    if (busyCore && core < 0) {
        state.SkipWithError("no processor to hold the program to");
        return;
    }
    JsonCore::Value player{JsonCore::Object()};
    player["player"] = JsonCore::Value(returning ? "returning" : "new");
    for (auto _ : state) {
        const tide::test::TemporaryFolder made("harbour-start-bench-");
        const std::string& folder = made.path();
        const tide::test::RoadScenario scenario = tide::test::roadScenario(player, folder + "/scenario");
        if (!scenario.ok()) {
            Run run;
            run.problem = scenario.error;
            failRoad(state, road, run);
            return;
        }
        Run run;
        {
            std::unique_ptr<BusyCore> busy;
            if (busyCore) {
                busy = std::make_unique<BusyCore>(core);
                if (!busy->running()) {
                    state.SkipWithError("no busy process could be started");
                    return;
                }
            }
            PlayOptions options;
            options.watched = true;
            options.core = core;
            run = play(road, scenario, folder, mark, options);
        }
        if (!run.ok) {
            failRoad(state, road, run);
            return;
        }
        state.SetIterationTime(run.markSeconds);
        state.counters["peak_MiB"] = run.peakMegabytes;
        state.counters["cpu_all_threads_to_mark_s"] = run.markCpuSeconds;
        if (busyCore) {
            state.counters["core"] = core;
        }
        if (returning) {
            state.counters["to_login_wall_s"] = run.loginSeconds;
            state.counters["less_table_stages_wall_s"] = run.markSeconds - kTableStagesSeconds;
        }
    }
}

// The script of a cold start to the login, named after its benchmark.
Road toLogin(const char* benchmark)
{
    Road road(std::string("the script of ") + benchmark);
    road.addAll("wait LoginLayer\nshot login.jpg\n");
    return road;
}

void BM_ColdStartToLogin(benchmark::State& state)
{
    coldStart(state, toLogin(__func__), kLoginShown, false);
}
BENCHMARK(BM_ColdStartToLogin)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_LoginFirstFrameOneBusyCore(benchmark::State& state)
{
    coldStart(state, toLogin(__func__), kLoginShown, false, true);
}
BENCHMARK(BM_LoginFirstFrameOneBusyCore)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// ---- the GL driver's own start, in a child of this program on the busy core ----

const char* const kDriverStartVariable = "HARBOUR_DRIVER_START_CHILD";
const char* const kDriverStartMark = "driver start:";

// What every start of the game asks of the driver before its first frame, written here with
// bare GL: one textured, tinted quad, as a sprite draws it (the driver's shader compiler comes up
// for the first program, and its code generator for the first draw).
const char* const kFirstVertexShader =
    "uniform mat4 u_matrix; attribute vec4 a_position; attribute vec2 a_texCoord; attribute vec4 a_color;\n"
    "varying lowp vec4 v_color; varying mediump vec2 v_texCoord;\n"
    "void main() { gl_Position = u_matrix * a_position; v_color = a_color; v_texCoord = a_texCoord; }\n";
const char* const kFirstFragmentShader =
    "precision lowp float; varying vec4 v_color; varying vec2 v_texCoord; uniform sampler2D u_texture;\n"
    "void main() { gl_FragColor = v_color * texture2D(u_texture, v_texCoord); }\n";

void drawFirstQuad()
{
    const GLuint program = glCreateProgram();
    for (const auto& [type, source] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, kFirstVertexShader},
                                       std::pair<GLenum, const char*>{GL_FRAGMENT_SHADER, kFirstFragmentShader}}) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_texCoord");
    glBindAttribLocation(program, 2, "a_color");
    glLinkProgram(program);
    glUseProgram(program);
    const GLfloat identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glUniformMatrix4fv(glGetUniformLocation(program, "u_matrix"), 1, GL_FALSE, identity);
    const GLubyte texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    const GLfloat positions[8] = {-0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, -0.5f};
    const GLfloat coordinates[8] = {0, 0, 0, 1, 1, 0, 1, 1};
    const GLubyte colours[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, positions);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colours);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// In the child: the game's headless surface made and one frame cleared, then the first quad
// drawn and finished, each timed from before the driver is loaded.
void BM_DriverStartChild(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<tide::TDHeadlessEGLSurface> surface = tide::TDHeadlessEGLSurface::create(960, 640);
        if (surface == nullptr) {
            state.SkipWithError("no headless surface");
            return;
        }
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        const double surfaceSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        drawFirstQuad();
        glFinish();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s %.6f %.6f\n", kDriverStartMark, surfaceSeconds, seconds);
        std::fflush(stdout);
    }
}

const bool driverStartChildRegistered = [] {
    if (std::getenv(kDriverStartVariable) != nullptr) {
        benchmark::RegisterBenchmark("BM_DriverStartChild", BM_DriverStartChild)->Iterations(1);
    }
    return true;
}();

struct DriverStart {
    double surfaceSeconds = -1;  // display, context and surface, a frame cleared
    double seconds = -1;         // ... and the first textured quad drawn (-1 when it failed)
};

// Starts this program as the driver-start child on the core and reads its figures.
DriverStart driverStartInChild(int core)
{
    DriverStart figures;
    std::string output;
    if (!harbour::bench::runChild({harbour::bench::ownProgram(), "--benchmark_filter=^BM_DriverStartChild/",
                                   "--harbour_runs=1", "--benchmark_color=false"},
                                  {std::string(kDriverStartVariable) + "=1"}, output, core)) {
        return figures;
    }
    const size_t mark = output.find(kDriverStartMark);
    if (mark == std::string::npos || std::sscanf(output.c_str() + mark + std::strlen(kDriverStartMark), "%lf %lf",
                                                 &figures.surfaceSeconds, &figures.seconds) != 2) {
        figures.seconds = -1;
    }
    return figures;
}

void BM_GLDriverStartOneBusyCore(benchmark::State& state)
{
    const int core = lastAllowedCore();
    if (core < 0) {
        state.SkipWithError("no processor to hold the program to");
        return;
    }
    for (auto _ : state) {
        DriverStart figures;
        {
            const BusyCore busy(core);
            if (busy.running()) {
                figures = driverStartInChild(core);
            }
        }
        if (figures.seconds < 0) {
            state.SkipWithError("the driver's start could not be timed in a child");
            return;
        }
        state.SetIterationTime(figures.seconds);
        state.counters["core"] = core;
        state.counters["surface_wall_s"] = figures.surfaceSeconds;
    }
}
BENCHMARK(BM_GLDriverStartOneBusyCore)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Start answers once the login's opening has played; the player taps it every frame until
// then (a tap on the loading screen that follows does nothing).
void BM_ColdStartToCity(benchmark::State& state)
{
    std::string script = "wait LoginLayer\nshot login.jpg\n";
    for (int frame = 0; frame < 60; ++frame) {
        script += "tap 480 470\nframes 1\n";
    }
    script += "wait MainCityScene 1800\nshot city.jpg\n";
    Road road(std::string("the script of ") + __func__);
    road.addAll(script);
    coldStart(state, road, kCityShown, true);
}
BENCHMARK(BM_ColdStartToCity)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// A script line's command and its first argument.
void commandOf(const std::string& line, std::string& command, std::string& argument)
{
    std::istringstream words(line);
    words >> command >> argument;
}

// The number of the tour's lines that make its head: up to its first picture in the city (0
// when it takes none there). The rest is its body.
size_t headLength(const std::vector<std::string>& lines)
{
    bool inCity = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string command;
        std::string argument;
        commandOf(lines[i], command, argument);
        if (command == "wait" && argument == "MainCityScene") {
            inCity = true;
        } else if (inCity && command == "shot") {
            return i + 1;
        }
    }
    return 0;
}

// The tour with its body played twice. The login the body goes back to meets a stand-in started
// afresh (PlayOptions::freshAtRelogin), which then serves the rest of the first pass and all of
// the second, so that the second pass meets what the first met: the same record, the same turns
// of replies (a fight lost, then won). The call checks from there on are left out: those calls go
// to the fresh stand-in's log, not the one the script reads. A body that never goes back to the
// login plays its second pass against the stand-in its first pass changed.
Road tourTwice(const std::string& tour, const std::vector<std::string>& lines, size_t head)
{
    Road road(tour);
    for (size_t i = 0; i < head; ++i) {
        road.add(lines[i], static_cast<int>(i + 1), "its head");
    }
    bool fresh = false;
    for (const char* pass : {"its body's first pass", "its body's second pass"}) {
        for (size_t i = head; i < lines.size(); ++i) {
            std::string command;
            std::string argument;
            commandOf(lines[i], command, argument);
            if (fresh && command == "expect-call") {
                continue;
            }
            road.add(lines[i], static_cast<int>(i + 1), pass);
            fresh = fresh || (command == "wait" && argument == "LoginLayer");
        }
    }
    return road;
}

// Tours played for the memory figures, each in a fresh process: their median is judged, as a
// resident size moves from one start to the next (most of all the renderer's code that is paged in).
constexpr int kTours = 3;

// One tour played once and its body twice, each pass in a fresh process.
struct TourFigures {
    Run once;
    Run twice;  // not ok when it failed
};

// The middle of one figure of the tours.
template <class Figure>
double medianOf(const std::vector<TourFigures>& tours, Figure figure)
{
    std::vector<double> values;
    for (const TourFigures& tour : tours) {
        values.push_back(figure(tour));
    }
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Plays the road against a fresh stand-in over the tour's scenario (a second one at a login when
// touring twice), held at its end for its memory to be read.
Run playTour(const Road& road, bool twice)
{
    const tide::test::TemporaryFolder made("harbour-tour-bench-");
    const std::string& folder = made.path();
    const tide::test::RoadScenario scenario =
        tide::test::roadScenario(tide::test::readSidecar(road.name()), folder + "/scenario");
    if (!scenario.ok()) {
        Run run;
        run.problem = scenario.error;
        return run;
    }
    PlayOptions options;
    options.holdAtMark = true;
    options.freshAtRelogin = twice;
    return play(road, scenario, folder, kTourEnd, options);
}

// Each tour's figures, then what held the memory of the tour of the median resident size once,
// as the program said: printed after the figures, beside the resident size judged.
void noteTours(const std::vector<TourFigures>& tours)
{
    std::vector<const TourFigures*> byResident;
    for (const TourFigures& tour : tours) {
        byResident.push_back(&tour);
        const Run& once = tour.once;
        std::string line = harbour::bench::formatted(
            "tour %zu of %zu, each in a fresh process: resident after it %.2f MiB: the software renderer's code %.2f "
            "MiB, the program's own code %.2f MiB, the other files mapped (libraries, fonts, the renderer's data) %.2f "
            "MiB, anonymous (heap, stacks, mapped blocks) %.2f MiB",
            byResident.size(), tours.size(), once.residentMegabytes, once.rendererMegabytes, once.programMegabytes,
            once.filesMegabytes,
            once.residentMegabytes - once.rendererMegabytes - once.programMegabytes - once.filesMegabytes);
        if (tour.twice.ok) {
            line += harbour::bench::formatted("; touring twice %.2f MiB (%+.2f %%)", tour.twice.residentMegabytes,
                                              (tour.twice.residentMegabytes / once.residentMegabytes - 1) * 100);
        }
        harbour::bench::addNote(line);
    }
    std::sort(byResident.begin(), byResident.end(), [](const TourFigures* a, const TourFigures* b) {
        return a->once.residentMegabytes < b->once.residentMegabytes;
    });
    const Run& median = byResident[(byResident.size() - 1) / 2]->once;
    harbour::bench::addNote(harbour::bench::formatted(
        "what holds it after the tour of %.2f MiB, as the program counts it:", median.residentMegabytes));
    for (const std::string& line : median.memoryLines) {
        harbour::bench::addNote("  " + line);
    }
}

void BM_TourMemory(benchmark::State& state)
{
    const char* chosen = std::getenv("HARBOUR_TOUR");
    const std::string tour = chosen != nullptr && chosen[0] != '\0' ? chosen : HARBOUR_TAPS_DIR "/tour.taps";
    std::vector<std::string> lines;
    {
        std::istringstream text(readFile(tour));
        for (std::string line; std::getline(text, line);) {
            lines.push_back(line);
        }
    }
    const size_t head = headLength(lines);
    if (head == 0) {
        Run run;
        run.problem =
            "no tour there (a script that waits for MainCityScene and takes a picture there; set "
            "HARBOUR_TOUR)";
        failRoad(state, Road(tour), run);
        return;
    }
    Road once(tour);
    for (size_t i = 0; i < lines.size(); ++i) {
        once.add(lines[i], static_cast<int>(i + 1));
    }
    Road twice = tourTwice(tour, lines, head);
    // The program says what holds its memory, then the last picture marks the tour's end; the
    // frames after it hold the program there.
    for (Road* road : {&once, &twice}) {
        road->addOwn("memory");
        road->addOwn("shot tour-end.png");
        road->addOwn("frames 1000000");
    }
    for (auto _ : state) {
        std::vector<TourFigures> tours;
        for (int tour = 1; tour <= kTours; ++tour) {
            TourFigures figures;
            for (int times = 1; times <= 2; ++times) {
                const Road& road = times == 1 ? once : twice;
                const Run run = playTour(road, times == 2);
                if (!run.ok && times == 1) {
                    failRoad(state, road, run);
                    return;
                }
                if (!run.ok) {
                    // The once figures still stand; the run fails all the same.
                    if (!run.tail.empty()) {
                        std::fprintf(stderr, "%s\n", run.tail.c_str());
                    }
                    harbour::bench::failRun(roadFailure(road, run));
                    state.SetLabel("touring twice failed (named at the end)");
                    break;
                }
                (times == 1 ? figures.once : figures.twice) = run;
            }
            tours.push_back(figures);
        }
        noteTours(tours);
        state.SetIterationTime(1);
        state.counters["once_MiB"] = medianOf(tours, [](const TourFigures& t) { return t.once.residentMegabytes; });
        state.counters["once_peak_MiB"] = medianOf(tours, [](const TourFigures& t) { return t.once.peakMegabytes; });
        state.counters["once_renderer_code_MiB"] =
            medianOf(tours, [](const TourFigures& t) { return t.once.rendererMegabytes; });
        state.counters["once_less_renderer_code_MiB"] =
            medianOf(tours, [](const TourFigures& t) { return t.once.residentMegabytes - t.once.rendererMegabytes; });
        if (std::all_of(tours.begin(), tours.end(), [](const TourFigures& t) { return t.twice.ok; })) {
            state.counters["twice_MiB"] =
                medianOf(tours, [](const TourFigures& t) { return t.twice.residentMegabytes; });
            state.counters["twice_peak_MiB"] =
                medianOf(tours, [](const TourFigures& t) { return t.twice.peakMegabytes; });
            state.counters["twice_over_once_pct"] = medianOf(tours, [](const TourFigures& t) {
                return (t.twice.residentMegabytes / t.once.residentMegabytes - 1) * 100;
            });
        }
    }
}
BENCHMARK(BM_TourMemory)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// A program started afresh each run: judged on the median, as a player meets it.
HARBOUR_BENCH_MEDIAN_BUDGET("cold start to the login screen's first frame, against 1 s", "BM_ColdStartToLogin", 1.0);
HARBOUR_BENCH_MEDIAN_BUDGET("login first frame, one busy core", "BM_LoginFirstFrameOneBusyCore", 1.0);
HARBOUR_BENCH_MEDIAN_BUDGET(
    "... the GL driver's own start alone on that core (its surface, then its compiler's and code generator's first "
    "textured quad; not the game's), against the same 1 s",
    "BM_GLDriverStartOneBusyCore", 1.0);
HARBOUR_BENCH_MEDIAN_BUDGET("cold start to the city as the returning player, against 7.3 s (2.5 s and the stages)",
                            "BM_ColdStartToCity", 2.5 + kTableStagesSeconds);
HARBOUR_BENCH_MEDIAN_COUNTER_BUDGET(
    "... of it outside the design tables' timed stages (24 ticks of 0.2 s), against 2.5 s", "BM_ColdStartToCity",
    "less_table_stages_wall_s", 2.5, "s of wall time");
// One run plays the tours: its figures are their median.
const std::string kEachTour = harbour::bench::formatted("the median of %d tours, each in a fresh process", kTours);
HARBOUR_BENCH_COUNTER_BUDGET("resident memory after the tour, against 140 MiB", "BM_TourMemory", "once_MiB", 140, "MiB",
                             kEachTour);
HARBOUR_BENCH_COUNTER_BUDGET("... of it outside the software renderer's code (read at the tour's end), against 80 MiB",
                             "BM_TourMemory", "once_less_renderer_code_MiB", 80, "MiB", kEachTour);
HARBOUR_BENCH_COUNTER_BUDGET("resident memory after touring twice over touring once, against 5 %", "BM_TourMemory",
                             "twice_over_once_pct", 5, "%", kEachTour);

}  // namespace
