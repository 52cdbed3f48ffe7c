// The named changes screens make to the live record: each changes only what it names, leaves
// the record as it was for an index outside its list, and the message marks tell the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/player/ActivityRecordEdits.h"
#include "state/player/PlayerRecord.h"
#include "state/player/ProgressRecordEdits.h"
#include "state/player/SocialRecordEdits.h"
#include "tests/state/RecordTestSupport.h"

namespace {

using tide::test::json;
using tide::test::jsonText;

// Runs on the shared record fixture, with the record put back to its defaults once more after the
// base set-up. The base must go first, since it loads the tables and registers the observers.
class RecordEditsTest : public tide::test::RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        record() = PlayerRecord();
    }
};

TEST_F(RecordEditsTest, FriendsAreReplacedAddedChangedAndRemovedByIndex)
{
    // After the add, the indexes are 0 for a, 1 for b, 2 for the bare 7 and 3 for c, so 4 is the
    // first one past the end.
    social_record::replaceFriends(json("[{'uid':'a','is_help':0},{'uid':'b','ustatus':0},7]").getArray());
    social_record::addFriend(json("{'uid':'c'}"));
    EXPECT_TRUE(social_record::setFriendValue(0, "is_help", 1));
    EXPECT_TRUE(social_record::setFriendValue(1, "ustatus", 2));
    // Outside the list, or not an entry: nothing changes.
    EXPECT_FALSE(social_record::setFriendValue(-1, "is_help", 1));
    EXPECT_FALSE(social_record::setFriendValue(4, "is_help", 1));
    // Index 2 is inside the list, but a number has no members to set; the call refuses and leaves
    // the 7 as it is.
    EXPECT_FALSE(social_record::setFriendValue(2, "is_help", 1));
    EXPECT_EQ("[{\"is_help\":1,\"uid\":\"a\"},{\"uid\":\"b\",\"ustatus\":2},7,{\"uid\":\"c\"}]",
              jsonText(JsonCore::Value(record().friends)));

    // Removal goes by index alone, so the 7 can be taken out although it could not be changed.
    // Later entries move down: c goes from 3 to 2, which is why index 3 is refused next.
    EXPECT_TRUE(social_record::removeFriend(2));
    EXPECT_FALSE(social_record::removeFriend(3));
    EXPECT_FALSE(social_record::removeFriend(-1));
    EXPECT_EQ("[{\"is_help\":1,\"uid\":\"a\"},{\"uid\":\"b\",\"ustatus\":2},{\"uid\":\"c\"}]",
              jsonText(JsonCore::Value(record().friends)));
    EXPECT_TRUE(takeNotifications().empty()) << "the friends screen refreshes the menu as it closes";
}

TEST_F(RecordEditsTest, SeaMonstersAndSearchResultsAreKeptAndATakenMonsterLeaves)
{
    social_record::replaceSeaMonsters(json("[{'uid':'a'},{'uid':'b'}]").getArray());
    // With two monsters the valid indexes are 0 and 1; both refusals come before the real drop, so
    // the list checked below also proves that they removed nothing.
    EXPECT_FALSE(social_record::dropSeaMonster(2));
    EXPECT_FALSE(social_record::dropSeaMonster(-1));
    EXPECT_TRUE(social_record::dropSeaMonster(0));
    EXPECT_EQ("[{\"uid\":\"b\"}]", jsonText(JsonCore::Value(record().seaMonsters)));

    social_record::keepSearchResults(json("[{'uid':'x'}]").getArray());
    EXPECT_EQ("[{\"uid\":\"x\"}]", jsonText(JsonCore::Value(record().friendSearchResults)));
    // A search that finds nobody must clear the former results, or the screen would go on showing
    // x.
    social_record::keepSearchResults(JsonCore::Array());
    EXPECT_TRUE(record().friendSearchResults.isEmpty());
}

TEST_F(RecordEditsTest, ShownMessagesAreMarkedReadAndTheMenuIsTold)
{
    record().messages = json("[{'status':'0'},{'status':'0'},{'status':'0'}]").getArray();
    // Takes list indexes, not message ids. Index 9 is outside the three messages and is skipped
    // without stopping the others, and marking two of them still posts only once.
    progress_record::markMessagesRead({0, 2, 9});
    EXPECT_EQ("[{\"status\":\"1\"},{\"status\":\"0\"},{\"status\":\"1\"}]",
              jsonText(JsonCore::Value(record().messages)));
    EXPECT_EQ(std::vector<std::string>{"function_items_value_change"}, takeNotifications());
}

TEST_F(RecordEditsTest, AWonTurnCardIsKeptUnderItsNumberWithTheTurnsLeft)
{
    record().turnCard = json("{'award_count':3,'already_get_award':{'1':{'0':{'type':'gold'}}}}");
    // The arguments are the card's number, the turns left and the award. The award lands under "4"
    // and then "0", beside the earlier win under "1", and award_count is set to the 2 given.
    activity_record::keepTurnCardWin(4, 2, json("{'type':'copper','num':50}"));
    EXPECT_EQ(
        "{\"already_get_award\":{\"1\":{\"0\":{\"type\":\"gold\"}},"
        "\"4\":{\"0\":{\"num\":50,\"type\":\"copper\"}}},\"award_count\":2}",
        jsonText(record().turnCard));
    // A record that has not loaded the board yet gets one.
    record().turnCard = JsonCore::Value();
    // Zero turns left is written as 0, not left out, and the null board becomes an object holding
    // just this win.
    activity_record::keepTurnCardWin(1, 0, json("{'type':'rum'}"));
    EXPECT_EQ("{\"already_get_award\":{\"1\":{\"0\":{\"type\":\"rum\"}}},\"award_count\":0}",
              jsonText(record().turnCard));
}

}  // namespace
