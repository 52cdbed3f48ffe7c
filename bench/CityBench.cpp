// The city with its interface, and the busiest list screen (the card bag, full), frame after
// frame in the game itself: the game's own start-up on a 960 x 640 headless surface against
// the stand-in server on loopback, as the demo's returning player, walked to each screen by a
// tap script as the roads are. The player's bag is filled to its capacity on a copy of the
// demo. Each frame (the scheduler's update, the visit, batching and submission, glFinish) is
// timed through FrameCost: our own work apart from the driver's rasterizing, with the frame's
// draw calls and wall-clock time beside it; and beside those the raw GL limit measured in the
// same run, a frame of plain quads through the same context.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/TapScript.h"
#include "base/TDTime.h"
#include "bench/BenchFolders.h"
#include "bench/BenchRatios.h"
#include "bench/FrameCost.h"
#include "bench/RawQuadFrame.h"
#include "engine/core/TDDirector.h"
#include "engine/core/linux/TDPlatformPaths.h"
#include "engine/platform/linux/TDRunLoop.h"
#include "json/JsonValue.h"
#include "net/RouterAddress.h"
#include "net/TDHttpClient.h"
#include "shell/login/LoginRoadInstall.h"
#include "shell/startup/AppController.h"
#include "shell/startup/AppDelegate.h"
#include "shell/startup/ProgramExit.h"
#include "tests/support/StandinServer.h"
#include "tests/support/TemporaryFolder.h"

// The game's application object, built before main as the engine expects.
AppDelegate g_appDelegate;

namespace {

// From the login to the city, its start-up notices and the daily sign-in closed.
const char* const kToCity = R"(
wait LoginLayer
frames 45
press StartGameBtn
wait MainCityScene 1800
wait NoticeDetailLayer
press BackBtn
frames 10
press CloseBtn
wait ActivityLogonLayer
press CloseBtn
frames 30
)";

// The bag (the function strip's fourth button) opens on the storehouse; its card tab, a page
// of cards a frame, until every page is filled.
const char* const kCityToBag = R"(
tap 416 590
wait StorehouseLayer
frames 10
press PlayerGoodsBGLayer.BackpackBtn
wait BackpackLayer
frames 30
)";

const char* const kBagToCity = R"(
press PlayerGoodsBGLayer.CloseBtn
frames 30
)";

// The demo's returning player (the second player load) with as many cards as the bag holds:
// its hero cards repeated under new ids.
bool fillCardBag(const std::string& scenario, std::string& error)
{
    const std::string path = scenario + "/rplayer.init.json";
    JsonCore::Value replies;
    std::ifstream file(path, std::ios::binary);
    replies.loadFromStream(file);
    if (replies.getType() != JsonCore::kArray || replies.getArray().getSize() < 2) {
        error = path + " holds no second player load";
        return false;
    }
    JsonCore::Value& data = replies[1u]["data"];
    const int capacity = data["base"]["max_card_count"].getInt();
    JsonCore::Value& cards = data["cards"];
    std::vector<JsonCore::Value> heroes;
    for (auto it = cards.getObject().getBegin(); it != cards.getObject().getEnd(); ++it) {
        JsonCore::Value card = it->second;
        if (card["type"].getInt() == 1) {
            heroes.push_back(card);
        }
    }
    if (heroes.empty() || capacity <= 0) {
        error = path + ": the returning player has no hero card or no bag capacity";
        return false;
    }
    for (int id = 90001; static_cast<int>(cards.getObject().getSize()) < capacity; ++id) {
        JsonCore::Value card = heroes[static_cast<size_t>(id) % heroes.size()];
        card["id"] = JsonCore::Value(id);
        card["lock"] = JsonCore::Value(0);
        card["status"] = JsonCore::Value(0);
        cards[std::to_string(id)] = card;
    }
    replies.writeToFile(path, false, false);
    return true;
}

// The stand-in server of the running game, stopped by a signal that ends the benchmark.
pid_t g_serverPid = -1;

extern "C" void stopWithServer(int signal)
{
    if (g_serverPid > 0) {
        kill(g_serverPid, SIGTERM);
    }
    _exit(128 + signal);
}

// The game, started once and moved between its screens by tap scripts.
class Game {
public:
    enum class Screen { City, CardBag };

    static Game& get()
    {
        static Game game;
        return game;
    }

    // Walks to the screen; false with the reason when the walk failed.
    bool show(Screen screen, std::string& error)
    {
        if (!m_error.empty()) {
            error = m_error;
            return false;
        }
        if (m_screen != screen) {
            const char* script = screen == Screen::CardBag ? kCityToBag : kBagToCity;
            if (!play(script, m_error)) {
                error = m_error;
                return false;
            }
            m_screen = screen;
        }
        return true;
    }

