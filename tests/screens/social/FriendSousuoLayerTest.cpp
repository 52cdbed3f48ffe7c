// The player search over a recording friends screen against the stand-in server: the random
// players on opening, the rows a tenth of a second apart in their order with the marks each
// shows, every form of the search's reply, the search box and its test phrase, the invitations,
// and closing.
#include "screens/social/FriendSousuoLayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/layouts/HGVList.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/ChapterSession.h"
#include "shell/kit/GameEditBox.h"
#include "shell/kit/RecordView.h"
#include "tests/screens/social/SocialTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/CorpusRows.h"

namespace social_test {
namespace {

using tide::TDNode;

// The demo's returning player is "10001"; "r4" has no name and gets no row.
const char* const kRandomPlayers = R"({"code": 0, "data": {"error": 0, "friend_list": [
    {"uid": "r1", "name": "Wren", "level": 12, "card_key": "card_1002", "status": 1, "last_login_time": 0},
    {"uid": "r2", "name": "Corin", "level": 14, "card_key": "card_1004", "status": 0, "last_login_time": 0},
    {"uid": "r3", "name": "Pell", "level": 16, "card_key": "card_1005", "status": 3, "last_login_time": 0},
    {"uid": "10001", "name": "Mara", "level": 12, "card_key": "card_1001", "status": 0, "last_login_time": 0},
    {"uid": "r4", "name": "", "level": 10, "card_key": "card_1003", "status": 0, "last_login_time": 0},
    {"uid": "r5", "name": "Nell", "level": 11, "card_key": "card_1003", "status": -1, "last_login_time": 0}]}})";

// The search is opened from a RecordingHub, which notes what the search asks of its friends
// screen. Its reply passes through two stages: settle() brings the list in, and seconds() lets the
// rows appear, so a test needs both before it reads a row.
class FriendSousuoLayerTest : public SocialTest {
protected:
    void SetUp() override
    {
        SocialTest::SetUp();
        startServer();
        // Set before any search opens, as opening requests this list. A test that needs other
        // players sets the reply again before openSearch().
        reply("rfriend.rand_list", kRandomPlayers);
        hub = RecordingHub::create();
        scene->addChild(hub);
    }
    // Returns once the random players have arrived but before a row is built; callers advance the
    // clock themselves.
    FriendSousuoLayer* openSearch()
    {
        auto* search = openForResult<FriendSousuoLayer>(hub, hub->road());
        EXPECT_NE(nullptr, search);
        EXPECT_TRUE(settle());
        return search;
    }
    static std::vector<TDNode*> rows(FriendSousuoLayer* search)
    {
        return childrenOf(search->getResultList()->getContainer());
    }
    // Each row as "name:mark", the mark "invite", "pending", "friend" or "" for none.
    static Names looks(FriendSousuoLayer* search)
    {
        Names found;
        for (TDNode* row : rows(search)) {
            TDNode* marks = nodeAtPath(row, {0, 0});
            // The three visibilities are added as 0 or 1, so a sum above 1 means that marks
            // overlap.
            const int shown = visibleAt(marks, {0}) + visibleAt(marks, {1}) + visibleAt(marks, {2});
            EXPECT_LE(shown, 1) << "one mark at most";
            const char* mark = visibleAt(marks, {0})   ? "invite"
                               : visibleAt(marks, {1}) ? "pending"
                               : visibleAt(marks, {2}) ? "friend"
                                                       : "";
            found.push_back(textAt(row, {0, 2}) + ":" + mark);
        }
        return found;
    }

    // The invite button of the row standing for results[index].
    static TDNode* inviteOf(FriendSousuoLayer* search, int index)
    {
        // The lookup goes by tag, which is the place in the stored results and not the place among
        // the rows. The nameless player holds place 2 without a row, so Nell is the third row but
        // has index 3.
        return nodeAtPath(search->getResultList()->getContainer()->getChildByTag(index), {0, 0, 0, 1});
    }

    RecordingHub* hub = nullptr;
};

// The results are sorted in two groups, each in the order sent: r2, 10001, r4 and r5 with a status
// of 0 or below, then r1 and r3. Mara has no mark because her uid is the player's own.
TEST_F(FriendSousuoLayerTest, RandomPlayersComeARowATenthOfASecondThoseWithoutRelationFirst)
{
    FriendSousuoLayer* search = openSearch();
    EXPECT_EQ((Names{"[]"}), calls("rfriend.rand_list"));
    EXPECT_TRUE(rows(search).empty());
    // Just past the first tenth of a second, so exactly one row is due.
    seconds(0.11f);
    EXPECT_EQ(1u, rows(search).size());
    seconds(1.0f);
    // Corin, Mara, (the nameless), Nell; then Wren and Pell.
    EXPECT_EQ((Names{"Corin:invite", "Mara:", "Nell:invite", "Wren:friend", "Pell:pending"}), looks(search));
    // The nameless r4 stays in the stored results at place 2, which puts r5 at place 3.
    EXPECT_EQ("r5", RecordView(playerRecord().friendSearchResults).at(3)["uid"].asText()) << "stored reordered";
    EXPECT_EQ("14", textAt(rows(search)[0], {0, 3}));
    // Tag 2 is left out, as it belongs to the player who gets no row.
    const std::vector<int> tags = {0, 1, 3, 4, 5};
    for (std::size_t i = 0; i < tags.size(); ++i) {
        EXPECT_EQ(tags[i], rows(search)[i]->getTag()) << "a row is tagged with its result's place";
    }
}

