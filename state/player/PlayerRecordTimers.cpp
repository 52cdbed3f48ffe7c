// The appliers of the building, activity and module notices: key-by-key merges into fixed
// objects, cool-downs turned into end times, a few previous values kept. What they merge has
// been read against its request's declaration.

#include <initializer_list>
#include <string>

#include "state/player/PlayerRecord.h"
#include "state/player/RecordReading.h"
#include "state/player/RecordTables.h"

using JsonCore::Object;
using JsonCore::Value;
using namespace record_reading;

namespace {

// Integer cool-down key stored, then its end time under endTimeKey.
void storeCoolDown(Value& member, const Value& notice, const char* key, const char* endTimeKey)
{
    if (!isPresent(notice, key)) {
        return;
    }
    const int seconds = intOf(notice, key);
    member[key] = seconds;
    member[endTimeKey] = endTimeAfter(seconds);
}

// The first entry of an object section replaces the same key of target, only when target
// already has it and the entry is not null; the further entries are not applied.
void replaceFirstKnownEntry(Object& target, const Value& section)
{
    const Object& entries = section.getObject();
    if (entries.getSize() == 0 || entries.getBegin()->second.isNull()) {
        return;
    }
    auto first = entries.getBegin();
    auto stored = target.find(first->first);
    if (stored != target.getEnd()) {
        stored->second = first->second;
    }
}

// Each listed key the notice's module change has present, as an integer, into the record's module
// of that name (created with its first key).
void storeIntegers(Object& modules, const char* module, const Value& change, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        if (isPresent(change, key)) {
            modules[module][key] = intOf(change, key);
        }
    }
}

}  // namespace

void PlayerRecord::applyBuildingChanges(Value s)
{
    struct Building {
        const char* key;
        bool* flag;
        Value* member;
    };
    const Building buildings[] = {
        {"castle", &hasCastle, &castle}, {"dock", &hasDock, &dock},       {"tower", &hasTower, &tower},
        {"tavern", &hasTavern, &tavern}, {"smithy", &hasSmithy, &smithy}, {"lab", &hasLab, &lab},
        {"market", &hasMarket, &market},
    };
    for (const Building& building : buildings) {
        const Value& n = memberOf(s, building.key);
        if (n.isNull()) {
            continue;
        }
        *building.flag = true;
        Value& member = *building.member;
        copyPresentKeys(member, n, {"unlock", "lv"}, true);
        storeCoolDown(member, n, "lv_cd", "lv_cd_endtime");

        if (&member == &castle) {
            if (isPresent(n, "lv")) {
                checkShipUnlock();
            }
            copyPresentKeys(member, n, {"postions"});
            refreshCardCaps();
        } else if (&member == &dock) {
            storeCoolDown(member, n, "plunder_cd", "plunder_cd_endtime");
            storeCoolDown(member, n, "raid_cd", "raid_cd_endtime");
            copyPresentKeys(member, n, {"meet_player"}, true);
            copyPresentKeys(member, n, {"meet_player_infos"});
            storeCoolDown(member, n, "rob_cd", "rob_cd_endtime");
            storeCoolDown(member, n, "retrieve_targets_cd", "retrieve_targets_cd_endtime");
            copyPresentKeys(member, n, {"retrieve_times", "raid_targets", "raid_target_key"});
            copyPresentKeys(member, n, {"raid_can_gain", "raid_battle_result"}, true);
            storePlunderCopper(member, n);
        } else if (&member == &tower) {
            // The stored cool-down keeps its loaded value; only the end time moves.
            if (isPresent(n, "exc_mana_cd")) {
                member["exc_mana_cd_endtime"] = endTimeAfter(intOf(n, "exc_mana_cd"));
            }
            copyPresentKeys(member, n, {"exc_mana_list"});
        } else if (&member == &tavern) {
            storeCoolDown(member, n, "free_enlist_cd", "enlist_cd_endtime");
        } else if (&member == &lab) {
            storeCoolDown(member, n, "lab_cd", "lab_cd_endtime");
        } else if (&member == &market) {
            storeCoolDown(member, n, "rum_cd", "rum_cd_endtime");
            if (isPresent(n, "rum_bonus")) {
                member["lasttime_rum_bonus"] = memberOf(member, "rum_bonus");
                member["rum_bonus"] = memberOf(n, "rum_bonus");
            }
        }
    }
    postChange("building_value_change");
}

