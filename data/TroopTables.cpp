/*
 * Reads the three troop XML files into four global tables: the starting list and the troop rows
 * from troop.xml, training data from troop_lvup.xml and promotion paths from troop_list.xml. Troop
 * rows are typed structs that TroopRowTable shares between two look-up keys, while the other
 * tables hold JSON values built field by field. loadTroopTables runs the three readers in turn,
 * and none of them reads a table another has filled. clearTroopTables empties the JSON tables
 * only, so row pointers got from TroopTable outlive it.
 */
#include "data/TroopTables.h"

#include "data/TableStore.h"
#include "data/TableXml.h"

using tinyxml2::XMLElement;

JsonCore::Array TroopInitialTable;
TroopRowTable TroopTable;
JsonCore::Object TroopLvupTable;
JsonCore::Object TroopListTable;

TroopRow* TroopRowTable::find(const std::string& key) const
{
    auto it = m_rows.find(key);
    return it != m_rows.end() ? it->second.get() : nullptr;
}

TroopRow* TroopRowTable::insert(std::unique_ptr<TroopRow> row)
{
    // Shared ownership starts here, before either entry is made, so that both entries count on the
    // same owner. A row with key "a" and index "7" makes two entries; when a later row has the key
    // "7", it takes over that entry and the first row lives on under "a".
    std::shared_ptr<TroopRow> shared(std::move(row));
    m_rows[shared->key] = shared;
    m_rows[shared->index] = shared;
    return shared.get();
}

namespace {

void loadTroops()
{
    TableDocument document("troop.xml");
    XMLElement* root = document.root("troops");
    if (root == nullptr) {
        // Without the root both tables keep what they held, the starting list included.
        return;
    }
    // The starting list is replaced, never appended to.
    TroopInitialTable = listOf(childElement(root, "initial_troop"), "id");
    forEachRow(root, "troop", [](XMLElement* element) {
        auto row = std::make_unique<TroopRow>();
        // The row must be filled before insert, which takes its map keys from the row's key and
        // index.
        row->readFromElement(element);
        TroopTable.insert(std::move(row));
    });
}

// The integer of the element when it has text, else the integer 0.
JsonCore::Value intOrZero(XMLElement* row, const char* name)
{
    return JsonCore::Value(hasText(row, name) ? intOf(row, name) : 0);
}

void loadTroopLevels()
{
    TableDocument document("troop_lvup.xml");
    XMLElement* root = document.root("troop_lvup");
    if (root == nullptr) {
        return;
    }
    // One working entry for the whole file: the shared cost lists sit in every troop's
    // entry, and the optional members carry over from the nearest earlier row that had them.
    JsonCore::Value entry;
    XMLElement* config = childElement(root, "config");
    entry["upgradecardnum"] = listOf(config, "upgradecardnum");
    entry["upgradecardnumtype"] = textOf(config, "upgradecardnumtype");
    entry["upgradescrollnum"] = listOf(config, "upgradescrollnum");
    forEachRow(root, "troop", [&](XMLElement* row) {
        entry["key"] = textOf(row, "troop_Key");
        entry["maxlv"] = intOf(row, "max_lv");
        for (const char* field : {"attackplus", "defenceplus", "speedplus"}) {
            // Written for every row, so unlike the optional members below a missing bonus becomes
            // 0 and is not carried over.
            entry[field] = intOrZero(row, field);
        }
        // If row 1 gives "c1" and row 2 has no text here, row 2 is stored with "c1" as well; until
        // some row gives a value, the member is absent.
        if (hasText(row, "upgradecard")) {
            entry["upgradecard"] = textOf(row, "upgradecard");
        }
        entry["upgradenum"] = intOrZero(row, "upgradenum");
        if (hasText(row, "upgradescroll")) {
            entry["upgradescroll"] = textOf(row, "upgradescroll");
        }
        if (hasText(row, "op_next_lv")) {
            entry["op_next_lv"] = intOf(row, "op_next_lv");
        }
        TroopLvupTable[entry["key"].getString()] = entry;
    });
}

void loadTroopPaths()
{
    TableDocument document("troop_list.xml");
    forEachRow(document.root("troop_lists"), "troop_list", [](XMLElement* path) {
        JsonCore::Value entry;
        entry["key"] = textOf(path, "key");
        JsonCore::Object nodes;
        // Records the troops in file order; a troop listed twice appears twice here but once in
        // nodes, with its later step.
        JsonCore::Array order;
        forEachRow(childElement(path, "up_list"), "node", [&](XMLElement* node) {
            JsonCore::Value step;
            step["troop"] = textOf(node, "troop");
            // The member is left out rather than stored empty, so its presence marks a step that
            // leads on to another troop.
            if (hasText(node, "next_troop")) {
                step["next_troop"] = textOf(node, "next_troop");
            }
            JsonCore::Array costs;
            forEachRow(node, "cost_list", [&](XMLElement* cost) {
                if (!hasText(cost, "type")) {
                    return;
                }
                JsonCore::Value item;
                item["type"] = textOf(cost, "type");
                item["key"] = textOf(cost, "key");
                item["num"] = intOf(cost, "num");
                costs.pushBack(std::move(item));
            });
            step["cost_list"] = costs;
            // Taken out first, because step is moved into nodes below.
            std::string troop = step["troop"].getString();
            order.pushBack(JsonCore::Value(troop));
            nodes[troop] = std::move(step);
        });
        entry["troop_list"] = nodes;
        entry["troop_sort_list"] = order;
        TroopListTable[entry["key"].getString()] = entry;
    });
}

}  // namespace

void TroopRow::readFromElement(XMLElement* element)
{
    index = textOf(element, "index");
    key = textOf(element, "key");
    name = textOf(element, "name");
    desc = textOf(element, "desc");
    rank = intOf(element, "rank");
    type1 = intOf(element, "type1");
    troop_atk = intOf(element, "troop_atk");
    troop_def = intOf(element, "troop_def");
    troop_spd = intOf(element, "troop_spd");
    troop_skill = textOf(element, "troop_skill");
    formation = intOf(element, "formation");
    pic = textOf(element, "pic");
    troop_png = textOf(element, "troop_png");
    sprites = textOf(element, "sprites");
    hanims = textOf(element, "hanims");
    // textOf gives "" for an empty link, which is the "no link" value.
    beforeid_client = textOf(element, "beforeid_client");
    nextid1_client = textOf(element, "nextid1_client");
    nextid2_client = textOf(element, "nextid2_client");
    nextid3_client = textOf(element, "nextid3_client");
    titem = textOf(element, "titem");
    attack_sound = textOf(element, "attack_sound");
    unattack_sound = textOf(element, "unattack_sound");
    die_sound = textOf(element, "die_sound");
    scale = floatOf(element, "scale");
}

void loadTroopTables()
{
    loadTroops();
    loadTroopLevels();
    loadTroopPaths();
}

void clearTroopTables()
{
    clearObjectTable(TroopLvupTable);
    clearObjectTable(TroopListTable);
    clearListTable(TroopInitialTable);
}
