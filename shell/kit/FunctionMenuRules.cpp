/*
 * Works out from a player record which badges a menu shows and how many activity rewards wait.
 * Small helpers each read one part of the record, and the three public functions combine them: one
 * into flags and a first deposit state, one into a single sum, and one from the lineup hints once
 * the kNewMain guide is finished. The record is taken as const throughout, so these can be asked
 * again after each change to it.
 */
#include "shell/kit/FunctionMenuRules.h"

#include "foundation/Door.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "shell/kit/Checks.h"
#include "shell/kit/LineupHints.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"
#include "state/player/RecordReading.h"

const char* const kFunctionUnlockKeys[kFunctionCount] = {"hero",   "formation", "train",       "bag", "shop",
                                                         "friend", "award",     "information", "news"};

namespace {

constexpr int kFriendWaiting = 2;
constexpr int kLastWitchSlot = 3;

bool anyFriendWaiting(const PlayerRecord& record)
{
    const RecordView friends(record.friends);
    for (unsigned i = 0; i < friends.size(); ++i) {
        if (friends.at(i)["status"].asInt() == kFriendWaiting) {
            return true;
        }
    }
    // With no friend waiting, a friend mission count of one or more still lights the same badge.
    return RecordView(record.dynamicCounts)["friend_mission"].asInt() >= 1;
}

bool anyDailyTaskDone(const PlayerRecord& record)
{
    for (auto it = record.dailyTasks.getBegin(); it != record.dailyTasks.getEnd(); ++it) {
        if (RecordView(it->second)["status"].asInt() == 1) {
            return true;
        }
    }
    return false;
}

bool anyAchievementToCollect(const PlayerRecord& record)
{
    for (auto it = record.achievements.getBegin(); it != record.achievements.getEnd(); ++it) {
        const RecordView achievement(it->second);
        for (int grade = 1; grade <= 5; ++grade) {
            const RecordView entry = achievement[std::to_string(grade)];
            // Waiting means reached but not yet taken; the grades are keyed "1" to "5".
            if (entry["status"].asInt() == 1 && entry["is_gain"].asInt() == 0) {
                return true;
            }
        }
    }
    return false;
}

// The first slot from firstOpenWitchSlot on whose time has not passed decides alone. Slots 1 and 3
// give 1 until status1 or status2 is 1; slots 0 and 2 give 0. With slots 0 and 1 past and slot 2
// running the result is 0, whatever status1 says. A start below 0 or above 3 gives 0 too.
int witchRewards(const PlayerRecord& record)
{
    const RecordView witch(record.witch);
    for (int slot = record.firstOpenWitchSlot; slot >= 0 && slot <= kLastWitchSlot; ++slot) {
        // Exactly 0 seconds left still counts as running.
        if (secondsUntil(witch[std::to_string(slot)].asInt()) < 0) {
            continue;
        }
        if (slot == 1 && witch["status1"].asInt() != 1) {
            return 1;
        }
        if (slot == 3 && witch["status2"].asInt() != 1) {
            return 1;
        }
        return 0;
    }
    return 0;
}

int reachedGradeRewards(const PlayerRecord& record)
{
    int count = 0;
    for (auto it = record.gradeRewards.getBegin(); it != record.gradeRewards.getEnd(); ++it) {
        // Compared as numbers, since as text "10" sorts before "9". At level 12, keys 5, 10 and 15
        // count as 2.
        if (record_reading::decimalOf(it->first) <= record.level) {
            ++count;
        }
    }
    return count;
}

// A level reward (recharge, spending) waits when a level up to the one reached is unclaimed.
bool levelRewardWaiting(const JsonCore::Object& activity)
{
    if (activity.getSize() == 0) {
        return false;
    }
    const RecordView view(activity);
    const int reached = view["now_level"].asInt();
    for (int level = 1; level <= reached; ++level) {
        const RecordView claim = view["gain_info"][std::to_string(level)];
        // A level with no entry is passed over, not taken as unclaimed. With now_level 3 and
        // gain_info {"1": 1, "3": 0}, level 1 is claimed, 2 is missing and 3 waits.
        if (!claim.isNull() && claim.asInt() == 0) {
            return true;
        }
    }
    return false;
}

bool depositRewardWaiting(const PlayerRecord& record)
{
    const JsonCore::Object& gains = RecordView(record.deposit)["gain_info"].asObject();
    for (auto it = gains.getBegin(); it != gains.getEnd(); ++it) {
        // Here 1 or more means waiting, unlike gain_info in levelRewardWaiting, where 0 does.
        if (RecordView(it->second).asInt() >= 1) {
            return true;
        }
    }
    return false;
}

bool levelReaches(const PlayerRecord& record, const char* unlockKey)
{
    return record.level >= menuUnlockLevel(unlockKey);
}

}  // namespace

MenuBadges menuBadgesOf(const PlayerRecord& record)
{
    MenuBadges badges;
    badges.friends = anyFriendWaiting(record);
    // The list itself, not the merge's read flag: an emptied list has nothing to read.
    badges.messages = !record.messages.isEmpty() && RecordView(record.messages).at(0)["status"].asInt() == 0;
    badges.tasks = anyDailyTaskDone(record) || anyAchievementToCollect(record);
    badges.awards = record.awards.getSize() != 0;
    // Below 1 the offer shows whatever firstDeposit says; its status matters only from 1 up.
    if (record.rechargeCash < 1) {
        badges.deposit = FirstDepositEntry::Offer;
    } else if (RecordView(record.firstDeposit)["status"].asInt() == 1) {
        badges.deposit = FirstDepositEntry::OfferWithBadge;
    } else {
        badges.deposit = FirstDepositEntry::Replaced;
    }
    return badges;
}

// Each source adds at most one, except the grade rewards, which add one for every row reached: a
// witch reward, two grades and a card award, with nothing else waiting, make 4.
int activityRewardCount(const PlayerRecord& record)
{
    int count = witchRewards(record);
    if (RecordView(record.worship)["status"].asInt() == 0 && levelReaches(record, "canbai")) {
        ++count;
    }
    count += reachedGradeRewards(record);
    if (RecordView(record.turnCard)["award_count"].asInt() >= 1) {
        ++count;
    }
    if (depositRewardWaiting(record)) {
        ++count;
    }
    count += levelRewardWaiting(record.recharge) ? 1 : 0;
    count += levelRewardWaiting(record.consume) ? 1 : 0;
    return count;
}

LineupBadges lineupBadgesOf(const PlayerRecord& record)
{
    LineupBadges badges;
    // Returns before the hints are computed, so the badges keep their defaults while this guide is
    // unfinished.
    if (door<GuideDoor>()->isUnfinished(GuideKind::kNewMain)) {
        return badges;
    }
    const LineupHints hints = lineupHintsOf(record);
    badges.formation = hints.formation;
    badges.hero = hints.hero;
    badges.train = hints.train;
    badges.armEvolutionGuide = badges.train;
    return badges;
}
