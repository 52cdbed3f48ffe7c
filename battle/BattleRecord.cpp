/*
 * Turns a battle's raw JSON into a typed BattleRecord and stores battle data as the record a
 * battle plays from. fromValue reads both sides first and collects their unit ids, then reads the
 * steps against those ids, and takes the outcome and the drops last. A fault does not stop the
 * reading: the value becomes neutral, one Problems object counts it, and one line reports the
 * total. The storing functions clear the record before they fill it, so a failed load leaves a
 * null record and not an earlier battle.
 */
#include "battle/BattleRecord.h"

#include <cstdarg>
#include <cstdio>
#include <set>

#include "base/TDLog.h"
#include "battle/JsonMembers.h"
#include "data/ConfigTable.h"
#include "data/TableXml.h"
#include "engine/core/TDString.h"
#include "foundation/GameUtils.h"
#include "net/RecordView.h"

using JsonCore::Array;
using JsonCore::Value;

namespace {

// What the checked reader names in the lines it logs about the record.
constexpr char kBattleRecordSource[] = "battle record";

// Declared apart from its definition to carry the attribute, with which the compiler checks the
// arguments against the pattern.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...)
{
    // Longer text is cut at 255 characters; vsnprintf ends it with a zero in either case.
    char buffer[256];
    va_list arguments;
    va_start(arguments, pattern);
    vsnprintf(buffer, sizeof(buffer), pattern, arguments);
    va_end(arguments);
    return buffer;
}

// What a well-formed record never holds, counted while reading and told in one line, so a
// bad record is visible in the log without flooding it.
class Problems {
public:
    void note(const std::string& what)
    {
        // The count is raised for each problem, but only the first text is kept; with four
        // problems the line tells the first and "and 3 more problems".
        if (m_count++ == 0) {
            m_first = what;
        }
    }
    void report() const
    {
        if (m_count == 1) {
            tide::logMessage("battle record: %s", m_first.c_str());
        } else if (m_count > 1) {
            tide::logMessage("battle record: %s (and %d more problems)", m_first.c_str(), m_count - 1);
        }
    }

private:
    int m_count = 0;
    std::string m_first;
};

// Where in the record a list is, as a problem line names it ("step 3 \"c\"[5]"): told only
// when there is a problem to tell, since a record has hundreds of lists and most are fine.
struct Place {
    unsigned step;
    const char* what;  // "actors", "targets", or null for a content entry
    unsigned entry;    // the content entry's index

