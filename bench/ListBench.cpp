// Long lists from a reply: the time from asking for a reply of 1,000, 10,000 or 100,000 entries
// to the screen answering with it (its first frame drawn), for the start-up notices (the city
// opening the board from "operator.board"), the friends ("rfriend.get_list" and the sea-monster
// list after it), the ladder's opponents ("rmatch.init") and the storehouse's items (a reply's
// notice merged into the record, the open storehouse rebuilt). The screens run on a headless
// 960 x 640 surface over the built bundle and the demo's data, the replies come from the
// stand-in server on loopback; the time is the main thread's processor time (the reply
// deciphered, read and merged, the screen built and drawn), not the server's nor the wait for
// it. Each is printed per 1,000 entries, so the three sizes show whether the work grows
// linearly, and held to 0.1 s per 1,000: a screen answers within 1 s of a 10,000-entry reply.
#include <benchmark/benchmark.h>
#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchRatios.h"
#include "data/ItemTables.h"
#include "engine/base/TDTime.h"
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
#include "net/TDHttpClient.h"
#include "screens/activities/ActivityNoticeLayer.h"
#include "screens/inventory/StorehouseLayer.h"
#include "screens/pvp/HighLadderLayer.h"
#include "screens/pvp/HighLadderLoadStep.h"
#include "screens/pvp/LadderRules.h"
#include "screens/social/FriendLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/FixtureData.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/StandinSession.h"

namespace {

constexpr int kSizes[] = {1000, 10000, 100000};
constexpr double kBudgetPerThousand = 0.1;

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
    // Until every request sent has been answered and handled, waiting without work between
    // looks; false after a minute.
    bool settle()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (tide::extension::TDHttpClient::sharedHttpClient()->getPendingCount() != 0 ||
               GameService::sharedGameService()->getReleaseService()->getPendingCount() != 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            tide::TDDirector::sharedDirector()->getScheduler()->update(0);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return true;
    }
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

    tide::test::FileSandbox m_files;
    tide::test::StandinSession m_session;
    QuietAudio m_audio;
    ReplyCatcher* m_catcher = nullptr;  // kept for the process
    tide::TDScene* m_scene = nullptr;   // the director's
    timeval m_now{100000, 0};
    std::string m_error;
};

PlayerRecord& record()
{
    return PlayerLoadData::sharedPlayerLoadData()->record;
}

// One list's benchmark at the state's size: prepare (once) writes the replies; before each round
// open sets the screen up, untimed; ask (timed) goes from the request to the screen's first frame
// with the reply and returns the screen; check tells what the screen failed to show, if anything.
struct ListRun {
    std::function<void(int count)> prepare;
    std::function<tide::TDNode*(int count)> open = [](int) { return nullptr; };
    std::function<tide::TDNode*(tide::TDNode* opened)> ask;
    std::function<std::string(tide::TDNode* screen, int count)> check;
};

