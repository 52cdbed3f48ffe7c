/*
 * Works out which activity tiles to show and which of them have something to claim, reading the
 * player record without changing it. activityTileNames turns the keys of the activities into tile
 * names, activityClaimWaiting picks the test that belongs to a name, and activityClaimCount joins
 * the two into one number. No result is kept, so each call reflects the record as it stands. The
 * exchange test also relies on ownedCostAmount, which measures what the player holds.
 */
#include "state/player/ActivityClaims.h"

#include "data/GuideTables.h"
#include "shell/common/GameUtils.h"
#include "state/player/PlayerRecord.h"
#include "state/player/RecordReading.h"

using JsonCore::Object;
using JsonCore::Value;
using record_reading::decimalOf;
using record_reading::intOf;
using record_reading::memberOf;
using record_reading::objectOf;

// Stands for three activity keys at once. activityTileNames puts it out and activityClaimWaiting
// compares against it, so both must use this one constant.
const char kRechargeTileName[] = "recharge_single_sum";

namespace {

constexpr int kLastWitchPoint = 3;

// The member of an object section, or a shared null, without inserting it.
const Value& memberIn(const Object& object, const std::string& key)
{
    const auto found = object.find(key);
    // Static, because the function returns a reference that has to outlive the call.
    static const Value kNull{};
    return found != object.getEnd() ? found->second : kNull;
}

bool witchWaiting(const PlayerRecord& record)
{
    // Each of the two openings has its own status, and 1 means that it is used up. In any other
    // phase nothing waits, whatever the statuses say.
    switch (witchPhaseOf(record)) {
        case WitchPhase::NoonOpen:
            return intOf(record.witch, "status1") != 1;
        case WitchPhase::NightOpen:
            return intOf(record.witch, "status2") != 1;
        default:
            return false;
    }
}

bool worshipWaiting(const PlayerRecord& record)
{
    // Status 0 alone is not enough: the player must also have reached the level the unlock table
    // gives for "canbai".
    return intOf(record.worship, "status") == 0 && record.level >= intOf(MenuUnlockTable, "canbai");
}

// Only the lowest unclaimed level in key order counts: "10" comes before "9".
bool gradeRewardWaiting(const PlayerRecord& record)
{
    // The size is tested first because an empty object has no first entry to read.
    return record.gradeRewards.getSize() != 0 && decimalOf(record.gradeRewards.getBegin()->first) <= record.level;
}

// A level reward waits when a level up to the one reached is there and unclaimed (0).
bool levelRewardWaiting(const Object& activity)
{
    const int reached = memberIn(activity, "now_level").getInt();
    const Value& gains = memberIn(activity, "gain_info");
    for (int level = 1; level <= reached; ++level) {
        // A level missing from "gain_info" must not pass for an unclaimed 0, hence the null test.
        // With level 3 reached and {"1": 1, "3": 0}, level 1 is claimed, 2 is skipped and 3 waits.
        const Value& claim = memberOf(gains, std::to_string(level));
        if (!claim.isNull() && claim.getInt() == 0) {
            return true;
        }
    }
    return false;
}

bool rechargeWaiting(const PlayerRecord& record)
{
    const Object& depositGains = memberIn(record.deposit, "gain_info").getObject();
    // Deposit gains count the other way round from level rewards: here a number above 0 waits,
    // there a 0 does.
    for (auto it = depositGains.getBegin(); it != depositGains.getEnd(); ++it) {
        if (it->second.getInt() > 0) {
            return true;
        }
    }
    return levelRewardWaiting(record.recharge) || levelRewardWaiting(record.consume);
}

bool loginBagWaiting(const PlayerRecord& record)
{
    for (auto it = record.loginBag.getBegin(); it != record.loginBag.getEnd(); ++it) {
        // Status 1 marks a bag that waits, unlike worship, where 0 does.
        if (intOf(it->second, "status") == 1) {
            return true;
        }
    }
    return false;
}

// The server writes amounts as numbers, the tables as texts.
int amountOf(const Value& num)
{
    return num.isString() ? decimalOf(num.getString()) : num.getInt();
}

// An exchange waits when the player holds every cost and has exchanges of it left.
bool holidayWaiting(const PlayerRecord& record)
{
    const Object& exchanges = memberIn(record.holiday, "exchange_list").getObject();
    const Value& left = memberIn(record.holiday, "exchange_info");
    for (auto it = exchanges.getBegin(); it != exchanges.getEnd(); ++it) {
        const JsonCore::Array& costs = record_reading::arrayOf(it->second, "cost_list");
        // Starts true, so an exchange without costs counts as covered; the loop stops at the first
        // cost the player cannot meet.
        bool covered = true;
        for (unsigned i = 0; i < costs.getSize() && covered; ++i) {
            const Value& cost = costs[i];
            covered = ownedCostAmount(record, record_reading::stringOf(cost, "key"),
                                      record_reading::stringOf(cost, "type")) >= amountOf(memberOf(cost, "num"));
        }
        // The exchanges left are looked up under the same key as the exchange itself.
        if (covered && intOf(left, it->first) > 0) {
            return true;
        }
    }
    return false;
}

bool isRechargeKey(const std::string& key)
{
    return key == "consume" || key == "deposit" || key == "recharge";
}

}  // namespace

