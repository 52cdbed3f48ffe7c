/*
 * Works out the friends screen's answers from the lists, records and prices handed to it: who
 * counts as what, which tab opens, whether a batch help may go ahead and whom it helped. The
 * functions keep no state between calls and change none of their inputs. They read entries by
 * field name through RecordView. checkBatchHelp runs before the request and friendsToMarkHelped
 * works on the ids that come back.
 */
#include "screens/social/FriendRules.h"

#include <ctime>
#include <set>

#include "battle/BattleRecord.h"
#include "data/FriendTables.h"
#include "foundation/GameUtils.h"
#include "shell/kit/RecordView.h"
#include "state/player/RecordReading.h"

namespace friend_rules {

FriendCounts countFriends(const JsonCore::Array& friends)
{
    FriendCounts counts;
    const RecordView list(friends);
    for (unsigned i = 0; i < list.size(); ++i) {
        const RecordView entry = list.at(i);
        const int status = entry["status"].asInt();
        if (status == kFriendStatusAskedByOther) {
            ++counts.requests;
        }
        // The alliance status counts only for entries that are already friends. Entries with
        // status/ustatus 1/1, 1/2 and 2/1 give two friends, one request, one ally and one alliance
        // invitation.
        if (status != kFriendStatusFriend) {
            continue;
        }
        ++counts.friends;
        const int allyStatus = entry["ustatus"].asInt();
        if (allyStatus == kAllyStatusAlly) {
            ++counts.allies;
        } else if (allyStatus == kAllyStatusInvitedByFriend) {
            ++counts.allyInvitations;
        }
    }
    return counts;
}

std::string uidOf(const JsonCore::Value& entry)
{
    return RecordView(entry)["uid"].asText();
}

std::string lastLoginText(int seconds)
{
    std::string date;
    std::string clock;
    formatDateTime(date, static_cast<time_t>(seconds), &clock);
    return date + "_" + clock;
}

int indexOfUid(const JsonCore::Array& friends, const std::string& uid)
{
    const RecordView list(friends);
    for (unsigned i = 0; i < list.size(); ++i) {
        if (list.at(i)["uid"].asText() == uid) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int openingTab(int askedTab, const JsonCore::Value& battleRecord)
{
    // The battle record outranks the asked tab: asked for 2 after a battle of type 7, the result
    // is 3; without a record it stays 2.
    int tab = askedTab == kFriendTabNone ? kFriendTabFriends : askedTab;
    if (battleRecord.isNull()) {
        return tab;
    }
    const int type = RecordView(battleRecord)["type"].asInt();
    if (type == kBattleTypeSeaMonster) {
        tab = kFriendTabSeaMonster;
    } else if (type == kBattleTypeFriendDuel) {
        tab = kFriendTabFriends;
    }
    return tab;
}

const JsonCore::Value& helpRule(const char* key)
{
    // Static because the function returns a reference: a local null value would be gone by the
    // time the caller reads it.
    static const JsonCore::Value none{};
    const auto found = FriendTable.find("friend");
    return found != FriendTable.getEnd() ? record_reading::memberOf(found->second, key) : none;
}

BatchHelpRefusal checkBatchHelp(int vip, int vipNeeded, const JsonCore::Array& friends, const JsonCore::Value& cost,
                                int copper)
{
    if (vip < vipNeeded) {
        return BatchHelpRefusal::VipTooLow;
    }
    if (countFriends(friends).friends == 0) {
        return BatchHelpRefusal::NoFriend;
    }
    const RecordView price(cost);
    // Holding exactly the price is enough: at a price of 500, 500 copper passes and 499 is
    // refused.
    if (price["type"].asText() == "copper" && copper < price["num"].asInt()) {
        return BatchHelpRefusal::CopperShort;
    }
    return BatchHelpRefusal::None;
}

std::vector<int> friendsToMarkHelped(const JsonCore::Array& friends, const JsonCore::Array& helpIds)
{
    // Ids are compared as text, and an id listed twice counts once, so no friend is marked twice.
    std::set<std::string> helped;
    for (unsigned i = 0; i < helpIds.getSize(); ++i) {
        helped.insert(RecordView(helpIds[i]).asText());
    }
    std::vector<int> marked;
    for (unsigned i = 0; i < friends.getSize(); ++i) {
        const RecordView view(friends[i]);
        if (view["status"].asInt() != kFriendStatusFriend || view["is_help"].asInt() != 0 ||
            helped.count(view["uid"].asText()) == 0) {
            continue;
        }
        marked.push_back(static_cast<int>(i));
    }
    return marked;
}

}  // namespace friend_rules
