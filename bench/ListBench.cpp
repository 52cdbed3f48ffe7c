// Long lists from a reply: the time from asking for a reply of 1,000, 10,000 or 100,000 entries
// to the screen answering with it (its first frame drawn), for the start-up notices (the city
// opening the board from "operator.board"), the friends ("rfriend.get_list" and the sea-monster
// list after it), the ladder's opponents ("rmatch.init"), the storehouse's items (an opened
// box's notice from "ritem.open_box" merged into the record, the open storehouse rebuilt; and
// again with item keys the table lacks), the game masters' answers ("feedback.get_list" on the
// list tab), the messages ("rmsg.get_list" merged, the message screen opened), the arena's
// ranking ("rarena.rank_list", the ranking opened), the dock's raid targets ("rdock.get_targets"
// merged, the open search screen refreshed) and an opened box's awards ("ritem.open_box" merged,
// the box's contents opened). The screens run on a headless 960 x 640 surface over the built
// bundle and the demo's data, the replies come from the stand-in server on loopback; the time is
// the main thread's processor time (the reply deciphered, read, checked and merged, the screen
// built and drawn), not the server's nor the wait for it. Each is printed per 1,000 entries, so
// the three sizes show whether the work grows linearly, and judged as a ratio of parses of the
// same reply's text taken right around each road, two before it and two after ("<list> answer
// over parse at 10k"): this machine's speed moves by half and more from one second to the next
// while other processes crowd its caches, and a parse measured apart, seconds from the road,
// would meet another machine. The storehouse of unknown items is also held to twice the sound
// storehouse's road at each size.
// Each list's line "ratio <list> added per entry, 10k to 100k" gives what each entry from
// 10,000 to 100,000 added, (t(100k) - t(10k)) / 90,000, over the per-entry time at 10,000,
// t(10k) / 10,000 (best runs): the fixed cost of a request falls out of the first, so linear
// work reads near 1 (a little under, by that fixed share) and anything worse above it. Beside the time each run counts
// how far the answer took the process's resident size ("peak MiB", the high-water mark over the resident size before
// the ask) and how far it stayed there once answered ("resident MiB"); the most of the runs is printed per list at the
// end, and at 10,000 entries it is held to 100 MiB. Memory freed by an earlier run and not handed back counts as
// resident already. Each reply is checked on its road against its request's declaration; the check of each list's
// reply is also timed alone beside the reply's parse, at every size ("<list> check over parse at 10k"), and at 10,000
// entries its share of the parse is judged quiet and with the caches loaded (CheckShare.h).
#include <benchmark/benchmark.h>
#include <sys/time.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/TDTime.h"
#include "bench/BenchRatios.h"
#include "bench/CheckShare.h"
#include "bench/FixedAllocator.h"
#include "data/ItemTables.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/TDPoolManager.h"
#include "engine/core/TDScene.h"
#include "engine/core/TDScheduler.h"
#include "engine/core/linux/TDPlatformPaths.h"
#include "engine/layouts/HGHList.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDBDoors.h"
#include "engine/render/TDGLDirectorHost.h"
#include "json/JsonValue.h"
#include "net/GameService.h"
#include "net/GameServiceRequest.h"
#include "net/ReleaseService.h"
#include "net/ReplyDeclaration.h"
#include "net/TDHttpClient.h"
#include "screens/activities/ActivityNoticeLayer.h"
#include "screens/chapters/ShowPackGoodsLayer.h"
#include "screens/city/MessageLayer.h"
#include "screens/inventory/StorehouseLayer.h"
#include "screens/pvp/ArenaRandingLayer.h"
#include "screens/pvp/ArenaState.h"
#include "screens/pvp/DockChooseTargetLayer.h"
#include "screens/pvp/HighLadderLayer.h"
#include "screens/pvp/LadderRules.h"
#include "screens/pvp/LadderState.h"
#include "screens/social/FriendLayer.h"
#include "screens/tasks/GmQuestionLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/OnDemandList.h"
#include "shell/kit/RankList.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/FixtureData.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/StandinSession.h"

namespace {

// A reply of 100,000 entries outgrows what the runs before it freed: with the allocator's sliding
// thresholds each of its runs took its buffers (the deciphered reply above all) afresh from the
// system and faulted them in page by page, while a run of 10,000 reused freed memory. That was
// the friends' growth per entry from 10,000 to 100,000: 4,000 to 6,000 faults a run at 100,000
// and none at 10,000, while counted in instructions each entry added costs half of one at 10,000.
HARBOUR_BENCH_FIXED_ALLOCATOR();

constexpr int kSizes[] = {1000, 10000, 100000};
// Most the resident size may rise while a screen answers a reply of 10,000 entries.
constexpr double kMostPeakMegabytes = 100;

// Timelines' sounds are not played.
class QuietAudio : public tide::extension::TDBAudioDoor {
public:
    void playEffect(const std::string& /*file*/) override {}
};

// A reply's data handed to whoever asked, as a load step's callback takes it.
class ReplyCatcher : public tide::TDObject {
public:
    void onReply(GameServiceResponse* response) { handle(response->getData()); }
    std::function<void(const JsonCore::Value& data)> handle;
};

std::string textOf(const JsonCore::Value& value)
{
    std::ostringstream text;
    value.writeToStream(text, false, false);
    return text.str();
}

JsonCore::Value answer(const JsonCore::Value& data, const JsonCore::Value& notice = JsonCore::Value())
{
    JsonCore::Value reply;
    reply["code"] = 0;
    reply["data"] = data;
    reply["data"]["error"] = 0;
    if (!notice.isNull()) {
        reply["notice"] = notice;
    }
    return reply;
}

// The main thread's processor time so far, in seconds.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The game on the headless surface, logged in to the stand-in server, the demo's data loaded.
class Stage {
public:
    static Stage& get()
    {
        static Stage stage;
        return stage;
    }

    const std::string& error() const { return m_error; }
    tide::TDScene* scene() const { return m_scene; }