    std::string text() const
    {
        // A list named by "what" reads "step 3 actors"; a content entry, where it is null, reads
        // with its index instead. The pointer is not copied, so it has to be a string that
        // outlives the Place.
        return what != nullptr ? format("step %u %s", step, what) : format("step %u \"c\"[%u]", step, entry);
    }
};

// The entries of a list. An entry of another kind reads as that kind's neutral value (a skill
// key "", which still counts as an item; a number 0) and is reported once.
template <typename Entry, typename Read>
std::vector<Entry> readList(const Value& list, JsonCore::ValueType kind, Read read, const Place& where,
                            const char* entryName, Problems& problems)
{
    std::vector<Entry> entries;
    // An absent list is normal and passes without a note; a value of another type is noted and
    // then gives no entries.
    if (!list.isNull() && list.getType() != JsonCore::kArray) {
        problems.note(where.text() + " is not a list");
    }
    const Array& values = list.getArray();
    entries.reserve(values.getSize());
    bool reported = false;
    for (auto it = values.getBegin(); it != values.getEnd(); ++it) {
        if (it->getType() != kind && !reported) {
            problems.note(where.text() + " holds " + entryName);
            reported = true;
        }
        // The entry is added even when its type is wrong, so that the later ones keep their
        // positions: [12, "x", -5] reads as 12, 0, -5.
        entries.push_back(read(*it));
    }
    return entries;
}

std::vector<std::string> readKeys(const Value& list, const Place& where, Problems& problems)
{
    return readList<std::string>(
        list, JsonCore::kString, [](const Value& value) { return value.getString(); }, where,
        "a skill key that is not a string", problems);
}

std::vector<int> readInts(const Value& list, const Place& where, Problems& problems)
{
    return readList<int>(
        list, JsonCore::kInteger, [](const Value& value) { return value.getInt(); }, where,
        "an entry that is not an integer (read as 0)", problems);
}

// One entry per unit: a list that is not empty and does not match its units is reported; an
// empty one is what a step without such entries sends.
template <typename Entry>
void fitToUnits(std::vector<Entry>& entries, size_t units, const Place& where, const char* unitName, Problems& problems)
{
    if (entries.size() != units && !entries.empty()) {
        problems.note(format("%s has %zu entries for %zu %s", where.text().c_str(), entries.size(), units, unitName));
    }
    // From here on entry j belongs to unit j and can be indexed without a check. With three
    // targets, two entries gain a neutral third and five are cut to three.
    entries.resize(units);
}

BattleWarrior readWarrior(const Value& info, int side, int slot, int nodeTag)
{
    BattleWarrior warrior;
    warrior.side = side;
    warrior.slot = slot;
    // Slots count from 1 and fill a column of three before the next: slot 5 is column 1, row 1,
    // and slot 7 is column 2, row 0.
    warrior.column = (slot - 1) / 3;
    warrior.row = (slot - 1) % 3;
    warrior.nodeTag = nodeTag;
    warrior.cardKey = jsonMember(info, "key").getString();
    warrior.troopKey = jsonMember(info, "troop").getString();
    const Value& name = jsonMember(info, "name");
    // Kept beside the text so that a name that was sent empty can be told from one that was not
    // sent.
    warrior.hasName = name.isString();
    warrior.nameKey = name.getString();
    warrior.hasId = !jsonMember(info, "ID").isNull();
    // Only a unit without an "ID" has its hp, level and fighting values read; the others keep the
    // defaults of BattleWarrior.
    if (warrior.hasId) {
        // Such a unit has no lineup index of its own; its slot is unique within the side.
        warrior.lineupIndex = slot;
    } else {
        warrior.hp = jsonMember(info, "hp").getInt();
        warrior.maxHp = jsonMember(info, "max_hp").getInt();
        // Keeps the maximum from lying below the hp: an hp of 500 with no "max_hp" gets a maximum
        // of 500.
        if (warrior.maxHp < warrior.hp) {
            warrior.maxHp = warrior.hp;
        }
        warrior.level = jsonMember(info, "level").getInt();
        warrior.attack = jsonMember(info, "attack").getInt();
        warrior.defence = jsonMember(info, "defence").getInt();
        warrior.speed = jsonMember(info, "speed").getInt();
        warrior.lineupIndex = jsonMember(info, "lineup_index").getInt();
    }
    warrior.lentByFriend = jsonMember(info, "is_friend_help").getInt() != 0;
    if (warrior.lentByFriend) {
        warrior.friendName = jsonMember(info, "user_name").getString();
    }
    // Has to follow both branches above, since each sets the lineup index the id is made from.
    warrior.unitId = battleUnitId(side, warrior.lineupIndex);
    return warrior;
}

BattleSide readSide(const Value& base, int side, Problems& problems)
{
    BattleSide result;
    result.side = side;
    const Value& value = jsonMember(base, kBattleSideKeys[side]);
    // A missing side is noted and returned without warriors, so its caller goes on with the other
    // side and the steps.
    if (value.getType() != JsonCore::kObject) {
        problems.note(format("side \"%s\" is missing", kBattleSideKeys[side]));
        return result;
    }
    result.leaderSlot = jsonMember(jsonMember(value, "basic_info"), "leader").getInt();
    const Value& formation = jsonMember(value, "group_info");
    const Value& username = jsonMember(formation, "username");
    result.hasUsername = username.isString();
    result.username = username.getString();
    const Value& infos = jsonMember(value, "warrior_infos");
    for (int slot = 1; slot <= kFormationSlotCount; ++slot) {
        const std::string slotKey = std::to_string(slot);
        // "group_info" maps the slot, as text, to a node tag: {"2": 5} puts a unit with node tag 5
        // in slot 2. A missing slot reads as 0 and counts as empty, without a note.
        const int nodeTag = jsonMember(formation, slotKey.c_str()).getInt();
        if (nodeTag < 1) {
            continue;
        }
        const Value& info = jsonMember(infos, slotKey.c_str());
        // An occupied slot without its warrior entry is left out of the list, so the number of
        // warriors can be smaller than the number of occupied slots.
        if (info.getType() != JsonCore::kObject) {
            problems.note(format("side \"%s\" slot %d is occupied but has no warrior info; it gets no unit",
                                 kBattleSideKeys[side], slot));
            continue;
        }
        BattleWarrior warrior = readWarrior(info, side, slot, nodeTag);
        // The steps can reach only one unit by an id: the later one, as registering the
        // units in slot order would leave it.
        for (BattleWarrior& earlier : result.warriors) {
            if (earlier.unitId == warrior.unitId) {
                problems.note(format("unit id %s is used by slots %d and %d; slot %d keeps it", warrior.unitId.c_str(),
                                     earlier.slot, slot, slot));
                // The earlier warrior stays in the list but can no longer be found by id. With
                // lineup index 3 in slots 2 and 5 of side 0 both would be "a_3", and slot 5 keeps
                // it.
                earlier.unitId.clear();
            }
        }
        result.warriors.push_back(std::move(warrior));
    }
    return result;
}

std::vector<std::string> readUnitIds(const Value& list, const Place& where, const std::set<std::string>& knownIds,
                                     Problems& problems)
{
    std::vector<std::string> ids;
    const Array& entries = list.getArray();
    ids.reserve(entries.getSize());
    for (auto it = entries.getBegin(); it != entries.getEnd(); ++it) {
        std::string id = it->getString();
        // An unknown id is emptied but keeps its place, so the lists sent per unit still line up:
        // targets "b_1", "b_9" without a unit "b_9" read as "b_1" and "", and the second hp change
        // stays with the second target.
        if (knownIds.count(id) == 0) {
            problems.note(where.text() + " names " +
                          (it->isString() ? "unit \"" + id + "\", which no unit has" : "no unit id"));
            id.clear();
        }
        ids.push_back(std::move(id));
    }
    return ids;
}

BattleStep readStep(const Value& value, unsigned index, const std::set<std::string>& knownIds, Problems& problems)
{
    BattleStep step;
    // The step is returned empty and still takes its place in the list, so later steps keep their
    // numbers.
    if (value.getType() != JsonCore::kObject) {
        problems.note(format("step %u is not an object; it shows nothing", index));
        return step;
    }
    const Value& units = jsonMember(value, "u");
    if (units.getType() != JsonCore::kArray || units.getArray().getSize() < 2) {
        problems.note(format("step %u has no actor and target lists", index));
    }
    // The unit lists are read before the content because their lengths are what the lists below
    // are fitted to.
    step.actors = readUnitIds(jsonElement(units.getArray(), 0), Place{index, "actors", 0}, knownIds, problems);
    step.targets = readUnitIds(jsonElement(units.getArray(), 1), Place{index, "targets", 0}, knownIds, problems);

    const Value& contentValue = jsonMember(value, "c");
    if (!contentValue.isNull() && contentValue.getType() != JsonCore::kArray) {
        problems.note(format("step %u \"c\" is not a list", index));
    }
    // The content is told apart by position alone, so the indexes below are the format itself. An
    // entry beyond the end of a shorter list reads as empty.
    const Array& content = contentValue.getArray();
    // Only notes the position; the text is made when there is a problem to name.
    auto entry = [index](unsigned i) { return Place{index, nullptr, i}; };
    step.sideSkills[0] = readKeys(jsonElement(content, 0), entry(0), problems);
    step.sideSkills[1] = readKeys(jsonElement(content, 1), entry(1), problems);
    step.actorSkills = readKeys(jsonElement(content, 2), entry(2), problems);
    // A list of lists, one inner list of keys for each target. Problems in an inner list are
    // reported under the outer entry's index.
    const Array& targetSkills = jsonElement(content, 3).getArray();
    for (unsigned j = 0; j < targetSkills.getSize(); ++j) {
        step.targetSkills.push_back(readKeys(targetSkills[j], entry(3), problems));
    }
    fitToUnits(step.targetSkills, step.targets.size(), entry(3), "targets", problems);
    step.actorSkillCandidates = readKeys(jsonElement(content, 4), entry(4), problems);
    const Array& names = jsonElement(content, 5).getArray();
    for (unsigned j = 0; j < names.getSize(); ++j) {
        step.targetSkillNames.push_back(readKeys(names[j], entry(5), problems));
    }
    fitToUnits(step.targetSkillNames, step.targets.size(), entry(5), "targets", problems);
    step.targetHpChanges = readInts(jsonElement(content, 6), entry(6), problems);
    fitToUnits(step.targetHpChanges, step.targets.size(), entry(6), "targets", problems);
    // Unlike the hp changes around it, this list keeps the length it was sent with, so it must not
    // be indexed by target without a check of its size.
    step.heals = readInts(jsonElement(content, 7), entry(7), problems);
    step.actorHpChanges = readInts(jsonElement(content, 8), entry(8), problems);
    // Fitted to the actors, where the earlier lists are fitted to the targets.
    fitToUnits(step.actorHpChanges, step.actors.size(), entry(8), "actors", problems);
    step.turn = jsonMember(value, "l").getInt();
    return step;
}

// The outcome and the drops are read through the checked reader: a member of another type
// (a "result" sent as "1") reads as 0 or "" as a missing one does, with one line naming it.
BattleOutcome readOutcome(const RecordView& result)
{
    BattleOutcome outcome;
    // Each member is read on its own, so one bad value does not spoil the rest of the outcome.
    outcome.result = result["result"].asInt();
    outcome.rank = result["rank"].asInt();
    outcome.kill = result["kill"].asInt();
    outcome.lost = result["lost"].asInt();
    outcome.addExp = result["add_exp"].asInt();
    const RecordView cards = result["cards"];
    const unsigned count = cards.asArray().getSize();
    for (unsigned i = 0; i < count; ++i) {
        // An entry is kept even when members are missing, as a card with "" and zeros, so the
        // cards stay as many as the record lists.
        const RecordView entry = cards.at(i);
        BattleCardExp card;
        card.cardKey = entry["card_key"].asTextOnly();
        card.id = entry["id"].asInt();
        card.oldLevel = entry["old_level"].asInt();
        card.oldExp = entry["old_exp"].asInt();
        card.nowLevel = entry["now_level"].asInt();
        card.nowExp = entry["now_exp"].asInt();
        card.addExp = entry["add_exp"].asInt();
        outcome.cards.push_back(std::move(card));
    }
    return outcome;
}

std::vector<BattleAward> readAwards(const RecordView& list)
{
    std::vector<BattleAward> awards;
    const unsigned count = list.asArray().getSize();
    for (unsigned i = 0; i < count; ++i) {
        const RecordView entry = list.at(i);
        BattleAward award;
        award.type = entry["type"].asTextOnly();
        award.key = entry["key"].asTextOnly();
        award.num = entry["num"].asInt();
        // Comes from the entry's own member, not from the list it stands in, and any number other
        // than 0 counts as set.
        award.holiday = entry["holiday"].asInt() != 0;
        awards.push_back(std::move(award));
    }
    return awards;
}

// The record as the checked reader sees it: its faults are logged as the battle record's.
RecordView recordView(const Value& record)
{
    return RecordView(record, kBattleRecordSource);
}

// The ConfigTable member holding a battle type's turn limit; null for a type without one.
const char* maxTurnsKey(int battleType)
{
    switch (battleType) {
        case kBattleTypeMission:
        case kBattleTypeOpeningDemo:
        case kBattleTypeMissionSweep:
            return "mission_turns";
        case kBattleTypeRaid:
            return "raid_turns";
        case kBattleTypeArena:
            return "arena_turns";
        case kBattleTypeFriendDuel:
            return "friend_turns";
        case kBattleTypeIsland:
            return "island_turns";
        case kBattleTypeSeaMonster:
            return "monster_turns";
        case kBattleTypeLadder:
            return "match_turns";
        default:
            return nullptr;
    }
}

}  // namespace

