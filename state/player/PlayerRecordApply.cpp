// The reply appliers of the lists and of the id-keyed sections, and the base notice.

#include <initializer_list>
#include <string>

#include "data/AchievementTables.h"
#include "data/ChapterTables.h"
#include "net/ReplyFaults.h"
#include "state/player/PlayerRecord.h"
#include "state/player/RecordReading.h"
#include "state/player/RecordServices.h"
#include "state/player/RecordTables.h"

using JsonCore::Array;
using JsonCore::Object;
using JsonCore::Value;
using namespace record_reading;

namespace {

// The merge of an id-keyed section: a null entry removes the id, an unknown id is handed to
// onAdded, a known one to onPresent with the stored entry.
template <typename OnAdded, typename OnPresent>
void mergeEntities(Object& member, const Object& entries, OnAdded onAdded, OnPresent onPresent)
{
    for (auto it = entries.getBegin(); it != entries.getEnd(); ++it) {
        auto stored = member.find(it->first);
        if (it->second.isNull()) {
            if (stored != member.getEnd()) {
                member.erase(stored);
            }
        } else if (stored == member.getEnd()) {
            onAdded(it->first, it->second);
        } else {
            onPresent(stored->second, it->second);
        }
    }
}

// The merge where a known id takes the listed keys only.
void mergeEntityKeys(Object& member, const Object& entries, std::initializer_list<const char*> keys,
                     bool asIntegers = false)
{
    mergeEntities(
        member, entries, [&](const std::string& id, const Value& entry) { member[id] = entry; },
        [&](Value& stored, const Value& entry) { copyPresentKeys(stored, entry, keys, asIntegers); });
}

// The two-key merge of trunk achievements and daily tasks; false when the section is empty.
bool mergeTwoKeys(Object& member, const Value& section, const char* first, const char* second)
{
    const Object& entries = section.getObject();
    if (entries.getSize() == 0) {
        return false;
    }
    for (auto it = entries.getBegin(); it != entries.getEnd(); ++it) {
        if (it->second.isNull()) {
            auto stored = member.find(it->first);
            if (stored != member.getEnd()) {
                member.erase(stored);
            }
            continue;
        }
        copyPresentKeys(member[it->first], it->second, {first, second});
    }
    return true;
}

// Logs an entry's "key" that is no text, or that the table (named by table) lacks, once for
// the section where names. The entry is kept as sent: the screens that show it say what they
// lack.
void checkEntryKeys(const Object& entries, const char* where, bool (*known)(const std::string&), const char* table)
{
    const std::string field = std::string(where) + " \"key\"";
    for (auto it = entries.getBegin(); it != entries.getEnd(); ++it) {
        const Value& key = memberOf(it->second, "key");
        if (key.isNull()) {
            continue;
        }
        if (!key.isString()) {
            reportReplyFault(std::string(), field,
                             std::string("is ") + jsonTypeName(key.getType()) + ", not a text; kept as sent");
        } else if (!known(key.getString())) {
            reportReplyFault(std::string(), field,
                             "is \"" + key.getString() + "\", which the " + table + " table lacks");
        }
    }
}

}  // namespace

void PlayerRecord::applyMessageList(Value l)
{
    // Taken over, not copied: a long list is the largest thing a reply leaves in the record.
    Array list = l.takeArray();
    if (list.isEmpty()) {
        return;
    }
    if (messages.isEmpty()) {
        messages = std::move(list);
    } else {
        // Each new message goes to the front, so the list's last one ends first. Built anew:
        // putting them in front one by one moved every kept message once per new one, and a
        // long list froze the game.
        Array merged;
        for (auto it = list.getEnd(); it != list.getBegin();) {
            merged.pushBack(std::move(*--it));
        }
        for (auto it = messages.getBegin(); it != messages.getEnd(); ++it) {
            merged.pushBack(std::move(*it));
        }
        messages.swap(merged);
    }
    firstMessageStatus = decimalOf(stringOf(messages[0], "status")) != 0;
    postChange("function_items_value_change");
}

