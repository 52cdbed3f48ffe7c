// The section loaders of the player record: each replaces its section with what the
// "rplayer.init" reply sent, as its declaration passed it (state/replies/RecordReplies.cpp), and
// adds the derived keys. A section is taken over from the copy each loader is handed rather than
// copied once more: a long-played account's cards, items and missions run to megabytes.

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <utility>
#include <vector>

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "data/JobTables.h"
#include "net/ReplyFaults.h"
#include "state/player/PlayerRecord.h"
#include "state/player/RecordReading.h"
#include "state/player/RecordTables.h"

using JsonCore::Array;
using JsonCore::Object;
using JsonCore::Value;
using namespace record_reading;

namespace {

// The key under which a line-up element names its card: the element as JSON text, so an
// integer gives its digits and a string (quoted) never matches.
std::string lineupCardKey(const Value& element)
{
    if (element.isInteger()) {
        return std::to_string(element.getInt());
    }
    std::ostringstream text;
    element.writeToStream(text, false, false);
    return text.str();
}

}  // namespace

// Runs before the other loaders, which read what it stores: checkShipUnlock needs level and
// computeFight needs baseLineupInfo. Unlike applyBaseChanges it assigns the values with no
// presence check, so nothing of an earlier load is kept in them.
void PlayerRecord::loadBase(Value b)
{
    isGuide = intOf(b, "is_guide");
    tutorialProgress = intOf(b, "tutorial_progress");
    roleId = stringOf(b, "role_id");
    name = stringOf(b, "name");

    level = intOf(b, "level");
    // Starting the last level at the loaded one keeps a login from counting as a level-up. Loaded
    // at 12, a later notice with level 14 gives a levelGain of 2.
    lastLevel = level;
    levelGain = 0;

    exp = intOf(b, "exp");
    copper = intOf(b, "copper");
    gold = intOf(b, "gold");
    rum = intOf(b, "rum");
    cash = intOf(b, "cash");
    honor = intOf(b, "honor");
    starLevel = intOf(b, "star_level");
    star = intOf(b, "star");
    rechargeCash = intOf(b, "recharge_cash");
    vip = intOf(b, "vip");
    compass = intOf(b, "compass");
    maxCompass = intOf(b, "max_compass");
    nextCompassEndTime = endTimeAfter(intOf(b, "next_compass_cd"));
    finishCompassEndTime = endTimeAfter(intOf(b, "finish_compass_cd"));
    hp = intOf(b, "hp");
    maxHp = intOf(b, "max_hp");
    energy = intOf(b, "energy");
    maxEnergy = intOf(b, "max_energy");
    mana = intOf(b, "mana");
    maxMana = intOf(b, "max_mana");
    cardMaxLevel = intOf(b, "card_max_level");
    mainCardId = intOf(b, "main_card_id");
    maxCardCount = intOf(b, "max_card_count");
    maxItemCount = intOf(b, "max_item_count");
    // The server's figure holds only until loadCards, where computeFight replaces it with the sum
    // over the base line-up.
    fight = intOf(b, "fight");

    freeSlotInfo = objectOf(b, "free_slot_info");
    troops = objectOf(b, "troop");
    // Must follow the assignment of freeSlotInfo and run once for it: a second pass would take the
    // end times for remaining seconds and push them far into the future.
    convertFreeSlotCoolDowns();

    baseLineupKey = stringOf(b, "base_lineup_key");
    baseLineupInfo = arrayOf(b, "base_lineup_info");
    labResearchEndTime = endTimeAfter(intOf(b, "lab_research_cd"));
    unlockItemCount = intOf(b, "unlock_item_count");
    unlockCardCount = intOf(b, "unlock_card_count");
    maxFriendNum = intOf(b, "max_friend_num");
    maxUnionNum = intOf(b, "max_union_num");
    unionAwardInfo = objectOf(b, "union_award_info");

    // One level per research id; a second load starts again from zeros instead of
    // growing the list past the table.
    labResearchLevels.clear();
    // The list needs its full length before applyResearchList runs, because setResearchLevel
    // measures ids against its size and would count each one as outside the table.
    for (unsigned i = 0; i < ResearchSkillsTable.getSize(); ++i) {
        labResearchLevels.pushBack(Value(0));
    }
    applyResearchList(memberOf(b, "lab_research_list"), "data \"base\"");
}

