/*
 * Fills three JSON tables from three files, one reader per file. Boxes and shops mix keyed rows
 * with file-wide prices, so those readers keep the root element and stop early without it, leaving
 * their table unchanged. The readers share no state, so a missing root in one file doesn't hold up
 * the others.
 */
#include "data/EncounterTables.h"

#include "base/TDLog.h"
#include "data/TableFields.h"
#include "data/TableStore.h"
#include "data/TableXml.h"

JsonCore::Object EncounterBoxsTable;
JsonCore::Object EncounterShopsTable;
JsonCore::Object EncounterSuperiorTable;

namespace {

void readBoxes()
{
    TableDocument document("encounter_boxs.xml");
    tinyxml2::XMLElement* root = document.root("encounter_boxs_config");
    if (root == nullptr) {
        return;
    }
    // Created as an explicit object, so a file without box rows still stores an empty object here
    // and not a default value.
    JsonCore::Value boxes{JsonCore::Object()};
    forEachRow(childElement(root, "encounter_boxs"), "encounter_box",
               [&](tinyxml2::XMLElement* row) { boxes[textOf(row, "key")]["item_key"] = textOf(row, "item_key"); });
    EncounterBoxsTable["encounter_boxs"] = boxes;
    tinyxml2::XMLElement* cost = childElement(root, "encounter_box_cost");
    JsonCore::Array types = listOf(cost, "type");
    JsonCore::Array nums = listOf(cost, "num");
    if (types.getSize() != nums.getSize()) {
        // Readers take both lists at one position; say so rather than let a flip go unpriced.
        tide::logMessage("encounter_boxs.xml: %u cost types but %u cost numbers", types.getSize(), nums.getSize());
    }
    // Both lists are stored even when their sizes differ. With three types and two numbers,
    // position 2 has a type but no number, so readers must check both sizes.
    EncounterBoxsTable["cost_type"] = types;
    EncounterBoxsTable["cost_num"] = nums;
}

void readShops()
{
    TableDocument document("encounter_shops.xml");
    tinyxml2::XMLElement* root = document.root("encounter_shops");
    if (root == nullptr) {
        return;
    }
    forEachRow(root, "encounter_shop", [](tinyxml2::XMLElement* row) {
        JsonCore::Value goods;
        goods["key"] = textOf(row, "key");
        goods["desc"] = textOf(row, "desc");
        goods["award"] = awardOf(childElement(row, "award"), AwardNum::kInteger);
        goods["cost"] = awardOf(childElement(row, "cost"), AwardNum::kInteger);
        // Goods are stored under their own key, so a later row with the same key replaces the
        // earlier one entirely.
        EncounterShopsTable[textOf(row, "key")] = goods;
    });
    // Stored after the goods, so it wins over goods keyed "break_cost".
    JsonCore::Value breakCost;
    breakCost["break_cost"] = textOf(root, "break_cost");
    // The price is wrapped in an object under its own name, so it is reached as
    // EncounterShopsTable["break_cost"]["break_cost"], and it is text, unlike the integer award
    // and cost numbers.
    EncounterShopsTable["break_cost"] = breakCost;
}

void readMasters()
{
    TableDocument document("encounter_superior.xml");
    forEachRow(document.root("encounter_superiors"), "encounter_superior", [](tinyxml2::XMLElement* row) {
        JsonCore::Value level;
        level["level"] = textOf(row, "level");
        level["minute"] = intOf(row, "minute");
        level["exp_1"] = intOf(row, "exp_1");
        level["exp_2"] = intOf(row, "exp_2");
        level["cost"] = awardOf(childElement(row, "cost"), AwardNum::kInteger);
        // The level is a text key: level 3 is found under "3", while the minutes and both
        // experience values are integers.
        EncounterSuperiorTable[textOf(row, "level")] = level;
    });
}

}  // namespace

void loadEncounterTables()
{
    readBoxes();
    readShops();
    readMasters();
}

void clearEncounterTables()
{
    clearObjectTable(EncounterBoxsTable);
    clearObjectTable(EncounterShopsTable);
    clearObjectTable(EncounterSuperiorTable);
}
