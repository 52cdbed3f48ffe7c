#include "data/TableStore.h"

#include "data/TableStages.h"

int gameTableStage = 0;
bool gameTablesLoaded = false;
int gameTableStageCount = kGameTableStageCount;

namespace {
TableLoadListener* g_tableLoadListener = nullptr;
}

void setTableLoadListener(TableLoadListener* listener)
{
    g_tableLoadListener = listener;
}

void loadNextGameTableStage(float /*dt*/)
{
    if (gameTableStage >= 0 && gameTableStage < kGameTableStageCount) {
        GameTableStageLoader loader = kGameTableStageLoaders[gameTableStage];
        if (loader != nullptr) {
            loader();
        }
    }
    if (gameTableStage >= gameTableStageCount) {
        if (gameTablesLoaded) {
            return;
        }
        gameTablesLoaded = true;
        if (g_tableLoadListener != nullptr) {
            g_tableLoadListener->onTablesLoaded();
        }
        return;
    }
    ++gameTableStage;
    if (g_tableLoadListener != nullptr) {
        g_tableLoadListener->addLoadStep();
    }
}

void clearAllGameTables()
{
    for (int i = 0; i < kGameTableClearCount; ++i) {
        kGameTableClears[i]();
    }
}

void clearObjectTable(JsonCore::Object& table)
{
    while (table.getSize() > 0) {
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
