/*
 * Reads the nine building files into global tables: level rows become typed records in row maps,
 * and the rest become JSON objects. Each loader opens its own document. The seven level-row
 * loaders pass it through loadBuildingFile, which turns row elements into records by way of the
 * type's readFromElement and hands back the config section for the loader to copy. No loader
 * empties its tables first, so JSON entries of an earlier load stay unless their key comes up
 * again or clearBuildingObjectTables has run.
 */
#include "data/BuildingTables.h"

#include <vector>

#include "data/TableStore.h"
#include "data/TableXml.h"
#include "foundation/GameUtils.h"

using tinyxml2::XMLElement;

TableRowMap<CastleLevelRow> BuildingCastleTable;
JsonCore::Object BuildingCastleConfigTable;
TableRowMap<DockLevelRow> BuildingDockTable;
TableRowMap<LabLevelRow> BuildingLabTable;
JsonCore::Object BuildingLabConfigTable;
TableRowMap<MarketLevelRow> BuildingMarketTable;
JsonCore::Object BuildingMarketConfigTable;
TableRowMap<SmithyLevelRow> BuildingSmithyTable;
JsonCore::Object BuildingSmithyConfigTable;
TableRowMap<TavernLevelRow> BuildingTavernTable;
JsonCore::Object BuildingTavernConfigTable;
TableRowMap<TowerLevelRow> BuildingTowerTable;
JsonCore::Object BuildingTowerConfigTable;
JsonCore::Object BuildingLevelupShopTable;
JsonCore::Object BuildingLevelupCardTable;
JsonCore::Object BuildingLevelupResearchTable;
JsonCore::Object BuildingPositionTable;

namespace {

// Item keys and amounts are paired by position; a missing amount reads 0 and a repeated
// key keeps its last amount.
void readCost(JsonCore::Value& cost, XMLElement* row)
{
    // Without item text the cost is left as it came, which is null in a fresh row. The item list
    // sets the length: items "wood,stone" with num "100" give wood 100 and stone 0, while amounts
    // beyond the last item are ignored.
    XMLElement* element = childElement(row, "cost");
    if (!hasText(element, "item")) {
        return;
    }
    std::vector<std::string> items = splitString(textOf(element, "item"), ',');
    std::vector<std::string> amounts = splitString(textOf(element, "num"), ',');
    for (size_t i = 0; i < items.size(); ++i) {
        cost[items[i]] = i < amounts.size() ? textToInt(amounts[i]) : 0;
    }
}

// Works on any record with a text level and an integer cooldown, so the row types need no common
// base class.
template <typename Row>
void readCommon(Row& row, XMLElement* element)
{
    row.level = textOf(element, "level");
    row.cooldown = intOf(element, "cooldown");
}

template <typename Row>
void loadLevelRows(XMLElement* root, const char* rowName, TableRowMap<Row>& table)
{
    forEachRow(root, rowName, [&](XMLElement* element) {
        std::unique_ptr<Row> row(new Row());
        row->readFromElement(element);
        // The level is copied out before the move: afterwards row no longer owns the record, and a
        // reference to its level would depend on what insert does with it.
        const std::string level = row->level;
        table.insert(level, std::move(row));
    });
}

// Reads the file's level rows and returns its config section (null when it has none).
template <typename Row>
XMLElement* loadBuildingFile(TableDocument& document, const char* rootName, const char* rowName,
                             TableRowMap<Row>& table)
{
    // The returned element belongs to the document the caller passed in, so a loader has to keep
    // that document alive until it has copied the config values.
    XMLElement* root = document.root(rootName);
    loadLevelRows(root, rowName, table);
    return childElement(root, "config");
}

// Writes every listed name, whether or not the section has it, so a config table that was filled
// has all the listed members. setTextIfPresent works the other way and leaves a member out when
// its text is missing.
void setTexts(JsonCore::Object& config, XMLElement* section, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        config[name] = textOf(section, name);
    }
}

void setInts(JsonCore::Object& config, XMLElement* section, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        config[name] = intOf(section, name);
    }
}