    // The request's reply from now on.
    void reply(const std::string& request, const JsonCore::Value& value) const
    {
        m_session.reply(m_files, request, textOf(value));
    }
    // Asks for the request; its data goes to the handler.
    void ask(const std::string& request, std::function<void(const JsonCore::Value&)> handler)
    {
        m_catcher->handle = std::move(handler);
        auto* sent = new GameServiceRequest();
        sent->setName(request);
        sent->setShowLoading(false);
        sent->setCallback(m_catcher, static_cast<GameServiceResponseHandler>(&ReplyCatcher::onReply), false);
        GameService::sharedGameService()->sendRequest(sent);
    }
    // Until every request sent has been answered and handled; false after kLongestSettle, a
    // guard against a server that never answers (on a busy machine the stand-in takes most of a
    // minute over a reply of 100,000 entries). While a reply is on its way and none waits to be
    // delivered the main thread sleeps until one does, so that however long the server takes,
    // the wait costs the screen nothing; otherwise each look is a tick of the scheduler at dt 0,
    // which delivers a reply. While a benchmark is timed, its clock stands still over the sleeps.
    bool settle()
    {
        tide::extension::TDHttpClient* http = tide::extension::TDHttpClient::sharedHttpClient();
        ReleaseService* release = GameService::sharedGameService()->getReleaseService();
        const auto deadline = std::chrono::steady_clock::now() + kLongestSettle;
        auto wait = kFirstWait;
        while (http->getPendingCount() + release->getPendingCount() > 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                m_unanswered = true;
                return false;
            }
            if (http->getPendingCount() > 0 && http->getReadyCount() == 0) {
                idle([this, http] {
                    if (m_keepWarm != nullptr && std::chrono::steady_clock::now() - m_lastRead >= kReadEvery) {
                        read(*m_keepWarm);
                    }
                    http->waitForReply(std::chrono::milliseconds(500));
                });
                continue;
            }
            const std::size_t before = static_cast<std::size_t>(http->getPendingCount()) + release->getPendingCount();
            tide::TDDirector::sharedDirector()->getScheduler()->update(0);
            const std::size_t after = static_cast<std::size_t>(http->getPendingCount()) + release->getPendingCount();
            // Nothing moved (a request not yet handed to the client): look again a while later.
            wait = after != before ? kFirstWait : std::min(wait * 2, kLongestWait);
            if (after == before) {
                idle([wait] { std::this_thread::sleep_for(wait); });
            }
        }
        return true;
    }
    // A text read into values, as the road reads its reply; the processor time of the read, the
    // values freed outside it.
    double read(const std::string& text)
    {
        JsonCore::Value reply;
        const double start = threadSeconds();
        reply.loadFromString(text);
        const double seconds = threadSeconds() - start;
        reply = JsonCore::Value();
        m_lastRead = std::chrono::steady_clock::now();
        return seconds;
    }
    // The reply's text (null: none) that the waits for the server read again every kReadEvery,
    // as on a prompt server's road reply follows reply: the JSON pool keeps the spare slabs of
    // large trees for a short while after the last, and a stand-in on a busy machine takes most of a
    // minute over a long reply (each of its transfer's reads waits its turn for a processor). A
    // road would otherwise meet a pool that handed its slabs back and fault them in anew, a
    // cost of how long the server took: the wait's, not the screen's.
    void keepWarm(const std::string* text) { m_keepWarm = text; }
    // The benchmark whose clock stops while the stage waits for the server (null: none).
    void timeWith(benchmark::State* timed)
    {
        m_timed = timed;
        m_idleSeconds = 0;
        m_unanswered = false;
    }
    // The main thread's processor time spent waiting since timeWith.
    double idleSeconds() const { return m_idleSeconds; }
    // Whether a wait for the server gave up since timeWith.
    bool unanswered() const { return m_unanswered; }
    // Every reply in and handled, then the frame that shows it.
    void showReply()
    {
        settle();
        frame();
    }
    // One frame drawn, game time a sixtieth of a second on.
    void frame()
    {
        m_now.tv_usec += 16667;
        if (m_now.tv_usec >= 1000000) {
            m_now.tv_usec -= 1000000;
            ++m_now.tv_sec;
        }
        tide::TDDirector::sharedDirector()->drawScene();
    }
    // The screen goes, and what it left in the pool.
    void close(tide::TDNode* screen)
    {
        if (screen != nullptr) {
            screen->removeFromParentAndCleanup(true);
        }
        settle();
        frame();
        tide::TDPoolManager::sharedPoolManager()->pop();
        tide::TDPoolManager::sharedPoolManager()->push();
    }

private:
    Stage()
    {
        tide::TDPoolManager::sharedPoolManager()->push();
        if (tide::test::HeadlessGL::surface() == nullptr) {
            m_error = "no headless GL surface";
            return;
        }
        tide::TDGLDirectorHost::install();
        tide::setClockSource([this] { return m_now; });
        tide::extension::setAudioDoor(&m_audio);
        tide::setPlatformBundlePath(HARBOUR_BUNDLE_DIR);
        tide::TDFileUtils::purgeFileUtils();
        tide::TDDirector* director = tide::TDDirector::sharedDirector();
        director->setOpenGLView(tide::test::HeadlessGL::makeView());
        director->setProjection(tide::TDDirector::kProjection2D);
        m_scene = tide::TDScene::create();
        director->runWithScene(m_scene);
        tide::test::loadDemoData();
        // The client gives a transfer as long as the stage waits for it.
        tide::extension::TDHttpClient::sharedHttpClient()->setTimeoutForRead(
            static_cast<int>(std::chrono::seconds(kLongestSettle).count()));
        m_catcher = new ReplyCatcher();
        JsonCore::Value none;
        none["monster_list"] = JsonCore::Value(JsonCore::Array());
        if (!m_session.start(m_files, {{"game.hello", "{'code': 0, 'data': {}}"},
                                       {"rfriend.get_monster_list", textOf(answer(none))}})) {
            m_error = "the stand-in server did not start: " + m_session.server.error();
            return;
        }
        frame();
    }

    // Waits as told, the processor time it takes set apart.
    template <typename Wait>
    void idle(Wait wait)
    {
        if (m_timed != nullptr) {
            m_timed->PauseTiming();
        }
        const double started = threadSeconds();
        wait();
        m_idleSeconds += threadSeconds() - started;
        if (m_timed != nullptr) {
            m_timed->ResumeTiming();
        }
    }

