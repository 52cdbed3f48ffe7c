// The player search's rules without a layout: the order of the results, which get a row and
// what it shows, an invitation's effect on the results and the friend list, the test phrase.
#include "screens/social/PlayerSearchRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A text that does not parse is reported with its source, but EXPECT lets the helper go on, so
// getArray is still called on the null value.
JsonCore::Array searchArray(const std::string& text)
{
    JsonCore::Value value;
    value.loadFromString(text);
    EXPECT_FALSE(value.isNull()) << text;
    return value.getArray();
}

// Joins the uids into one string, so an order can be compared at a glance. Each entry must be an
// object with a uid, because the result of find is dereferenced without a look at the end.
std::string searchUids(const JsonCore::Array& results)
{
    std::string found;
    for (unsigned i = 0; i < results.getSize(); ++i) {
        found += results[i].getObject().find("uid")->second.getString();
    }
    return found;
}

TEST(PlayerSearchRulesTest, PlayersWithoutRelationComeFirstEachGroupInTheServersOrder)
{
    // b (0) and d (-2) have no relation and move ahead of a (1) and c (3). Within both groups the
    // order given stays, so a sort that is not stable would break this.
    EXPECT_EQ(
        "bdac",
        searchUids(player_search::reorderResults(searchArray(R"([{"uid": "a", "status": 1}, {"uid": "b", "status": 0},
                                    {"uid": "c", "status": 3}, {"uid": "d", "status": -2}])"))));
    EXPECT_EQ("", searchUids(player_search::reorderResults(JsonCore::Array())));
}

TEST(PlayerSearchRulesTest, ARowShowsTheRelationAndNoInviteForThePlayerHimselfOrAPlayerWithoutAUid)
{
    using player_search::RowMark;
    // The mark is expected even where hasRow is false: the two rules read the entry independently,
    // so an entry without a name or card still gives Invite.
    struct Case {
        const char* entry;
        bool hasRow;
        RowMark mark;
    } cases[] = {
        {R"({"uid": "7", "name": "Wren", "card_key": "c", "status": 0})", true, RowMark::Invite},
        {R"({"uid": "7", "name": "Wren", "card_key": "c", "status": 1})", true, RowMark::Friend},
        {R"({"uid": "7", "name": "Wren", "card_key": "c", "status": 2})", true, RowMark::Pending},
        {R"({"uid": "7", "name": "Wren", "card_key": "c", "status": 3})", true, RowMark::Pending},
        {R"({"uid": "me", "name": "Mara", "card_key": "c", "status": 0})", true, RowMark::None},
        {R"({"uid": "7", "name": "", "card_key": "c", "status": 0})", false, RowMark::Invite},
        {R"({"uid": "7", "name": "Wren", "card_key": "", "status": 0})", false, RowMark::Invite},
        {R"({"uid": "7", "name": "Wren", "status": 0})", false, RowMark::Invite},
        // A card the table lacks: the row shows the fallback portrait.
        {R"({"uid": "7", "name": "Wren", "card_key": "card_none", "status": 0})", true, RowMark::Invite},
        {R"({"name": "Wren", "card_key": "c", "status": 0})", true, RowMark::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        JsonCore::Value entry;
        entry.loadFromString(c.entry);
        EXPECT_EQ(c.hasRow, player_search::hasRow(entry));
        // "me" stands for the searching player's own uid, which is what turns the entry of that
        // uid from Invite to None.
        EXPECT_EQ(c.mark, player_search::rowMark(entry, "me"));
    }
}

TEST(PlayerSearchRulesTest, AnInvitedPlayerJoinsTheFriendsOnlyWhenNew)
{
    JsonCore::Array results =
        searchArray(R"([{"uid": "a", "name": "Ann", "status": 0}, {"uid": "b", "name": "Bo", "status": 0}])");
    JsonCore::Array friends = searchArray(R"([{"uid": "b", "status": 1}])");
    // True tells the caller that a is not yet among the friends. The rule itself only sets the
    // status in the results to 3; adding the entry is left to the caller, as the next line does.
    EXPECT_TRUE(player_search::applyInvitation(results, 0, friends));
    friends.pushBack(results[0]);
    // b is already a friend, so the answer is false and nothing is to be added. Its result still
    // turns to 3 while its entry in the friend list keeps status 1, as the two comparisons below
    // show.
    EXPECT_FALSE(player_search::applyInvitation(results, 1, friends));
    EXPECT_EQ(searchArray(R"([{"uid": "a", "name": "Ann", "status": 3}, {"uid": "b", "name": "Bo", "status": 3}])"),
              results);
    EXPECT_EQ(searchArray(R"([{"uid": "b", "status": 1}, {"uid": "a", "name": "Ann", "status": 3}])"), friends);
    // Index 2 is one past the end and -1 lies before the start; both are refused, and the friend
    // list stays at two.
    EXPECT_FALSE(player_search::applyInvitation(results, 2, friends));
    EXPECT_FALSE(player_search::applyInvitation(results, -1, friends));
    EXPECT_EQ(2u, friends.getSize());
}

TEST(PlayerSearchRulesTest, OnlyTheTestPhraseSwitchesTheTestModeOn)
{
    // The phrase has to match whole: one letter less gives 0, the same as an empty search.
    EXPECT_EQ(110, player_search::debugModeForSearch("@..=voyages"));
    EXPECT_EQ(0, player_search::debugModeForSearch("@..=voyage"));
    EXPECT_EQ(0, player_search::debugModeForSearch(""));
}

}  // namespace
