#include "data/CardTables.h"

#include <climits>
#include <cstdint>
#include <string>
#include <utility>

#include "data/PlayerLevelSource.h"
#include "data/TableStore.h"
#include "data/TableXml.h"
#include "engine/base/TDLog.h"
#include "foundation/GameUtils.h"

using tinyxml2::XMLElement;

TableRowMap<CardRow> CardTable;
JsonCore::Object CardLevelupTable;
JsonCore::Object CardLevelupExpTable;
JsonCore::Object TransmitExpTable;
JsonCore::Object SkillTable;
JsonCore::Object LovesTable;

namespace {

int clampToInt(int64_t value)
{
    if (value > INT_MAX) {
        return INT_MAX;
    }
    return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// Slots 1..count (at most 8) from <prefix>N and "unlocklvN"; a slot is filled only when its
// key has text.
void readSlots(CardSlot* slots, int count, XMLElement* group, const char* prefix)
{
    static const char* const kUnlockNames[] = {"unlocklv1", "unlocklv2", "unlocklv3", "unlocklv4",
                                               "unlocklv5", "unlocklv6", "unlocklv7", "unlocklv8"};
    RowFields fields(group);
    std::string keyName = prefix;
    const size_t prefixLength = keyName.size();
    for (int n = 1; n <= count; ++n) {
        keyName.resize(prefixLength);
        keyName += static_cast<char>('0' + n);
        const char* key = fields.rawText(keyName.c_str());
        if (*key == '\0') {
            continue;
        }
        slots[n - 1].key = key;
        slots[n - 1].unlocklv = fields.intOf(kUnlockNames[n - 1]);
    }
}

void loadCards()
{
    TableDocument document("card.xml");
    forEachRow(document.root("cards"), "card", [](XMLElement* element) {
        auto row = std::make_unique<CardRow>();
        row->readFromElement(element);
        std::string key = row->key;
        CardTable.insert(key, std::move(row));
    });
}

void loadLevels()
{
    TableDocument document("card_levelup.xml");
    // Totals follow file order; a sum beyond the integer range stays at its limit.
    int64_t total = 0;
    forEachRow(document.root("card_lvup"), "level", [&](XMLElement* row) {
        std::string level = textOf(row, "lvnumber");
        int exp = intOf(row, "exp");
        CardLevelupTable[level] = clampToInt(total);
        CardLevelupExpTable[level] = exp;
        total = clampToInt(total + exp);
    });
}

void loadTransmitExp()
{
    TableDocument document("transmitexp.xml");
    forEachRow(document.root("transmitexps"), "transmitexp",
               [](XMLElement* row) { TransmitExpTable[textOf(row, "level")] = textOf(row, "cash"); });
}

void loadSkills()
{
    TableDocument document("skill.xml");
    forEachRow(document.root("skills"), "skill", [](XMLElement* row) {
        const RowFields fields(row);
        JsonCore::Value skill;
        for (const char* field : {"key", "name", "desc", "type", "script", "sound"}) {
            skill[field] = fields.textOf(field);
        }
        const RowFields effect(fields.child("effect"));
        JsonCore::Value& effectEntry = skill["effect"];
        for (const char* field : {"effect_type", "efa", "efb", "efc"}) {
            effectEntry[field] = effect.textOf(field);
        }
        std::string key = skill["key"].getString();
        SkillTable[key] = std::move(skill);
    });
}

void loadLoves()
{
    TableDocument document("loves.xml");
    forEachRow(document.root("loves"), "love", [](XMLElement* row) {
        const RowFields fields(row);
        JsonCore::Value love;
        for (const char* field : {"key", "name", "desc", "cf_type", "cf_key"}) {
            love[field] = fields.textOf(field);
        }
        std::string key = love["key"].getString();
        LovesTable[key] = std::move(love);
    });
}

}  // namespace

void CardRow::readFromElement(XMLElement* element)
{
    // Each group's children are gathered once; the fields are then read from them.
    const RowFields fields(element);
    key = fields.textOf("key");
    name = fields.textOf("name");
    desc = fields.textOf("desc");
    pic_big = fields.textOf("pic_big");
    pic_small = fields.textOf("pic_small");
    type = fields.intOf("type");
    role = fields.intOf("role");
    int fileRank = fields.intOf("rank");
    rank = fileRank > 0 ? fileRank - 1 : fileRank;
    aptitude = fields.intOf("aptitude");
    quality = fields.intOf("quality");
    value = fields.intOf("value");
    might_basic = fields.intOf("might_basic");
    leadership_basic = fields.intOf("leadership_basic");
    wisdom_basic = fields.intOf("wisdom_basic");
    hp_basic = fields.intOf("hp_basic");
    hp_add = fields.intOf("hp_add");
    exp_modulus = fields.floatOf("exp_modulus");
    skill_max_learn = fields.intOf("skill_max_learn");

    const RowFields merge(fields.child("merge"));
    merge_cost = merge.intOf("merge_cost");
    merge_exp = merge.intOf("merge_exp");

    const RowFields evo(fields.child("evo"));
    can_evo = evo.intOf("can_evo");
    if (evo.hasText("evo_target")) {
        evo_target = evo.textOf("evo_target");
    }
    evo_lv = evo.intOf("evo_lv");
    max_rank = evo.intOf("max_rank");
    evo_basic_cost = evo.intOf("evo_basic_cost");
    evo_add_cost = evo.intOf("evo_add_cost");
    evo_perfer_cost = evo.intOf("evo_perfer_cost");
    can_evo_lv = fields.intOf("can_evo_lv");
    evo_material = evo.textOf("evo_material");
    evo_material_num = evo.intOf("evo_material_num");

    max_level = 0;

    const RowFields troops(fields.child("troops"));
    if (troops.hasText("troop_basic")) {
        troop_basic = splitString(troops.textOf("troop_basic"), ',');
    }
    troop_default = troops.textOf("troop_default");
    if (troops.hasText("troop_list")) {
        troop_list = troops.textOf("troop_list");
    }

    readSlots(skills, 3, fields.child("skills"), "skill");
    readSlots(loves, 8, fields.child("loves"), "love");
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
    CardTable.clear();
}