    static constexpr std::chrono::microseconds kFirstWait{100};
    static constexpr std::chrono::microseconds kLongestWait{10000};
    static constexpr std::chrono::minutes kLongestSettle{10};
    static constexpr std::chrono::seconds kReadEvery{2};

    tide::test::FileSandbox m_files;
    tide::test::StandinSession m_session;
    QuietAudio m_audio;
    ReplyCatcher* m_catcher = nullptr;  // kept for the process
    tide::TDScene* m_scene = nullptr;   // the director's
    timeval m_now{100000, 0};
    std::string m_error;
    benchmark::State* m_timed = nullptr;
    const std::string* m_keepWarm = nullptr;
    std::chrono::steady_clock::time_point m_lastRead;
    double m_idleSeconds = 0;
    bool m_unanswered = false;
};

// A reply as the stand-in serves it, and the request it answers.
struct ListReply {
    std::string request;
    JsonCore::Value reply;
};

// The request's reply whose data's member `key` is a list of count entries, entry i made by
// makeEntry(i).
template <typename MakeEntry>
ListReply listReply(const std::string& request, const char* key, int count, MakeEntry makeEntry)
{
    JsonCore::Array list;
    for (int i = 0; i < count; ++i) {
        list.pushBack(makeEntry(i));
    }
    JsonCore::Value data;
    data[key] = JsonCore::Value(list);
    return {request, answer(data)};
}

PlayerRecord& record()
{
    return PlayerLoadData::sharedPlayerLoadData()->record;
}

// The process's resident size and its high-water mark, in MiB.
struct Resident {
    double now = 0;
    double peak = 0;
};

Resident resident()
{
    Resident sizes;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        const bool now = line.rfind("VmRSS:", 0) == 0;
        if (now || line.rfind("VmHWM:", 0) == 0) {
            (now ? sizes.now : sizes.peak) = std::stod(line.substr(6)) / 1024;
        }
    }
    return sizes;
}

// Lowers the high-water mark to the resident size now, so that the next peak is the ask's.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Given once every run is done, per list: "ratio <list> added per entry, 10k to 100k", from the
// best processor time of its runs at the two sizes (all rounds, the alternating ones too), and
// the most the resident size rose while it answered at each size, over all its runs; a rise
// above kMostPeakMegabytes at 10,000 entries fails the program.
class ListFigures {
public:
    static ListFigures& get()
    {
        static ListFigures figures;
        return figures;
    }
    // grows: what makes an entry cost more in a longer list, where that is known, for its line.
    void declare(const std::string& list, const std::string& benchmark, const std::string& grows)
    {
        m_lists.push_back({list, benchmark, grows});
    }
    // A run of the benchmark at any size failed: its list's lines are not printed.
    void fail(const std::string& benchmark) { m_failed.insert(benchmark); }
    void offer(const std::string& benchmark, int count, double seconds, double peakMegabytes)
    {
        Run& run = m_runs[benchmark + "/" + std::to_string(count)];
        if (run.count == 0 || seconds < run.bestSeconds) {
            run.bestSeconds = seconds;
        }
        run.highestPeak = std::max(run.highestPeak, peakMegabytes);
        ++run.count;
    }
    // The rise of a road that is not timed (the first of its size in the process, the one that
    // grows it).
    void offerPeak(const std::string& benchmark, int count, double peakMegabytes)
    {
        Run& run = m_runs[benchmark + "/" + std::to_string(count)];
        run.highestPeak = std::max(run.highestPeak, peakMegabytes);
        ++run.untimed;
    }
    // The lines, as notes; a rise above its most fails the program.
    void note() const
    {
        for (const auto& [list, benchmark, grows] : m_lists) {
            const auto small = m_runs.find(benchmark + "/10000");
            const auto large = m_runs.find(benchmark + "/100000");
            if (m_failed.count(benchmark) != 0 || small == m_runs.end() || large == m_runs.end() ||
                small->second.bestSeconds <= 0) {
                continue;
            }
            // Per entry, in microseconds.
            const double atSmall = small->second.bestSeconds / 10000 * 1e6;
            const double added = (large->second.bestSeconds - small->second.bestSeconds) / 90000 * 1e6;
            const std::string label = list + " added per entry, 10k to 100k";
            harbour::bench::addNote(harbour::bench::formatted(
                "ratio %-48s %6.2fx  (%s; %.3f us added per entry from 10,000 to 100,000 (%.3f ms - %.3f ms) / "
                "90,000, %.3f us per entry at 10,000; best of %d / %d runs)%s%s",
                label.c_str(), added / atSmall, harbour::bench::kThreadTime, added, large->second.bestSeconds * 1000,
                small->second.bestSeconds * 1000, atSmall, large->second.count, small->second.count,
                grows.empty() ? "" : "; what grows: ", grows.c_str()));
        }
        for (const auto& [list, benchmark, grows] : m_lists) {
            const auto small = m_runs.find(benchmark + "/10000");
            const auto large = m_runs.find(benchmark + "/100000");
            if (m_failed.count(benchmark) != 0 || small == m_runs.end() || large == m_runs.end()) {
                continue;
            }
            const bool over = small->second.highestPeak > kMostPeakMegabytes;
            harbour::bench::addNote(harbour::bench::formatted(
                "resident size while a reply of %s is answered: up %.1f MiB at 10,000%s, %.1f MiB at 100,000 "
                "(the most of %d / %d runs)",
                list.c_str(), small->second.highestPeak, over ? " (over its 100 MiB)" : "", large->second.highestPeak,
                small->second.count + small->second.untimed, large->second.count + large->second.untimed));
            if (over) {
                harbour::bench::failRun(
                    harbour::bench::formatted("the resident size rose %.1f MiB while a reply of 10,000 %s was "
                                              "answered, above its most of %.0f MiB",
                                              small->second.highestPeak, list.c_str(), kMostPeakMegabytes));
            }
        }
    }

private:
    ListFigures()
    {
        harbour::bench::atRunsEnd([this] { note(); });
    }
    struct Run {
        double bestSeconds = 0;
        double highestPeak = 0;
        int count = 0;    // timed runs
        int untimed = 0;  // and the others
    };
    struct List {
        std::string list;
        std::string benchmark;
        std::string grows;
    };
    std::vector<List> m_lists;
    std::map<std::string, Run> m_runs;
    std::set<std::string> m_failed;
};