void measure(benchmark::State& state, const ListRun& list)
{
    Stage& stage = Stage::get();
    if (!stage.error().empty()) {
        state.SkipWithError(stage.error().c_str());
        return;
    }
    const int count = static_cast<int>(state.range(0));
    list.prepare(count);
    for (auto _ : state) {
        state.PauseTiming();
        tide::TDNode* opened = list.open(count);
        state.ResumeTiming();
        tide::TDNode* screen = list.ask(opened);
        state.PauseTiming();
        const std::string failed = list.check(screen, count);
        stage.close(screen);
        if (!failed.empty()) {
            state.SkipWithError(failed.c_str());
            return;
        }
        state.ResumeTiming();
    }
    state.counters["entries"] = count;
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

void BM_NoticesReply(benchmark::State& state)
{
    Stage& stage = Stage::get();
    ListRun run;
    run.prepare = [&stage](int count) {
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
        stage.reply("operator.board", answer(data));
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
    measure(state, run);
}

void BM_FriendsReply(benchmark::State& state)
{
    Stage& stage = Stage::get();
    ListRun run;
    run.prepare = [&stage](int count) {
        JsonCore::Array friends;
        for (int i = 0; i < count; ++i) {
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
            friends.pushBack(entry);
        }
        JsonCore::Value data;
        data["friend_list"] = JsonCore::Value(friends);
        stage.reply("rfriend.get_list", answer(data));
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
    measure(state, run);
}

void BM_LadderReply(benchmark::State& state)
{
    Stage& stage = Stage::get();
    ListRun run;
    run.prepare = [&stage](int count) {
        JsonCore::Array opponents;
        for (int i = 0; i < count; ++i) {
            JsonCore::Value opponent;
            opponent["uid"] = std::to_string(30000 + i);
            opponent["name"] = "Captain " + std::to_string(i);
            opponent["level"] = 10 + i % 40;
            opponent["rank"] = 1 + i;
            opponent["fight"] = 5000 - i % 4000;
            opponent["card_key"] = "card_1001";
            opponents.pushBack(opponent);
        }
        JsonCore::Value data;
        data["opp_list"] = JsonCore::Value(opponents);
        stage.reply("rmatch.init", answer(data));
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
    measure(state, run);
}

void BM_StorehouseReply(benchmark::State& state)
{
    Stage& stage = Stage::get();
    ListRun run;
    run.prepare = [&stage](int count) {
        std::vector<std::string> keys;
        for (auto it = ItemTable.getBegin(); it != ItemTable.getEnd() && keys.size() < 20; ++it) {
            keys.push_back(it->first);
        }
        JsonCore::Value notice;
        for (int i = 0; i < count; ++i) {
            const int id = 500000 + i;
            JsonCore::Value item;
            item["id"] = id;
            item["key"] = keys.empty() ? std::string("missing") : keys[static_cast<std::size_t>(i) % keys.size()];
            item["num"] = 1 + i % 9;
            notice["items"][std::to_string(id)] = item;
        }
        stage.reply("ritem.bench_gain", answer(JsonCore::Value(JsonCore::Object()), notice));
    };
    // The storehouse stands over an empty bag as large as the reply; the items' reply, merged
    // into the record, rebuilds it.
    run.open = [&stage](int count) -> tide::TDNode* {
        record().items.clear();
        record().maxItemCount = count;
        StorehouseLayer* storehouse = openScreen<StorehouseLayer>(stage.scene());
        stage.frame();
        return storehouse;
    };
    run.ask = [&stage](tide::TDNode* opened) {
        stage.ask("ritem.bench_gain", [](const JsonCore::Value& /*data*/) {});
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
    measure(state, run);
}

void atEverySize(benchmark::internal::Benchmark* benchmark)
{
    for (int count : kSizes) {
        benchmark->Arg(count);
    }
    benchmark->Unit(benchmark::kMillisecond)->Iterations(1);
}

BENCHMARK(BM_NoticesReply)->Apply(atEverySize);
BENCHMARK(BM_FriendsReply)->Apply(atEverySize);
BENCHMARK(BM_LadderReply)->Apply(atEverySize);
BENCHMARK(BM_StorehouseReply)->Apply(atEverySize);

const bool listRatesDeclared = [] {
    const struct {
        const char* what;
        const char* benchmark;
    } lists[] = {{"start-up notices", "BM_NoticesReply"},
                 {"friends", "BM_FriendsReply"},
                 {"ladder opponents", "BM_LadderReply"},
                 {"storehouse items", "BM_StorehouseReply"}};
    for (const auto& list : lists) {
        for (int count : kSizes) {
            const std::string size = std::to_string(count);
            harbour::bench::addRate(std::string("reply of ") + size + " " + list.what + " to the screen answering",
                                    std::string(list.benchmark) + "/" + size, count / 1000.0, "1,000 entries",
                                    kBudgetPerThousand);
        }
    }
    return true;
}();

}  // namespace
