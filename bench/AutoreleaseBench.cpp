// Autorelease and drain of 100k objects per frame, beside plain new/delete of the same
// objects, so the cost of the pool itself shows as a ratio.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchRatios.h"
#include "engine/core/TDObject.h"
#include "engine/core/TDPoolManager.h"

namespace {

constexpr int kObjectsPerFrame = 100000;

void BM_AutoreleaseAndDrain(benchmark::State& state)
{
    tide::TDPoolManager* manager = tide::TDPoolManager::sharedPoolManager();
    manager->push();
    for (auto _ : state) {
        for (int i = 0; i < kObjectsPerFrame; ++i) {
            (new tide::TDObject())->autorelease();
        }
        manager->pop();
    }
    tide::TDPoolManager::purgePoolManager();
    state.SetItemsProcessed(state.iterations() * kObjectsPerFrame);
}
BENCHMARK(BM_AutoreleaseAndDrain)->Unit(benchmark::kMillisecond);

void BM_PeerNewDelete(benchmark::State& state)
{
    std::vector<tide::TDObject*> objects(kObjectsPerFrame);
    for (auto _ : state) {
        for (int i = 0; i < kObjectsPerFrame; ++i) {
            objects[i] = new tide::TDObject();
        }
        for (int i = kObjectsPerFrame - 1; i >= 0; --i) {
            objects[i]->release();
        }
        benchmark::DoNotOptimize(objects.data());
    }
    state.SetItemsProcessed(state.iterations() * kObjectsPerFrame);
}
BENCHMARK(BM_PeerNewDelete)->Unit(benchmark::kMillisecond);

HARBOUR_BENCH_RATIO("autorelease+drain vs new+release", "BM_AutoreleaseAndDrain", "BM_PeerNewDelete");

}  // namespace
