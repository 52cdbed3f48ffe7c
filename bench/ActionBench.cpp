// One action-manager pass over 10,000 running nodes, each running a sequence of three
// interval actions (a move, a scale and a rotation, kept going by a repeat), beside the same
// three-segment interpolation done over a plain vector of structs, so the cost of the action
// objects, the composites and the manager shows as a ratio.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchRatios.h"
#include "engine/core/TDActionInterval.h"
#include "engine/core/TDActionManager.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDNode.h"
#include "engine/core/TDPoolManager.h"
#include "engine/core/TDScheduler.h"
#include "engine/render/TDGLDirectorHost.h"

namespace {

// Both benchmarks use this count and this frame step, otherwise their ratio would compare
// different work.
constexpr int kNodes = 10000;
constexpr float kFrame = 1.0f / 60;

// Each node carries the one reference from new, which the caller gives back through stopNodes.
std::vector<tide::TDNode*> startNodes()
{
    std::vector<tide::TDNode*> nodes;
    nodes.reserve(kNodes);
    for (int i = 0; i < kNodes; ++i) {
        tide::TDNode* node = new tide::TDNode();
        // No scene holds these nodes, so onEnter here and onExit in stopNodes are called by hand.
        node->onEnter();
        // Spreads the start points: node 1000 stands at (40, 360). The plain structs start at the
        // same places.
        node->setPosition(static_cast<float>(i % 960), static_cast<float>(i % 640));
        tide::TDSequence* sequence = tide::TDSequence::create(tide::TDMoveBy::create(1.0f, tide::TDPoint(30, 20)),
                                                              tide::TDScaleTo::create(1.0f, 2.0f),
                                                              tide::TDRotateBy::create(1.0f, 90.0f), nullptr);
        node->runAction(tide::TDRepeatForever::create(sequence));
        nodes.push_back(node);
    }
    // Pops the autorelease pool during the setup, so that its cost stays out of the timed loop.
    tide::TDPoolManager::sharedPoolManager()->pop();
    return nodes;
}

void stopNodes(std::vector<tide::TDNode*>& nodes)
{
    for (tide::TDNode* node : nodes) {
        node->stopAllActions();
        node->onExit();
        node->release();
    }
    nodes.clear();
}

void BM_ActionPass10kSequences(benchmark::State& state)
{
    tide::TDGLDirectorHost::install();
    tide::TDDirector* director = tide::TDDirector::sharedDirector();
    std::vector<tide::TDNode*> nodes = startNodes();
    tide::TDScheduler* scheduler = director->getScheduler();
    for (auto _ : state) {
        scheduler->update(kFrame);
    }
    // The nodes stop their actions and go while the director is still there; purging comes last.
    stopNodes(nodes);
    director->purgeDirector();
    // One iteration counts as 10,000 items, so the reported rate is per node, not per pass.
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_ActionPass10kSequences)->Unit(benchmark::kMicrosecond);

// The same three segments, interpolated by hand.
struct Animation {
    float elapsed = 0;
    float startX = 0, startY = 0, x = 0, y = 0;
    float startScale = 1, scale = 1;
    float startRotation = 0, rotation = 0;

    // Each second of the cycle changes one thing. From a fresh start, t = 0.5 gives x + 15 and y +
    // 10, t = 1.5 a scale of 1.5, and t = 2.5 a turn of 45 degrees.
    void step(float dt)
    {
        elapsed += dt;
        if (elapsed >= 3.0f) {
            // Subtracting keeps the overshoot: 3.01 goes on at 0.01. The values reached become the
            // new start, so movement and rotation add up from round to round. One subtraction is
            // enough for steps shorter than 3 s.
            elapsed -= 3.0f;
            startX = x;
            startY = y;
            startScale = scale;
            startRotation = rotation;
        }
        const float t = elapsed;
        if (t < 1.0f) {
            x = startX + 30.0f * t;
            y = startY + 20.0f * t;
        } else if (t < 2.0f) {
            scale = startScale + (2.0f - startScale) * (t - 1.0f);
        } else {
            rotation = startRotation + 90.0f * (t - 2.0f);
        }
    }
};

void BM_PeerPlainInterpolation10kStructs(benchmark::State& state)
{
    std::vector<Animation> animations(kNodes);
    for (int i = 0; i < kNodes; ++i) {
        animations[i].x = animations[i].startX = static_cast<float>(i % 960);
        animations[i].y = animations[i].startY = static_cast<float>(i % 640);
    }
    for (auto _ : state) {
        for (Animation& animation : animations) {
            animation.step(kFrame);
        }
        // Nothing else reads the results, so the array is exposed here to keep the optimiser from
        // dropping the loop.
        benchmark::DoNotOptimize(animations.data());
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_PeerPlainInterpolation10kStructs)->Unit(benchmark::kMicrosecond);

// The benchmarks are named by strings, so renaming either function means changing its name here
// too.
HARBOUR_BENCH_RATIO("action pass (10k sequences of three) vs plain structs", "BM_ActionPass10kSequences",
                    "BM_PeerPlainInterpolation10kStructs");

}  // namespace