void PlayerRecord::applyAwardList(Value list)
{
    lastAwards = list.takeArray();
    for (auto it = lastAwards.getBegin(); it != lastAwards.getEnd(); ++it) {
        keepCounts(*it, {"num"}, "data \"award_list\"[]");
    }
}

void PlayerRecord::applyBroadcastList(Value l)
{
    Array list = l.takeArray();
    if (list.isEmpty()) {
        return;
    }
    bool wasEmpty = broadcasts.isEmpty();
    for (auto it = list.getBegin(); it != list.getEnd(); ++it) {
        broadcasts.pushBack(std::move(*it));
    }
    // A queue that held entries is already scrolling or waiting for the main city.
    NewsTicker* ticker = newsTicker();
    if (wasEmpty && ticker != nullptr && ticker->isMainCityCurrent()) {
        ticker->showNextMessage();
    }
}

void PlayerRecord::applyBaseChanges(Value b)
{
    // Amounts below zero read as 0, logged once; flags, ids, cool-downs and the storehouse's
    // capacity keep their sign. A value of another type reads as 0 or "", logged once.
    const char* const where = "notice \"base\"";
    if (isPresent(b, "is_guide")) {
        isGuide = integerOf(b, "is_guide", where);
    }
    if (isPresent(b, "level")) {
        level = countOf(b, "level", where);
        // Computed wide: a damaged level must not overflow the difference.
        levelGain = saturateToInt(static_cast<long long>(level) - lastLevel);
        lastLevel = level;
        checkShipUnlock();
    }

    struct IntField {
        const char* key;
        int* member;
    };
    const IntField resources[] = {
        {"exp", &exp},
        {"copper", &copper},
        {"gold", &gold},
        {"rum", &rum},
        {"cash", &cash},
        {"honor", &honor},
        {"star", &star},
        {"star_level", &starLevel},
        {"recharge_cash", &rechargeCash},
        {"vip", &vip},
        {"compass", &compass},
        {"max_compass", &maxCompass},
    };
    for (const IntField& field : resources) {
        if (isPresent(b, field.key)) {
            *field.member = countOf(b, field.key, where);
        }
    }
    if (isPresent(b, "next_compass_cd")) {
        nextCompassEndTime = endTimeAfter(integerOf(b, "next_compass_cd", where));
    }
    if (isPresent(b, "finish_compass_cd")) {
        finishCompassEndTime = endTimeAfter(integerOf(b, "finish_compass_cd", where));
    }
    const IntField vitals[] = {
        {"hp", &hp}, {"max_hp", &maxHp}, {"energy", &energy}, {"max_energy", &maxEnergy}, {"mana", &mana},
    };
    for (const IntField& field : vitals) {
        if (isPresent(b, field.key)) {
            *field.member = countOf(b, field.key, where);
        }
    }
    if (isPresent(b, "max_mana")) {
        tower["last_max_mana"] = maxMana;
        maxMana = countOf(b, "max_mana", where);
    }
    if (isPresent(b, "main_card_id")) {
        mainCardId = integerOf(b, "main_card_id", where);
    }
    if (isPresent(b, "max_card_count")) {
        maxCardCount = countOf(b, "max_card_count", where);
    }
    // Below zero the storehouse builds nothing.
    if (isPresent(b, "max_item_count")) {
        maxItemCount = integerOf(b, "max_item_count", where);
    }
    // The base's own sections: one of another shape is logged once and changes nothing.
    const Value& slots = sectionOf(b, "free_slot_info", JsonCore::kObject, where);
    if (!slots.isNull()) {
        freeSlotInfo = slots.getObject();
        convertFreeSlotCoolDowns();
    }
    const Object& troopChanges = sectionOf(b, "troop", JsonCore::kObject, where).getObject();
    for (auto it = troopChanges.getBegin(); it != troopChanges.getEnd(); ++it) {
        troops[it->first] = it->second;
    }
    if (isPresent(b, "base_lineup_key")) {
        baseLineupKey = textOf(b, "base_lineup_key", where);
    }
    const Value& lineup = sectionOf(b, "base_lineup_info", JsonCore::kArray, where);
    if (!lineup.isNull()) {
        baseLineupInfo = lineup.getArray();
    }
    if (isPresent(b, "lab_research_cd")) {
        labResearchEndTime = endTimeAfter(integerOf(b, "lab_research_cd", where));
    }
    const IntField limits[] = {
        {"unlock_item_count", &unlockItemCount},
        {"unlock_card_count", &unlockCardCount},
        {"max_friend_num", &maxFriendNum},
        {"max_union_num", &maxUnionNum},
    };
    for (const IntField& field : limits) {
        if (isPresent(b, field.key)) {
            *field.member = countOf(b, field.key, where);
        }
    }
    const Value& unionAwards = sectionOf(b, "union_award_info", JsonCore::kObject, where);
    if (!unionAwards.isNull()) {
        unionAwardInfo = unionAwards.getObject();
    }
    if (isPresent(b, "card_max_level")) {
        cardMaxLevel = countOf(b, "card_max_level", where);
        refreshCardCaps();
    }
    const Value& research = sectionOf(b, "lab_research_list", JsonCore::kObject, JsonCore::kArray, where);
    if (!research.isNull()) {
        applyResearchList(research, where);
    }
    postChange("play_base_value_change");
}