void PlayerRecord::applyActivityChanges(Value t)
{
    if (isPresent(t, "worship")) {
        copyPresentKeys(worship, memberOf(t, "worship"), {"day_count", "status"});
    }
    if (isPresent(t, "witch")) {
        copyPresentKeys(witch, memberOf(t, "witch"), {"status1", "status2"});
    }
    if (isPresent(t, "turn_card")) {
        const Value& change = memberOf(t, "turn_card");
        copyPresentKeys(turnCard, change, {"award_count"});
        const Object& gained = objectOf(change, "already_get_award");
        if (gained.getSize() > 0 && !gained.getBegin()->second.isNull()) {
            turnCard["already_get_award"][gained.getBegin()->first] = gained.getBegin()->second;
        }
    }
    const Object& claimed = objectOf(t, "grade_reward");
    if (claimed.getSize() > 0) {
        auto stored = gradeRewards.find(claimed.getBegin()->first);
        if (stored != gradeRewards.getEnd()) {
            gradeRewards.erase(stored);
        }
    }
    storePresentEntries(recharge, memberOf(t, "recharge"));
    storePresentEntries(deposit, memberOf(t, "deposit"));
    storePresentEntries(consume, memberOf(t, "consume"));
    if (isPresent(t, "first_deposit")) {
        // Its "cash" keeps its sign and its text: the first recharge reads a cash below zero
        // as its first look, and a text by the number it starts with.
        const Value& change = memberOf(t, "first_deposit");
        for (const char* key : {"cash", "status"}) {
            if (isPresent(change, key)) {
                firstDeposit[key] = memberOf(change, key);
            }
        }
    }
    replaceFirstKnownEntry(vipBag, memberOf(t, "vip_bag"));
    replaceFirstKnownEntry(loginBag, memberOf(t, "login_bag"));
    storePresentEntries(holiday, memberOf(t, "holiday"));
    if (hasKey(t, "island")) {
        activities["island"] = "";
    }
    postChange("play_base_value_change");
}

void PlayerRecord::applyModuleChanges(Value d)
{
    // Only the first friendship entry, and only over a key the record already has.
    const Object& friendship = objectOf(d, "friendship");
    auto storedFriendship = modules.find("friendship");
    if (friendship.getSize() > 0 && !friendship.getBegin()->second.isNull() && storedFriendship != modules.getEnd() &&
        hasKey(storedFriendship->second, friendship.getBegin()->first)) {
        storedFriendship->second[friendship.getBegin()->first] = friendship.getBegin()->second;
    }
    storeIntegers(modules, "island", memberOf(d, "island"), {"train_cd"});
    storeIntegers(modules, "sea", memberOf(d, "sea"),
                  {"is_auto", "max_floor_id", "now_floor_id", "auto_cd", "max_reset_times", "reset_times"});

    const Value& getMana = memberOf(d, "get_mana");
    storeIntegers(modules, "get_mana", getMana, {"status"});
    // A zero cool-down leaves the stored end time as it was.
    if (const int coolDown = intOf(getMana, "cd"); coolDown != 0) {
        modules["get_mana"]["cd"] = endTimeAfter(coolDown);
    }
    storeIntegers(modules, "get_mana", getMana, {"index"});

    const Value& match = memberOf(d, "match");
    storeIntegers(modules, "match", match, {"max_fight_times", "fight_times"});
    if (isPresent(match, "match_cd")) {
        modules["match"]["end_cd"] = endTimeAfter(intOf(match, "match_cd"));
    }
    if (isPresent(match, "award_cd")) {
        modules["match"]["award_end_cd"] = endTimeAfter(intOf(match, "award_cd"));
    }
    storeIntegers(modules, "match", match, {"win_rate", "rank"});
    if (isPresent(match, "shop_info")) {
        modules["match"]["shop_info"] = memberOf(match, "shop_info");
    }

    if (isPresent(d, "daily_task")) {
        applyDailyTaskChanges(memberOf(d, "daily_task"));
    }
}
