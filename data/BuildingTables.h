#pragma once

#include <tinyxml2.h>

#include <string>

#include "data/TableRowMap.h"
#include "json/JsonValue.h"

// The city buildings' design data, filled by table stage 1: the level rows of each of the
// seven buildings keyed by level text (so "10" sorts before "9"), their config values,
// what castle, tower and lab levels unlock, and the building spots' positions.

// The level-row records. Each starts with the level text (also its map key) and the
// upgrade cooldown, and carries the upgrade cost: item key -> integer amount, null when the
// row lists no cost items.
struct CastleLevelRow {
    std::string level;
    int cooldown = 0;
    JsonCore::Value cost;
    std::string chapter;  // empty when the row names none

    // Fills a fresh row from one level-row element.
    void readFromElement(tinyxml2::XMLElement* element);
};

struct DockLevelRow {
    std::string level;
    int cooldown = 0;
    JsonCore::Value cost;

    void readFromElement(tinyxml2::XMLElement* element);
};

struct LabLevelRow {
    std::string level;
    int cooldown = 0;
    JsonCore::Value cost;

    void readFromElement(tinyxml2::XMLElement* element);
};

struct MarketLevelRow {
    std::string level;
    int cooldown = 0;
    JsonCore::Value cost;
    int cost_copper = 0;  // both stay 0 when the row has no copper price
    int get_rum = 0;

    void readFromElement(tinyxml2::XMLElement* element);
};

struct SmithyLevelRow {
    std::string level;
    int cooldown = 0;
    JsonCore::Value cost;

    void readFromElement(tinyxml2::XMLElement* element);
};

struct TavernLevelRow {
    std::string level;
    int cooldown = 0;
    int max_island_hp = 0;
    int collect = 0;
    int collect_cd = 0;
    JsonCore::Value cost;

    void readFromElement(tinyxml2::XMLElement* element);
};

struct TowerLevelRow {
    std::string level;
    int cooldown = 0;
    int max_mana = 0;
    JsonCore::Value cost;

    void readFromElement(tinyxml2::XMLElement* element);
};

extern TableRowMap<CastleLevelRow> BuildingCastleTable;
extern JsonCore::Object BuildingCastleConfigTable;
extern TableRowMap<DockLevelRow> BuildingDockTable;
extern TableRowMap<LabLevelRow> BuildingLabTable;
extern JsonCore::Object BuildingLabConfigTable;
extern TableRowMap<MarketLevelRow> BuildingMarketTable;
extern JsonCore::Object BuildingMarketConfigTable;
extern TableRowMap<SmithyLevelRow> BuildingSmithyTable;
extern JsonCore::Object BuildingSmithyConfigTable;
extern TableRowMap<TavernLevelRow> BuildingTavernTable;
extern JsonCore::Object BuildingTavernConfigTable;
extern TableRowMap<TowerLevelRow> BuildingTowerTable;
extern JsonCore::Object BuildingTowerConfigTable;
// Castle level -> {"lv", and when set "unlock_fun", "unlock_fun_icon", "unlock_build",
// "unlock_build_icon", "unlock_shop", "shop_list"}.
extern JsonCore::Object BuildingLevelupShopTable;
// Tower level -> {"lv", "card_list" when set}.
extern JsonCore::Object BuildingLevelupCardTable;
// Lab level -> {"lv", "research_id" and "research_level" (paired by position) when set}.
extern JsonCore::Object BuildingLevelupResearchTable;
// Spot key -> {"key", "x", "y"}.
extern JsonCore::Object BuildingPositionTable;

// Table stage 1: the nine building files, castle first, positions last.
void loadBuildingTables();

// The purge's share of stage 1, object tables: empties the six config tables, the three
// level-up tables and the positions.
void clearBuildingObjectTables();
// The purge's share of stage 1, row maps: deletes the rows of all seven level-row maps.
void clearBuildingRowMaps();
