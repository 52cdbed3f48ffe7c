// Each of the 23 design-table stages parsing a data set of realistic size (400 cards, 600
// items, 30 chapters of 10 missions, 200 troops, ...), grown from the fixture files at
// start-up. A stage runs in one 0.2 s tick of the loading layer, so each stage's wall-clock
// time is reported as a share of that slot, and the slowest stage is named.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/BenchRatios.h"
#include "bench/TableDataSet.h"
#include "data/CardTables.h"
#include "data/ChapterTables.h"
#include "data/GuideTables.h"
#include "data/ItemTables.h"
#include "data/JobTables.h"
#include "data/OperationsTables.h"
#include "data/StarPowerTables.h"
#include "data/SummonTables.h"
#include "data/TableStages.h"
#include "data/TableStore.h"
#include "data/TextMap.h"
#include "data/TroopTables.h"

namespace {

constexpr double kStageSlotSeconds = 0.2;

std::string fixtureDataPath()
{
    const char* fixtures = getenv("HARBOUR_FIXTURES");
    return std::string(fixtures != nullptr ? fixtures : HARBOUR_FIXTURES_DIR) + "/data";
}

void clearEveryTable();

// Loads every stage once and prints what landed in the main tables, so a generator fault
// (rows collapsing onto one key, a file the loaders do not find) shows in the output.
void describeDataSet(const harbour::bench::TableDataSet& set)
{
    for (GameTableStageLoader loader : kGameTableStageLoaders) {
        if (loader != nullptr) {
            loader();
        }
    }
    unsigned missions = 0;
    for (auto chapter = ChapterMissionTable.getBegin(); chapter != ChapterMissionTable.getEnd(); ++chapter) {
        missions += chapter->second.getObject().getSize();
    }
    printf(
        "generated data set: %.1f KiB of XML; %zu cards, %u items, %zu chapters with %u missions, "
        "%zu troop entries (key and index), %zu texts\n",
        static_cast<double>(set.totalBytes()) / 1024, CardTable.size(), ItemTable.getSize(), ChapterTable.size(),
        missions, TroopTable.size(), textMap.size());
    clearEveryTable();
}

// Made on the first benchmark that runs, so listing the benchmarks writes nothing.
harbour::bench::TableDataSet& dataSet()
{
    static harbour::bench::TableDataSet set(fixtureDataPath());
    static bool described = false;
    if (!described && set.isReady()) {
        described = true;
        describeDataSet(set);
    }
    return set;
}

// Everything the stages fill, so the next run parses from scratch: the purge's clears, and
// the tables the purge leaves for the rest of the run.
void clearEveryTable()
{
    clearAllGameTables();
    textMap.clear();
    TroopTable.clear();
    ManaAwardGroupTable.clear();
    clearObjectTable(BuildingCastleLvupTable);
    MenuUnlockTable = JsonCore::Value();
    SharesTable = JsonCore::Value();
    JobsTable = JsonCore::Value();
    OperationsAction5Table = JsonCore::Value();
    OperationsAction4Table = JsonCore::Value();
}

void runStage(benchmark::State& state, int stage)
{
    if (!dataSet().isReady()) {
        state.SkipWithError("the generated data set could not be written");
        return;
    }
    GameTableStageLoader loader = kGameTableStageLoaders[stage];
    for (auto _ : state) {
        state.PauseTiming();
        clearEveryTable();
        state.ResumeTiming();
        loader();
    }
}

std::string stageBenchmarkName(int stage)
{
    char name[32];
    snprintf(name, sizeof name, "BM_TableStage%02d", stage);
    return name;
}

bool registerStages()
{
    for (int stage = 0; stage < kGameTableStageCount; ++stage) {
        if (kGameTableStageLoaders[stage] == nullptr) {
            continue;
        }
        std::string name = stageBenchmarkName(stage);
        benchmark::RegisterBenchmark(name.c_str(), [stage](benchmark::State& state) {
            runStage(state, stage);
        })->Unit(benchmark::kMillisecond);
        harbour::bench::addBudget("stage " + std::to_string(stage), name, kStageSlotSeconds);
    }
    return true;
}

const bool stagesRegistered = registerStages();

}  // namespace
