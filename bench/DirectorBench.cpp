// One director frame over a scene of 10,000 nodes that each have a scheduled update,
// beside the same 10,000 updates called through a plain vector of std::function, so the
// cost of the scheduler, the tree visit and the frame machinery shows as a ratio.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "bench/BenchRatios.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDNode.h"
#include "engine/core/TDScene.h"
#include "engine/core/TDScheduler.h"
#include "engine/render/TDGLDirectorHost.h"

namespace {

constexpr int kNodes = 10000;

// The work every update does: enough to be real, little enough to expose the overhead.
struct Mover {
    float x = 0;
    void step(float dt) { x += dt * 3.0f; }
};

class MovingNode : public tide::TDNode {
public:
    void update(float dt) override { m_mover.step(dt); }

private:
    Mover m_mover;
};

tide::TDScene* buildScene()
{
    tide::TDScene* scene = tide::TDScene::create();
    // A few layers of depth, as real screens have.
    tide::TDNode* parent = scene;
    for (int i = 0; i < kNodes; ++i) {
        MovingNode* node = new MovingNode();
        node->setPosition(static_cast<float>(i % 960), static_cast<float>(i % 640));
        if (i % 100 == 0) {
            scene->addChild(node);
            parent = node;
        } else {
            parent->addChild(node);
        }
        node->scheduleUpdateWithPriority(0);
        node->release();
    }
    return scene;
}

void BM_DirectorFrame10kScheduledNodes(benchmark::State& state)
{
    tide::TDGLDirectorHost::install();
    tide::TDDirector* director = tide::TDDirector::sharedDirector();
    director->runWithScene(buildScene());
    director->mainLoop();  // enters the scene
    for (auto _ : state) {
        director->mainLoop();
    }
    director->end();
    director->mainLoop();
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_DirectorFrame10kScheduledNodes)->Unit(benchmark::kMicrosecond);

void BM_SchedulerStep10kUpdates(benchmark::State& state)
{
    tide::TDGLDirectorHost::install();
    tide::TDDirector* director = tide::TDDirector::sharedDirector();
    director->runWithScene(buildScene());
    director->mainLoop();
    tide::TDScheduler* scheduler = director->getScheduler();
    for (auto _ : state) {
        scheduler->update(1.0f / 60);
    }
    director->end();
    director->mainLoop();
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_SchedulerStep10kUpdates)->Unit(benchmark::kMicrosecond);

void BM_PeerFunctionVector10kUpdates(benchmark::State& state)
{
    std::vector<Mover> movers(kNodes);
    std::vector<std::function<void(float)>> updates;
    updates.reserve(kNodes);
    for (Mover& mover : movers) {
        updates.emplace_back([&mover](float dt) { mover.step(dt); });
    }
    for (auto _ : state) {
        for (auto& update : updates) {
            update(1.0f / 60);
        }
        benchmark::DoNotOptimize(movers.data());
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_PeerFunctionVector10kUpdates)->Unit(benchmark::kMicrosecond);

HARBOUR_BENCH_RATIO("director frame (10k nodes) vs function vector", "BM_DirectorFrame10kScheduledNodes",
                    "BM_PeerFunctionVector10kUpdates");
HARBOUR_BENCH_RATIO("scheduler step (10k updates) vs function vector", "BM_SchedulerStep10kUpdates",
                    "BM_PeerFunctionVector10kUpdates");

}  // namespace
