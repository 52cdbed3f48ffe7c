#pragma once

#include <string>
#include <vector>

#include "json/JsonValue.h"

// The battle record: what the server computed for one fight (both sides' line-ups, the
// script of steps, the outcome) plus the few members the screen that started the fight adds
// ("type" and its extras). The record stays a JSON value in the battle load data, where the
// screens write it and the result screen edits it; BattleRecord is the one reading of it that
// the battle classes share. The reading never fails: members that are missing or of another
// type read as 0, "" or empty, and whatever a well-formed record never holds (ids no unit
// has, per-unit lists that do not match their units, occupied slots without a warrior, ids
// used twice) is evened out and reported in one log line. Main thread.

// What started the fight; it picks the turn limit, the background and the way back.
enum BattleType : int {
    kBattleTypeMission = 0,
    kBattleTypeRaid = 1,
    kBattleTypeArena = 2,
    kBattleTypeFriendDuel = 3,
    kBattleTypeOpeningDemo = 4,
    kBattleTypeMissionSweep = 5,
    kBattleTypeIsland = 6,
    kBattleTypeSeaMonster = 7,
    kBattleTypeLadder = 8,
};

// Who acts in a step: nobody in particular (a plain step: attack, hits, damage), or one side
// showing its skills (an action step).
enum BattleActingSide : int {
    kBattleActingNone = 0,
    kBattleActingSide0 = 1,
    kBattleActingSide1 = 2,
};

constexpr int kBattleSideCount = 2;
// Each side's member of the record's "base", by side.
extern const char* const kBattleSideKeys[kBattleSideCount];
// The field's middle (half the design width): side 0 stands left of it, side 1 right.
constexpr float kBattleFieldMiddle = 480.0f;
constexpr int kFormationSlotCount = 9;
// Entries of a step's "c".
constexpr int kStepContentCount = 9;

// The id the steps use for a unit: "a_" (side 0) or "b_" (side 1) and the lineup index.
std::string battleUnitId(int side, int lineupIndex);

// The turn limit of a battle type: the ConfigTable member of that type read as a decimal
// number; 0 for a type without one. A member missing from the table is logged and reads 0.
int battleMaxTurns(int battleType);

// One unit as its side lists it: the warrior info of an occupied formation slot.
struct BattleWarrior {
    int side = 0;
    int slot = 0;     // formation slot, 1 to 9
    int column = 0;   // (slot - 1) / 3: the depth line
    int row = 0;      // (slot - 1) % 3: the place in the line
    int nodeTag = 0;  // the formation's value for the slot (1 or more), the tag of the unit's node
    std::string cardKey;
    std::string troopKey;
    bool hasName = false;  // "name" given; else the card's name key names the unit
    std::string nameKey;
    // "ID" given: the unit shows its card's base hp, and hp, max hp, level, attack, defence,
    // speed and the lineup index are not read (they stay 0; the lineup index is the slot).
    bool hasId = false;
    int hp = 0;
    int maxHp = 0;  // never below hp
    int level = 0;
    int attack = 0;
    int defence = 0;
    int speed = 0;
    int lineupIndex = 0;
    bool lentByFriend = false;  // "is_friend_help" non-zero
    std::string friendName;     // "user_name", read only for a lent unit
    std::string unitId;         // battleUnitId(side, lineupIndex)
};

// One side: "base"/"player" (side 0, drawn on the left) or "base"/"opp" (side 1).
struct BattleSide {
    int side = 0;
    int leaderSlot = 0;        // "basic_info"/"leader"
    bool hasUsername = false;  // "group_info"/"username" present: it names the side
    std::string username;
    std::vector<BattleWarrior> warriors;  // occupied slots in slot order

    // The warrior standing in the slot, or null.
    const BattleWarrior* warriorAtSlot(int slot) const;
    // The leader's warrior, or null when its slot is empty.
    const BattleWarrior* leader() const { return warriorAtSlot(leaderSlot); }
};

