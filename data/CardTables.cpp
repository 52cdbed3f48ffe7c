#include "data/CardTables.h"

#include <climits>
#include <cstdint>

#include "data/PlayerLevelSource.h"
#include "data/TableStore.h"
#include "data/TableXml.h"
#include "engine/base/TDLog.h"
#include "shell/common/GameUtils.h"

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

// Slots 1..count from <prefix>N and "unlocklvN"; a slot is filled only when its key has text.
void readSlots(CardSlot* slots, int count, XMLElement* group, const char* prefix)
{
    for (int n = 1; n <= count; ++n) {
        std::string keyName = prefix + std::to_string(n);
        if (!hasText(group, keyName.c_str())) {
            continue;
        }
        slots[n - 1].key = textOf(group, keyName.c_str());
        slots[n - 1].unlocklv = intOf(group, ("unlocklv" + std::to_string(n)).c_str());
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
        JsonCore::Value skill;
        for (const char* field : {"key", "name", "desc", "type", "script", "sound"}) {
            skill[field] = textOf(row, field);
        }
        XMLElement* effect = childElement(row, "effect");
        JsonCore::Value& effectEntry = skill["effect"];
        for (const char* field : {"effect_type", "efa", "efb", "efc"}) {
            effectEntry[field] = textOf(effect, field);
        }
        SkillTable[skill["key"].getString()] = skill;
    });
}

void loadLoves()
{
    TableDocument document("loves.xml");
    forEachRow(document.root("loves"), "love", [](XMLElement* row) {
        JsonCore::Value love;
        for (const char* field : {"key", "name", "desc", "cf_type", "cf_key"}) {
            love[field] = textOf(row, field);
        }
        LovesTable[love["key"].getString()] = love;
    });
}

}  // namespace

void CardRow::readFromElement(XMLElement* element)
{
    key = textOf(element, "key");
    name = textOf(element, "name");
    desc = textOf(element, "desc");
    pic_big = textOf(element, "pic_big");
    pic_small = textOf(element, "pic_small");
    type = intOf(element, "type");
    role = intOf(element, "role");
    int fileRank = intOf(element, "rank");
    rank = fileRank > 0 ? fileRank - 1 : fileRank;
    aptitude = intOf(element, "aptitude");
    quality = intOf(element, "quality");
    value = intOf(element, "value");
    might_basic = intOf(element, "might_basic");
    leadership_basic = intOf(element, "leadership_basic");
    wisdom_basic = intOf(element, "wisdom_basic");
    hp_basic = intOf(element, "hp_basic");
    hp_add = intOf(element, "hp_add");
    exp_modulus = floatOf(element, "exp_modulus");
    skill_max_learn = intOf(element, "skill_max_learn");

    XMLElement* merge = childElement(element, "merge");
    merge_cost = intOf(merge, "merge_cost");
    merge_exp = intOf(merge, "merge_exp");

    XMLElement* evo = childElement(element, "evo");
    can_evo = intOf(evo, "can_evo");
    if (hasText(evo, "evo_target")) {
        evo_target = textOf(evo, "evo_target");
    }
    evo_lv = intOf(evo, "evo_lv");
    max_rank = intOf(evo, "max_rank");
    evo_basic_cost = intOf(evo, "evo_basic_cost");
    evo_add_cost = intOf(evo, "evo_add_cost");
    evo_perfer_cost = intOf(evo, "evo_perfer_cost");
    can_evo_lv = intOf(element, "can_evo_lv");
    evo_material = textOf(evo, "evo_material");
    evo_material_num = intOf(evo, "evo_material_num");

    max_level = 0;

    XMLElement* troops = childElement(element, "troops");
    if (hasText(troops, "troop_basic")) {
        troop_basic = splitString(textOf(troops, "troop_basic"), ',');
    }
    troop_default = textOf(troops, "troop_default");
    if (hasText(troops, "troop_list")) {
        troop_list = textOf(troops, "troop_list");
    }

    readSlots(skills, 3, childElement(element, "skills"), "skill");
    readSlots(loves, 8, childElement(element, "loves"), "love");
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