// Each form of the reply is played against a freshly opened search that already shows the random
// players. That tells an empty list, which clears the rows, from a list left out or null, which
// leaves them standing.
TEST_F(FriendSousuoLayerTest, EveryFormOfTheSearchShowsItsPlayersOrLeavesTheRows)
{
    // The last login reads in the clock of UTC.
    const char* zone = std::getenv("TZ");
    // Kept as a copy, since setenv() may invalidate what getenv() returned.
    const std::string keptZone = zone != nullptr ? zone : "";
    setenv("TZ", "UTC", 1);
    tzset();
    struct Shows {
        Names rows;  // "name:mark level last-login"
    };
    // The player as the corpus names him; Mara is another player here.
    PlayerLoadData::sharedPlayerLoadData()->record.roleId = "r-88231";
    // The random players before the search: Corin, Mara, Nell, Wren, Pell.
    const Names randomRows = {"Corin:invite 14 70/01/01_00:00:00", "Mara:invite 12 70/01/01_00:00:00",
                              "Nell:invite 11 70/01/01_00:00:00", "Wren:friend 12 70/01/01_00:00:00",
                              "Pell:pending 16 70/01/01_00:00:00"};
    // Each entry pairs a named form of the rfriend.search reply with the rows it must show. An
    // empty set of rows means the random players were cleared away.
    const tide::test::ScreenRow<Shows> table[] = {
        {"players of each relation: a friend, none, a pending request, none below zero",
         {{"Gus:invite 18 23/11/14_22:18:20", "Ivy:invite 18 23/11/14_22:18:20", "Fay:friend 18 23/11/14_22:18:20",
           "Hal:pending 18 23/11/14_22:18:20", "Jo:pending 18 23/11/14_22:18:20"}}},
        {"nobody found", {{}}},
        {"the list left out, which changes nothing", {randomRows}},
        {"the list given as null, which changes nothing", {randomRows}},
        {"a player without a portrait card and one without a name", {{}}},
        {"a level and a login time below zero, which an int allows", {{"Fay:invite -3 69/12/31_23:59:59"}}},
        {"a login time of the epoch", {{"Fay:invite 18 70/01/01_00:00:00"}}},
        // Neither a mark nor a button of his own.
        {"the player himself among them", {{"Captain Mora: 12 23/11/14_22:18:20"}}},
    };
    // A failed ASSERT inside the lambda leaves the lambda alone, so the time zone is still
    // restored after the loop.
    tide::test::forEachRowShown("rfriend.search", table, [&](const tide::test::CorpusRow& row, const Shows& shows) {
        reply("rfriend.search", row.served());
        FriendSousuoLayer* search = openSearch();
        // Lets all five random rows appear before the search, or the forms that change nothing
        // couldn't be told from those that clear the list.
        seconds(1.0f);
        search->getSearchBox()->setInputText("Fay");
        ASSERT_TRUE(press("SearchBtn"));
        ASSERT_TRUE(settle());
        seconds(1.0f);
        Names shown;
        for (TDNode* made : rows(search)) {
            // The size of shown is the index of the row being read, because it grows by one with
            // each row.
            shown.push_back(looks(search)[shown.size()] + " " + textAt(made, {0, 3}) + " " + textAt(made, {0, 4}));
        }
        EXPECT_EQ(shows.rows, shown);
        // The search is taken away so that the next form opens its own, with the random players
        // loaded again.
        search->removeFromParentAndCleanup(true);
    });
    if (zone != nullptr) {
        setenv("TZ", keptZone.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST_F(FriendSousuoLayerTest, ALongNameIsFittedBeforeTheLastLogin)
{
    // Sixteen of the widest letters run past the name's room at the row's size.
    reply("rfriend.rand_list", R"({"code": 0, "data": {"error": 0, "friend_list": [
        {"uid": "r1", "name": "WWWWWWWWWWWWWWWW", "level": 12, "card_key": "card_1002", "status": 0,
         "last_login_time": 0}]}})");
    FriendSousuoLayer* search = openSearch();
    seconds(0.2f);
    ASSERT_EQ(1u, rows(search).size());
    TDNode* name = nodeAtPath(rows(search)[0], {0, 2});
    EXPECT_EQ("WWWWWWWWWWWWWWWW", textAt(rows(search)[0], {0, 2}));
    EXPECT_LT(name->getScale(), 1.0f);
    // Both nodes hang under the same parent in the row, so the name's right edge and the last
    // login's position are measured in the same space.
    EXPECT_LE(name->boundingBox().getMaxX(), nodeAtPath(rows(search)[0], {0, 4})->getPositionX());
}