// The order is the side number used everywhere: index 0 is the player and index 1 the opponent,
// matching the "a_" and "b_" of the unit ids.
const char* const kBattleSideKeys[kBattleSideCount] = {"player", "opp"};

std::string battleUnitId(int side, int lineupIndex)
{
    // The form in which the steps name their units: side 1 with lineup index 4 is "b_4". The
    // prefix keeps equal indexes of the two sides apart.
    return (side == 0 ? "a_" : "b_") + std::to_string(lineupIndex);
}

int battleMaxTurns(int battleType)
{
    const char* key = maxTurnsKey(battleType);
    // The result 0 stands for no limit in both cases, but only a key that the table lacks is
    // logged.
    if (key == nullptr) {
        return 0;
    }
    auto it = ConfigTable.find(key);
    if (it == ConfigTable.getEnd()) {
        tide::logMessage("battle: the config table has no \"%s\"; battles of type %d have no turn limit", key,
                         battleType);
        return 0;
    }
    // The table holds its values as text, so the limit is converted at each call.
    return tide::decimalTextToInt(it->second.getString().c_str());
}

// The pointer leads into the warriors vector, so it is good only until that vector changes; an
// empty slot gives null.
const BattleWarrior* BattleSide::warriorAtSlot(int slot) const
{
    for (const BattleWarrior& warrior : warriors) {
        if (warrior.slot == slot) {
            return &warrior;
        }
    }
    return nullptr;
}