// One list's benchmark at the state's size: reply makes the reply the stand-in serves; before
// each round reset sets the record as the ask finds it and open sets the screen up, untimed; ask
// (timed) goes from the request to the screen's first frame with the reply and returns the
// screen; check tells what the screen failed to show, if anything.
struct ListRun {
    std::function<ListReply(int count)> reply;
    std::function<void(int count)> reset = [](int) {};
    std::function<tide::TDNode*(int count)> open = [](int) { return nullptr; };
    std::function<tide::TDNode*(tide::TDNode* opened)> ask;
    std::function<std::string(tide::TDNode* screen, int count)> check;
};

// Parses of a road's reply text set beside each road, half before it and half after: the parse
// its whole answer is judged against, taken where the road was, so that a load that comes and
// goes slows the one as it slows the other.
constexpr int kParsesAroundARoad = 4;
// The counter of the mean of those parses, in milliseconds.
constexpr const char* kParseAroundCounter = "parse_ms";

// One road: the record reset and the screen opened, then from the request to the screen's first
// frame with the reply (timed, where timed is given: called with its timing paused), checked and
// closed. What the screen failed to show, if anything; seconds: the main thread's processor time
// of the road, its waits for the server left out.
std::string answerOnce(const ListRun& list, int count, benchmark::State* timed, double& seconds, Resident& before,
                       Resident& after)
{
    Stage& stage = Stage::get();
    list.reset(count);
    tide::TDNode* opened = list.open(count);
    resetPeak();
    before = resident();
    stage.timeWith(timed);
    const double started = threadSeconds();
    if (timed != nullptr) {
        timed->ResumeTiming();
    }
    tide::TDNode* screen = list.ask(opened);
    if (timed != nullptr) {
        timed->PauseTiming();
    }
    seconds = threadSeconds() - started - stage.idleSeconds();
    const bool unanswered = stage.unanswered();
    stage.timeWith(nullptr);
    after = resident();
    const std::string failed =
        unanswered ? std::string("the server's reply did not come within ten minutes") : list.check(screen, count);
    stage.close(screen);
    return failed;
}

