// Battle playback on the 960 x 640 headless surface: a friend duel to its turn limit played from
// the scene's entry to its result as fast as the machine allows, with the figures and effects
// the build makes from content/anim/, each frame one 1/60 s tick of game time with the scene
// drawn and glFinish'ed. Reported as ticks per second (items) and as the frame's wall-clock
// time against the 1/60 s the tick stands for, against the same playback with the fighters
// hidden (what drawing them costs), and against a frame that draws only the battle's
// background: the renderer's floor under every frame. The same frames are timed again as our
// own work alone (FrameCost: this thread's processor time, the driver's rasterizing left
// out), with the frame's draw calls, beside the raw GL limit: a frame of plain quads through
// the same context.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <sys/time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "base/TDTime.h"
#include "battle/BattleBg.h"
#include "battle/BattleCore.h"
#include "battle/BattleHudDoors.h"
#include "battle/BattleRecord.h"
#include "battle/BattleScene.h"
#include "battle/JsonMembers.h"
#include "bench/BenchRatios.h"
#include "bench/FrameCost.h"
#include "bench/RawQuadFrame.h"
#include "data/BattleDisplayTables.h"
#include "data/CardTables.h"
#include "data/ConfigTable.h"
#include "data/TroopTables.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/TDPoolManager.h"
#include "engine/core/TDScene.h"
#include "engine/core/TDScheduler.h"
#include "engine/core/linux/TDPlatformPaths.h"
#include "engine/platform/TDEGLView.h"
#include "engine/render/TDGLDirectorHost.h"
#include "json/JsonWriter.h"
#include "tests/battle/BattleFigures.h"
#include "tests/support/BattleRecordBuilder.h"
#include "tests/support/TemporaryFolder.h"