WitchPhase witchPhaseOf(const PlayerRecord& record)
{
    // The phase is the number of the first point, from firstOpenWitchSlot on, whose time has not
    // passed; one due this very second still counts. If points 0 and 1 have passed and 2 is a
    // minute away, the answer is phase 2. The cast needs WitchPhase to number its phases as the
    // points are numbered. A slot below 0 or above 3 skips the loop and gives Over.
    for (int point = record.firstOpenWitchSlot; point >= 0 && point <= kLastWitchPoint; ++point) {
        if (secondsUntil(intOf(record.witch, std::to_string(point))) >= 0) {
            return static_cast<WitchPhase>(point);
        }
    }
    return WitchPhase::Over;
}

std::vector<std::string> activityTileNames(const Object& activities)
{
    std::vector<std::string> names;
    bool rechargePlaced = false;
    for (auto it = activities.getBegin(); it != activities.getEnd(); ++it) {
        const std::string& key = it->first;
        // These two get no tile here, and so activityClaimCount leaves them out as well.
        if (key == "first_deposit" || key == "vip_bag") {
            continue;
        }
        if (isRechargeKey(key)) {
            // The shared tile takes the place of whichever recharge key comes first; the others
            // add nothing. The keys consume, deposit, holiday, recharge give recharge_single_sum,
            // holiday.
            if (!rechargePlaced) {
                rechargePlaced = true;
                names.emplace_back(kRechargeTileName);
            }
            continue;
        }
        names.push_back(key);
    }
    return names;
}

std::optional<bool> activityClaimWaiting(const PlayerRecord& record, const std::string& tileName)
{
    if (tileName == "witch") {
        return witchWaiting(record);
    }
    if (tileName == "worship") {
        return worshipWaiting(record);
    }
    if (tileName == "grade_reward") {
        return gradeRewardWaiting(record);
    }
    if (tileName == kRechargeTileName) {
        return rechargeWaiting(record);
    }
    if (tileName == "turn_card") {
        return intOf(record.turnCard, "award_count") >= 1;
    }
    if (tileName == "login_bag") {
        return loginBagWaiting(record);
    }
    if (tileName == "holiday") {
        return holidayWaiting(record);
    }
    // No value means that there is no claim test for this tile, which a caller can tell apart from
    // false, a test that found nothing waiting.
    return std::nullopt;
}

int activityClaimCount(const PlayerRecord& record)
{
    int count = 0;
    for (const std::string& name : activityTileNames(record.activities)) {
        // Counts tiles, not rewards: three waiting login bags add one. Tiles without a test add
        // nothing.
        if (activityClaimWaiting(record, name).value_or(false)) {
            ++count;
        }
    }
    return count;
}

int ownedCostAmount(const PlayerRecord& record, const std::string& key, const std::string& type)
{
    switch (classifyAwardType(type)) {
        // Items may lie in several records, so their amounts are added up: stacks of 3 and 2 cover
        // a cost of 5. Cards have no amount, and each record counts as one.
        case kAwardKindItem: {
            int held = 0;
            for (auto it = record.items.getBegin(); it != record.items.getEnd(); ++it) {
                if (record_reading::stringOf(it->second, "key") == key) {
                    held += intOf(it->second, "num");
                }
            }
            return held;
        }
        case kAwardKindCard: {
            int held = 0;
            for (auto it = record.cards.getBegin(); it != record.cards.getEnd(); ++it) {
                if (record_reading::stringOf(it->second, "key") == key) {
                    ++held;
                }
            }
            return held;
        }
        case kAwardKindResource:
            if (type == "copper") {
                return record.copper;
            }
            if (type == "rum") {
                return record.rum;
            }
            if (type == "cash") {
                return record.cash;
            }
            // A resource not named above counts as none held, so a cost above 0 in it is never
            // covered.
            return 0;
        default:
            return 0;
    }
}