BattleActingSide BattleStep::actingSide() const
{
    // Side 0 is asked first and wins when both sides list skills. The list's length decides and
    // not its keys, so a list holding one unreadable key still counts as acting.
    if (!sideSkills[0].empty()) {
        return kBattleActingSide0;
    }
    return sideSkills[1].empty() ? kBattleActingNone : kBattleActingSide1;
}

BattleRecord BattleRecord::fromValue(const Value& record)
{
    BattleRecord result;
    // Set before the early return below, so that even an empty battle has its second side numbered
    // 1.
    result.sides[1].side = 1;
    Problems problems;
    if (record.getType() != JsonCore::kObject) {
        problems.note("the record is not an object (no battle is stored); it plays as an empty battle");
        problems.report();
        return result;
    }
    result.type = jsonMember(record, "type").getInt();
    const Value& defender = jsonMember(record, "defendeName");
    result.hasDefenderName = defender.isString();
    result.defenderName = defender.getString();
    // Only the number 1 turns the boss music on; another number leaves it off.
    result.bossMusic = jsonMember(record, "boss_music").getInt() == 1;
    result.monsterKey = jsonMember(record, "monster_key").getString();
    result.firstEncounter = jsonMember(record, "first_encounter").getBoolean();
    result.parentLayer = jsonMember(record, "parent_layer").getString();
    result.addType = jsonMember(record, "add_type").getString();
    result.addNum = jsonMember(record, "add_num").getInt();

    const Value& base = jsonMember(record, "base");
    if (base.getType() != JsonCore::kObject) {
        problems.note("\"base\" is missing");
    }
    // Filled from both sides before any step is read, since a step may name units of either. Ids
    // emptied as duplicates are left out.
    std::set<std::string> knownIds;
    for (int side = 0; side < kBattleSideCount; ++side) {
        result.sides[side] = readSide(base, side, problems);
        for (const BattleWarrior& warrior : result.sides[side].warriors) {
            if (!warrior.unitId.empty()) {
                knownIds.insert(warrior.unitId);
            }
        }
    }
    const Value& run = jsonMember(base, "run");
    if (run.getType() != JsonCore::kArray) {
        problems.note("\"base\"/\"run\" is not a list; the battle has no steps");
    }
    const Array& steps = run.getArray();
    result.steps.reserve(steps.getSize());
    for (unsigned i = 0; i < steps.getSize(); ++i) {
        // Each entry of the list gives one step, well formed or not, so index i is the same step
        // here and in the record.
        result.steps.push_back(readStep(steps[i], i, knownIds, problems));
    }
    // A "base" of another type is told above, once.
    const RecordView checkedBase = base.getType() == JsonCore::kObject ? recordView(record)["base"] : RecordView();
    result.outcome = readOutcome(checkedBase["result"]);
    result.awards = readAwards(checkedBase["awards"]);
    result.holidayAwards = readAwards(checkedBase["holiday_awards"]);
    // Comes after the last read that can note a problem, so the count in the line is complete.
    problems.report();
    return result;
}

