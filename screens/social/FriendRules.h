#pragma once

#include <string>
#include <vector>

#include "json/JsonValue.h"

// The rules of the friends screen that read the friend list, the player and the tables, kept
// apart from its nodes so that a test reaches them without a layout. A friend entry is an
// element of the player record's friend list: "uid", "name", "level", "vip", "card_key",
// "status" (FriendStatus), "ustatus" (AllyStatus), "is_help", "is_try" and the figures of the
// player card. Nothing here keeps an entry. Main thread.

// "status" of a friend entry; in search results 0 or less means no relation.
enum FriendStatus {
    kFriendStatusFriend = 1,
    // The other player asked to become friends and waits for the player's answer.
    kFriendStatusAskedByOther = 2,
    // The player asked and waits for the other's answer.
    kFriendStatusAskedByPlayer = 3,
};

// "ustatus" of a friend (meaningful for "status" 1).
enum AllyStatus {
    kAllyStatusNone = 0,
    kAllyStatusAlly = 1,
    // The friend invited the player into the alliance and waits for an answer.
    kAllyStatusInvitedByFriend = 2,
    // The player invited the friend and waits.
    kAllyStatusInvitedByPlayer = 3,
};

// The friends screen's tabs.
enum FriendTab {
    kFriendTabNone = 0,
    kFriendTabFriends = 1,
    kFriendTabAlly = 2,
    kFriendTabSeaMonster = 3,
};

namespace friend_rules {

// What the friends screen counts over the friend list.
struct FriendCounts {
    // "status" 1.
    int friends = 0;
    // "status" 2: requests to answer (the friends tab's badge).
    int requests = 0;
    // "status" 1 and "ustatus" 1.
    int allies = 0;
    // "status" 1 and "ustatus" 2: alliance invitations to answer (the ally tab's badge).
    int allyInvitations = 0;
};
FriendCounts countFriends(const JsonCore::Array& friends);

// The entry's uid; "" when the reply gave none.
std::string uidOf(const JsonCore::Value& entry);

// A player's last login ("last_login_time", seconds since the epoch) as the local date and
// clock joined by "_" ("70/01/01_00:00:00").
std::string lastLoginText(int seconds);

// The index of the first entry whose "uid" is uid; -1 when none.
int indexOfUid(const JsonCore::Array& friends, const std::string& uid);

// The tab the screen opens on once its lists are in: the tab its opener asked for (0 for
// none, read as the friends tab), unless a battle brought the player back (the battle
// record's "type": 3, a friend duel, the friends tab; 7, a sea-monster fight, the sea-monster
// tab; any other type leaves it).
int openingTab(int askedTab, const JsonCore::Value& battleRecord);

// A member of the friend table's help rules: "cost" (the price of one help) or "award" (what
// one help brings), each {"type", "key", "num"}; null when the table lacks it.
const JsonCore::Value& helpRule(const char* key);

// Why the batch help is refused, in the order the checks run.
enum class BatchHelpRefusal {
    None,
    // The player's VIP level is below the one that opens it.
    VipTooLow,
    // No entry is a friend yet (only requests).
    NoFriend,
    // The cost is copper and the player holds less than the price of one help.
    CopperShort,
};
// The cost is the price of one help, whatever the number of friends; a cost of another type
// than copper is the server's to check.
BatchHelpRefusal checkBatchHelp(int vip, int vipNeeded, const JsonCore::Array& friends, const JsonCore::Value& cost,
                                int copper);

// The indexes, in list order, of the friends ("status" 1, "is_help" 0) whose uid is among
// helpIds: the ones a batch help has just helped.
std::vector<int> friendsToMarkHelped(const JsonCore::Array& friends, const JsonCore::Array& helpIds);

}  // namespace friend_rules