void PlayerRecord::applyCardChanges(Value c)
{
    newCardIds.clear();
    Object changes = c.takeObject();
    checkCardEntries(changes, "notice \"cards\"");
    mergeEntities(
        cards, changes,
        [&](const std::string& id, const Value& card) {
            newCardIds.pushBack(Value(id));
            Value& stored = cards[id];
            stored = card;
            setCardQualityAndRank(stored, stringOf(stored, "key"));
        },
        [&](Value& stored, const Value& card) {
            if (isPresent(card, "key")) {
                stored["key"] = memberOf(card, "key");
                setCardQualityAndRank(stored, stringOf(card, "key"));
            }
            copyPresentKeys(stored, card,
                            {"type",        "ind",         "status",        "arena_status", "level",  "troop_level",
                             "sale_copper", "sale_mana",   "lock",          "is_superior",  "exp",    "hp",
                             "max_hp",      "tp",          "might",         "leadership",   "wisdom", "attack",
                             "defence",     "speed",       "equiped_items", "unlock_loves", "score",  "firepower",
                             "weight",      "learn_skills"});
        });
    computeFight();
    postChange("cards_value_change");
}

void PlayerRecord::applyItemChanges(Value section)
{
    Object entries = section.takeObject();
    checkItemEntries(entries, "notice \"items\"");
    mergeEntityKeys(items, entries,
                    {"key", "num", "sale_copper", "attack", "defence", "hp", "is_fit", "rcard_id", "level", "effect",
                     "next_effect"});
    postChange("items_value_change");
}

void PlayerRecord::checkItemEntries(Object& entries, const char* where)
{
    keepEntryCounts(entries, {"num", "sale_copper", "attack", "defence", "hp", "level", "effect", "next_effect"},
                    where);
    checkEntryKeys(entries, where, itemKeyKnown, "item");
}

