// The friends screen's rules without a layout: the counts its label and badges show, the
// opening tab, the batch help's checks in their order, the friends a batch help marked, and
// the last login's text.
#include "screens/social/FriendRules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Parses a literal of a test. A null result is recorded as a failure but still returned, so the
// literal "null" can't be passed here.
JsonCore::Value ruleJson(const std::string& text)
{
    JsonCore::Value value;
    value.loadFromString(text);
    EXPECT_FALSE(value.isNull()) << text;
    return value;
}

// The array is returned by value, since the parsed value it comes from ends with the return
// statement.
JsonCore::Array friendArray(const std::string& text)
{
    return ruleJson(text).getArray();
}

// Status 1 counts as a friend and status 2 as a request, while status 3 adds to no count. Four
// friends with ustatus 1, 2, 3 and none give one ally and one invitation, so the other two count
// as friends alone. Entries that aren't objects are passed over.
TEST(FriendRulesTest, CountsTellFriendsRequestsAlliesAndInvitationsApart)
{
    struct Case {
        const char* name;
        const char* list;
        int friends;
        int requests;
        int allies;
        int invitations;
    } cases[] = {
        {"empty", "[]", 0, 0, 0, 0},
        {"requests both ways", R"([{"status": 2}, {"status": 3}, {"status": 2}])", 0, 2, 0, 0},
        {"allies and invitations", R"([{"status": 1, "ustatus": 1}, {"status": 1, "ustatus": 2},
                                       {"status": 1, "ustatus": 3}, {"status": 1}])",
         4, 0, 1, 1},
        // An alliance status counts only for a friend.
        {"alliance of a request", R"([{"status": 2, "ustatus": 2}, {"status": 3, "ustatus": 1}])", 0, 1, 0, 0},
        {"not objects", R"([3, "x", null])", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Adds the case's name to any failure, since all cases share the same checks.
        SCOPED_TRACE(c.name);
        const friend_rules::FriendCounts counts = friend_rules::countFriends(friendArray(c.list));
        EXPECT_EQ(c.friends, counts.friends);
        EXPECT_EQ(c.requests, counts.requests);
        EXPECT_EQ(c.allies, counts.allies);
        EXPECT_EQ(c.invitations, counts.allyInvitations);
    }
}

// With no battle, an asked tab of 0 becomes 1 and other tabs are kept. A battle of type 3 gives
// tab 1 even when 3 was asked, and one of type 7 gives tab 3 when 0 was asked. Type 1 changes
// nothing: 2 stays 2 and 0 still becomes 1.
TEST(FriendRulesTest, TheOpeningTabIsTheOpenersUnlessABattleBroughtThePlayerBack)
{
    struct Case {
        int asked;
        const char* battle;
        int tab;
    } cases[] = {
        {0, "null", 1},           {3, "null", 3},           {2, "null", 2},           {3, R"({"type": 3})", 1},
        {0, R"({"type": 7})", 3}, {2, R"({"type": 1})", 2}, {0, R"({"type": 1})", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.asked) + " " + c.battle);
        JsonCore::Value battle;
        // ruleJson() fails on null, so a case without a battle keeps the default value.
        if (std::string(c.battle) != "null") {
            battle = ruleJson(c.battle);
        }
        EXPECT_EQ(c.tab, friend_rules::openingTab(c.asked, battle));
    }
}