// benchmark: the benchmark's function name, for its per-entry ratio. Each road is set beside
// kParsesAroundARoad parses of its reply (kParseAroundCounter). The first road of a size in the
// process and its parses go before the timed ones, untimed (its rise of the resident size is
// kept): the memory they grow into is faulted in once, the machine's work and no round's.
void measure(benchmark::State& state, const ListRun& list, const std::string& benchmark)
{
    Stage& stage = Stage::get();
    const int count = static_cast<int>(state.range(0));
    if (!stage.error().empty()) {
        state.SkipWithError(stage.error().c_str());
        return;
    }
    const ListReply made = list.reply(count);
    stage.reply(made.request, made.reply);
    const std::string text = textOf(made.reply);
    stage.keepWarm(&text);
    struct Cooled {
        ~Cooled() { Stage::get().keepWarm(nullptr); }
    } const cooled;
    double parsed = 0;
    int parses = 0;
    // The parses, the road between them (timed, where timed is given: called with its timing
    // paused), and what the screen failed to show, if anything.
    const auto round = [&](benchmark::State* timed, double& seconds, Resident& before, Resident& after) {
        for (int i = 0; i < kParsesAroundARoad / 2; ++i, ++parses) {
            parsed += stage.read(text);
        }
        const std::string failed = answerOnce(list, count, timed, seconds, before, after);
        for (int i = 0; i < kParsesAroundARoad - kParsesAroundARoad / 2; ++i, ++parses) {
            parsed += stage.read(text);
        }
        return failed;
    };
    const auto fail = [&state, &benchmark](const std::string& failed) {
        // The time of a screen that did not answer is no figure: its list prints none.
        ListFigures::get().fail(benchmark);
        state.SkipWithError(("the screen did not answer: " + failed).c_str());
    };
    static std::set<std::string> warmed;
    if (warmed.insert(benchmark + "/" + std::to_string(count)).second) {
        // The road first, so that the rise of the resident size is the road's.
        double seconds = 0;
        Resident before;
        Resident after;
        const std::string failed = answerOnce(list, count, nullptr, seconds, before, after);
        if (!failed.empty()) {
            fail(failed);
            return;
        }
        ListFigures::get().offerPeak(benchmark, count, after.peak - before.now);
        for (int i = 0; i < kParsesAroundARoad; ++i) {
            stage.read(text);
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        double seconds = 0;
        Resident before;
        Resident after;
        const std::string failed = round(&state, seconds, before, after);
        if (!failed.empty()) {
            fail(failed);
            return;
        }
        ListFigures::get().offer(benchmark, count, seconds, after.peak - before.now);
        state.counters["peak MiB"] = after.peak - before.now;
        state.counters["resident MiB"] = after.now - before.now;
        state.ResumeTiming();
    }
    state.counters["entries"] = count;
    state.counters[kParseAroundCounter] = parses > 0 ? parsed / parses * 1000 : 0;
}

std::string expectCount(const char* what, std::size_t shown, std::size_t expected)
{
    if (shown == expected) {
        return std::string();
    }
    return std::string(what) + ": " + std::to_string(shown) + " where " + std::to_string(expected) + " were expected";
}

// Whether the list shows items, made or on demand.
bool showsItems(tide::TDNode* container)
{
    return container != nullptr && container->getChildrenCount() > 0;
}

ListRun noticesRun()
{
    Stage& stage = Stage::get();
    ListRun run;
    run.reply = [](int count) {
        JsonCore::Array notices;
        for (int i = 0; i < count; ++i) {
            JsonCore::Value notice;
            notice["date"] = "05/" + std::to_string(1 + i % 28);
            notice["title_sc"] = "Notice " + std::to_string(i);
            notice["board_sc"] = "The harbour keeps its lanterns lit all night.";
            notices.pushBack(notice);
        }
        JsonCore::Value data;
        data["board_info"]["base"]["base"] = JsonCore::Value(notices);
        return ListReply{"operator.board", answer(data)};
    };
    run.ask = [&stage](tide::TDNode* /*opened*/) {
        tide::TDNode* board = nullptr;
        // As the player load keeps the board and the city opens it at start-up.
        stage.ask("operator.board", [&stage, &board](const JsonCore::Value& data) {
            record().boardInfo = JsonCore::Value(RecordView(data)["board_info"].asObject());
            JsonCore::Object args;
            args["at_startup"] = true;
            args["notices"] = JsonCore::Value(RecordView(record().boardInfo)["base"]["base"].asArray());
            board = openNamed("ActivityNoticeLayer", stage.scene(), JsonCore::Value(args),
                              OpenOptions().withTimeline("in"));
        });
        stage.showReply();
        return board;
    };
    run.check = [](tide::TDNode* screen, int count) {
        auto* board = dynamic_cast<ActivityNoticeLayer*>(screen);
        return board == nullptr ? std::string("the board did not open")
                                : expectCount("notices", board->notices().getSize(), static_cast<std::size_t>(count));
    };
    return run;
}

ListRun friendsRun()
{
    Stage& stage = Stage::get();
    ListRun run;
    run.reply = [](int count) {
        return listReply("rfriend.get_list", "friend_list", count, [](int i) {
            JsonCore::Value entry;
            entry["uid"] = "u" + std::to_string(i);
            entry["name"] = "Friend " + std::to_string(i);
            entry["status"] = 1;
            entry["ustatus"] = 0;
            entry["level"] = 10 + i % 50;
            entry["vip"] = i % 5;
            entry["card_key"] = "card_1001";
            entry["is_help"] = 0;
            entry["is_try"] = 0;
            entry["last_login_time"] = 0;
            return entry;
        });
    };
    run.ask = [&stage](tide::TDNode* /*opened*/) -> tide::TDNode* {
        // Opening asks for the friends, then for the sea monsters, then shows the friends' tab.
        FriendLayer* friends = openScreen<FriendLayer>(stage.scene(), FriendLayer::Args{1});
        stage.showReply();
        return friends;
    };
    run.check = [](tide::TDNode* screen, int count) {
        auto* friends = dynamic_cast<FriendLayer*>(screen);
        if (friends == nullptr || friends->getPageList() == nullptr ||
            !showsItems(friends->getPageList()->getContainer())) {
            return std::string("the friends' pages did not show");
        }
        return expectCount("friends", record().friends.getSize(), static_cast<std::size_t>(count));
    };
    return run;
}

ListRun ladderRun()
{
    Stage& stage = Stage::get();
    ListRun run;
    run.reply = [](int count) {
        return listReply("rmatch.init", "opp_list", count, [](int i) {
            JsonCore::Value opponent;
            opponent["uid"] = std::to_string(30000 + i);
            opponent["name"] = "Captain " + std::to_string(i);
            opponent["level"] = 10 + i % 40;
            opponent["rank"] = 1 + i;
            opponent["fight"] = 5000 - i % 4000;
            opponent["card_key"] = "card_1001";
            return opponent;
        });
    };
    // The hall stands over no opponent; its ask for them is what is timed.
    run.open = [&stage](int /*count*/) -> tide::TDNode* {
        ladderState().opponents = JsonCore::Array();
        HighLadderLayer* hall = openScreen<HighLadderLayer>(stage.scene());
        stage.frame();
        return hall;
    };
    run.ask = [&stage](tide::TDNode* opened) -> tide::TDNode* {
        auto* hall = static_cast<HighLadderLayer*>(opened);
        if (hall != nullptr) {
            hall->requestOpponents();
            stage.showReply();
        }
        return hall;
    };
    run.check = [](tide::TDNode* screen, int count) {
        auto* hall = dynamic_cast<HighLadderLayer*>(screen);
        if (hall == nullptr || hall->opponentList() == nullptr) {
            return std::string("the hall did not open");
        }
        return expectCount("heads", hall->opponentList()->getContainer()->getChildrenCount(),
                           std::min<std::size_t>(static_cast<std::size_t>(count), ladder_rules::kMostHeads));
    };
    return run;
}

// The item keys of the demo's item table, the first twenty.
std::vector<std::string> someItemKeys()
{
    std::vector<std::string> keys;
    for (auto it = ItemTable.getBegin(); it != ItemTable.getEnd() && keys.size() < 20; ++it) {
        keys.push_back(it->first);
    }
    if (keys.empty()) {
        keys.push_back("missing");
    }
    return keys;
}

// The storehouse's list; known: whether the items' keys are the table's, or keys it lacks.
ListRun storehouseRunOf(bool known)
{
    Stage& stage = Stage::get();
    ListRun run;
    // The items a box the storehouse opened brings, in its reply's notice.
    run.reply = [known](int count) {
        std::vector<std::string> keys = someItemKeys();
        if (!known) {
            for (std::string& key : keys) {
                key = "unknown_" + key;
            }
        }
        JsonCore::Value notice;
        for (int i = 0; i < count; ++i) {
            const int id = 500000 + i;
            JsonCore::Value item;
            item["id"] = id;
            item["key"] = keys[static_cast<std::size_t>(i) % keys.size()];
            item["num"] = 1 + i % 9;
            notice["items"][std::to_string(id)] = item;
        }
        // A box's reply always says what it held; the items' merge is what this list measures.
        JsonCore::Value data;
        data["award_list"] = JsonCore::Value(JsonCore::Array());
        return ListReply{"ritem.open_box", answer(data, notice)};
    };
    // The storehouse stands over an empty bag as large as the reply; the items' reply, merged
    // into the record, rebuilds it.
    run.reset = [](int count) {
        record().items.clear();
        record().maxItemCount = count;
    };
    run.open = [&stage](int /*count*/) -> tide::TDNode* {
        StorehouseLayer* storehouse = openScreen<StorehouseLayer>(stage.scene());
        stage.frame();
        return storehouse;
    };
    run.ask = [&stage](tide::TDNode* opened) {
        stage.ask("ritem.open_box", [](const JsonCore::Value& /*data*/) {});
        stage.showReply();
        return opened;
    };
    run.check = [](tide::TDNode* screen, int count) {
        auto* storehouse = dynamic_cast<StorehouseLayer*>(screen);
        if (storehouse == nullptr || storehouse->itemList() == nullptr ||
            !showsItems(storehouse->itemList()->getContainer())) {
            return std::string("the storehouse did not show its grid");
        }
        return expectCount("items", record().items.getSize(), static_cast<std::size_t>(count));
    };
    return run;
}

ListRun storehouseRun()
{
    return storehouseRunOf(true);
}

ListRun unknownItemsRun()
{
    return storehouseRunOf(false);
}

// The number of rows an on-demand list stands for, or 0 without one.
int onDemandCount(OnDemandList* rows)
{
    return rows != nullptr ? rows->count() : 0;
}

ListRun questionsRun()
{
    Stage& stage = Stage::get();
    ListRun run;
    run.reply = [](int count) {
        return listReply("feedback.get_list", "list", count, [](int i) {
            JsonCore::Value entry;
            entry["content"] = "Why does the tide turn twice on day " + std::to_string(i) + "?";
            entry["reply"] = i % 3 == 0 ? std::string() : "The moon keeps two bulges of the sea, captain.";
            return entry;
        });
    };
    // The feedback screen stands on its ask page; the list tab's ask is what is timed.
    run.open = [&stage](int /*count*/) -> tide::TDNode* {
        GmQuestionLayer* feedback = openScreen<GmQuestionLayer>(stage.scene());
        stage.frame();
        return feedback;
    };
    run.ask = [&stage](tide::TDNode* opened) {
        if (auto* feedback = static_cast<GmQuestionLayer*>(opened)) {
            feedback->showListTab();
            stage.showReply();
        }
        return opened;
    };
    run.check = [](tide::TDNode* screen, int count) {
        auto* feedback = dynamic_cast<GmQuestionLayer*>(screen);
        if (feedback == nullptr || feedback->shownRows() == nullptr || feedback->shownRows()->lastMade() < 0) {
            return std::string("the questions did not show");
        }
        return expectCount("rows", static_cast<std::size_t>(onDemandCount(feedback->shownRows())),
                           2 * static_cast<std::size_t>(count));
    };
    return run;
}

ListRun messagesRun()
{
    Stage& stage = Stage::get();
    ListRun run;
    run.reply = [](int count) {
        return listReply("rmsg.get_list", "rmsg_list", count, [](int i) {
            JsonCore::Value message;
            message["type_id"] = 101;
            message["msg_time"] = 200000 - i;
            message["status"] = i < 5 ? "0" : "1";
            message["data"]["name"] = "Captain " + std::to_string(i);
            message["data"]["time"] = 200000 - i;
            return message;
        });
    };
    run.reset = [](int /*count*/) { record().messages = JsonCore::Array(); };
    // The list merged into the record, then the messages opened as the function menu opens them.
    run.ask = [&stage](tide::TDNode* /*opened*/) {
        tide::TDNode* messages = nullptr;
        stage.ask("rmsg.get_list", [&stage, &messages](const JsonCore::Value& /*data*/) {
            messages = openScreen<MessageLayer>(stage.scene());
        });
        stage.showReply();
        return messages;
    };
    run.check = [](tide::TDNode* screen, int count) {
        auto* messages = dynamic_cast<MessageLayer*>(screen);
        if (messages == nullptr || messages->getMessageList() == nullptr) {
            return std::string("the messages did not open");
        }
        const std::string merged =
            expectCount("messages", record().messages.getSize(), static_cast<std::size_t>(count));
        return !merged.empty() ? merged
                               : expectCount("lines", messages->getMessageList()->getContainer()->getChildrenCount(),
                                             std::min<std::size_t>(static_cast<std::size_t>(count),
                                                                   static_cast<std::size_t>(MessageLayer::kMaxShown)));
    };
    return run;
}

ListRun arenaRankingRun()
{
    Stage& stage = Stage::get();
    ListRun run;
    run.reply = [](int count) {
        return listReply("rarena.rank_list", "rank_list", count, [](int i) {
            JsonCore::Value ranked;
            ranked["name"] = "Captain " + std::to_string(i);
            ranked["score"] = 100000 - i;
            ranked["win_rate"] = i % 100;
            ranked["rank"] = i + 1;
            ranked["level"] = 10 + i % 40;
            ranked["card_key"] = "card_1001";
            return ranked;
        });
    };
    // As the arena room keeps the ranking and opens it.
    run.ask = [&stage](tide::TDNode* /*opened*/) {
        tide::TDNode* ranking = nullptr;
        stage.ask("rarena.rank_list", [&stage, &ranking](const JsonCore::Value& data) {
            arenaState().ranking = RecordView(data)["rank_list"].asArray();
            ranking = openScreen<ArenaRandingLayer>(stage.scene());
        });
        stage.showReply();
        return ranking;
    };
    run.check = [](tide::TDNode* screen, int count) {
        auto* ranking = dynamic_cast<ArenaRandingLayer*>(screen);
        if (ranking == nullptr || ranking->rankList() == nullptr || !showsItems(ranking->rankList()->getContainer())) {
            return std::string("the ranking did not show");
        }
        return expectCount("ranked", ranking->rankList()->getEntries().getSize(), static_cast<std::size_t>(count));
    };
    return run;
}

ListRun dockTargetsRun()
{
    Stage& stage = Stage::get();
    ListRun run;
    run.reply = [](int count) {
        JsonCore::Value targets;
        for (int i = 1; i <= count; ++i) {
            JsonCore::Value target;
            target["key"] = std::to_string(1 + i % 6);
            target["status"] = 0;
            targets[std::to_string(i)] = target;
        }
        JsonCore::Value notice;
        notice["building"]["dock"]["raid_targets"] = targets;
        notice["building"]["dock"]["retrieve_times"] = 2;
        return ListReply{"rdock.get_targets", answer(JsonCore::Value(JsonCore::Object()), notice)};
    };
    // The search screen stands over no target; the search's reply, merged into the dock,
    // refreshes its slots as the screen's own reply does.
    run.reset = [](int /*count*/) { record().dock["raid_targets"] = JsonCore::Value(JsonCore::Object()); };
    run.open = [&stage](int /*count*/) -> tide::TDNode* {
        DockChooseTargetLayer* search = openScreen<DockChooseTargetLayer>(stage.scene());
        stage.frame();
        return search;
    };
    run.ask = [&stage](tide::TDNode* opened) {
        auto* search = static_cast<DockChooseTargetLayer*>(opened);
        stage.ask("rdock.get_targets", [search](const JsonCore::Value& /*data*/) {
            if (search != nullptr) {
                search->refreshTargets();
            }
        });
        stage.showReply();
        return opened;
    };
    run.check = [](tide::TDNode* screen, int count) {
        if (dynamic_cast<DockChooseTargetLayer*>(screen) == nullptr) {
            return std::string("the search screen did not open");
        }
        return expectCount("targets", RecordView(record().dock)["raid_targets"].size(),
                           static_cast<std::size_t>(count));
    };
    return run;
}

ListRun boxAwardsRun()
{
    Stage& stage = Stage::get();
    ListRun run;
    run.reply = [](int count) {
        const std::vector<std::string> keys = someItemKeys();
        return listReply("ritem.open_box", "award_list", count, [&keys](int i) {
            JsonCore::Value award;
            if (i % 2 == 0) {
                award["type"] = "item";
                award["key"] = keys[static_cast<std::size_t>(i / 2) % keys.size()];
            } else {
                award["type"] = "copper";
                award["key"] = "";
            }
            award["num"] = 1 + i % 9;
            return award;
        });
    };
    // The box's awards merged into the record, then its contents opened as the storehouse opens
    // them.
    run.ask = [&stage](tide::TDNode* /*opened*/) {
        tide::TDNode* contents = nullptr;
        stage.ask("ritem.open_box", [&stage, &contents](const JsonCore::Value& /*data*/) {
            contents = openScreen<ShowPackGoodsLayer>(stage.scene(),
                                                      ShowPackGoodsLayer::Args{ShowPackGoodsLayer::kStorehouseMode},
                                                      OpenOptions().withTimeline("in"));
        });
        stage.showReply();
        return contents;
    };
    run.check = [](tide::TDNode* screen, int count) {
        if (dynamic_cast<ShowPackGoodsLayer*>(screen) == nullptr) {
            return std::string("the box's contents did not open");
        }
        return expectCount("awards", record().lastAwards.getSize(), static_cast<std::size_t>(count));
    };
    return run;
}

// The lists: each one's road from the request to the screen ("BM_<name>Reply"), the check of its
// reply beside the reply's parse ("BM_<name>Check" over "BM_<name>Parse"), and the check's share
// at the goal's size ("BM_<name>CheckShare"). The road is judged as a ratio of the parses of its
// reply taken around each road: mostOverParse at 1,000, 10,000 and 100,000 entries. At 100,000
// it is half again the higher median of runs at loads of 2 to 6 and of 32 on 8 processors, but
// under 1.8 times the lower, so that a road twice as slow fails. At 10,000 it is half again the
// higher median of a run at load 1 and one at load 27 (the arena ranking's earlier bound, lower,
// held in both): a road twice as slow fails but for the box awards, whose figure at 10,000 rises
// by twice under load and is held at 100,000 instead. At 1,000
// entries the request's fixed cost (the screen built and drawn) is most of the road and its ratio
// to a parse of a tenth of a millisecond moves by twice from run to run: it is printed, not
// judged (0).
struct ListKind {
    const char* name;
    const char* what;  // as its lines name it
    ListRun (*run)();
    double mostOverParse[3];
    // False for a reply that does not read as declared: the fields its check changes are
    // counted, not failed.
    bool sound = true;
};

const ListKind kLists[] = {
    {"Notices", "start-up notices", noticesRun, {0, 16.2, 11.1}},
    {"Friends", "friends", friendsRun, {0, 11.7, 7.60}},
    {"Ladder", "ladder opponents", ladderRun, {0, 48.5, 10.5}},
    {"Storehouse", "storehouse items", storehouseRun, {0, 21.4, 26.5}},
    {"Questions", "questions", questionsRun, {0, 4.60, 5.60}},
    {"Messages", "messages", messagesRun, {0, 15.5, 5.69}},
    {"ArenaRanking", "arena ranking", arenaRankingRun, {0, 13.4, 8.30}},
    {"DockTargets", "dock raid targets", dockTargetsRun, {0, 4.50, 8.22}},
    {"BoxAwards", "box awards", boxAwardsRun, {0, 13.7, 7.78}},
    {"UnknownItems", "storehouse items the table lacks", unknownItemsRun, {0, 6.70, 7.67}, false},
};

// The storehouse whose items' keys the table lacks is held to this much of the sound
// storehouse's road at each size.
constexpr double kMostUnknownOverSound = 2.0;

// The check of a list's reply of kCheckGoalSize entries is set beside the reply's parse (see
// CheckShare.h); the rates of the check at every size show whether it stays flat per entry.
constexpr int kCheckGoalSize = 10000;

std::string benchmarkName(const ListKind& list, const char* part)
{
    return std::string("BM_") + list.name + part;
}

// A list's reply as text and as the values it reads as, the last one made: its parse and its
// check run one after the other, and a reply of 100,000 entries is large.
struct ReadReply {
    const ListKind* list = nullptr;
    int count = 0;
    std::string request;
    std::string text;
    JsonCore::Value data;
    JsonCore::Value notice;
};

const ReadReply& readReply(const ListKind& list, int count)
{
    static ReadReply made;
    if (made.list != &list || made.count != count) {
        made = ReadReply();
        const ListReply reply = list.run().reply(count);
        made.list = &list;
        made.count = count;
        made.request = reply.request;
        made.text = textOf(reply.reply);
        JsonCore::Value read;
        read.loadFromString(made.text);
        made.data = read["data"];
        made.notice = read["notice"];
    }
    return made;
}

// The list's reply at the benchmark's size, or null (the benchmark skipped) where the stage
// did not start.
const ReadReply* stagedReply(benchmark::State& state, const ListKind& list)
{
    if (!Stage::get().error().empty()) {
        state.SkipWithError(Stage::get().error().c_str());
        return nullptr;
    }
    return &readReply(list, static_cast<int>(state.range(0)));
}

// The reply's text read into values, as the road reads it; the values are freed untimed.
void parseReply(benchmark::State& state, const ListKind& list)
{
    const ReadReply* staged = stagedReply(state, list);
    if (staged == nullptr) {
        return;
    }
    const ReadReply& made = *staged;
    const int count = made.count;
    for (auto _ : state) {
        JsonCore::Value reply;
        reply.loadFromString(made.text);
        state.PauseTiming();
        reply = JsonCore::Value();
        state.ResumeTiming();
    }
    state.counters["entries"] = count;
}

// What a check that changed the list's reply tells: it does not read as declared, and the
// figure would be of another road than a sound reply's.
std::string unsound(const ListKind& list, const ReadReply& made, unsigned changed)
{
    return "the check changed " + std::to_string(changed) + " fields of the reply of " + std::to_string(made.count) +
           " " + list.what + ": it does not read as declared";
}

// The reply just read checked against its request's declaration, as the road checks it before
// the merge, over the record as the road's ask finds it. The seconds of the check, or below 0
// where it changed the reply.
double timeCheck(const ListKind& list, const ListRun& run, const ReadReply& made, JsonCore::Value& read)
{
    run.reset(made.count);
    const double start = harbour::bench::checkShareSeconds();
    const unsigned changed = checkReply(made.request, read["data"], read["notice"]);
    const double seconds = harbour::bench::checkShareSeconds() - start;
    if (changed != 0 && list.sound) {
        harbour::bench::failRun(unsound(list, made, changed));
        return -1;
    }
    return seconds;
}

void checkReplyOf(benchmark::State& state, const ListKind& list)
{
    const ReadReply* staged = stagedReply(state, list);
    if (staged == nullptr) {
        return;
    }
    const ReadReply& made = *staged;
    const int count = made.count;
    const ListRun run = list.run();
    for (auto _ : state) {
        state.PauseTiming();
        run.reset(count);
        JsonCore::Value data = made.data;
        JsonCore::Value notice = made.notice;
        state.ResumeTiming();
        const unsigned changed = checkReply(made.request, data, notice);
        state.PauseTiming();
        data = JsonCore::Value();
        notice = JsonCore::Value();
        state.ResumeTiming();
        if (changed != 0 && list.sound) {
            state.SkipWithError(unsound(list, made, changed).c_str());
            return;
        }
        state.counters["fields_changed"] = changed;
    }
    state.counters["entries"] = count;
}

// The check's share of the parse at the goal's size, each round a parse of the reply's text then
// a check of what it read, as the road takes a reply.
void checkShareOf(benchmark::State& state, const ListKind& list)
{
    const ReadReply* staged = stagedReply(state, list);
    if (staged == nullptr) {
        return;
    }
    const ReadReply& made = *staged;
    const int count = made.count;
    const ListRun run = list.run();
    JsonCore::Value read;
    const auto parse = [&made, &read] {
        read = JsonCore::Value();
        const double start = harbour::bench::checkShareSeconds();
        read.loadFromString(made.text);
        return harbour::bench::checkShareSeconds() - start;
    };
    const auto check = [&list, &run, &made, &read] { return timeCheck(list, run, made, read); };
    harbour::bench::judgeCheckShare(state, "the reply of " + std::to_string(count) + " " + list.what, parse, check);
}

// How long each parse and check runs for a figure: many runs of a reply of 1,000 entries, a few
// of one of 100,000.
constexpr double kPairSeconds = 0.2;

const bool listsDeclared = [] {
    for (const ListKind& list : kLists) {
        const std::string road = benchmarkName(list, "Reply");
        for (int count : kSizes) {
            // Shorter roads run a few times a run, so that one slow run does not make the figure.
            benchmark::RegisterBenchmark(road.c_str(),
                                         [&list, road](benchmark::State& state) { measure(state, list.run(), road); })
                ->Arg(count)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(count <= 1000    ? 8
                             : count <= 10000 ? 3
                                              : 1);
        }
    }
    // A size's parse, then its check: the reply they share is made once.
    for (const ListKind& list : kLists) {
        for (int count : kSizes) {
            benchmark::RegisterBenchmark(benchmarkName(list, "Parse").c_str(),
                                         [&list](benchmark::State& state) { parseReply(state, list); })
                ->Arg(count)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(kPairSeconds);
            benchmark::RegisterBenchmark(benchmarkName(list, "Check").c_str(),
                                         [&list](benchmark::State& state) { checkReplyOf(state, list); })
                ->Arg(count)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(kPairSeconds);
        }
        benchmark::RegisterBenchmark(benchmarkName(list, "CheckShare").c_str(),
                                     [&list](benchmark::State& state) { checkShareOf(state, list); })
            ->Arg(kCheckGoalSize)
            ->Iterations(1);
    }
    for (const ListKind& list : kLists) {
        const std::string road = benchmarkName(list, "Reply");
        for (std::size_t at = 0; at < std::size(kSizes); ++at) {
            const std::string size = std::to_string(kSizes[at]);
            harbour::bench::addRate("reply of " + size + " " + list.what + " to the screen answering",
                                    road + "/" + size, kSizes[at] / 1000.0, "1,000 entries");
            harbour::bench::addPairedRatio(
                harbour::bench::formatted("%s answer over parse at %dk", list.what, kSizes[at] / 1000),
                road + "/" + size, kParseAroundCounter, list.mostOverParse[at]);
        }
        ListFigures::get().declare(list.what, road, "");
    }
    for (int count : kSizes) {
        const std::string size = "/" + std::to_string(count);
        harbour::bench::addBoundedRatio(
            harbour::bench::formatted("storehouse of unknown items over the sound one at %dk", count / 1000),
            "BM_UnknownItemsReply" + size, "BM_StorehouseReply" + size, kMostUnknownOverSound);
    }
    for (const ListKind& list : kLists) {
        for (int count : kSizes) {
            const std::string size = "/" + std::to_string(count);
            harbour::bench::addRatio(harbour::bench::formatted("%s check over parse at %dk", list.what, count / 1000),
                                     benchmarkName(list, "Check") + size, benchmarkName(list, "Parse") + size);
            harbour::bench::addRate(harbour::bench::formatted("check of %d %s", count, list.what),
                                    benchmarkName(list, "Check") + size, count / 1000.0, "1,000 entries");
        }
        harbour::bench::addCheckShareGoal(harbour::bench::formatted("the reply of %d %s", kCheckGoalSize, list.what),
                                          benchmarkName(list, "CheckShare") + "/" + std::to_string(kCheckGoalSize));
    }
    return true;
}();

}  // namespace
