/*
 * Spreads table loading over timed ticks, so that each tick runs at most one stage. A ticker node
 * under the loading layer calls loadNextGameTableStage, which moves the global stage counter on
 * and reports to a single optional listener. Loading and purging both run inside
 * HeldMemory::measure.
 */
#include "data/TableStore.h"

#include "base/TDLog.h"
#include "data/TableStages.h"
#include "data/TableXml.h"
#include "engine/core/TDNode.h"
#include "foundation/HeldMemory.h"

int gameTableStage = 0;
bool gameTablesLoaded = false;
int gameTableStageCount = kGameTableStageCount;

namespace {

TableLoadListener* g_tableLoadListener = nullptr;

// In seconds: 23 stages and the finishing tick take about 4.8 seconds at least.
constexpr float kStageInterval = 0.2f;

// A child of the loading layer that carries the stage tick, so the tick lives and pauses
// with the layer.
class GameTableStageTicker : public tide::TDNode {
public:
    void tick(float dt) { loadNextGameTableStage(dt); }
};

}  // namespace

void startGameTableLoading(tide::TDNode* loadingLayer)
{
    if (loadingLayer == nullptr) {
        tide::logMessage("startGameTableLoading: the running scene has no loading layer; tables not loaded");
        return;
    }
    auto* ticker = new GameTableStageTicker();
    ticker->init();
    loadingLayer->addChild(ticker);
    // Gives up this function's own reference; the layer must already hold the node, as it is still
    // used below.
    ticker->release();
    ticker->schedule(schedule_selector(GameTableStageTicker::tick), kStageInterval);
}

void setTableLoadListener(TableLoadListener* listener)
{
    // The pointer is not owned. A listener set after loading has finished is not called for it.
    g_tableLoadListener = listener;
}

void loadNextGameTableStage(float /*dt*/)
{
    if (gameTableStage >= 0 && gameTableStage < kGameTableStageCount) {
        GameTableStageLoader loader = kGameTableStageLoaders[gameTableStage];
        if (loader != nullptr) {
            HeldMemory::measure(HeldMemory::kDesignTables, loader);
        }
    }
    if (gameTableStage >= gameTableStageCount) {
        if (gameTablesLoaded) {
            return;
        }
        // Set before the listener is called, so the callback already sees the tables as loaded,
        // and later ticks return above.
        gameTablesLoaded = true;
        // Files read later (a chapter's missions) are few and small.
        HeldMemory::measure(HeldMemory::kDesignTables, releaseSpareTableDocuments);
        if (g_tableLoadListener != nullptr) {
            g_tableLoadListener->onTablesLoaded();
        }
        return;
    }
    // Moves on only after the loader has returned, so a loader sees its own stage number.
    ++gameTableStage;
    if (g_tableLoadListener != nullptr) {
        g_tableLoadListener->addLoadStep();
    }
}

void clearAllGameTables()
{
    HeldMemory::measure(HeldMemory::kDesignTables, [] {
        for (int i = 0; i < kGameTableClearCount; ++i) {
            kGameTableClears[i]();
        }
    });
}

void clearObjectTable(JsonCore::Object& table)
{
    while (table.getSize() > 0) {
        // Fetched anew each round, because erasing a member invalidates its iterator.
        auto first = table.getBegin();
        first->second.setNull();
        table.erase(first);
    }
}

void clearListTable(JsonCore::Array& table)
{
    while (!table.isEmpty()) {
        table.getAt(0).setNull();
        table.erase(table.getBegin());
    }
}
