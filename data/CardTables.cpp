/*
 * Loads five XML files into the card tables and later sets the level cap of the loaded cards. Rows
 * of card.xml become CardRow records, and the other files become JSON objects keyed by level or by
 * key. For cards, skills and loves the column numbers are set up once in static objects; readRow
 * then finds a row's values and they are fetched by number, so it has to run on a group before
 * that group is read. These objects are shared between rows, so rows must be read one at a time.
 */
#include "data/CardTables.h"

#include <climits>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/TDLog.h"
#include "data/PlayerLevelSource.h"
#include "data/RowColumns.h"
#include "data/TableStore.h"
#include "data/TableXml.h"
#include "foundation/GameUtils.h"

TableRowMap<CardRow> CardTable;
JsonCore::Object CardLevelupTable;
JsonCore::Object CardLevelupExpTable;
JsonCore::Object TransmitExpTable;
JsonCore::Object SkillTable;
JsonCore::Object LovesTable;

namespace {

// The cast is reached only by a value that fits: 3000000000 becomes 2147483647, -3000000000
// becomes -2147483648, and 60 stays 60.
int clampToInt(int64_t value)
{
    if (value > INT_MAX) {
        return INT_MAX;
    }
    return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// The columns of "card.xml", one map per field group. Kept for the whole run, so every
// row after the first is matched against the layout of the row before.
struct CardColumns {
    // Members are initialized in the order they are declared, so each RowColumns must stand above
    // the numbers taken from it. With key above card, add would be called on an object that is not
    // yet constructed.
    RowColumns card;
    const int key = card.add("key");
    const int name = card.add("name");
    const int desc = card.add("desc");
    const int pic_big = card.add("pic_big");
    const int pic_small = card.add("pic_small");
    const int type = card.add("type");
    const int role = card.add("role");
    const int rank = card.add("rank");
    const int aptitude = card.add("aptitude");
    const int quality = card.add("quality");
    const int value = card.add("value");
    const int might_basic = card.add("might_basic");
    const int leadership_basic = card.add("leadership_basic");
    const int wisdom_basic = card.add("wisdom_basic");
    const int hp_basic = card.add("hp_basic");
    const int hp_add = card.add("hp_add");
    const int exp_modulus = card.add("exp_modulus");
    const int skill_max_learn = card.add("skill_max_learn");
    // This column and those of evo, troops, skills and loves stand for nested elements. Their own
    // children are found through the column group of the same name below, starting from the
    // element this column yields.
    const int merge_group = card.add("merge");
    const int evo_group = card.add("evo");
    // Belongs to the card row itself and not to the evo group, although readFromRow reads it among
    // the evo values.
    const int can_evo_lv = card.add("can_evo_lv");
    const int troops_group = card.add("troops");
    const int skills_group = card.add("skills");
    const int loves_group = card.add("loves");

    RowColumns merge;
    const int merge_cost = merge.add("merge_cost");
    const int merge_exp = merge.add("merge_exp");

    RowColumns evo;
    const int can_evo = evo.add("can_evo");
    const int evo_target = evo.add("evo_target");
    const int evo_lv = evo.add("evo_lv");
    const int max_rank = evo.add("max_rank");
    const int evo_basic_cost = evo.add("evo_basic_cost");
    const int evo_add_cost = evo.add("evo_add_cost");
    const int evo_perfer_cost = evo.add("evo_perfer_cost");
    const int evo_material = evo.add("evo_material");
    const int evo_material_num = evo.add("evo_material_num");

    RowColumns troops;
    const int troop_basic = troops.add("troop_basic");
    const int troop_default = troops.add("troop_default");
    const int troop_list = troops.add("troop_list");

    // Slot N's key and unlock level: "skillN" or "loveN" and "unlocklvN".
    RowColumns skills;
    // The array lengths must match the name lists in the constructor, three for skills and eight
    // for loves, because addSlots gets bare pointers and cannot check them.
    int skillKeys[3];
    int skillUnlocks[3];
    RowColumns loves;
    int loveKeys[8];
    int loveUnlocks[8];

    CardColumns()
    {
        addSlots(skills, {"skill1", "skill2", "skill3"}, skillKeys, skillUnlocks);
        addSlots(loves, {"love1", "love2", "love3", "love4", "love5", "love6", "love7", "love8"}, loveKeys,
                 loveUnlocks);
    }

private:
    // Entry n of both arrays describes slot n + 1: "skill2" goes to keys[1] and "unlocklv2" to
    // unlocks[1]. A group can have at most eight slots, the number of unlock names listed here.
    static void addSlots(RowColumns& group, std::initializer_list<const char*> keyNames, int* keys, int* unlocks)
    {
        static const char* const kUnlockNames[] = {"unlocklv1", "unlocklv2", "unlocklv3", "unlocklv4",
                                                   "unlocklv5", "unlocklv6", "unlocklv7", "unlocklv8"};
        int n = 0;
        for (const char* keyName : keyNames) {
            keys[n] = group.add(keyName);
            unlocks[n] = group.add(kUnlockNames[n]);
            ++n;
        }
    }
};

// Main thread only, like every table.
CardColumns& cardColumns()
{
    // Built on the first call and then shared by all card rows, so the values of one row are
    // replaced when the next is read.
    static CardColumns columns;
    return columns;
}

// Slots 1..count; a slot is filled only when its key has text.
void readSlots(CardSlot* slots, int count, const RowColumns& group, const int* keys, const int* unlocks)
{
    for (int n = 0; n < count; ++n) {
        // An empty slot is skipped, not closed up: with love1 and love3 given, slots[0] and
        // slots[2] are filled and slots[1] keeps its defaults. An unlock level without a key is
        // ignored.
        const char* key = group.rawText(keys[n]);
        if (*key == '\0') {
            continue;
        }
        slots[n].key = key;
        slots[n].unlocklv = group.intOf(unlocks[n]);
    }
}

void loadCards()
{
    // The records are gathered first and moved into CardTable after the read has returned, so the
    // table does not change while the file is being read.
    for (std::unique_ptr<CardRow>& row : readTableRowData("card.xml", "cards", "card", [](const TableRow& fileRow) {
             auto card = std::make_unique<CardRow>();
             card->readFromRow(fileRow);
             return card;
         })) {
        // The key is copied because the record that holds it is moved away in the next statement.
        std::string key = row->key;
        CardTable.insert(key, std::move(row));
    }
}

struct LevelRow {
    std::string level;
    int exp = 0;
};

void loadLevels()
{
    const std::vector<LevelRow> levels =
        readTableRowData("card_levelup.xml", "card_lvup", "level", [](const TableRow& row) {
            return LevelRow{row.textOf(row.root(), "lvnumber"), row.intOf(row.root(), "exp")};
        });
    // Totals follow file order; a sum beyond the integer range stays at its limit.
    int64_t total = 0;
    for (const LevelRow& row : levels) {
        // The total is stored before the row's own experience is added. With exp 100, 150 and 200
        // the three levels get totals 0, 100 and 250 here, and 100, 150 and 200 in
        // CardLevelupExpTable.
        CardLevelupTable[row.level] = clampToInt(total);
        CardLevelupExpTable[row.level] = row.exp;
        // The sum is made in 64 bits and clamped on each step, so it cannot overflow: a total of
        // 2147483000 plus 1000 stays at 2147483647.
        total = clampToInt(total + row.exp);
    }
}

void loadTransmitExp()
{
    for (auto& [level, cash] :
         readTableRowData("transmitexp.xml", "transmitexps", "transmitexp", [](const TableRow& row) {
             return std::make_pair(row.textOf(row.root(), "level"), row.textOf(row.root(), "cash"));
         })) {
        // The price stays text, and a repeated level keeps its last price.
        TransmitExpTable[level] = std::move(cash);
    }
}

const char* const kSkillFields[] = {"key", "name", "desc", "type", "script", "sound"};
const char* const kEffectFields[] = {"effect_type", "efa", "efb", "efc"};
const char* const kLoveFields[] = {"key", "name", "desc", "cf_type", "cf_key"};

// Columns numbered as the names are listed, from 0.
template <size_t N>
void addColumns(RowColumns& columns, const char* const (&names)[N])
{
    // The numbers match the places in names only if columns is still empty at the call; columns
    // added later get higher numbers.
    for (const char* name : names) {
        columns.add(name);
    }
}

// Sets each name's member of entry to the text of the column of the same number.
template <size_t N>
void setTexts(JsonCore::Value& entry, const RowColumns& columns, const char* const (&names)[N])
{
    // names must be the same array that was given to addColumns for this group, since values are
    // matched by position alone.
    for (size_t column = 0; column < N; ++column) {
        entry[names[column]] = columns.textOf(static_cast<int>(column));
    }
}

struct SkillColumns {
    RowColumns skill;
    RowColumns effect;
    int effectGroup = 0;

    SkillColumns()
    {
        // The skill fields must be added first so that they hold numbers 0 to 5, where setTexts
        // looks for them; the "effect" column then gets 6. Adding it earlier would shift every
        // field by one.
        addColumns(skill, kSkillFields);
        effectGroup = skill.add("effect");
        addColumns(effect, kEffectFields);
    }
};

void loadSkills()
{
    static SkillColumns columns;
    for (JsonCore::Value& skill : readTableRowData("skill.xml", "skills", "skill", [](const TableRow& row) {
             columns.skill.readRow(row);
             JsonCore::Value entry;
             setTexts(entry, columns.skill, kSkillFields);
             // The effect element comes from the skill columns, so the skill row must have been
             // read just before. Its four texts go into a nested "effect" object of the entry.
             columns.effect.readRow(row, columns.skill.element(columns.effectGroup));
             setTexts(entry["effect"], columns.effect, kEffectFields);
             return entry;
         })) {
        // The key is copied out before the entry is moved. A repeated key keeps the last skill.
        std::string key = skill["key"].getString();
        SkillTable[key] = std::move(skill);
    }
}

struct LoveColumns {
    RowColumns love;

    LoveColumns() { addColumns(love, kLoveFields); }
};

void loadLoves()
{
    static LoveColumns columns;
    for (JsonCore::Value& love : readTableRowData("loves.xml", "loves", "love", [](const TableRow& row) {
             columns.love.readRow(row);
             JsonCore::Value entry;
             setTexts(entry, columns.love, kLoveFields);
             return entry;
         })) {
        std::string key = love["key"].getString();
        LovesTable[key] = std::move(love);
    }
}

}  // namespace

void CardRow::readFromRow(const TableRow& row)
{
    // Each group's columns are found in one walk over its children; the fields are then
    // read from them.
    CardColumns& c = cardColumns();
    // Reading the card's own columns comes first, because the nested groups further down get their
    // elements from it.
    RowColumns& fields = c.card;
    fields.readRow(row);
    key = fields.textOf(c.key);
    name = fields.textOf(c.name);
    desc = fields.textOf(c.desc);
    pic_big = fields.textOf(c.pic_big);
    pic_small = fields.textOf(c.pic_small);
    type = fields.intOf(c.type);
    role = fields.intOf(c.role);
    int fileRank = fields.intOf(c.rank);
    // File ranks 3 and 1 become 2 and 0. A rank of 0 or below is kept, so file ranks 0 and 1 both
    // end up as 0.
    rank = fileRank > 0 ? fileRank - 1 : fileRank;
    aptitude = fields.intOf(c.aptitude);
    quality = fields.intOf(c.quality);
    value = fields.intOf(c.value);
    might_basic = fields.intOf(c.might_basic);
    leadership_basic = fields.intOf(c.leadership_basic);
    wisdom_basic = fields.intOf(c.wisdom_basic);
    hp_basic = fields.intOf(c.hp_basic);
    hp_add = fields.intOf(c.hp_add);
    exp_modulus = fields.floatOf(c.exp_modulus);
    skill_max_learn = fields.intOf(c.skill_max_learn);

    RowColumns& merge = c.merge;
    merge.readRow(row, fields.element(c.merge_group));
    merge_cost = merge.intOf(c.merge_cost);
    merge_exp = merge.intOf(c.merge_exp);

    RowColumns& evo = c.evo;
    evo.readRow(row, fields.element(c.evo_group));
    can_evo = evo.intOf(c.can_evo);
    if (evo.hasText(c.evo_target)) {
        evo_target = evo.textOf(c.evo_target);
    }
    evo_lv = evo.intOf(c.evo_lv);
    max_rank = evo.intOf(c.max_rank);
    evo_basic_cost = evo.intOf(c.evo_basic_cost);
    evo_add_cost = evo.intOf(c.evo_add_cost);
    evo_perfer_cost = evo.intOf(c.evo_perfer_cost);
    can_evo_lv = fields.intOf(c.can_evo_lv);
    evo_material = evo.textOf(c.evo_material);
    evo_material_num = evo.intOf(c.evo_material_num);

    // Stays 0 until refreshCardMaxLevels runs; loadCardTables does not call it.
    max_level = 0;

    RowColumns& troops = c.troops;
    troops.readRow(row, fields.element(c.troops_group));
    // Split at commas into separate entries, so "a,b" gives two; without text the list of a fresh
    // row stays empty. troop_list, by contrast, is kept as one string.
    if (troops.hasText(c.troop_basic)) {
        troop_basic = splitString(troops.rawText(c.troop_basic), ',');
    }
    troop_default = troops.textOf(c.troop_default);
    if (troops.hasText(c.troop_list)) {
        troop_list = troops.textOf(c.troop_list);
    }

    c.skills.readRow(row, fields.element(c.skills_group));
    // The counts 3 here and 8 for loves must agree with the slot arrays in CardRow and the number
    // arrays in CardColumns.
    readSlots(skills, 3, c.skills, c.skillKeys, c.skillUnlocks);
    c.loves.readRow(row, fields.element(c.loves_group));
    readSlots(loves, 8, c.loves, c.loveKeys, c.loveUnlocks);
}

void loadCardTables()
{
    loadCards();
    loadLevels();
    loadTransmitExp();
    loadSkills();
    loadLoves();
}

void refreshCardMaxLevels()
{
    PlayerLevelSource* source = playerLevelSource();
    if (source == nullptr) {
        tide::logMessage("refreshCardMaxLevels: no player level is registered; card level caps unchanged");
        return;
    }
    // One cap for all cards, doubled in 64 bits before clamping: level 30 gives 60. It is stored
    // in the rows, so it does not follow a later level change, and cards loaded after this call
    // have 0 until the next one.
    int cap = clampToInt(int64_t{2} * source->playerLevel());
    for (const auto& entry : CardTable) {
        entry.second->max_level = cap;
    }
}

void clearCardTables()
{
    clearObjectTable(CardLevelupTable);
    clearObjectTable(CardLevelupExpTable);
    clearObjectTable(TransmitExpTable);
    clearObjectTable(SkillTable);
    clearObjectTable(LovesTable);
    // This deletes the records, so pointers to card rows end here. The static column objects are
    // not touched and serve the next load.
    CardTable.clear();
}