const BattleWarrior* BattleRecord::findUnit(const std::string& unitId) const
{
    // Steps hold "" for units they could not name, and warriors that lost a duplicate id hold ""
    // as well; without this check the two would match and the wrong unit would be found.
    if (unitId.empty()) {
        return nullptr;
    }
    for (const BattleSide& side : sides) {
        for (const BattleWarrior& warrior : side.warriors) {
            if (warrior.unitId == unitId) {
                return &warrior;
            }
        }
    }
    return nullptr;
}

BattleOutcome battleOutcomeOf(const Value& record)
{
    // No record (none stored) is its reader's to tell.
    if (record.getType() != JsonCore::kObject) {
        return BattleOutcome();
    }
    return readOutcome(recordView(record)["base"]["result"]);
}

JsonCore::Array battleDropsWithHoliday(const Value& record)
{
    const Value& base = jsonMember(record, "base");
    // A copy, so the drops added below do not reach the record.
    Array drops = jsonMember(base, "awards").getArray();
    const Array& holidayDrops = jsonMember(base, "holiday_awards").getArray();
    Array marked;
    for (auto it = holidayDrops.getBegin(); it != holidayDrops.getEnd(); ++it) {
        Value drop = *it;
        // The mark is put on objects only; an entry of another type is carried over as it is.
        if (drop.getType() == JsonCore::kObject) {
            drop["holiday"] = 1;
        }
        marked.pushBack(std::move(drop));
    }
    const unsigned count = marked.getSize();
    // Tells whether the holiday drops already stand at the end of the drops. The size is compared
    // first because the unsigned subtraction below would wrap with fewer drops than marks. Without
    // holiday drops this stays true and the list is returned unchanged.
    bool merged = drops.getSize() >= count;
    for (unsigned i = 0; i < count && merged; ++i) {
        // Compares the tail with the marked copies in order: for awards A, B with B marked and
        // holiday drop B nothing is added, while for awards A alone the result is A and the marked
        // B.
        merged = drops[drops.getSize() - count + i] == marked[i];
    }
    if (!merged) {
        for (unsigned i = 0; i < count; ++i) {
            drops.pushBack(marked[i]);
        }
    }
    return drops;
}

