/*
 * Copies design settings from one XML document into a single JSON object, with a member for each
 * setting or section. The sections write to separate names and don't depend on one another.
 * Without the root element the table is left as it was.
 */
#include "data/ConfigTable.h"

#include "data/TableXml.h"
#include "foundation/GameUtils.h"

using tinyxml2::XMLElement;

JsonCore::Object ConfigTable;

void loadConfigTable()
{
    TableDocument document("config.xml");
    XMLElement* root = document.root("config");
    if (root == nullptr) {
        return;
    }
    ConfigTable["common"]["add_compass"] = textOf(childElement(root, "common"), "add_compass");

    XMLElement* turns = childElement(root, "max_turns");
    for (const char* name : {"mission_turns", "raid_turns", "arena_turns", "match_turns", "friend_turns",
                             "monster_turns", "island_turns"}) {
        ConfigTable[name] = textOf(turns, name);
    }

    // A set in object form, with each mission stored under itself, so membership is a key lookup:
    // "m1,m2" becomes {"m1": "m1", "m2": "m2"}.
    JsonCore::Object bossMusic;
    for (const std::string& mission : splitString(textOf(childElement(root, "mission"), "boss_music"), ',')) {
        bossMusic[mission] = mission;
    }
    ConfigTable["boss_music"] = bossMusic;

    for (const char* name : {"vip_switch", "shares_switch", "cdkey_switch"}) {
        ConfigTable[name] = textOf(root, name);
    }

    JsonCore::Object buildings;
    forEachRow(childElement(root, "buildings"), "building", [&](XMLElement* row) {
        JsonCore::Value building;
        building["key"] = textOf(row, "key");
        building["initial_lv"] = intOf(row, "initial_lv");
        building["max_lv"] = intOf(row, "max_lv");
        buildings[textOf(row, "key")] = std::move(building);
    });
    ConfigTable["buildings"] = buildings;

    // These rows are added straight to the table and would merge with loves already there, while
    // "buildings" above is replaced as a whole.
    forEachRow(childElement(root, "loves"), "love", [](XMLElement* row) {
        JsonCore::Value love;
        love["index"] = textOf(row, "index");
        love["unlock_lv"] = intOf(row, "unlock_lv");
        ConfigTable["loves"][textOf(row, "index")] = std::move(love);
    });
}