// One step of the script. Every per-unit list holds exactly one entry per unit of its list
// (short lists are filled with empty entries, long ones cut), so a phase may index them by
// the unit's place without a check.
struct BattleStep {
    std::vector<std::string> actors;   // "u"[0]; an id that no unit has reads ""
    std::vector<std::string> targets;  // "u"[1]; actor i and target i form a pair
    // "c"[0] and "c"[1]: the skills an acting side shows; "c"[2]: the actors' skills;
    // "c"[4]: candidates for the actors' skill. Skill keys are kept whole, any length; an
    // entry that is not a string reads "" (not a valid key, but still an item).
    std::vector<std::string> sideSkills[kBattleSideCount];
    std::vector<std::string> actorSkills;
    std::vector<std::vector<std::string>> targetSkills;      // "c"[3], one list per target
    std::vector<std::string> actorSkillCandidates;           // "c"[4]
    std::vector<std::vector<std::string>> targetSkillNames;  // "c"[5], one list per target
    std::vector<int> targetHpChanges;                        // "c"[6], one per target (negative: damage)
    std::vector<int> heals;                                  // "c"[7], one per skill item of the acting side
    std::vector<int> actorHpChanges;                         // "c"[8], one per actor
    int turn = 0;                                            // "l"; 0 when absent

    BattleActingSide actingSide() const;
};

// One card's experience after the fight ("base"/"result"/"cards").
struct BattleCardExp {
    std::string cardKey;
    int id = 0;
    int oldLevel = 0;
    int oldExp = 0;
    int nowLevel = 0;
    int nowExp = 0;
    int addExp = 0;
};

// "base"/"result".
struct BattleOutcome {
    int result = 0;  // 1: the player won; anything else: lost
    int rank = 0;    // stars of a win
    int kill = 0;
    int lost = 0;
    int addExp = 0;
    std::vector<BattleCardExp> cards;

    bool won() const { return result == 1; }
};

// A drop of "base"/"awards" or "base"/"holiday_awards".
struct BattleAward {
    std::string type;
    std::string key;
    int num = 0;
    bool holiday = false;  // marked by the result screen when it merges the holiday drops
};

struct BattleRecord {
    // Reads a record as the battle load data holds it. A record that is not an object (null
    // when no battle is pending) reads as an empty battle, logged.
    static BattleRecord fromValue(const JsonCore::Value& record);

    int type = kBattleTypeMission;  // BattleType
    bool hasDefenderName = false;   // "defendeName" given: it names side 1 in the HUD
    std::string defenderName;
    bool bossMusic = false;       // "boss_music" 1
    std::string monsterKey;       // "monster_key"
    bool firstEncounter = false;  // "first_encounter"
    std::string parentLayer;      // "parent_layer"
    std::string addType;          // "add_type"
    int addNum = 0;               // "add_num"

    BattleSide sides[kBattleSideCount];
    std::vector<BattleStep> steps;  // "base"/"run", played from the first
    BattleOutcome outcome;
    std::vector<BattleAward> awards;
    std::vector<BattleAward> holidayAwards;

    // The unit with the id, or null (also for "").
    const BattleWarrior* findUnit(const std::string& unitId) const;
    int maxTurns() const { return battleMaxTurns(type); }
};

// The outcome ("base"/"result") of a record as the battle load data holds it; what is missing
// reads as 0 or empty.
BattleOutcome battleOutcomeOf(const JsonCore::Value& record);

// The drops of a record as the result screen shows them and leaves them in its "base"/"awards":
// the ordinary drops followed by each holiday drop ("base"/"holiday_awards") marked "holiday" 1.
// Drops that already end with the marked holiday drops were merged by an earlier look and come
// back as they are, so that a second look adds nothing twice.
JsonCore::Array battleDropsWithHoliday(const JsonCore::Value& record);

// Stores a fight reply's "battle_data" as the record to play: the record becomes null, then
// the battle data, then gets "type". Battle data that is not an object is refused with a log
// line and leaves the record null; the caller then stays where it is.
bool storeBattleRecord(JsonCore::Value& record, const JsonCore::Value& battleData, int battleType);

// The battle data of a local record file's text (a JSON object whose "data"/"battle_data"
// is the battle data). False, logged, when the text does not hold one.
bool readBattleRecordText(const std::string& text, const std::string& label, JsonCore::Value& battleData);

// Stores the local record file "download/json/" + name + ".json" (a downloaded copy wins over
// the shipped one) as storeBattleRecord does. A name that would leave the folder, a missing
// file or one without battle data is logged and leaves the record null.
bool loadLocalBattleRecord(const std::string& name, JsonCore::Value& record, int battleType);
