// The appliers of the building, activity and module notices: key-by-key merges into fixed
// objects, cool-downs turned into end times, a few previous values kept.

#include <string>
#include <utility>

#include "net/RecordView.h"
#include "state/player/PlayerRecord.h"
#include "state/player/RecordReading.h"
#include "state/player/RecordTables.h"

using JsonCore::Object;
using JsonCore::Value;
using namespace record_reading;

namespace {

// Integer cool-down key stored, then its end time under endTimeKey; where names the notice's
// section for the log.
void storeCoolDown(Value& member, const Value& notice, const char* key, const char* endTimeKey, const char* where)
{
    if (!isPresent(notice, key)) {
        return;
    }
    const int seconds = integerOf(notice, key, where);
    member[key] = seconds;
    member[endTimeKey] = endTimeAfter(seconds);
}

// The first entry of an object section replaces the same key of target, only when target
// already has it; the further entries are not applied.
void replaceFirstKnownEntry(Object& target, const Value& section)
{
    const Object& entries = section.getObject();
    if (entries.getSize() == 0) {
        return;
    }
    auto first = entries.getBegin();
    auto stored = target.find(first->first);
    if (stored != target.getEnd()) {
        stored->second = first->second;
    }
}

void storeEveryEntry(Object& target, const Value& section)
{
    const Object& entries = section.getObject();
    for (auto it = entries.getBegin(); it != entries.getEnd(); ++it) {
        target[it->first] = it->second;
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
        const std::string where = std::string("notice \"building\" \"") + building.key + "\"";
        copyPresentKeys(member, n, {"unlock"}, true);
        if (isPresent(n, "lv")) {
            member["lv"] = countOf(n, "lv", where.c_str());
        }
        storeCoolDown(member, n, "lv_cd", "lv_cd_endtime", where.c_str());

        if (&member == &castle) {
            if (isPresent(n, "lv")) {
                checkShipUnlock();
            }
            copyPresentKeys(member, n, {"postions"});
            refreshCardCaps();
        } else if (&member == &dock) {
            storeCoolDown(member, n, "plunder_cd", "plunder_cd_endtime", where.c_str());
            storeCoolDown(member, n, "raid_cd", "raid_cd_endtime", where.c_str());
            copyPresentKeys(member, n, {"meet_player"}, true);
            // The ships a raid met, each with the uid the attack on him sends, as declared.
            if (isPresent(n, "meet_player_infos")) {
                member["meet_player_infos"] = sectionOf(n, "meet_player_infos", JsonCore::kArray, where.c_str());
            }
            storeCoolDown(member, n, "rob_cd", "rob_cd_endtime", where.c_str());
            storeCoolDown(member, n, "retrieve_targets_cd", "retrieve_targets_cd_endtime", where.c_str());
            copyPresentKeys(member, n, {"retrieve_times", "raid_targets", "raid_target_key"});
            keepCounts(member, {"retrieve_times"}, where.c_str());
            // The targets a search found are kept as they came: of another shape the dock shows
            // none, which is said once.
            if (isPresent(n, "raid_targets")) {
                RecordView::inReply(n, where.c_str())["raid_targets"].expectObject();
            }
            copyPresentKeys(member, n, {"raid_can_gain", "raid_battle_result"}, true);
            storePlunderCopper(member, n, where);
        } else if (&member == &tower) {
            // The stored cool-down keeps its loaded value; only the end time moves.
            if (isPresent(n, "exc_mana_cd")) {
                member["exc_mana_cd_endtime"] = endTimeAfter(integerOf(n, "exc_mana_cd", where.c_str()));
            }
            if (isPresent(n, "exc_mana_list")) {
                member["exc_mana_list"] = arrayOf(n, "exc_mana_list");
            }
        } else if (&member == &tavern) {
            storeCoolDown(member, n, "free_enlist_cd", "enlist_cd_endtime", where.c_str());
        } else if (&member == &lab) {
            storeCoolDown(member, n, "lab_cd", "lab_cd_endtime", where.c_str());
        } else if (&member == &market) {
            storeCoolDown(member, n, "rum_cd", "rum_cd_endtime", where.c_str());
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
        keepCounts(worship, {"day_count"}, "notice \"act\" \"worship\"");
    }
    if (isPresent(t, "witch")) {
        copyPresentKeys(witch, memberOf(t, "witch"), {"status1", "status2"});
    }
    if (isPresent(t, "turn_card")) {
        const Value& change = memberOf(t, "turn_card");
        copyPresentKeys(turnCard, change, {"award_count"});
        keepCounts(turnCard, {"award_count"}, "notice \"act\" \"turn_card\"");
        const Object& gained = objectOf(change, "already_get_award");
        if (gained.getSize() > 0) {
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
    storeEveryEntry(recharge, memberOf(t, "recharge"));
    storeEveryEntry(deposit, memberOf(t, "deposit"));
    storeEveryEntry(consume, memberOf(t, "consume"));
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
    storeEveryEntry(holiday, memberOf(t, "holiday"));
    if (hasKey(t, "island")) {
        activities["island"] = "";
    }
    postChange("play_base_value_change");
}

void PlayerRecord::applyModuleChanges(Value d)
{
    // A module of another shape than an object is logged and left as it was.
    const auto module = [&d](const char* key) -> const Value& {
        return sectionOf(d, key, JsonCore::kObject, "notice \"module\"");
    };
    // Only the first friendship entry, and only over a key the record already has.
    const Object& friendship = module("friendship").getObject();
    auto storedFriendship = modules.find("friendship");
    if (friendship.getSize() > 0 && storedFriendship != modules.getEnd() &&
        hasKey(storedFriendship->second, friendship.getBegin()->first)) {
        storedFriendship->second[friendship.getBegin()->first] = friendship.getBegin()->second;
    }
    if (const Value& island = module("island"); !island.isNull()) {
        if (isPresent(island, "train_cd")) {
            modules["island"]["train_cd"] = integerOf(island, "train_cd", "notice \"module\" \"island\"");
        }
    }
    if (const Value& sea = module("sea"); !sea.isNull()) {
        for (const char* key : {"is_auto", "max_floor_id", "now_floor_id", "auto_cd"}) {
            if (isPresent(sea, key)) {
                modules["sea"][key] = integerOf(sea, key, "notice \"module\" \"sea\"");
            }
        }
        for (const char* key : {"max_reset_times", "reset_times"}) {
            if (isPresent(sea, key)) {
                modules["sea"][key] = countOf(sea, key, "notice \"module\" \"sea\"");
            }
        }
    }
    if (const Value& getMana = module("get_mana"); !getMana.isNull()) {
        const char* const where = "notice \"module\" \"get_mana\"";
        if (isPresent(getMana, "status")) {
            modules["get_mana"]["status"] = integerOf(getMana, "status", where);
        }
        // A zero cool-down leaves the stored end time as it was.
        const int coolDown = isPresent(getMana, "cd") ? integerOf(getMana, "cd", where) : 0;
        if (coolDown != 0) {
            modules["get_mana"]["cd"] = endTimeAfter(coolDown);
        }
        if (isPresent(getMana, "index")) {
            modules["get_mana"]["index"] = integerOf(getMana, "index", where);
        }
    }
    if (const Value& match = module("match"); !match.isNull()) {
        const char* const where = "notice \"module\" \"match\"";
        for (const char* key : {"max_fight_times", "fight_times"}) {
            if (isPresent(match, key)) {
                modules["match"][key] = countOf(match, key, where);
            }
        }
        if (isPresent(match, "match_cd")) {
            modules["match"]["end_cd"] = endTimeAfter(integerOf(match, "match_cd", where));
        }
        if (isPresent(match, "award_cd")) {
            modules["match"]["award_end_cd"] = endTimeAfter(integerOf(match, "award_cd", where));
        }
        // The ladder's rank keeps its sign: it may give "not ranked" so.
        if (isPresent(match, "win_rate")) {
            modules["match"]["win_rate"] = countOf(match, "win_rate", where);
        }
        if (isPresent(match, "rank")) {
            modules["match"]["rank"] = integerOf(match, "rank", where);
        }
        if (isPresent(match, "shop_info")) {
            Value shopInfo(objectOf(match, "shop_info"));
            keepEveryCount(shopInfo, "notice \"module\" \"match\" \"shop_info\"");
            modules["match"]["shop_info"] = std::move(shopInfo);
        }
    }
    if (const Value& dailyTask = module("daily_task"); !dailyTask.isNull()) {
        mergeDailyTasks(dailyTask, "notice \"module\" \"daily_task\"");
    }
}