// Serves both the load and the base notice. Each entry goes through setResearchLevel, while bad
// entries are only counted on the way and reported after the loop. Researches the list does not
// name keep their level, so a notice may carry just the changed ones.
void PlayerRecord::applyResearchList(const Value& list, const char* where)
{
    // The server keys each research's current level row by research id; a list gives research
    // i + 1 at element i, by its row key or by its level. Of two shapes, the list is read here
    // rather than by its declaration.
    const std::string field = std::string(where) + " \"lab_research_list\"";
    if (list.getType() != JsonCore::kObject && list.getType() != JsonCore::kArray) {
        // A null list counts as not sent: it changes nothing and is not reported.
        if (!list.isNull()) {
            reportReplyFault(
                std::string(), field,
                std::string("is ") + jsonTypeName(list.getType()) + ", not a list or an object; read as empty");
        }
        return;
    }
    std::string firstOutside;
    unsigned outside = 0;
    const Value* firstUnreadable = nullptr;
    unsigned unreadable = 0;
    const auto apply = [&](const std::string& idText, const Value& current, bool levelsAsNumbers) {
        // Anything else leaves the research's level as it was.
        if (!current.isNull() && !current.isString() && !(levelsAsNumbers && current.isInteger())) {
            if (unreadable++ == 0) {
                // Points into the caller's list, which is not modified here, so it is still valid
                // when the report below reads its type.
                firstUnreadable = &current;
            }
            return;
        }
        // The order of the two operands matters: outside is raised only when setResearchLevel has
        // refused the id, and the id is kept only for the first refusal.
        if (!setResearchLevel(idText, current, levelsAsNumbers) && outside++ == 0) {
            firstOutside = idText;
        }
    };
    const bool isList = list.getType() == JsonCore::kArray;
    unsigned entries = 0;
    if (isList) {
        const Array& levels = list.getArray();
        entries = levels.getSize();
        for (unsigned i = 0; i < levels.getSize(); ++i) {
            // Element 0 is research "1". The addition is done in unsigned long long so that it
            // cannot wrap. Only this shape may give levels as numbers; in an object an integer
            // counts as unreadable.
            apply(std::to_string(i + 1ULL), levels[i], true);
        }
    } else {
        const Object& members = list.getObject();
        entries = members.getSize();
        for (auto it = members.getBegin(); it != members.getEnd(); ++it) {
            apply(it->first, it->second, false);
        }
    }
    // One line for the list, however many of its entries are unreadable or past the table.
    if (unreadable > 0) {
        reportReplyFault(std::string(), field,
                         "has " + std::to_string(unreadable) + " of " + std::to_string(entries) + " entries that are " +
                             (isList ? "neither a row key nor a level" : "no row key") + " (the first is " +
                             jsonTypeName(firstUnreadable->getType()) + "); their levels stay as they were");
    }
    // Only the first id is named and the others are counted: with three outside, the second
    // message says "and 2 more".
    if (outside == 1) {
        tide::logMessage("PlayerRecord: research id \"%s\" is outside the research table (%u ids), skipped",
                         firstOutside.c_str(), labResearchLevels.getSize());
    } else if (outside > 1) {
        tide::logMessage(
            "PlayerRecord: research id \"%s\" and %u more are outside the research table (%u ids), "
            "skipped",
            firstOutside.c_str(), outside - 1, labResearchLevels.getSize());
    }
}

// Returns false only for an id outside 1 to the size of labResearchLevels. Every other case
// returns true, even when no level was changed, so that the caller's message about outside ids
// stays correct.
bool PlayerRecord::setResearchLevel(const std::string& idText, const Value& current, bool levelsAsNumbers)
{
    const int id = decimalOf(idText);
    if (id < 1 || static_cast<unsigned>(id) > labResearchLevels.getSize()) {
        return false;
    }
    auto research = ResearchSkillsTable.find(std::to_string(id));
    // The id is within the range but the table has no row set under it; the level stays as it was.
    if (research == ResearchSkillsTable.getEnd()) {
        return true;
    }
    const Object& levels = research->second.getObject();
    const int count = static_cast<int>(levels.getSize());
    Value& stored = labResearchLevels[static_cast<unsigned>(id - 1)];
    if (levelsAsNumbers && current.isInteger()) {
        // A research with 10 level rows stores 12 as 10 and -1 as 0, so the level never exceeds
        // the rows there are.
        stored = std::clamp(current.getInt(), 0, count);
        return true;
    }
    const std::string& currentKey = current.getString();
    // Searches the research's rows for the one whose "Key" is the current key; the level is the
    // number under which that row is filed, capped at the row count. A key that matches no row
    // leaves the level unchanged.
    for (auto level = levels.getBegin(); level != levels.getEnd(); ++level) {
        if (stringOf(level->second, "Key") != currentKey) {
            continue;
        }
        const int number = decimalOf(level->first);
        stored = number >= count ? count : number;
    }
    return true;
}