// The order shows in cases that fail several checks at once: the first fails all three and reports
// the VIP level, the second passes that and reports the missing friend before the copper.
TEST(FriendRulesTest, BatchHelpChecksTheVipLevelThenAFriendThenOneHelpsCopper)
{
    using friend_rules::BatchHelpRefusal;
    // Three friends at 100 copper each would cost 300, yet a balance of 100 is accepted and 99
    // refused.
    const JsonCore::Array some = friendArray(R"([{"status": 2}, {"status": 1}, {"status": 1}, {"status": 1}])");
    const JsonCore::Array onlyRequests = friendArray(R"([{"status": 2}, {"status": 3}])");
    // The price is sent as text, so the check has to read a number from a string.
    const JsonCore::Value copper = ruleJson(R"({"type": "copper", "key": "copper", "num": "100"})");
    const JsonCore::Value energy = ruleJson(R"({"type": "energy", "key": "energy", "num": "100"})");
    const JsonCore::Value none{};
    struct Case {
        const char* name;
        int vip;
        // The cases refer to the lists and costs declared above, which must outlive the table; a
        // temporary in their place would not be copied.
        const JsonCore::Array& list;
        const JsonCore::Value& cost;
        int copper;
        BatchHelpRefusal refusal;
    } cases[] = {
        {"VIP first", 1, onlyRequests, copper, 0, BatchHelpRefusal::VipTooLow},
        {"then a friend", 2, onlyRequests, copper, 0, BatchHelpRefusal::NoFriend},
        // One help's price, whatever the number of friends.
        {"then copper", 2, some, copper, 99, BatchHelpRefusal::CopperShort},
        {"an equal balance", 2, some, copper, 100, BatchHelpRefusal::None},
        {"another cost is the server's", 2, some, energy, 0, BatchHelpRefusal::None},
        {"no cost row", 5, some, none, 0, BatchHelpRefusal::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.refusal, friend_rules::checkBatchHelp(c.vip, 2, c.list, c.cost, c.copper));
    }
}

// The result holds places in the list, not uids. Of the ids given, "a" at 0 and "e" at 4 are
// marked; "b" is no friend, "c" was helped already and "zz" isn't in the list. "d" is an unhelped
// friend but not among the ids.
TEST(FriendRulesTest, BatchHelpMarksOnlyUnhelpedFriendsAmongTheHelpedIds)
{
    const JsonCore::Array list =
        friendArray(R"([{"uid": "a", "status": 1, "is_help": 0}, {"uid": "b", "status": 2, "is_help": 0},
                                       {"uid": "c", "status": 1, "is_help": 1}, {"uid": "d", "status": 1, "is_help": 0},
                                       {"uid": "e", "status": 1, "is_help": 0}])");
    const std::vector<int> marked =
        friend_rules::friendsToMarkHelped(list, ruleJson(R"(["a", "b", "c", "e", "zz"])").getArray());
    EXPECT_EQ((std::vector<int>{0, 4}), marked);
    EXPECT_TRUE(friend_rules::friendsToMarkHelped(list, JsonCore::Array()).empty());
}

// With "b" at places 1 and 2 the answer is 1. A missing uid and an empty list both give -1, and
// the entry 7, which is no object, is passed over.
TEST(FriendRulesTest, AUidIsFoundAtItsFirstEntry)
{
    const JsonCore::Array list = friendArray(R"([{"uid": "a"}, {"uid": "b"}, {"uid": "b"}, 7])");
    EXPECT_EQ(1, friend_rules::indexOfUid(list, "b"));
    EXPECT_EQ(-1, friend_rules::indexOfUid(list, "c"));
    EXPECT_EQ(-1, friend_rules::indexOfUid(JsonCore::Array(), "a"));
}

TEST(FriendRulesTest, TheLastLoginIsTheLocalDateAndClock)
{
    const char* previous = std::getenv("TZ");
    // The text is copied because setenv() may invalidate the pointer that getenv() gave.
    const std::string kept = previous != nullptr ? previous : "";
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the changed TZ.
    tzset();
    EXPECT_EQ("25/01/01_10:00:00", friend_rules::lastLoginText(1735725600));
    // Month 03 and day 02 differ, which fixes the order as year, month, day; the first date,
    // 01/01, can't tell them apart.
    EXPECT_EQ("13/03/02_04:10:05", friend_rules::lastLoginText(1362197405));
    // A variable that was unset is unset again and not left empty, so later tests in the process
    // find the zone as it was.
    if (previous != nullptr) {
        setenv("TZ", kept.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

}  // namespace
