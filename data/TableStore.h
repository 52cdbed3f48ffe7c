#pragma once

#include <map>
#include <string>

#include "json/JsonValue.h"

// The static design tables load once per run in gameTableStageCount stages, one stage per
// tick of the loading layer, and stay filled until the director's purge.

extern int gameTableStage;          // the stage the next tick runs; never reset
extern bool gameTablesLoaded;       // set once, after the last stage
extern int gameTableStageCount;     // 23

// What the staged loader reports to the player load step that started it.
class TableLoadListener {
public:
    virtual ~TableLoadListener() = default;
    // One stage is done (the loading screen moves one step).
    virtual void addLoadStep() = 0;
    // Called once, on the tick after the last stage.
    virtual void onTablesLoaded() = 0;
};

// The player load step registers itself here; null stops the reports.
void setTableLoadListener(TableLoadListener* listener);

namespace tide {
class TDNode;
}

// Ticks loadNextGameTableStage every 0.2 s, without end, on the given loading layer (the
// transition scene's); the ticks stop when that layer leaves the tree. Null schedules nothing.
void startGameTableLoading(tide::TDNode* loadingLayer);

// One tick: runs the loader of the current stage, or reports the end once.
void loadNextGameTableStage(float dt);

// Empties the tables that the purge empties (the text map, the value tables and a few
// others stay).
void clearAllGameTables();

// Sets every member to null and erases it, in key order.
void clearObjectTable(JsonCore::Object& table);
// Sets the first element to null and erases it until the array is empty.
void clearListTable(JsonCore::Array& table);

// Ordered map from a group key to the row keys collected for it, in file order.
using GroupTable = std::map<std::string, JsonCore::Array>;