void PlayerRecord::convertFreeSlotCoolDowns()
{
    for (auto it = freeSlotInfo.getBegin(); it != freeSlotInfo.getEnd(); ++it) {
        int coolDown = intOf(it->second, "cd");
        // Zero means no cool-down and has to stay zero; converted, it would become a time and the
        // slot would look as if it had one.
        if (coolDown != 0) {
            it->second["cd"] = endTimeAfter(coolDown);
        }
    }
}

// Only ever sets the flag, so a lower level does not lock the ship again. Called wherever the
// level may newly count: from loadBuildings and from a level notice. Without a known unlock level
// nothing changes.
void PlayerRecord::checkShipUnlock()
{
    int unlockLevel = 0;
    if (shipUnlockLevel(unlockLevel) && level >= unlockLevel) {
        shipUnlocked = true;
    }
}

void PlayerRecord::loadArena(Value a)
{
    arena = a.getObject();
    // Without an "opp_cd" no end time is written, so readers of "opp_cd_endtime" may find it
    // missing.
    if (isPresent(a, "opp_cd")) {
        const int coolDown = intOf(a, "opp_cd");
        arena["opp_cd"] = coolDown;
        arena["opp_cd_endtime"] = endTimeAfter(coolDown);
    }
}

// Needs level from loadBase for the ship check. Each building's remaining seconds stay in its
// section, with the end time added beside them.
void PlayerRecord::loadBuildings(Value s)
{
    // The castle is always there, even when the section lacks it.
    hasCastle = true;
    castle = memberOf(s, "castle");
    castle["lv_cd_endtime"] = endTimeAfter(intOf(castle, "lv_cd"));
    refreshCardCaps();
    checkShipUnlock();

    // One row ties a section key to its flag, its member and its cool-downs, so a further timer
    // needs just another pair. The end-time key is not always the cool-down's name plus a suffix:
    // "free_enlist_cd" goes with "enlist_cd_endtime".
    struct Building {
        const char* key;
        bool* flag;
        Value* member;
        std::vector<std::pair<const char*, const char*>> endTimes;  // cool-down, end time
    };
    const Building buildings[] = {
        {"dock",
         &hasDock,
         &dock,
         {{"lv_cd", "lv_cd_endtime"},
          {"plunder_cd", "plunder_cd_endtime"},
          {"raid_cd", "raid_cd_endtime"},
          {"rob_cd", "rob_cd_endtime"},
          {"retrieve_targets_cd", "retrieve_targets_cd_endtime"}}},
        {"tower", &hasTower, &tower, {{"lv_cd", "lv_cd_endtime"}, {"exc_mana_cd", "exc_mana_cd_endtime"}}},
        {"tavern", &hasTavern, &tavern, {{"lv_cd", "lv_cd_endtime"}, {"free_enlist_cd", "enlist_cd_endtime"}}},
        {"smithy", &hasSmithy, &smithy, {{"lv_cd", "lv_cd_endtime"}}},
        {"lab", &hasLab, &lab, {{"lv_cd", "lv_cd_endtime"}, {"lab_cd", "lab_cd_endtime"}}},
        {"market", &hasMarket, &market, {{"lv_cd", "lv_cd_endtime"}, {"rum_cd", "rum_cd_endtime"}}},
    };
    for (const Building& building : buildings) {
        const Value& section = memberOf(s, building.key);
        // A building the section lacks is skipped whole: its flag is not cleared and its member
        // keeps what it held.
        if (section.isNull()) {
            continue;
        }
        *building.flag = true;
        *building.member = section;
        for (const auto& [coolDown, endTime] : building.endTimes) {
            (*building.member)[endTime] = endTimeAfter(intOf(*building.member, coolDown));
        }
    }

    storePlunderCopper(dock, dock);
}

void PlayerRecord::loadCards(Value c)
{
    cards = c.takeObject();
    for (auto it = cards.getBegin(); it != cards.getEnd(); ++it) {
        // Quality and rank are derived from the card's "key" and not taken from the reply;
        // applyCardChanges does the same for new cards and changed keys.
        setCardQualityAndRank(it->second, stringOf(it->second, "key"));
    }
    // Has to come after the cards are stored and after loadBase has set the line-up.
    computeFight();
}