void loadCastle()
{
    TableDocument document("building_castle.xml");
    XMLElement* config = loadBuildingFile(document, "building_castle", "castle", BuildingCastleTable);
    if (config != nullptr) {
        setTexts(BuildingCastleConfigTable, config, {"name", "desc", "icon"});
        setInts(BuildingCastleConfigTable, config, {"jumpcdcost"});
    }
}

void loadDock()
{
    TableDocument document("building_dock.xml");
    // The returned config section is dropped: docks have level rows but no config table to fill.
    loadBuildingFile(document, "building_dock", "dock", BuildingDockTable);
}

void loadLab()
{
    TableDocument document("building_lab.xml");
    XMLElement* config = loadBuildingFile(document, "building_lab", "lab", BuildingLabTable);
    if (config != nullptr) {
        setTexts(BuildingLabConfigTable, config, {"name", "desc", "icon"});
        setInts(BuildingLabConfigTable, config, {"jumpcdcost"});
    }
}

void loadMarket()
{
    TableDocument document("building_market.xml");
    XMLElement* config = loadBuildingFile(document, "building_market", "market", BuildingMarketTable);
    if (config != nullptr) {
        setInts(BuildingMarketConfigTable, config, {"inquire_rum"});
        setTexts(BuildingMarketConfigTable, config, {"name", "desc", "icon"});
    }
}

void loadSmithy()
{
    TableDocument document("building_smithy.xml");
    XMLElement* config = loadBuildingFile(document, "building_smithy", "smithy", BuildingSmithyTable);
    if (config == nullptr) {
        return;
    }
    setTexts(BuildingSmithyConfigTable, config, {"name", "desc", "icon"});
    setInts(BuildingSmithyConfigTable, config, {"cooldown", "jumpcdcost"});
    // The reference is taken after the other members are set, so nothing is added to the config
    // table while it is in use.
    JsonCore::Value& rates = BuildingSmithyConfigTable["smithy_rate"];
    // Starting from an empty object makes smithy_rate an object even when there are no
    // quality_rate rows, and drops the rates of an earlier load. Rates are kept as text by
    // quality: quality "2" with rate "0.5" is stored as "2" -> "0.5".
    rates = JsonCore::Object();
    forEachRow(childElement(config, "smithy_rate"), "quality_rate",
               [&](XMLElement* row) { rates[textOf(row, "quality")] = textOf(row, "rate"); });
}

void loadTavern()
{
    TableDocument document("building_tavern.xml");
    XMLElement* config = loadBuildingFile(document, "building_tavern", "tavern", BuildingTavernTable);
    if (config != nullptr) {
        setTexts(BuildingTavernConfigTable, config, {"name", "desc", "icon"});
    }
}

void loadTower()
{
    TableDocument document("building_tower.xml");
    XMLElement* config = loadBuildingFile(document, "building_tower", "tower", BuildingTowerTable);
    if (config != nullptr) {
        setInts(BuildingTowerConfigTable, config, {"summon_n", "summon_s"});
        setTexts(BuildingTowerConfigTable, config, {"name", "desc", "icon"});
    }
}

// Leaves the member out when the row has no text for it, so code that reads the entry must test
// for the member first. setListIfPresent follows the same rule for lists.
void setTextIfPresent(JsonCore::Value& entry, XMLElement* row, const char* name)
{
    if (hasText(row, name)) {
        entry[name] = textOf(row, name);
    }
}

void setListIfPresent(JsonCore::Value& entry, XMLElement* row, const char* name)
{
    if (hasText(row, name)) {
        entry[name] = listOf(row, name);
    }
}

