#pragma once

#include <string>

#include "data/TableRowMap.h"
#include "data/TableStore.h"
#include "json/JsonValue.h"

namespace tinyxml2 {
class XMLElement;
}

// One summoning slot of "summon.xml" with its deck, read from the slot's own deck file.
struct SummonRow {
    std::string key;
    std::string name;
    std::string desc_1;
    std::string desc_2;
    std::string icon;
    int hour = 0;
    int free = 0;
    JsonCore::Array choose_cost;  // {"type", "key", "num" (integer)} per price option
    JsonCore::Array deck;         // {"key", "rate" (integer)} per card drawn with a rate of 1 or more

    // Fills the row from a "slot" element (attributes and children) and reads the deck file
    // the slot names from "data/". A deck name that would leave the data folder is refused.
    void readFromElement(tinyxml2::XMLElement* slot);
};

// One mana-exchange award of "mana_award.xml".
struct ManaAwardRow {
    std::string key;
    std::string card_key;
    int mana_cost = 0;
    std::string unlevel;  // the level from which the award is offered; also its group key

    void readFromElement(tinyxml2::XMLElement* element);
};

extern TableRowMap<SummonRow> SummonTable;
extern TableRowMap<ManaAwardRow> ManaAwardTable;
// Per unlock level, the keys of every award from the start of the file through that
// level's last row: the awards available at that level, in file order.
extern GroupTable ManaAwardGroupTable;
// "time" (text list), one member per "levelvip" row, and "magic" (per summon level).
extern JsonCore::Object MagicSummonTable;

// Stage 3: "summon.xml" with its deck files, "mana_award.xml", "magicsummon.xml".
void loadSummonTables();
// The purge: deletes the summon and mana-award rows and empties MagicSummonTable;
// ManaAwardGroupTable stays.
void clearSummonTables();
