/*
 * Reads plunder bonuses, raid cooldowns and raid targets from three separate files. The first two
 * become JSON entries looked up by the row's level text, while a target becomes a typed row that
 * is filled first and then handed to the row map. A repeated level replaces the earlier entry.
 */
#include "data/DockTables.h"

#include "data/TableStore.h"
#include "data/TableXml.h"

using tinyxml2::XMLElement;

JsonCore::Object DockPlunderTable;
JsonCore::Object DockRaidTable;
TableRowMap<DockRaidTargetRow> DockRaidTargetTable;

namespace {

// Expects one more level of nesting than its callers name: for base_award it reads base_award >
// award. The number is stored as an integer, unlike the texts in retreat_cost.
void readAward(JsonCore::Object& award, XMLElement* holder)
{
    XMLElement* element = childElement(holder, "award");
    award["type"] = textOf(element, "type");
    award["key"] = textOf(element, "key");
    award["num"] = intOf(element, "num");
}

void loadPlunder()
{
    TableDocument document("dock_plunder.xml");
    forEachRow(document.root("dock"), "plunder", [](XMLElement* row) {
        JsonCore::Value entry;
        entry["level"] = textOf(row, "level");
        entry["bonus"] = intOf(row, "bonus");
        DockPlunderTable[textOf(row, "level")] = entry;
    });
}

void loadRaid()
{
    TableDocument document("dock_raid.xml");
    XMLElement* root = document.root("dock");
    if (root == nullptr) {
        return;
    }
    forEachRow(root, "raid", [](XMLElement* row) {
        JsonCore::Value entry;
        entry["levelcap"] = textOf(row, "levelcap");
        entry["cooldown"] = intOf(row, "cooldown");
        DockRaidTable[textOf(row, "levelcap")] = entry;
    });
    // The free-search limits share the table with the level caps, so code that walks DockRaidTable
    // meets two bare integers among the row objects.
    XMLElement* freeSearch = childElement(childElement(root, "config"), "free_search");
    DockRaidTable["initial_times"] = intOf(freeSearch, "initial_times");
    DockRaidTable["max_times"] = intOf(freeSearch, "max_times");
}

void loadRaidTargets()
{
    TableDocument document("dock_raid_target_new.xml");
    forEachRow(document.root("raid"), "target", [](XMLElement* element) {
        auto row = std::make_unique<DockRaidTargetRow>();
        row->readFromElement(element);
        // The key is copied out because the next call also moves the row away. Argument evaluation
        // order is not fixed, so passing row->key there could read through an emptied pointer.
        std::string key = row->key;
        DockRaidTargetTable.insert(key, std::move(row));
    });
}

}  // namespace

void DockRaidTargetRow::readFromElement(XMLElement* element)
{
    key = textOf(element, "key");
    name = textOf(element, "name");
    desc = textOf(element, "desc");
    icon = textOf(element, "icon");
    sink_icon = textOf(element, "sink_icon");
    time = intOf(element, "time");
    flee_ratio = intOf(element, "flee_ratio");
    lost_ratio = intOf(element, "lost_ratio");
    // This appends, so the method expects a fresh row: filling the same row twice would double its
    // costs, while the other fields would just be overwritten.
    forEachRow(childElement(element, "retreat_cost"), "queue", [this](XMLElement* queue) {
        JsonCore::Value cost;
        cost["type"] = textOf(queue, "type");
        cost["key"] = textOf(queue, "key");
        cost["num"] = textOf(queue, "num");
        retreat_cost.pushBack(std::move(cost));
    });
    readAward(base_award, childElement(element, "base_award"));
    readAward(item_award, childElement(element, "item_award"));
}

void loadDockTables()
{
    loadPlunder();
    loadRaid();
    loadRaidTargets();
}

void clearDockTables()
{
    clearObjectTable(DockPlunderTable);
    clearObjectTable(DockRaidTable);
    DockRaidTargetTable.clear();
}
