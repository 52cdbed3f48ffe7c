#pragma once

#include <string>
#include <vector>

#include "data/TableRowMap.h"
#include "json/JsonValue.h"

class TableRow;

// A skill or affection slot of a card; unfilled slots keep an empty key and 0.
struct CardSlot {
    std::string key;
    int unlocklv = 0;
};

// One card (hero) of "card.xml".
struct CardRow {
    std::string key;
    std::string name;
    std::string desc;
    std::string pic_big;
    std::string pic_small;
    int type = 0;
    int role = 0;
    int rank = 0;  // counted from 0: the file's rank less one when it is above 0
    int aptitude = 0;
    int quality = 0;
    int value = 0;
    int max_level = 0;  // the level cap, set from the player's level by refreshCardMaxLevels
    int might_basic = 0;
    int leadership_basic = 0;
    int wisdom_basic = 0;
    int hp_basic = 0;
    int hp_add = 0;
    float exp_modulus = 0.0f;
    int skill_max_learn = 0;
    int merge_cost = 0;
    int merge_exp = 0;
    int can_evo = 0;
    std::string evo_target;
    int evo_lv = 0;
    int max_rank = 0;
    int evo_basic_cost = 0;
    int evo_add_cost = 0;
    int evo_perfer_cost = 0;
    int can_evo_lv = 0;
    std::string evo_material;
    int evo_material_num = 0;
    std::vector<std::string> troop_basic;
    std::string troop_default;
    std::string troop_list;
    CardSlot skills[3];
    CardSlot loves[8];

    // Fills the row from one "card" row of the file.
    void readFromRow(const TableRow& row);
};

extern TableRowMap<CardRow> CardTable;
// Per level number: the experience gathered before that level (integer).
extern JsonCore::Object CardLevelupTable;
// Per level number: the experience of that level (integer).
extern JsonCore::Object CardLevelupExpTable;
// Per level: the "cash" price of an experience transfer (text).
extern JsonCore::Object TransmitExpTable;
extern JsonCore::Object SkillTable;
extern JsonCore::Object LovesTable;

// Stage 7: "card.xml", "card_levelup.xml", "transmitexp.xml", "skill.xml", "loves.xml".
void loadCardTables();
// Sets every card's level cap to twice the player's level (see PlayerLevelSource).
// Without a registered player level the caps stay as they are.
void refreshCardMaxLevels();
// The purge: deletes every card row and empties the five JSON card tables.
void clearCardTables();