namespace {

constexpr float kTick = 1.0f / 60;

timeval benchClock{1700000000, 0};

void advanceClock()
{
    const long micros = benchClock.tv_usec + 16667;
    benchClock.tv_sec += micros / 1000000;
    benchClock.tv_usec = micros % 1000000;
}

// The battle played: the longest stored battle's duel (one unit a side, 24 strikes to its
// twelve-turn limit, the same troops), fought by two of the design tables' own cards, whose
// pictures the bundle has. It has none for the stored tables' cards, whose leader cards would
// show only the layout's backing and leave the pictures' cost out of every frame.
const JsonCore::Value& playedRecord()
{
    static const JsonCore::Value record = [] {
        using namespace tide::test;
        BattleRecordBuilder battle(kBattleTypeFriendDuel);
        battle.clientMember("defendeName", "Old Tom");
        BattleUnitSpec captain = warrior(5, "card_captain", "troop_sword", 2000);
        BattleUnitSpec pirate = warrior(5, "card_pirate", "troop_spear", 2000);
        captain.lineupIndex = 1;
        pirate.lineupIndex = 1;
        battle.leader(0, 5).unit(0, captain);
        battle.leader(1, 5).unit(1, pirate);
        for (int turn = 1; turn <= 12; ++turn) {
            battle.step(strike(turn, "a_1", {"b_1"}, {-40}));
            battle.step(strike(turn, "b_1", {"a_1"}, {-35}));
        }
        battle.outcome(defeat());
        return battle.record();
    }();
    return record;
}

// The stored battle tables, but for the card table: the design tables' own, as the game has
// it, whose rows name the pictures the bundle holds.
std::string battleTables(const std::string& folder)
{
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    for (const fs::directory_entry& table : fs::directory_iterator(HARBOUR_FIXTURES_DIR "/battles/data")) {
        if (table.path().filename() != "card.xml") {
            fs::create_symlink(table.path(), folder + table.path().filename().string());
        }
    }
    fs::create_symlink(HARBOUR_BUNDLE_DIR "download/data/card.xml", folder + "card.xml");
    return folder;
}

// The director on a headless view over a resource root of the battle's tables and figures,
// made once in a folder the run removes as it ends.
tide::TDDirector* stage()
{
    static tide::TDDirector* director = nullptr;
    if (director == nullptr) {
        static const tide::test::TemporaryFolder folder("harbour-battle-bench-");
        const std::string bundle = folder.path() + "/bundle/";
        tide::test::writeBattleResources(bundle, HARBOUR_BUNDLE_DIR, battleTables(folder.path() + "/tables/"));
        tide::test::useBuiltFigures(bundle, HARBOUR_BUNDLE_DIR);
        // The battle's sounds and card pictures as the game has them: a missing sound is looked
        // for at every play, and a missing picture drawn as nothing.
        std::filesystem::create_directory_symlink(HARBOUR_BUNDLE_DIR "res/sound", bundle + "res/sound");
        std::filesystem::create_directory_symlink(HARBOUR_BUNDLE_DIR "download/char", bundle + "download/char");
        tide::setPlatformBundlePath(bundle);
        tide::TDFileUtils::purgeFileUtils();
        tide::setClockSource([] { return benchClock; });
        loadConfigTable();
        loadCardTables();
        loadTroopTables();
        loadBattleDisplayTables();

        tide::TDGLDirectorHost::install();
        director = tide::TDDirector::sharedDirector();
        tide::TDEGLView* view = tide::TDEGLView::createHeadless(960, 640);
        if (view == nullptr) {
            std::abort();
        }
        director->setOpenGLView(view);
        director->setProjection(tide::TDDirector::kProjection2D);
        director->runWithScene(tide::TDScene::create());
        director->drawScene();
        setHudBattleRecordSource(&playedRecord());
    }
    return director;
}

BattleCore* runningCore(tide::TDDirector* director)
{
    auto* scene = dynamic_cast<BattleScene*>(director->getRunningScene());
    return scene != nullptr ? scene->getBattleCore() : nullptr;
}

void frame(tide::TDDirector* director)
{
    advanceClock();
    director->drawScene();
    glFinish();
    tide::TDPoolManager::sharedPoolManager()->pop();
    tide::TDPoolManager::sharedPoolManager()->push();
}

// One whole battle an iteration, from the scene's entry (its first frame, which builds the
// scene, outside) to the result, timed as its mean frame in wall-clock time: both sides of the
// fighters' ratio time the same frames of the same battle, whatever stretch of it a run would
// otherwise stop in. With fightersShown false the two sides' nodes are hidden before each frame,
// outside the timing: they still act, but are not drawn.
void playbackFrames(benchmark::State& state, bool fightersShown)
{
    tide::TDDirector* director = stage();
    long frames = 0;
    unsigned long draws = 0;
    for (auto _ : state) {
        director->getScheduler()->setTimeScale(1.0f);
        director->replaceScene(BattleScene::create());
        frame(director);
        double seconds = 0;
        long battleFrames = 0;
        for (BattleCore* core = runningCore(director); core != nullptr && core->getBattleState() != kBattleStateResult;
             core = runningCore(director)) {
            if (!fightersShown) {
                for (int side : {0, 1}) {
                    if (tide::TDNode* corp = core->getChildByTag(side)) {
                        corp->setVisible(false);
                    }
                }
            }
            tide::g_uNumberOfDraws = 0;
            const auto start = std::chrono::steady_clock::now();
            frame(director);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            draws += tide::g_uNumberOfDraws;
            ++battleFrames;
        }
        if (battleFrames == 0) {
            state.SkipWithError("the battle showed no frame before its result");
            return;
        }
        state.SetIterationTime(seconds / static_cast<double>(battleFrames));
        frames += battleFrames;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames_per_battle"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["draws"] = frames > 0 ? static_cast<double>(draws) / static_cast<double>(frames) : 0.0;
    state.SetLabel("1 item = one 1/60 s tick");
}

void BM_BattlePlaybackFrame(benchmark::State& state)
{
    playbackFrames(state, true);
}
// A whole battle a run, as the own-work benchmark below.
BENCHMARK(BM_BattlePlaybackFrame)->Unit(benchmark::kMicrosecond)->Iterations(1)->UseManualTime();

void BM_BattlePlaybackFrameFightersHidden(benchmark::State& state)
{
    playbackFrames(state, false);
}
BENCHMARK(BM_BattlePlaybackFrameFightersHidden)->Unit(benchmark::kMicrosecond)->Iterations(1)->UseManualTime();

// The same frame over a scene holding only the battle's background, drawn as the battle
// draws it: what clearing, the picture and presenting cost before any of the fight.
void BM_BattleBackgroundOnlyFrame(benchmark::State& state)
{
    tide::TDDirector* director = stage();
    tide::TDScene* scene = tide::TDScene::create();
    scene->addChild(BattleBg::create());
    director->replaceScene(scene);
    frame(director);
    for (auto _ : state) {
        frame(director);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BattleBackgroundOnlyFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();

// Our own work per playback frame, the fighters drawn, as the mean over one whole battle an
// iteration: from the scene's entry (its first frame, which builds the scene, outside) to the
// result, so that every run measures the same frames and none its cheapest stretch.
void BM_BattlePlaybackOwnWork(benchmark::State& state)
{
    tide::TDDirector* director = stage();
    if (!harbour::bench::driverRasterizesApart(state)) {
        return;
    }
    harbour::bench::FrameCost cost(state);
    long frames = 0;
    for (auto _ : state) {
        director->getScheduler()->setTimeScale(1.0f);
        director->replaceScene(BattleScene::create());
        frame(director);
        double ours = 0;
        long battleFrames = 0;
        for (BattleCore* core = runningCore(director); core != nullptr && core->getBattleState() != kBattleStateResult;
             core = runningCore(director)) {
            ours += cost.measure([director] { frame(director); });
            ++battleFrames;
        }
        if (battleFrames == 0) {
            state.SkipWithError("the battle showed no frame before its result");
            return;
        }
        state.SetIterationTime(ours / static_cast<double>(battleFrames));
        frames += battleFrames;
    }
    state.counters["frames_per_battle"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
// A whole battle an iteration: a minimum time of our own work alone would take many times as
// long in wall-clock time.
BENCHMARK(BM_BattlePlaybackOwnWork)->Unit(benchmark::kMicrosecond)->Iterations(1)->UseManualTime();

void BM_BattleBackgroundOnlyOwnWork(benchmark::State& state)
{
    tide::TDDirector* director = stage();
    if (!harbour::bench::driverRasterizesApart(state)) {
        return;
    }
    tide::TDScene* scene = tide::TDScene::create();
    scene->addChild(BattleBg::create());
    director->replaceScene(scene);
    frame(director);
    harbour::bench::FrameCost cost(state);
    for (auto _ : state) {
        cost.frame([director] { frame(director); });
    }
}
BENCHMARK(BM_BattleBackgroundOnlyOwnWork)->Unit(benchmark::kMicrosecond)->Iterations(300)->UseManualTime();

void BM_RawQuadsFrame(benchmark::State& state)
{
    stage();
    harbour::bench::rawQuadFrames(state);
}
BENCHMARK(BM_RawQuadsFrame)->Arg(1000)->Unit(benchmark::kMicrosecond)->Iterations(300)->UseManualTime();

// Reading the played record (a few KiB of JSON) as a battle starts: from its text, as
// a reply or a local record file brings it, and the battle's own reading of the value alone,
// each beside parsing the same text, the part that is not the record reader's.
const std::string& playedRecordText()
{
    static const std::string text = [] {
        std::ostringstream stream;
        stream << playedRecord();
        return stream.str();
    }();
    return text;
}

void BM_BattleRecordReadFromText(benchmark::State& state)
{
    const std::string& text = playedRecordText();
    for (auto _ : state) {
        JsonCore::Value value;
        value.loadFromString(text);
        BattleRecord record = BattleRecord::fromValue(value);
        if (record.steps.empty()) {
            state.SkipWithError("the record read has no steps");
        }
        benchmark::DoNotOptimize(record);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_BattleRecordReadFromText)->Unit(benchmark::kMicrosecond);

void BM_BattleRecordRead(benchmark::State& state)
{
    const JsonCore::Value& value = playedRecord();
    for (auto _ : state) {
        BattleRecord record = BattleRecord::fromValue(value);
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_BattleRecordRead)->Unit(benchmark::kMicrosecond);

void BM_PeerBattleRecordJsonParse(benchmark::State& state)
{
    const std::string& text = playedRecordText();
    for (auto _ : state) {
        JsonCore::Value value;
        value.loadFromString(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PeerBattleRecordJsonParse)->Unit(benchmark::kMicrosecond);

const bool kPrintRecordSize = [] {
    std::printf("battle record played: %zu bytes of JSON, %u steps\n", playedRecordText().size(),
                jsonMember(jsonMember(playedRecord(), "base"), "run").getArray().getSize());
    return true;
}();

HARBOUR_BENCH_RATIO("battle record read from its text vs parsing the text alone", "BM_BattleRecordReadFromText",
                    "BM_PeerBattleRecordJsonParse");
HARBOUR_BENCH_RATIO("battle record read from its value vs parsing its text", "BM_BattleRecordRead",
                    "BM_PeerBattleRecordJsonParse");
// Read as the battle scene starts: a share of the frame it starts in.
HARBOUR_BENCH_BUDGET("battle record read from its text against the 1/60 s tick", "BM_BattleRecordReadFromText", kTick);

HARBOUR_BENCH_WALL_RATIO("battle playback frame vs its background alone", "BM_BattlePlaybackFrame",
                         "BM_BattleBackgroundOnlyFrame/min_time:1.000/real_time");

// What the fighters cost: the frames of a whole battle with them against the same frames with
// them hidden.
HARBOUR_BENCH_WALL_RATIO("battle playback frame vs the same with its fighters hidden", "BM_BattlePlaybackFrame",
                         "BM_BattlePlaybackFrameFightersHidden");

// Playback at 20 times real time leaves a frame a twentieth of the tick.
HARBOUR_BENCH_BUDGET("battle background alone against a twentieth of the tick",
                     "BM_BattleBackgroundOnlyFrame/min_time:1.000/real_time", kTick / 20);

HARBOUR_BENCH_BUDGET("battle playback frame against the 1/60 s tick", "BM_BattlePlaybackFrame", kTick);

// Room for 20 times real time on a GPU, where rasterizing costs next to nothing.
// Each run one whole battle: the mean over the battles, not the best of them.
HARBOUR_BENCH_MEAN_BUDGET("battle playback frame with fighters, our own work, mean over whole battles, against 0.4 ms",
                          "BM_BattlePlaybackOwnWork", 0.0004, harbour::bench::kOwnWork);
HARBOUR_BENCH_CLOCK_RATIO("battle playback own work (mean over a whole battle) / its background alone's",
                          "BM_BattlePlaybackOwnWork", "BM_BattleBackgroundOnlyOwnWork", harbour::bench::kOwnWork);
HARBOUR_BENCH_CLOCK_RATIO("battle playback own work (mean over a whole battle) / raw GL frame of 1,000 quads",
                          "BM_BattlePlaybackOwnWork", "BM_RawQuadsFrame/1000", harbour::bench::kOwnWork);

}  // namespace