// Three presses in turn: an empty box sends nothing, the phrase sets the mode to 110 and is still
// sent as a search, and an ordinary name sets the mode back to 0.
TEST_F(FriendSousuoLayerTest, AnEmptyBoxSearchesNothingAndTheTestPhraseSwitchesTheTestModeButStillSearches)
{
    reply("rfriend.search", R"({"code": 0, "data": {"error": 0, "friend_list": []}})");
    FriendSousuoLayer* search = openSearch();
    ASSERT_TRUE(press("SearchBtn"));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(calls("rfriend.search").empty());

    search->getSearchBox()->setInputText("@..=voyages");
    ASSERT_TRUE(press("SearchBtn"));
    // Read before settle(), so the tip and the mode have to come from the press itself and not
    // from the server's reply.
    EXPECT_EQ("/..", overlay_test::tipText());
    EXPECT_EQ(110, chapter_session::debugMode());
    ASSERT_TRUE(settle());
    EXPECT_EQ((Names{R"(["@..=voyages"])"}), calls("rfriend.search"));

    search->getSearchBox()->setInputText("Wren");
    ASSERT_TRUE(press("SearchBtn"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(0, chapter_session::debugMode());
    EXPECT_EQ(R"(["Wren"])", calls("rfriend.search").back());
}

// The first answer refuses Corin with error 7 and leaves his row open to another try; the second
// accepts him, and serves Nell's invitation as well.
TEST_F(FriendSousuoLayerTest, AnInvitationMarksTheRowAndOnlyANewPlayerJoinsTheFriends)
{
    reply("rfriend.invite", R"([{"code": 0, "data": {"error": 7}}, {"code": 0, "data": {"error": 0}}])");
    // Nell is a friend entry with status 2 before the search opens, so inviting her must not add a
    // second one.
    installFriends({{"r5", "Nell", 2}});
    FriendSousuoLayer* search = openSearch();
    seconds(1.0f);
    ASSERT_TRUE(press(inviteOf(search, 0)));
    ASSERT_TRUE(settle());
    EXPECT_EQ(tide::test::shippedText("@pop_friend_1"), overlay_test::tipText());
    EXPECT_EQ("Corin:invite", looks(search)[0]);

    ASSERT_TRUE(press(inviteOf(search, 0)));
    ASSERT_TRUE(settle());
    // Index 3 is Nell, as the nameless player holds place 2.
    ASSERT_TRUE(press(inviteOf(search, 3)));
    ASSERT_TRUE(settle());
    EXPECT_EQ((Names{R"(["r2"])", R"(["r2"])", R"(["r5"])"}), calls("rfriend.invite"));
    EXPECT_EQ((Names{"Corin:pending", "Mara:", "Nell:pending", "Wren:friend", "Pell:pending"}), looks(search));
    const JsonCore::Array& friends = playerRecord().friends;
    ASSERT_EQ(2u, friends.getSize()) << "Nell was there already";
    EXPECT_EQ("r2", RecordView(friends).at(1)["uid"].asText());
    // Corin is appended with status 3, while Nell's entry keeps its 2 although her row now shows
    // the pending mark.
    EXPECT_EQ(3, RecordView(friends).at(1)["status"].asInt());
    EXPECT_EQ(2, RecordView(friends).at(0)["status"].asInt());
}

// The server refuses the invitation with error 6, so the rebuild on closing depends on the try and
// not on its success.
TEST_F(FriendSousuoLayerTest, ClosingRebuildsTheFriendsTabOnlyAfterAnInvitationWasTried)
{
    reply("rfriend.invite", R"({"code": 0, "data": {"error": 6}})");
    openSearch();
    ASSERT_TRUE(press("CloseBtn"));
    EXPECT_EQ(Names{}, hub->calls);
    EXPECT_EQ(nullptr, findOpenScreen("FriendSousuoLayer"));

    FriendSousuoLayer* search = openSearch();
    // Time enough for the first row, whose button is pressed next.
    seconds(0.2f);
    ASSERT_TRUE(press(inviteOf(search, 0)));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(press("CloseBtn"));
    EXPECT_EQ(Names{"friends tab"}, hub->calls);
}

// The reply is held back 300 ms and the search is removed before it arrives. The handler must then
// neither touch the removed layer nor store the list.
TEST_F(FriendSousuoLayerTest, ALateListForAClosedSearchCallsNothing)
{
    reply("rfriend.rand_list", R"({"$delay_ms": 300, "code": 0, "data": {"error": 0, "friend_list": [
        {"uid": "r9", "name": "Late", "level": 1, "card_key": "card_1001", "status": 0}]}})");
    // Opened directly, because openSearch() settles and would let the reply in while the search is
    // still open.
    auto* search = openForResult<FriendSousuoLayer>(hub, hub->road());
    ASSERT_NE(nullptr, search);
    search->removeFromParentAndCleanup(true);
    // Waits out the delayed reply, so the empty results show that it was dropped and not merely
    // still on its way.
    ASSERT_TRUE(settle());
    EXPECT_TRUE(playerRecord().friendSearchResults.isEmpty());
}

}  // namespace
}  // namespace social_test
