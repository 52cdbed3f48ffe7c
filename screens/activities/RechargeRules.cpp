/*
 * Turns raw record and activity objects into plain values that a screen can show directly. Each
 * function works from its arguments alone and keeps no state, so the calls need no order. The
 * first-recharge functions share one reading of the cash, and both accumulated functions measure
 * the levels against "now_level".
 */
#include "screens/activities/RechargeRules.h"

#include <algorithm>

#include "foundation/TextLookup.h"
#include "shell/kit/RecordView.h"
#include "state/player/RecordReading.h"

namespace {

constexpr int kTopShownVipLevel = 10;

}  // namespace

VipProgress vipProgressOf(int vip, int total, const JsonCore::Array& vipTable)
{
    VipProgress progress;
    progress.level = std::min(vip, kTopShownVipLevel);
    // Level 8 shows 9 next, level 9 shows 10, and from 10 on both labels stay at 10. The table
    // below is still read by the uncapped level.
    progress.nextLevel = vip < kTopShownVipLevel - 1 ? vip + 1 : kTopShownVipLevel;
    progress.total = total;
    // The test against -1 comes first so that a negative index is never cast to a huge unsigned
    // one; level -1 reads row 0.
    const bool hasNext = vip >= -1 && static_cast<unsigned>(vip + 1) < vipTable.getSize();
    if (hasNext) {
        progress.nextTotal = RecordView(vipTable).at(static_cast<unsigned>(vip + 1))["exp"].asInt();
        progress.stillNeeded = progress.nextTotal - total;
    }
    // Guards the division. A next total of 0 or less leaves the share at its default 1, a full
    // bar.
    if (progress.nextTotal >= 1) {
        progress.barShare = static_cast<float>(total) / static_cast<float>(progress.nextTotal);
    }
    return progress;
}

int firstRechargeCashOf(const JsonCore::Object& firstDeposit)
{
    const auto cash = firstDeposit.find("cash");
    if (cash == firstDeposit.getEnd()) {
        return 0;
    }
    if (cash->second.isInteger()) {
        return cash->second.getInt();
    }
    return cash->second.isString() ? record_reading::decimalOf(cash->second.getString()) : 0;
}

FirstRechargeState firstRechargeStateOf(const JsonCore::Object& firstDeposit)
{
    // A negative cash outranks the status, so even status 1 is not claimable then.
    if (firstRechargeCashOf(firstDeposit) < 0) {
        return FirstRechargeState::AsLaidOut;
    }
    switch (RecordView(firstDeposit)["status"].asInt()) {
        case 1:
            return FirstRechargeState::Claimable;
        case 2:
            return FirstRechargeState::Claimed;
        default:
            return FirstRechargeState::AsLaidOut;
    }
}

bool firstRechargeClaimSendable(const JsonCore::Object& firstDeposit)
{
    // Refuses that one pair only: a status of 0 or 2 passes, so this does not tell whether the
    // award is claimable. A missing cash counts as 0 and holds back status 1 too.
    return !(RecordView(firstDeposit)["status"].asInt() == 1 && firstRechargeCashOf(firstDeposit) == 0);
}

std::vector<AccumulatedLevel> accumulatedLevelsOf(const JsonCore::Object& activity)
{
    const RecordView view(activity);
    const int reached = view["now_level"].asInt();
    const RecordView gains = view["gain_info"];
    std::vector<AccumulatedLevel> levels;
    const JsonCore::Object& items = view["item_list"].asObject();
    for (auto it = items.getBegin(); it != items.getEnd(); ++it) {
        AccumulatedLevel level;
        level.key = it->first;
        level.level = record_reading::decimalOf(it->first);
        // With "now_level" 2 and "gain_info" holding 1 for "1" and 0 for "2", level 1 is Claimed,
        // level 2 Claimable, and level 3 keeps the default NotReached.
        if (level.level <= reached) {
            const RecordView gain = gains[it->first];
            level.state = gain.isNull() || gain.asInt() == 1 ? LevelState::Claimed : LevelState::Claimable;
        }
        levels.push_back(level);
    }
    // Sorted by number because text order puts "10" before "9"; keys with equal numbers keep the
    // order "item_list" gave them.
    std::stable_sort(levels.begin(), levels.end(),
                     [](const AccumulatedLevel& a, const AccumulatedLevel& b) { return a.level < b.level; });
    return levels;
}

std::string accumulatedProgressText(const JsonCore::Object& activity, const char* progressKey,
                                    const char* allReachedKey)
{
    const RecordView view(activity);
    const int next = view["now_level"].asInt() + 1;
    // The item count stands for the highest level, which needs keys running from 1 without gaps:
    // of 5 items, "now_level" 4 shows level 5, and 5 gives the all-reached text. The max keeps a
    // negative number from turning into a huge unsigned one.
    if (view["item_list"].size() < static_cast<unsigned>(std::max(next, 0))) {
        return lookUpText(allReachedKey);
    }
    return lookUpText(progressKey,
                      {std::to_string(view["next_req_num"].asInt()),
                       std::to_string(view["item_list"][std::to_string(next)]["value"].asInt()), std::to_string(next)});
}

std::string activityWindowText(const JsonCore::Object& activity)
{
    const RecordView view(activity);
    return view["starttime"].asText() + "-" + view["endtime"].asText();
}