void loadLevelup()
{
    TableDocument document("building_levelup.xml");
    XMLElement* root = document.root("building_lvup");
    // Without the root element the three level-up tables are left as they were.
    if (root == nullptr) {
        return;
    }
    forEachRow(childElement(root, "castle"), "pop", [](XMLElement* row) {
        JsonCore::Value entry;
        entry["lv"] = textOf(row, "lv");
        for (const char* name : {"unlock_fun", "unlock_fun_icon", "unlock_build", "unlock_build_icon", "unlock_shop"}) {
            setTextIfPresent(entry, row, name);
        }
        setListIfPresent(entry, row, "shop_list");
        // The lv text is read from the row again because it is needed as the key while entry
        // itself is moved away. A later "pop" with the same lv replaces the whole entry; the
        // members of the two are not merged.
        BuildingLevelupShopTable[textOf(row, "lv")] = std::move(entry);
    });
    forEachRow(childElement(root, "tower"), "pop", [](XMLElement* row) {
        JsonCore::Value entry;
        entry["lv"] = textOf(row, "lv");
        setListIfPresent(entry, row, "card_list");
        BuildingLevelupCardTable[textOf(row, "lv")] = std::move(entry);
    });
    forEachRow(childElement(root, "lab"), "pop", [](XMLElement* row) {
        JsonCore::Value entry;
        entry["lv"] = textOf(row, "lv");
        // The text of research_id decides for both lists, which keeps them together: a row with
        // research_level alone gets neither member.
        if (hasText(row, "research_id")) {
            entry["research_id"] = listOf(row, "research_id");
            entry["research_level"] = listOf(row, "research_level");
        }
        BuildingLevelupResearchTable[textOf(row, "lv")] = std::move(entry);
    });
}

void loadPositions()
{
    TableDocument document("building_position.xml");
    forEachRow(document.root("positions"), "position", [](XMLElement* row) {
        // The coordinates sit in the nested "pos" element, while the key is read from the position
        // row itself.
        XMLElement* pos = childElement(row, "pos");
        JsonCore::Value entry;
        entry["key"] = textOf(row, "key");
        entry["x"] = intOf(pos, "x");
        entry["y"] = intOf(pos, "y");
        BuildingPositionTable[textOf(row, "key")] = std::move(entry);
    });
}

}  // namespace

void CastleLevelRow::readFromElement(XMLElement* element)
{
    readCommon(*this, element);
    readCost(cost, element);
    chapter = textOf(element, "chapter");
}

void DockLevelRow::readFromElement(XMLElement* element)
{
    readCommon(*this, element);
    readCost(cost, element);
}

void LabLevelRow::readFromElement(XMLElement* element)
{
    readCommon(*this, element);
    readCost(cost, element);
}

void MarketLevelRow::readFromElement(XMLElement* element)
{
    readCommon(*this, element);
    readCost(cost, element);
    XMLElement* buy = childElement(element, "buy");
    // The copper price decides for both values: a row that gives get_rum without cost_copper keeps
    // 0 in both.
    if (hasText(buy, "cost_copper")) {
        cost_copper = intOf(buy, "cost_copper");
        get_rum = intOf(buy, "get_rum");
    }
}

void SmithyLevelRow::readFromElement(XMLElement* element)
{
    readCommon(*this, element);
    readCost(cost, element);
}

void TavernLevelRow::readFromElement(XMLElement* element)
{
    readCommon(*this, element);
    max_island_hp = intOf(element, "max_island_hp");
    collect = intOf(element, "collect");
    collect_cd = intOf(element, "collect_cd");
    readCost(cost, element);
}

void TowerLevelRow::readFromElement(XMLElement* element)
{
    readCommon(*this, element);
    max_mana = intOf(element, "max_mana");
    readCost(cost, element);
}

// Each step fills its own tables and reads none of the others, so no data passes between the
// steps.
void loadBuildingTables()
{
    loadCastle();
    loadDock();
    loadLab();
    loadMarket();
    loadSmithy();
    loadTavern();
    loadTower();
    loadLevelup();
    loadPositions();
}

void clearBuildingObjectTables()
{
    // A new JSON object table has to be added to this list, or its entries would outlive the
    // purge.
    for (JsonCore::Object* table :
         {&BuildingCastleConfigTable, &BuildingLabConfigTable, &BuildingMarketConfigTable, &BuildingSmithyConfigTable,
          &BuildingTavernConfigTable, &BuildingTowerConfigTable, &BuildingLevelupShopTable, &BuildingLevelupCardTable,
          &BuildingLevelupResearchTable, &BuildingPositionTable}) {
        clearObjectTable(*table);
    }
}

void clearBuildingRowMaps()
{
    // The maps own their records, so a pointer or reference to a level row must not be used after
    // this.
    BuildingCastleTable.clear();
    BuildingDockTable.clear();
    BuildingLabTable.clear();
    BuildingMarketTable.clear();
    BuildingSmithyTable.clear();
    BuildingTavernTable.clear();
    BuildingTowerTable.clear();
}
