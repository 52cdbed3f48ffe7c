#pragma once

#include <string>

#include "data/TableRowMap.h"
#include "json/JsonValue.h"

namespace tinyxml2 {
class XMLElement;
}

// One raid target of "dock_raid_target_new.xml".
struct DockRaidTargetRow {
    std::string key;
    std::string name;
    std::string desc;
    std::string icon;
    std::string sink_icon;
    int time = 0;
    int flee_ratio = 0;
    int lost_ratio = 0;
    JsonCore::Array retreat_cost;  // {"type", "key", "num"}, all texts
    JsonCore::Object base_award;   // {"type", "key", "num" (integer)}
    JsonCore::Object item_award;   // {"type", "key", "num" (integer)}

    // Fills the row from one "target" element.
    void readFromElement(tinyxml2::XMLElement* element);
};

// Per plunder level: {"level": text, "bonus": integer}.
extern JsonCore::Object DockPlunderTable;
// Per level cap: {"levelcap": text, "cooldown": integer}; beside them the integers
// "initial_times" and "max_times" of the free searches.
extern JsonCore::Object DockRaidTable;
extern TableRowMap<DockRaidTargetRow> DockRaidTargetTable;

// Stage 4: "dock_plunder.xml", "dock_raid.xml", "dock_raid_target_new.xml".
void loadDockTables();
// The purge: empties all three dock tables.
void clearDockTables();