void PlayerRecord::checkCardEntries(Object& entries, const char* where)
{
    keepEntryCounts(entries,
                    {"level", "troop_level", "exp", "hp", "max_hp", "might", "leadership", "wisdom", "attack",
                     "defence", "speed", "score", "firepower", "sale_copper", "sale_mana"},
                    where);
    checkEntryKeys(entries, where, cardKeyKnown, "card");
    // The slot map is sent back whole when the player changes one slot: one of another shape
    // is not taken, so the kept map (or none, for a new card) stands and no slot is emptied;
    // members that are no slot holding an item id are left out, so none is sent back.
    const std::string slotsField = std::string(where) + " \"equiped_items\"";
    for (auto it = entries.getBegin(); it != entries.getEnd(); ++it) {
        const Value& slots = memberOf(it->second, "equiped_items");
        if (slots.isNull() || isSlotMap(slots)) {
            continue;
        }
        if (slots.getType() != JsonCore::kObject) {
            reportReplyFault(std::string(), slotsField,
                             std::string("is ") + jsonTypeName(slots.getType()) + ", not an object; skipped");
            it->second["equiped_items"].setNull();
            continue;
        }
        Object kept;
        const Object& members = slots.getObject();
        std::string first;
        for (auto member = members.getBegin(); member != members.getEnd(); ++member) {
            if (isSlotMember(member->first, member->second)) {
                kept[member->first] = member->second;
            } else if (first.empty()) {
                first = member->first;
            }
        }
        reportReplyFault(std::string(), slotsField,
                         "has " + std::to_string(members.getSize() - kept.getSize()) + " of " +
                             std::to_string(members.getSize()) + " members that are no slot (\"1\" to \"" +
                             std::to_string(kSlotCount) + "\") holding an item id, the first \"" + first +
                             "\"; they are left out");
        it->second["equiped_items"] = Value(std::move(kept));
    }
}

bool PlayerRecord::isSlotMember(const std::string& key, const Value& itemId)
{
    return key.size() == 1 && key[0] >= '1' && key[0] < '1' + kSlotCount && itemId.isInteger() && itemId.getInt() >= 0;
}

bool PlayerRecord::isSlotMap(const Value& slots)
{
    if (slots.getType() != JsonCore::kObject) {
        return false;
    }
    const Object& members = slots.getObject();
    for (auto member = members.getBegin(); member != members.getEnd(); ++member) {
        if (!isSlotMember(member->first, member->second)) {
            return false;
        }
    }
    return true;
}

void PlayerRecord::checkMissionEntries(Object& entries, const char* where)
{
    keepEntryCounts(entries, {"attack_times", "max_attack_times", "star"}, where);
}

void PlayerRecord::applyArenaChanges(Value a)
{
    // The arena's id and the rank keep their sign: the ranking may give "not ranked" so.
    const char* const where = "notice \"arena\"";
    for (const char* key : {"arena_id", "issue_rank"}) {
        if (isPresent(a, key)) {
            arena[key] = integerOf(a, key, where);
        }
    }
    for (const char* key : {"daily_score", "issue_score", "win_rate"}) {
        if (isPresent(a, key)) {
            arena[key] = countOf(a, key, where);
        }
    }
    if (isPresent(a, "opp_cd")) {
        const int coolDown = integerOf(a, "opp_cd", where);
        arena["opp_cd"] = coolDown;
        arena["opp_cd_endtime"] = endTimeAfter(coolDown);
    }
    if (isPresent(a, "daily_award_info")) {
        arena["daily_award_info"] = arrayOf(a, "daily_award_info");
    }
}

void PlayerRecord::applyChapterMissionChanges(Value c, Value m)
{
    mergeEntities(
        chapters, c.getObject(),
        [&](const std::string& key, const Value& chapter) {
            chapters[key] = chapter;
            newChapterOpened = true;
            // A chapter the table lacks is still reported, without a name.
            const ChapterRow* row = ChapterTable.find(key);
            std::string chapterName = row != nullptr ? displayText(row->name) : std::string();
            if (MissionAnalytics* analytics = missionAnalytics()) {
                analytics->trackMissionBegin(1, chapterName);
            }
        },
        [&](Value& stored, const Value& chapter) {
            copyPresentKeys(stored, chapter, {"status", "perfect", "pass_is_award", "perfect_is_award"});
        });

    Object missions = m.takeObject();
    checkMissionEntries(missions, "notice \"missions\"");
    for (auto it = missions.getBegin(); it != missions.getEnd(); ++it) {
        Value& chapterMissions = chapters[stringOf(it->second, "chapter_key")]["missions"];
        const Object& known = chapterMissions.getObject();
        if (known.find(it->first) == known.getEnd()) {
            chapterMissions[it->first] = it->second;
        } else {
            copyPresentKeys(chapterMissions[it->first], it->second,
                            {"is_first_attack", "attack_times", "max_attack_times", "star", "status", "is_open_box"});
        }
    }
    postChange("player_chapter_mission_change");
}

