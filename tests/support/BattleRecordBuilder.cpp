/*
 * Turns typed descriptions of a battle into the JSON tree of its record. Free functions fill in
 * specs, steps and outcomes; the builder's setters just store them and return the builder for
 * chaining. The tree is put together anew on each battleData(), record() or localFile() call, the
 * last two wrapping the first, so one builder can yield several forms and be extended in between.
 */
#include "tests/support/BattleRecordBuilder.h"

namespace tide::test {

namespace {

JsonCore::Value keyList(const std::vector<std::string>& keys)
{
    JsonCore::Array list;
    for (const std::string& key : keys) {
        list.pushBack(JsonCore::Value(key));
    }
    return JsonCore::Value(list);
}

// Nested lists keep their places: {{"s1"}, {}} becomes [["s1"], []], so an empty inner list
// doesn't shift the ones after it.
JsonCore::Value keyLists(const std::vector<std::vector<std::string>>& lists)
{
    JsonCore::Array list;
    for (const std::vector<std::string>& keys : lists) {
        list.pushBack(keyList(keys));
    }
    return JsonCore::Value(list);
}

JsonCore::Value numberList(const std::vector<int>& numbers)
{
    JsonCore::Array list;
    for (int number : numbers) {
        list.pushBack(JsonCore::Value(number));
    }
    return JsonCore::Value(list);
}

JsonCore::Value awardList(const std::vector<BattleAward>& awards)
{
    JsonCore::Array list;
    for (const BattleAward& award : awards) {
        JsonCore::Value entry;
        entry["type"] = award.type;
        entry["key"] = award.key;
        entry["num"] = award.num;
        if (award.holiday) {
            entry["holiday"] = 1;
        }
        list.pushBack(entry);
    }
    return JsonCore::Value(list);
}

// Writes one of two forms: with carriesId the unit has an "ID", and any hp, level or stats set in
// the spec are dropped; otherwise these are written and there is no "ID".
JsonCore::Value warriorInfo(const BattleUnitSpec& unit)
{
    JsonCore::Value info;
    info["key"] = unit.card;
    info["troop"] = unit.troop;
    if (!unit.nameKey.empty()) {
        info["name"] = unit.nameKey;
    }
    if (unit.carriesId) {
        // Must give the same number as the formation entry in battleData(): slot 3 with nodeTag 0
        // gives 103, with nodeTag 57 gives 57.
        info["ID"] = unit.nodeTag > 0 ? unit.nodeTag : 100 + unit.slot;
    } else {
        info["hp"] = unit.hp;
        info["max_hp"] = unit.maxHp > 0 ? unit.maxHp : unit.hp;
        info["level"] = unit.level;
        info["attack"] = unit.attack;
        info["defence"] = unit.defence;
        info["speed"] = unit.speed;
        // Zero is a usable index, so the test is for negatives: -1 in slot 5 writes 5, while 0
        // writes 0.
        info["lineup_index"] = unit.lineupIndex >= 0 ? unit.lineupIndex : unit.slot;
    }
    if (!unit.lentBy.empty()) {
        info["is_friend_help"] = 1;
        info["user_name"] = unit.lentBy;
    }
    return info;
}

}  // namespace

// Fields not passed keep their defaults, so a unit in slot 2 gets formation value 102 and
// lineup_index 2.
BattleUnitSpec warrior(int slot, const std::string& card, const std::string& troop, int hp, int maxHp)
{
    BattleUnitSpec unit;
    unit.slot = slot;
    unit.card = card;
    unit.troop = troop;
    unit.hp = hp;
    unit.maxHp = maxHp;
    return unit;
}

// The two lists pair up by position and their lengths aren't checked, so pass one change per
// target.
BattleStep strike(int turn, const std::string& actor, const std::vector<std::string>& targets,
                  const std::vector<int>& hpChanges)
{
    BattleStep step;
    step.turn = turn;
    step.actors = {actor};
    step.targets = targets;
    step.targetHpChanges = hpChanges;
    return step;
}

BattleStep skillShow(int turn, int side, const std::vector<std::string>& units, const std::vector<std::string>& skills,
                     const std::vector<int>& heals)
{
    BattleStep step;
    step.turn = turn;
    step.actors = units;
    step.targets = units;
    // Side 0 fills the first list and any other number the second, so the index stays within
    // bounds.
    step.sideSkills[side == 0 ? 0 : 1] = skills;
    step.heals = heals;
    return step;
}

BattleOutcome victory(int stars)
{
    BattleOutcome outcome;
    outcome.result = 1;
    outcome.rank = stars;
    return outcome;
}

BattleOutcome defeat()
{
    BattleOutcome outcome;
    outcome.result = 0;
    return outcome;
}

// Entries of "c" are told apart by position alone, so empty lists are written too: a step with
// just heals still has them at index 7, after seven other lists.
JsonCore::Value battleStepValue(const BattleStep& step)
{
    JsonCore::Value value;
    JsonCore::Array units;
    units.pushBack(keyList(step.actors));
    units.pushBack(keyList(step.targets));
    value["u"] = units;
    JsonCore::Array content;
    content.pushBack(keyList(step.sideSkills[0]));
    content.pushBack(keyList(step.sideSkills[1]));
    content.pushBack(keyList(step.actorSkills));
    content.pushBack(keyLists(step.targetSkills));
    content.pushBack(keyList(step.actorSkillCandidates));
    content.pushBack(keyLists(step.targetSkillNames));
    content.pushBack(numberList(step.targetHpChanges));
    content.pushBack(numberList(step.heals));
    content.pushBack(numberList(step.actorHpChanges));
    value["c"] = content;
    if (step.turn > 0) {
        value["l"] = step.turn;
    }
    return value;
}

BattleRecordBuilder::BattleRecordBuilder(int battleType) : m_type(battleType) {}

// The side indexes m_sides unchecked, here and in username() and unit(), so it must be from 0 to
// kBattleSideCount - 1: 0 is "player", 1 is "opp".
BattleRecordBuilder& BattleRecordBuilder::leader(int side, int slot)
{
    m_sides[side].leader = slot;
    return *this;
}

BattleRecordBuilder& BattleRecordBuilder::username(int side, const std::string& name)
{
    // Kept apart from the text so that an empty name can be written as well.
    m_sides[side].hasUsername = true;
    m_sides[side].username = name;
    return *this;
}

// Two units given the same slot are both stored, but the later one wins when battleData() writes
// them under the slot's key.
BattleRecordBuilder& BattleRecordBuilder::unit(int side, const BattleUnitSpec& unit)
{
    m_sides[side].units.push_back(unit);
    return *this;
}

BattleRecordBuilder& BattleRecordBuilder::step(const BattleStep& step)
{
    m_steps.push_back(step);
    return *this;
}

BattleRecordBuilder& BattleRecordBuilder::outcome(const BattleOutcome& outcome)
{
    m_outcome = outcome;
    return *this;
}

BattleRecordBuilder& BattleRecordBuilder::award(const BattleAward& award)
{
    m_awards.push_back(award);
    return *this;
}

BattleRecordBuilder& BattleRecordBuilder::holidayAward(const BattleAward& award)
{
    m_holidayAwards.push_back(award);
    return *this;
}

BattleRecordBuilder& BattleRecordBuilder::clientMember(const std::string& key, const JsonCore::Value& value)
{
    m_clientMembers[key] = value;
    return *this;
}

JsonCore::Value BattleRecordBuilder::battleData() const
{
    JsonCore::Value base;
    const char* const sideKeys[kBattleSideCount] = {"player", "opp"};
    for (int side = 0; side < kBattleSideCount; ++side) {
        const Side& spec = m_sides[side];
        JsonCore::Value& value = base[sideKeys[side]];
        value["basic_info"]["leader"] = spec.leader;
        JsonCore::Value& formation = value["group_info"];
        JsonCore::Value& infos = value["warrior_infos"];
        // Every slot gets a key, so those without a unit read 0; the units overwrite theirs below.
        for (int slot = 1; slot <= kFormationSlotCount; ++slot) {
            formation[std::to_string(slot)] = 0;
        }
        if (spec.hasUsername) {
            formation["username"] = spec.username;
        }
        // Makes the member an object even for a side without units.
        infos = JsonCore::Object();
        for (const BattleUnitSpec& unit : spec.units) {
            formation[std::to_string(unit.slot)] = unit.nodeTag > 0 ? unit.nodeTag : 100 + unit.slot;
            infos[std::to_string(unit.slot)] = warriorInfo(unit);
        }
    }
    JsonCore::Array run;
    for (const BattleStep& step : m_steps) {
        run.pushBack(battleStepValue(step));
    }
    base["run"] = run;
    JsonCore::Value& result = base["result"];
    result["result"] = m_outcome.result;
    result["rank"] = m_outcome.rank;
    result["kill"] = m_outcome.kill;
    result["lost"] = m_outcome.lost;
    result["add_exp"] = m_outcome.addExp;
    JsonCore::Array cards;
    for (const BattleCardExp& card : m_outcome.cards) {
        JsonCore::Value entry;
        entry["card_key"] = card.cardKey;
        entry["id"] = card.id;
        entry["old_level"] = card.oldLevel;
        entry["old_exp"] = card.oldExp;
        entry["now_level"] = card.nowLevel;
        entry["now_exp"] = card.nowExp;
        entry["add_exp"] = card.addExp;
        cards.pushBack(entry);
    }
    result["cards"] = cards;
    base["awards"] = awardList(m_awards);
    // Unlike "awards", which is written even when empty, this member appears just when there is
    // something in it.
    if (!m_holidayAwards.empty()) {
        base["holiday_awards"] = awardList(m_holidayAwards);
    }
    JsonCore::Value data;
    data["base"] = base;
    return data;
}

// Client members go in last, so one keyed "type" or "base" replaces the value written before it.
JsonCore::Value BattleRecordBuilder::record() const
{
    JsonCore::Value record = battleData();
    record["type"] = m_type;
    for (auto it = m_clientMembers.getBegin(); it != m_clientMembers.getEnd(); ++it) {
        record[it->first] = it->second;
    }
    return record;
}

// Leaves out the battle type and the client members, which record() alone adds.
JsonCore::Value BattleRecordBuilder::localFile() const
{
    JsonCore::Value file;
    file["data"]["battle_data"] = battleData();
    return file;
}

}  // namespace tide::test
