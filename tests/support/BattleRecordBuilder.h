#pragma once

#include <string>
#include <vector>

#include "battle/BattleRecord.h"
#include "json/JsonValue.h"

namespace tide::test {

// Battle records written from a readable description, in the form the server sends them
// (and the client completes them), for the battle tests, the stored battle fixtures and
// their fuzz seeds.
//
//     BattleRecordBuilder battle(kBattleTypeMission);
//     battle.leader(0, 2).unit(0, warrior(2, "card_captain", "troop_sword", 1200));
//     battle.leader(1, 5).unit(1, warrior(5, "card_pirate", "troop_bow", 800));
//     battle.step(strike(1, "a_2", {"b_5"}, {-300}));
//     battle.outcome(victory(3));
//     JsonCore::Value record = battle.record();

// One unit of a side, as its warrior info and formation entry.
struct BattleUnitSpec {
    int slot = 1;  // formation slot, 1 to 9
    std::string card;
    std::string troop;
    int hp = 0;
    int maxHp = 0;         // 0: the same as hp
    int lineupIndex = -1;  // -1: the slot
    int level = 1;
    int attack = 0;
    int defence = 0;
    int speed = 0;
    std::string nameKey;     // "": no "name" (the card names the unit)
    bool carriesId = false;  // writes "ID" (the card's base hp, no lineup index)
    std::string lentBy;      // not "": lent by this friend ("is_friend_help" 1, "user_name")
    int nodeTag = 0;         // the formation's value for the slot; 0: 100 + slot
};

// A unit of the card and troop in the slot with hp of max hp (0: full).
BattleUnitSpec warrior(int slot, const std::string& card, const std::string& troop, int hp, int maxHp = 0);

// A plain step: the actor attacks the targets, whose hp change by the amounts. Turn 0 writes
// no "l".
BattleStep strike(int turn, const std::string& actor, const std::vector<std::string>& targets,
                  const std::vector<int>& hpChanges);
// An action step of the side: the units show the skills (one item each), then the units
// are healed by the amounts ("c"[7], one per skill item).
BattleStep skillShow(int turn, int side, const std::vector<std::string>& units, const std::vector<std::string>& skills,
                     const std::vector<int>& heals);

// "base"/"result" of a win with the stars, or of a loss.
BattleOutcome victory(int stars);
BattleOutcome defeat();

class BattleRecordBuilder {
public:
    explicit BattleRecordBuilder(int battleType);

    BattleRecordBuilder& leader(int side, int slot);
    // "group_info"/"username": the name the side goes by.
    BattleRecordBuilder& username(int side, const std::string& name);
    BattleRecordBuilder& unit(int side, const BattleUnitSpec& unit);
    BattleRecordBuilder& step(const BattleStep& step);
    BattleRecordBuilder& outcome(const BattleOutcome& outcome);
    BattleRecordBuilder& award(const BattleAward& award);
    BattleRecordBuilder& holidayAward(const BattleAward& award);
    // A member the starting screen adds beside "type" ("defendeName", "boss_music",
    // "monster_key", "first_encounter", "parent_layer", "add_type", "add_num").
    BattleRecordBuilder& clientMember(const std::string& key, const JsonCore::Value& value);

    // What the fight reply carries as "battle_data".
    JsonCore::Value battleData() const;
    // The record as the battle load data holds it: the battle data with "type" and the
    // client members.
    JsonCore::Value record() const;
    // A local record file: {"data": {"battle_data": ...}}.
    JsonCore::Value localFile() const;

private:
    struct Side {
        int leader = 0;
        bool hasUsername = false;
        std::string username;
        std::vector<BattleUnitSpec> units;
    };

    int m_type;
    Side m_sides[kBattleSideCount];
    std::vector<BattleStep> m_steps;
    BattleOutcome m_outcome;
    std::vector<BattleAward> m_awards;
    std::vector<BattleAward> m_holidayAwards;
    JsonCore::Object m_clientMembers;
};

// One step as the record writes it ("u", "c" with all nine entries, "l" when turn > 0).
JsonCore::Value battleStepValue(const BattleStep& step);

}  // namespace tide::test
