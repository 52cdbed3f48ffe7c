/*
 * Reads the arena design from three XML files into two global JSON tables. The single config
 * record and the arenas share ArenaConfigTable under separate members, while ArenaAwardTable holds
 * a daily and a top ladder for each award key. The read functions build and return values without
 * touching a table; loadArenaTables alone stores them. The three files do not depend on each
 * other's contents.
 */
#include "data/ArenaTables.h"

#include <string>

#include "data/TableFields.h"
#include "data/TableStore.h"
#include "data/TableXml.h"
#include "foundation/GameUtils.h"

JsonCore::Object ArenaConfigTable;
JsonCore::Object ArenaAwardTable;

namespace {

JsonCore::Value readConfig(tinyxml2::XMLElement* root)
{
    JsonCore::Value config;
    config["rivallist_cost"] = intOf(root, "rivallist_cost");
    // Starting from an explicit object keeps the member an object even when there are no rows.
    JsonCore::Value opArenas{JsonCore::Object()};
    forEachRow(childElement(root, "op_arenas"), "op_arena",
               [&](tinyxml2::XMLElement* row) { opArenas[textOf(row, "arena_key")] = intOf(row, "order"); });
    config["op_arenas"] = opArenas;
    tinyxml2::XMLElement* energy = childElement(root, "energy");
    // The reference points into config, so the energy members are written in place; it is last
    // used before config gains another member. These three values stay text, unlike the costs
    // around them.
    JsonCore::Value& energyValue = config["energy"];
    energyValue["max_energy"] = textOf(energy, "max_energy");
    energyValue["energy_num"] = textOf(energy, "energy_num");
    energyValue["unit_price"] = textOf(energy, "unit_price");
    config["clear_cd_cost"] = intOf(root, "clear_cd_cost");
    return config;
}

// A set of keys: one member per comma-separated piece, each 0.
JsonCore::Value keySetOf(tinyxml2::XMLElement* row, const char* name)
{
    JsonCore::Value keys{JsonCore::Object()};
    for (const std::string& piece : splitString(textOf(row, name), ',')) {
        // Only the member names matter, and a repeated piece collapses: "a,b,a" gives the two
        // members a and b.
        keys[piece] = 0;
    }
    return keys;
}

JsonCore::Value readArena(tinyxml2::XMLElement* row)
{
    JsonCore::Value arena;
    arena["key"] = textOf(row, "key");
    arena["icon"] = textOf(row, "icon");
    arena["name"] = textOf(row, "name");
    arena["desc1"] = textOf(row, "desc1");
    arena["desc2"] = textOf(row, "desc2");
    arena["unlocklv"] = intOf(row, "unlocklv");
    arena["group_key"] = textOf(row, "group_key");
    arena["win"] = intOf(row, "win");
    arena["loss"] = intOf(row, "loss");
    arena["win_cd"] = intOf(row, "win_cd");
    arena["loss_cd"] = intOf(row, "loss_cd");
    for (const char* name : {"bankey", "banquality"}) {
        // A row without a ban text gets no member at all, so a reader has to check that it is
        // there.
        if (hasText(row, name)) {
            arena[name] = keySetOf(row, name);
        }
    }
    return arena;
}

// One award ladder: "daily" groups carry "daily_limits", "top" groups "desc" and "top_limits".
JsonCore::Array readLadder(tinyxml2::XMLElement* ladder, const std::string& awardKey, bool top)
{
    JsonCore::Array groups;
    std::string where = "arena_award.xml award " + awardKey;
    forEachRow(ladder, "group", [&](tinyxml2::XMLElement* row) {
        JsonCore::Value group;
        // The limits start at 0 inside the row callback, so no group can inherit the numbers of
        // the one before.
        int upper = 0;
        int lower = 0;
        // Both kinds of ladder parse their limits the same way, but store them under different
        // names, so a reader must know which ladder it holds.
        if (top) {
            group["desc"] = textOf(row, "desc");
            limitPairOf(textOf(row, "top_limits"), where, upper, lower);
            group["upper_top_limit"] = upper;
            group["lower_top_limit"] = lower;
        } else {
            limitPairOf(textOf(row, "daily_limits"), where, upper, lower);
            group["upper_daily_limit"] = upper;
            group["lower_daily_limit"] = lower;
        }
        group["awards_key"] = textOf(row, "awards_key");
        group["index"] = textOf(row, "index");
        group["awards"] = awardListOf(childElement(row, "awards"), AwardNum::kText);
        groups.pushBack(group);
    });
    return groups;
}

}  // namespace

void loadArenaTables()
{
    {
        TableDocument document("arena_config.xml");
        // Without a root element the "config" member is not created here.
        if (tinyxml2::XMLElement* root = document.root("config")) {
            ArenaConfigTable["config"] = readConfig(root);
        }
    }
    {
        TableDocument document("arena.xml");
        forEachRow(document.root("arenas"), "arena",
                   [](tinyxml2::XMLElement* row) { ArenaConfigTable["arenas"][textOf(row, "key")] = readArena(row); });
    }
    TableDocument document("arena_award.xml");
    forEachRow(document.root("arena_awards"), "arena_award", [](tinyxml2::XMLElement* row) {
        std::string key = textOf(row, "key");
        // Indexing creates the entry on first use. A repeated award key has both of its ladders
        // replaced, not extended.
        JsonCore::Value& award = ArenaAwardTable[key];
        award["daily_award"] = readLadder(childElement(row, "daily_award"), key, false);
        award["top_award"] = readLadder(childElement(row, "top_award"), key, true);
    });
}

void clearArenaTables()
{
    // Emptying ArenaConfigTable drops the config record and the arenas together, since both live
    // in it.
    clearObjectTable(ArenaConfigTable);
    clearObjectTable(ArenaAwardTable);
}