void PlayerRecord::applyLineupChanges(Value section)
{
    Object changes = section.takeObject();
    keepEntryCounts(changes, {"unlock_count"}, "notice \"lineups\"");
    mergeEntityKeys(lineups, changes, {"unlock_count"}, true);
}

void PlayerRecord::applyAwardChanges(Value section)
{
    const Object& entries = section.getObject();
    for (auto it = entries.getBegin(); it != entries.getEnd(); ++it) {
        if (it->second.isNull()) {
            auto stored = awards.find(it->first);
            if (stored != awards.getEnd()) {
                awards.erase(stored);
            }
        } else {
            awards[it->first] = it->second;
        }
    }
    postChange("function_items_value_change");
}

void PlayerRecord::applyAchievementChanges(Value a)
{
    const Object& entries = a.getObject();
    if (entries.getSize() == 0) {
        return;
    }
    std::string finishedKey;
    int finishedGrade = 0;
    for (auto it = entries.getBegin(); it != entries.getEnd(); ++it) {
        if (it->second.isNull()) {
            continue;
        }
        for (int grade = 1; grade <= 5; ++grade) {
            std::string gradeKey = std::to_string(grade);
            const Value& change = memberOf(it->second, gradeKey);
            if (change.isNull()) {
                continue;
            }
            achievements[it->first][gradeKey] = change;
            if (intOf(change, "status") == 1 && intOf(change, "is_gain") == 0) {
                finishedKey = it->first;
                finishedGrade = grade;
            }
        }
    }
    postChange("play_base_value_change");

    AchievementTipPresenter* presenter = achievementTipPresenter();
    if (finishedGrade == 0 || presenter == nullptr) {
        return;
    }
    std::string tipName;
    auto row = AchievementTable.find(finishedKey);
    if (row != AchievementTable.getEnd()) {
        tipName = displayText(stringOf(memberOf(row->second, std::to_string(finishedGrade)), "name"));
    }
    presenter->showAchievementTip(tipName, finishedGrade);
}

void PlayerRecord::applyTrunkAchievementChanges(Value section)
{
    if (mergeTwoKeys(trunkAchievements, section, "key", "status")) {
        postChange("play_base_value_change");
    }
}

void PlayerRecord::applyDailyTaskChanges(Value section)
{
    mergeDailyTasks(std::move(section), "notice \"daily_task\"");
}

void PlayerRecord::mergeDailyTasks(Value section, const char* where)
{
    if (section.getType() == JsonCore::kObject) {
        Object entries = section.takeObject();
        keepEntryCounts(entries, {"num"}, where);
        section = Value(entries);
    }
    if (mergeTwoKeys(dailyTasks, section, "num", "status")) {
        postChange("play_base_value_change");
    }
}

void PlayerRecord::applyChapterTaskChanges(Value section)
{
    const Object& entries = section.getObject();
    for (auto it = entries.getBegin(); it != entries.getEnd(); ++it) {
        if (it->second.isNull()) {
            auto stored = chapterTasks.find(it->first);
            if (stored != chapterTasks.getEnd()) {
                chapterTasks.erase(stored);
            }
            continue;
        }
        Value& stored = chapterTasks[it->first];
        const Object& keys = it->second.getObject();
        for (auto key = keys.getBegin(); key != keys.getEnd(); ++key) {
            stored[key->first] = key->second;
        }
    }
}

void PlayerRecord::applyDynamicCounts(Value r)
{
    if (!isPresent(r, "dynamic_nums")) {
        return;
    }
    dynamicCounts = objectOf(r, "dynamic_nums");
    // Badge counts by function: one below zero shows no badge, logged once.
    for (auto it = dynamicCounts.getBegin(); it != dynamicCounts.getEnd(); ++it) {
        if (it->second.isInteger() && it->second.getInt() < 0) {
            it->second = countOf(memberOf(r, "dynamic_nums"), it->first, "notice \"rmodule\" \"dynamic_nums\"");
        }
    }
    postChange("news_tip_Data__change");
}
