/*
 * Derives the city menu's badges and first-deposit state from the player record. Small scans over
 * friends, daily tasks and achievements each stop at the first hit, and menuBadgesOf combines them
 * into one value. The line-up badges come from the shared hints, held back by the first guide, and
 * the activity count is passed on from the activity claim rules. Nothing is kept between calls, so
 * a caller asks again after the record changes.
 */
#include "rules/FunctionMenuRules.h"

#include "foundation/Door.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "rules/LineupHints.h"
#include "shell/kit/RecordView.h"
#include "state/player/ActivityClaims.h"
#include "state/player/PlayerRecord.h"

namespace {

constexpr int kFriendWaiting = 2;

// Two sources light the same badge: a friend whose status is kFriendWaiting, or a friend mission
// count of at least 1 when no friend is.
bool anyFriendWaiting(const PlayerRecord& record)
{
    const RecordView friends(record.friends);
    for (unsigned i = 0; i < friends.size(); ++i) {
        if (friends.at(i)["status"].asInt() == kFriendWaiting) {
            return true;
        }
    }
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

// Grades sit under the text keys "1" to "5"; one counts when its status is 1 and its is_gain is
// still 0, so a collected grade no longer lights the badge.
bool anyAchievementToCollect(const PlayerRecord& record)
{
    for (auto it = record.achievements.getBegin(); it != record.achievements.getEnd(); ++it) {
        const RecordView achievement(it->second);
        for (int grade = 1; grade <= 5; ++grade) {
            const RecordView entry = achievement[std::to_string(grade)];
            if (entry["status"].asInt() == 1 && entry["is_gain"].asInt() == 0) {
                return true;
            }
        }
    }
    return false;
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
    // Order matters: below 1 in recharge cash the plain offer shows whatever the first-deposit
    // status says. From 1 up, status 1 adds the badge and any other status means the entry is
    // replaced.
    if (record.rechargeCash < 1) {
        badges.deposit = FirstDepositEntry::Offer;
    } else if (RecordView(record.firstDeposit)["status"].asInt() == 1) {
        badges.deposit = FirstDepositEntry::OfferWithBadge;
    } else {
        badges.deposit = FirstDepositEntry::Replaced;
    }
    return badges;
}

int activityRewardCount(const PlayerRecord& record)
{
    return activityClaimCount(record);
}

LineupBadges lineupBadgesOf(const PlayerRecord& record)
{
    LineupBadges badges;
    // Returning the default badges here leaves armEvolutionGuide false too, so the evolution guide
    // cannot be armed while the first guide runs.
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
