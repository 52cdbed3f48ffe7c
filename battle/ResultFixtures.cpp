/*
 * Fills shared tables with a small set of rows and builds a battle record whose keys refer to
 * them. addResultFixtureRows goes through helpers that look a key up before writing, so rows
 * already loaded win and a second call adds nothing. resultFixtureRecord assembles a nested JSON
 * value from fixtureCardExp and fixtureAward and leaves the tables alone. Call
 * addResultFixtureRows first if the record's card and item keys are to be found in the tables.
 */
#include "battle/ResultFixtures.h"

#include <memory>
#include <string>

#include "data/CardTables.h"
#include "data/ItemTables.h"
#include "data/TextMap.h"
#include "state/scene/PlayerLoadData.h"

namespace {

void addCardRow(const char* key, const char* name, const char* picture, int quality)
{
    if (CardTable.find(key) != nullptr) {
        return;
    }
    auto row = std::make_unique<CardRow>();
    row->key = key;
    row->name = name;
    // The description is a text key made from the name key: "@card_name_1001" gives
    // "@card_name_1001_desc".
    row->desc = std::string(name) + "_desc";
    row->pic_small = picture;
    row->quality = quality;
    row->exp_modulus = 1.0f;
    // The table takes over ownership, so row is empty after this line.
    CardTable.insert(key, std::move(row));
}

void addItemRow(JsonCore::Object& table, const char* key, const char* name, const char* icon, int quality)
{
    // The lookup comes before any use of operator[], which would create the entry it was asked
    // about.
    if (table.find(key) != table.getEnd()) {
        return;
    }
    JsonCore::Value row;
    row["key"] = key;
    row["name"] = name;
    row["desc"] = std::string(name) + "_desc";
    row["icon"] = icon;
    row["quality"] = quality;
    table[key] = row;
}

void addText(const char* key, const char* text)
{
    // A text already in the map is kept, so a loaded translation is not overwritten.
    if (textMap.count(key) == 0) {
        textMap[key] = text;
    }
}

}  // namespace

void addResultFixtureRows()
{
    addCardRow("card_1001", "@card_name_1001", "card_small_1001.png", 2);
    addCardRow("card_1003", "@card_name_1003", "card_small_1003.png", 3);
    addCardRow("card_2002", "@card_name_2002", "card_small_2002.png", 5);
    for (int level = 1; level <= 12; ++level) {
        const std::string key = std::to_string(level);
        // Level keys are decimal strings. The amounts rise by 50 a level, from 100 at level 1 to
        // 650 at level 12, and each level is checked separately, so a partly filled table only has
        // its gaps closed.
        if (CardLevelupExpTable.find(key) == CardLevelupExpTable.getEnd()) {
            CardLevelupExpTable[key] = 50 + 50 * level;
        }
    }
    addItemRow(ItemTable, "material_iron", "@material_iron", "material_iron.png", 1);
    addItemRow(ItemTable, "material_pearl_key", "@material_pearl_key", "material_pearl_key.png", 3);
    addItemRow(ItemResourcesTable, "copper", "@res_copper", "res_copper.png", 1);
    addText("@card_name_1001", "Tidewatch Captain");
    addText("@card_name_1003", "Reef Gunner");
    addText("@card_name_2002", "Storm Admiral");
    addText("@material_iron", "Iron Ingot");
    addText("@material_pearl_key", "Pearl Key");
    addText("@res_copper", "Copper");
    // This key is the one addItemRow derives for copper's description from "@res_copper".
    addText("@res_copper_desc", "The coin of every quay: it pays for buildings and troops.");
    installTextMapLookup();
}

JsonCore::Value resultFixtureRecord(int battleType)
{
    // Read from the shared player record at each call, so the second card sits at the current cap;
    // set that record up before calling.
    const int levelCap = PlayerLoadData::sharedPlayerLoadData()->record.cardMaxLevel;
    JsonCore::Value result;
    result["result"] = 1;
    result["rank"] = 3;
    result["kill"] = 120;
    result["lost"] = 35;
    result["add_exp"] = 260;
    JsonCore::Array cards;
    cards.pushBack(fixtureCardExp("card_1001", 11, 3, 120, 5, 90, 260));
    cards.pushBack(fixtureCardExp("card_2002", 12, levelCap, 0, levelCap, 0, 0));
    cards.pushBack(fixtureCardExp("card_1003", 13, 4, 40, 4, 40, 0));
    result["cards"] = cards;

    JsonCore::Array awards;
    awards.pushBack(fixtureAward("copper", "", 300));
    awards.pushBack(fixtureAward("item", "material_iron", 2));
    awards.pushBack(fixtureAward("copper", "", 200));
    awards.pushBack(fixtureAward("card", "card_1003", 1));
    JsonCore::Array holiday;
    holiday.pushBack(fixtureAward("item", "material_pearl_key", 1));

    JsonCore::Value record;
    record["type"] = battleType;
    // The first write creates "base" as an object; the next two add to it.
    record["base"]["result"] = result;
    record["base"]["awards"] = awards;
    record["base"]["holiday_awards"] = holiday;
    return record;
}

// Stores the numbers as given: nothing checks that the old and new levels agree with the
// experience gained.
JsonCore::Value fixtureCardExp(const char* key, int id, int oldLevel, int oldExp, int nowLevel, int nowExp, int addExp)
{
    JsonCore::Value card;
    card["card_key"] = key;
    card["id"] = id;
    card["old_level"] = oldLevel;
    card["old_exp"] = oldExp;
    card["now_level"] = nowLevel;
    card["now_exp"] = nowExp;
    card["add_exp"] = addExp;
    return card;
}

JsonCore::Value fixtureAward(const char* type, const char* key, int num)
{
    JsonCore::Value award;
    award["type"] = type;
    award["key"] = key;
    award["num"] = num;
    return award;
}