bool storeBattleRecord(Value& record, const Value& battleData, int battleType)
{
    // A copy first: the battle data may live inside the record being reset.
    Value data = battleData;
    // Done before the check, so a false return leaves the record null and callers cannot play an
    // earlier battle by mistake.
    record.setNull();
    if (data.getType() != JsonCore::kObject) {
        tide::logMessage("battle record: the battle data is not an object; no battle is stored");
        return false;
    }
    record = std::move(data);
    // Written after the data is moved in, so the caller's type replaces a "type" the data may hold
    // itself.
    record["type"] = battleType;
    return true;
}

bool readBattleRecordText(const std::string& text, const std::string& label, Value& battleData)
{
    Value document;
    document.loadFromString(text);
    const Value& data = jsonMember(jsonMember(document, "data"), "battle_data");
    // The one test for every kind of bad text: whatever the parse made of it, only an object at
    // this place is accepted. The caller's value is not touched on failure.
    if (data.getType() != JsonCore::kObject) {
        tide::logMessage("battle record file %s holds no \"data\"/\"battle_data\" object", label.c_str());
        return false;
    }
    // Has to be a copy, since the document it was found in ends with this function.
    battleData = data;
    return true;
}

bool loadLocalBattleRecord(const std::string& name, Value& record, int battleType)
{
    record.setNull();
    const std::string fileName = name + ".json";
    // The name is tested with its extension on and before a path is made from it, so a refused
    // name reaches no file.
    if (!isSafeDataFileName(fileName)) {
        return false;
    }
    const std::string path = resolveResourcePath(fileName, "json/");
    tide::TDString* text = tide::TDString::createWithContentsOfFile(path);
    if (text == nullptr) {
        tide::logMessage("battle record file json/%s is missing or unreadable (%s)", fileName.c_str(), path.c_str());
        return false;
    }
    Value battleData;
    if (!readBattleRecordText(text->getString(), "json/" + fileName, battleData)) {
        return false;
    }
    return storeBattleRecord(record, battleData, battleType);
}