void PlayerRecord::computeFight()
{
    // Scores come from the server; a sum past the int range stops at its edge.
    long long sum = 0;
    // Line-up elements that name no held card add nothing. With ids 3, 8 and 0, scores of 120 and
    // 95 and no card "0", the sum is 215.
    for (auto it = baseLineupInfo.getBegin(); it != baseLineupInfo.getEnd(); ++it) {
        auto card = cards.find(lineupCardKey(*it));
        if (card != cards.getEnd()) {
            sum += intOf(card->second, "score");
        }
    }
    fight = saturateToInt(sum);
}

void PlayerRecord::loadItems(Value section)
{
    items = section.takeObject();
}

void PlayerRecord::loadChaptersAndMissions(Value c, Value m)
{
    chapters = c.takeObject();
    const Object missions = m.takeObject();
    for (auto it = missions.getBegin(); it != missions.getEnd(); ++it) {
        // A mission whose chapter is not held is dropped here, whereas applyChapterMissionChanges
        // creates the chapter's entry. Chapters must therefore be stored first.
        auto chapter = chapters.find(stringOf(it->second, "chapter_key"));
        if (chapter != chapters.getEnd()) {
            chapter->second["missions"][it->first] = it->second;
        }
    }
}

void PlayerRecord::loadLineups(Value section)
{
    lineups = section.takeObject();
}

void PlayerRecord::loadAwards(Value section)
{
    awards = section.takeObject();
}

void PlayerRecord::loadAchievements(Value section)
{
    achievements = section.takeObject();
}

void PlayerRecord::loadTrunkAchievements(Value section)
{
    trunkAchievements = section.takeObject();
}

// activities keeps the whole section, while the members below hold separate copies of its parts. A
// later edit of one, such as keepTurnCardWin on turnCard, does not show in activities.
void PlayerRecord::loadActivities(Value t)
{
    activities = t.getObject();
    worship = memberOf(t, "worship");

    const Value& witchSection = memberOf(t, "witch");
    // 4 stands for no negative slot and also tells the loop that none has been found yet.
    firstOpenWitchSlot = 4;
    for (int slot = 0; slot < 4; ++slot) {
        std::string key = std::to_string(slot);
        // Held as long long because negating the lowest int would overflow an int.
        const long long value = intOf(witchSection, key);
        // Only the first negative value sets the slot, and its size without the sign is the time
        // left. Values of 1200, -600, -4200 and -7800 give slot 1, with an end time 600 seconds
        // from now.
        if (value < 0 && firstOpenWitchSlot == 4) {
            firstOpenWitchSlot = slot;
        }
        witch[key] = endTimeAfter(value < 0 ? -value : value);
    }
    witch["status1"] = memberOf(witchSection, "status1");
    witch["status2"] = memberOf(witchSection, "status2");

    turnCard = memberOf(t, "turn_card");
    gradeRewards = objectOf(t, "grade_reward");
    recharge = objectOf(t, "recharge");
    deposit = objectOf(t, "deposit");
    consume = objectOf(t, "consume");
    firstDeposit = objectOf(t, "first_deposit");
    vipBag = objectOf(t, "vip_bag");
    loginBag = objectOf(t, "login_bag");
    holiday = objectOf(t, "holiday");
}

void PlayerRecord::loadChapterTasks(Value section)
{
    chapterTasks = section.takeObject();
}

// Cool-downs are read from the section passed in and the end times written to the copy in modules.
void PlayerRecord::loadModules(Value d)
{
    modules = d.getObject();
    islandOpenTypes = arrayOf(memberOf(d, "island"), "open_type");

    const int manaCoolDown = intOf(memberOf(d, "get_mana"), "cd");
    // Here the end time replaces the remaining seconds under the same "cd" key, so zero is left
    // alone to keep meaning none. The "match" timers get keys of their own instead.
    if (manaCoolDown != 0) {
        modules["get_mana"]["cd"] = endTimeAfter(manaCoolDown);
    }
    const Value& match = memberOf(d, "match");
    if (isPresent(match, "match_cd")) {
        modules["match"]["end_cd"] = endTimeAfter(intOf(match, "match_cd"));
    }
    if (isPresent(match, "award_cd")) {
        modules["match"]["award_end_cd"] = endTimeAfter(intOf(match, "award_cd"));
    }
    // Without this key dailyTasks keeps its present entries.
    if (isPresent(d, "daily_task")) {
        dailyTasks = objectOf(d, "daily_task");
    }
}
