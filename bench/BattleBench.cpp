// Battle playback on the 960 x 640 headless surface: the longest stored record played from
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

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "battle/BattleBg.h"
#include "battle/BattleCore.h"
#include "battle/BattleHudDoors.h"
#include "battle/BattleScene.h"
#include "battle/JsonMembers.h"
#include "bench/BenchRatios.h"
#include "bench/FrameCost.h"
#include "bench/RawQuadFrame.h"
#include "data/BattleDisplayTables.h"
#include "data/CardTables.h"
#include "data/ConfigTable.h"
#include "data/TroopTables.h"
#include "engine/base/TDTime.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/TDPoolManager.h"
#include "engine/core/TDScene.h"
#include "engine/core/TDScheduler.h"
#include "engine/core/linux/TDPlatformPaths.h"
#include "engine/platform/TDEGLView.h"
#include "engine/render/TDGLDirectorHost.h"
#include "tests/battle/BattleFigures.h"
#include "tests/fixtures/battles/BattleFixtures.h"

namespace {

constexpr float kTick = 1.0f / 60;

timeval benchClock{1700000000, 0};

void advanceClock()
{
    const long micros = benchClock.tv_usec + 16667;
    benchClock.tv_sec += micros / 1000000;
    benchClock.tv_usec = micros % 1000000;
}

// The record with the most steps among the stored battles.
const JsonCore::Value& longestRecord()
{
    static JsonCore::Value longest;
    if (longest.isNull()) {
        unsigned most = 0;
        for (const tide::test::StoredBattle& battle : tide::test::storedBattles()) {
            JsonCore::Value value = battle.value;
            if (battle.localFile) {
                value = jsonMember(jsonMember(value, "data"), "battle_data");
                value["type"] = JsonCore::Value(battle.type);
            }
            const unsigned steps = jsonMember(jsonMember(value, "base"), "run").getArray().getSize();
            if (steps > most) {
                most = steps;
                longest = value;
            }
        }
    }
    return longest;
}

// The director on a headless view over a resource root of the stored battle's tables and
// figures, made once.
tide::TDDirector* stage()
{
    static tide::TDDirector* director = nullptr;
    if (director == nullptr) {
        char folder[] = "/tmp/harbour-battle-bench-XXXXXX";
        if (mkdtemp(folder) == nullptr) {
            std::abort();
        }
        const std::string bundle = std::string(folder) + "/bundle/";
        tide::test::writeBattleResources(bundle, HARBOUR_BUNDLE_DIR, HARBOUR_FIXTURES_DIR "/battles/data");
        tide::test::useBuiltFigures(bundle, HARBOUR_BUNDLE_DIR);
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
        setHudBattleRecordSource(&longestRecord());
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

// One frame a iteration; a finished battle is replaced by a new one outside the timing. With
// fightersShown false the two sides' nodes are hidden: they still act, but are not drawn.
// With ownWork the iteration's time is our own work (the benchmark uses manual time).
void playbackFrames(benchmark::State& state, bool fightersShown, bool ownWork = false)
{
    tide::TDDirector* director = stage();
    std::unique_ptr<harbour::bench::FrameCost> cost;
    if (ownWork) {
        if (!harbour::bench::driverRasterizesApart(state)) {
            return;
        }
        cost = std::make_unique<harbour::bench::FrameCost>(state);
    }
    int battles = 0;
    for (auto _ : state) {
        BattleCore* core = runningCore(director);
        if (core == nullptr || core->getBattleState() == kBattleStateResult) {
            state.PauseTiming();
            director->getScheduler()->setTimeScale(1.0f);
            director->replaceScene(BattleScene::create());
            frame(director);
            ++battles;
            state.ResumeTiming();
        }
        if (!fightersShown && core != nullptr) {
            for (int side : {0, 1}) {
                if (tide::TDNode* corp = core->getChildByTag(side)) {
                    corp->setVisible(false);
                }
            }
        }
        if (cost != nullptr) {
            cost->frame([director] { frame(director); });
        } else {
            frame(director);
        }
    }
    cost.reset();
    state.SetItemsProcessed(state.iterations());
    state.counters["battles"] = battles;
    state.SetLabel("1 item = one 1/60 s tick");
}

void BM_BattlePlaybackFrame(benchmark::State& state)
{
    playbackFrames(state, true);
}
BENCHMARK(BM_BattlePlaybackFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

void BM_BattlePlaybackFrameFightersHidden(benchmark::State& state)
{
    playbackFrames(state, false);
}
BENCHMARK(BM_BattlePlaybackFrameFightersHidden)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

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

// Our own work per playback frame, the fighters drawn; and under it the background alone.
void BM_BattlePlaybackOwnWork(benchmark::State& state)
{
    playbackFrames(state, true, true);
}
// A set count of frames: a minimum time of our own work alone would take many times as long.
BENCHMARK(BM_BattlePlaybackOwnWork)->Unit(benchmark::kMicrosecond)->Iterations(600)->UseManualTime();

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

HARBOUR_BENCH_WALL_RATIO("battle playback frame vs its background alone",
                         "BM_BattlePlaybackFrame/min_time:2.000/real_time",
                         "BM_BattleBackgroundOnlyFrame/min_time:1.000/real_time");

// What the fighters cost: the frame with them against the same frame with them hidden.
HARBOUR_BENCH_WALL_RATIO("battle playback frame vs the same with its fighters hidden",
                         "BM_BattlePlaybackFrame/min_time:2.000/real_time",
                         "BM_BattlePlaybackFrameFightersHidden/min_time:2.000/real_time");

// Playback at 20 times real time leaves a frame a twentieth of the tick.
HARBOUR_BENCH_BUDGET("battle background alone against a twentieth of the tick",
                     "BM_BattleBackgroundOnlyFrame/min_time:1.000/real_time", kTick / 20);

HARBOUR_BENCH_BUDGET("battle playback frame against the 1/60 s tick", "BM_BattlePlaybackFrame/min_time:2.000/real_time",
                     kTick);

// Room for 20 times real time on a GPU, where rasterizing costs next to nothing.
HARBOUR_BENCH_BUDGET("battle playback frame with fighters, our own work, against 0.4 ms", "BM_BattlePlaybackOwnWork",
                     0.0004);
HARBOUR_BENCH_WALL_RATIO("battle playback own work / its background alone's", "BM_BattlePlaybackOwnWork",
                         "BM_BattleBackgroundOnlyOwnWork");
HARBOUR_BENCH_WALL_RATIO("battle playback own work / raw GL frame of 1,000 quads", "BM_BattlePlaybackOwnWork",
                         "BM_RawQuadsFrame/1000");

}  // namespace
