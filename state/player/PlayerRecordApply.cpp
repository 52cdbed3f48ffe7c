// The reply appliers of the lists and of the id-keyed sections, and the base notice. What they
// merge has been read against its request's declaration (state/replies/RecordReplies.cpp): an
// amount is a count, a flag or a cool-down an integer, an entry of an id-keyed section whole when
// new and an update of the members it carries when held.

#include <initializer_list>
#include <string>
#include <utility>

#include "data/AchievementTables.h"
#include "data/ChapterTables.h"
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
// onAdded, which may take the entry over, a known one to onPresent with the stored entry.
template <typename OnAdded, typename OnPresent>
void mergeEntities(Object& member, Object& entries, OnAdded onAdded, OnPresent onPresent)
{
    // A long section's entries then lie in the record in the order they are merged.
    const JsonCore::LargeTreeScope large(entries.getSize());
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

// The merge where a known id takes the listed keys only. A new entry is taken over, not
// copied: it stays where the reply's tree was made, in the order it was read.
void mergeEntityKeys(Object& member, Object entries, std::initializer_list<const char*> keys, bool asIntegers = false)
{
    mergeEntities(
        member, entries, [&](const std::string& id, Value& entry) { member[id] = std::move(entry); },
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
    struct IntField {
        const char* key;
        int* member;
    };
    // Each of the base values the notice has present, in this order.
    const auto storeIntegers = [&b](std::initializer_list<IntField> fields) {
        for (const IntField& field : fields) {
            if (isPresent(b, field.key)) {
                *field.member = intOf(b, field.key);
            }
        }
    };
    storeIntegers({{"is_guide", &isGuide}});
    if (isPresent(b, "level")) {
        level = intOf(b, "level");
        // Computed wide: a level past a damaged last one must not overflow the difference.
        levelGain = saturateToInt(static_cast<long long>(level) - lastLevel);
        lastLevel = level;
        checkShipUnlock();
    }
    storeIntegers({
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
    });
    if (isPresent(b, "next_compass_cd")) {
        nextCompassEndTime = endTimeAfter(intOf(b, "next_compass_cd"));
    }
    if (isPresent(b, "finish_compass_cd")) {
        finishCompassEndTime = endTimeAfter(intOf(b, "finish_compass_cd"));
    }
    storeIntegers({{"hp", &hp}, {"max_hp", &maxHp}, {"energy", &energy}, {"max_energy", &maxEnergy}, {"mana", &mana}});
    if (isPresent(b, "max_mana")) {
        tower["last_max_mana"] = maxMana;
        maxMana = intOf(b, "max_mana");
    }
    storeIntegers(
        {{"main_card_id", &mainCardId}, {"max_card_count", &maxCardCount}, {"max_item_count", &maxItemCount}});
    if (isPresent(b, "free_slot_info")) {
        freeSlotInfo = objectOf(b, "free_slot_info");
        convertFreeSlotCoolDowns();
    }
    // A troop given as null keeps the level held: a null is a value not given.
    storePresentEntries(troops, memberOf(b, "troop"));
    if (isPresent(b, "base_lineup_key")) {
        baseLineupKey = stringOf(b, "base_lineup_key");
    }
    if (isPresent(b, "base_lineup_info")) {
        baseLineupInfo = arrayOf(b, "base_lineup_info");
    }
    if (isPresent(b, "lab_research_cd")) {
        labResearchEndTime = endTimeAfter(intOf(b, "lab_research_cd"));
    }
    storeIntegers({
        {"unlock_item_count", &unlockItemCount},
        {"unlock_card_count", &unlockCardCount},
        {"max_friend_num", &maxFriendNum},
        {"max_union_num", &maxUnionNum},
    });
    if (isPresent(b, "union_award_info")) {
        unionAwardInfo = objectOf(b, "union_award_info");
    }
    if (isPresent(b, "card_max_level")) {
        cardMaxLevel = intOf(b, "card_max_level");
        refreshCardCaps();
    }
    if (isPresent(b, "lab_research_list")) {
        applyResearchList(memberOf(b, "lab_research_list"), "notice \"base\"");
    }
    postChange("play_base_value_change");
}

void PlayerRecord::applyCardChanges(Value c)
{
    newCardIds.clear();
    Object changes = c.takeObject();
    mergeEntities(
        cards, changes,
        [&](const std::string& id, Value& card) {
            newCardIds.pushBack(Value(id));
            Value& stored = cards[id];
            stored = std::move(card);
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
    mergeEntityKeys(items, section.takeObject(),
                    {"key", "num", "sale_copper", "attack", "defence", "hp", "is_fit", "rcard_id", "level", "effect",
                     "next_effect"});
    postChange("items_value_change");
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

void PlayerRecord::applyArenaChanges(Value a)
{
    for (const char* key : {"arena_id", "daily_score", "issue_score", "issue_rank", "win_rate"}) {
        if (isPresent(a, key)) {
            arena[key] = intOf(a, key);
        }
    }
    if (isPresent(a, "opp_cd")) {
        const int coolDown = intOf(a, "opp_cd");
        arena["opp_cd"] = coolDown;
        arena["opp_cd_endtime"] = endTimeAfter(coolDown);
    }
    if (isPresent(a, "daily_award_info")) {
        arena["daily_award_info"] = arrayOf(a, "daily_award_info");
    }
}

void PlayerRecord::applyChapterMissionChanges(Value c, Value m)
{
    Object chapterChanges = c.takeObject();
    mergeEntities(
        chapters, chapterChanges,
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

    const Object missions = m.takeObject();
    for (auto it = missions.getBegin(); it != missions.getEnd(); ++it) {
        // A mission has no null rule: one given as null names no chapter and changes nothing.
        if (it->second.isNull()) {
            continue;
        }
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
    mergeEntityKeys(lineups, section.takeObject(), {"unlock_count"}, true);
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
        // A chapter whose tasks come empty is held as empty, which the chapter's boxes show as
        // closed; one the record does not hold hides them.
        Value& stored = chapterTasks[it->first];
        if (stored.getType() != JsonCore::kObject) {
            stored = Value(Object());
        }
        storePresentEntries(stored.editObject(), it->second);
    }
}

void PlayerRecord::applyDynamicCounts(Value r)
{
    if (!isPresent(r, "dynamic_nums")) {
        return;
    }
    dynamicCounts = objectOf(r, "dynamic_nums");
    postChange("news_tip_Data__change");
}