    // One frame as the run loop draws it, finished.
    void frame()
    {
        tide::TDDirector::sharedDirector()->mainLoop();
        glFinish();
    }

private:
    Game() : m_folder("harbour-city-bench-")
    {
        const std::string& folder = m_folder.path();
        const std::string scenario = folder + "/scenario";
        m_callLog = folder + "/calls.log";
        if (!harbour::bench::copyFolder(HARBOUR_DEMO_SCENARIO, scenario)) {
            m_error = "the demo scenario cannot be copied";
            return;
        }
        if (!fillCardBag(scenario, m_error)) {
            return;
        }
        m_server.options = {"--start-at", "rplayer.init=2"};
        if (!m_server.start(scenario, m_callLog)) {
            m_error = m_server.error();
            return;
        }
        g_serverPid = m_server.pid();
        tide::setPlatformBundlePath(HARBOUR_BUILD_DIR "/bundle/");
        tide::makeDirectories(folder + "/data/");
        tide::setPlatformDataPath(folder + "/data/");
        setRouterBaseOverride(m_server.routerUrl());
        // The waits between frames are skipped on the walks, the game's clock moving with
        // the loop's, as in an unwatched headless run.
        tide::setClockSource([] {
            struct timeval now;
            ::gettimeofday(&now, nullptr);
            const long long micros =
                static_cast<long long>(now.tv_usec) + static_cast<long long>(tide::runLoopTimeAhead() * 1e6 + 0.5);
            now.tv_sec += static_cast<time_t>(micros / 1000000);
            now.tv_usec = static_cast<suseconds_t>(micros % 1000000);
            return now;
        });
        installProgramExit();
        installLoginRoad();
        AppController::LaunchOptions launch;
        launch.headless = true;
        if (!AppController::didFinishLaunching(launch)) {
            m_error = "the game did not start";
            return;
        }
        if (play(kToCity, m_error)) {
            m_screen = Screen::City;
        }
    }

    ~Game() { m_server.stop(); }

    bool play(const char* text, std::string& error)
    {
        std::vector<TapScriptStep> steps;
        if (!parseTapScript(text, steps, error)) {
            return false;
        }
        TapScriptRunner runner(std::move(steps), m_callLog, true);
        tide::TDRunLoopOptions loop;
        loop.afterFrame = [&runner] { return runner.afterFrame(); };
        loop.skipWait = [] { return tide::extension::TDHttpClient::sharedHttpClient()->getPendingCount() == 0; };
        tide::runMainLoop(loop);
        // The loop took over Ctrl-C and SIGTERM to end itself; between walks they end the
        // benchmark and its server.
        std::signal(SIGINT, stopWithServer);
        std::signal(SIGTERM, stopWithServer);
        // The walk drew only what it needed; the frames measured are drawn in full.
        tide::TDDirector::sharedDirector()->setDrawingSkipped(false);
        if (runner.failed() || !runner.finished()) {
            error = "the walk to the screen failed at line " + std::to_string(runner.nextLine()) +
                    " (the log above says why)";
            return false;
        }
        return true;
    }

    tide::test::TemporaryFolder m_folder;
    std::string m_callLog;
    tide::test::StandinServer m_server;
    std::string m_error;
    Screen m_screen = Screen::City;
};

// Frames a run: a set count, since a minimum time of our own work alone would take many
// times as long in wall-clock time.
constexpr int kFrames = 150;

void screenFrames(benchmark::State& state, Game::Screen screen)
{
    Game& game = Game::get();
    std::string error;
    if (!game.show(screen, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Asked once the game's context exists: the driver starts its threads with it.
    if (!harbour::bench::driverRasterizesApart(state)) {
        return;
    }
    harbour::bench::FrameCost cost(state);
    for (auto _ : state) {
        cost.frame([&game] { game.frame(); });
    }
}

void BM_CityFrame(benchmark::State& state)
{
    screenFrames(state, Game::Screen::City);
}
BENCHMARK(BM_CityFrame)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(kFrames);

void BM_CardBagFullFrame(benchmark::State& state)
{
    screenFrames(state, Game::Screen::CardBag);
}
BENCHMARK(BM_CardBagFullFrame)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(kFrames);

// On the game's own context, so the same driver and surface.
void BM_RawQuadsFrame(benchmark::State& state)
{
    std::string error;
    if (!Game::get().show(Game::Screen::City, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    harbour::bench::rawQuadFrames(state);
}
BENCHMARK(BM_RawQuadsFrame)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(kFrames);

HARBOUR_BENCH_CLOCK_BUDGET("city frame, our own work, against 1 ms", "BM_CityFrame", 0.001, harbour::bench::kOwnWork);
HARBOUR_BENCH_CLOCK_BUDGET("card bag (full) frame, our own work, against 2 ms", "BM_CardBagFullFrame", 0.002,
                           harbour::bench::kOwnWork);
HARBOUR_BENCH_CLOCK_RATIO("city frame / raw GL frame of 1,000 quads, own work", "BM_CityFrame", "BM_RawQuadsFrame/1000",
                          harbour::bench::kOwnWork);
HARBOUR_BENCH_CLOCK_RATIO("card bag frame / raw GL frame of 1,000 quads, own work", "BM_CardBagFullFrame",
                          "BM_RawQuadsFrame/1000", harbour::bench::kOwnWork);

}  // namespace
