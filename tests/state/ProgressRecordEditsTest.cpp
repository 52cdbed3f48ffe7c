// The changes screens make to the live record outside a reply: each leaves the record as the
// screen that made it expects, and posts the notification its observers follow.
#include "state/player/ProgressRecordEdits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/player/PlayerRecord.h"
#include "tests/state/RecordTestSupport.h"

namespace {

using tide::test::json;
using tide::test::jsonText;
using Names = std::vector<std::string>;

using ProgressRecordEditsTest = tide::test::RecordTest;

// Nothing here goes through a reply: each call writes straight to the live record, and the screen
// making it is trusted to refresh itself.
TEST_F(ProgressRecordEditsTest, GuideProgressLevelGainAndGuidesAreSetAsToldWithoutANotification)
{
    // Both start above zero, so the zeros expected at the end can only come from turnGuidesOn and
    // clearLevelGain.
    record().isGuide = 1;
    record().levelGain = 3;
    progress_record::recordGuideProgress("guide_main", 4);
    progress_record::recordGuideProgress("guide_main", 6);  // a later step replaces the earlier
    progress_record::recordGuideProgress("guide_lab", 0);
    progress_record::turnGuidesOn();
    progress_record::clearLevelGain();
    // The text lists members in key order, not in the order they were recorded: guide_lab comes
    // first although guide_main was written before it. A step of 0 is still kept as an entry.
    EXPECT_EQ(R"({"guide_lab":0,"guide_main":6})", jsonText(JsonCore::Value(record().guideProgress)));
    EXPECT_EQ(0, record().isGuide);
    EXPECT_EQ(0, record().levelGain);
    // The fixture observes a fixed list of notification names, so an empty list speaks for those
    // names alone.
    EXPECT_EQ(Names{}, takeNotifications());
}

TEST_F(ProgressRecordEditsTest, ArrivingMessagesGoInFrontOfTheKeptOnesAndTheMenuHears)
{
    // The first batch lands in an empty list and keeps its order 2, 1. The second, told as 4 then
    // 3, ends up in front as 3, 4, as if each entry were put at the head in turn.
    progress_record::receiveMessages(json("[{'id':2,'status':'0'},{'id':1,'status':'1'}]").getArray());
    progress_record::receiveMessages(json("[{'id':4,'status':'1'},{'id':3,'status':'1'}]").getArray());
    std::vector<int> ids;
    for (unsigned i = 0; i < record().messages.getSize(); ++i) {
        ids.push_back(record().messages[i].getObject().find("id")->second.getInt());
    }
    EXPECT_EQ((std::vector<int>{3, 4, 2, 1}), ids);
    EXPECT_TRUE(record().firstMessageStatus) << "the newest is read";
    // One notification for each call, not for each message: two batches of two messages post
    // twice.
    EXPECT_EQ((Names{"function_items_value_change", "function_items_value_change"}), takeNotifications());
}

TEST_F(ProgressRecordEditsTest, ClosingTheMessagesMarksTheShownOnesReadOnlyWhenTheNewestWasUnread)
{
    // The messages before, whether the reading is reported, and after; the screen showed two.
    struct Case {
        const char* before;
        bool reported;
        const char* after;
    };
    // With a read newest message the unread one behind it stays unread and nothing is reported.
    // With three unread and two shown, the third keeps '0'. A numeric status 0 counts as unread
    // too and is written back as the text "1", while the bare 7 is passed over.
    const Case cases[] = {
        {"[]", false, "[]"},
        {"[{'status':'1'},{'status':'0'}]", false, R"([{"status":"1"},{"status":"0"}])"},
        {"[{'status':'0'},{'status':'0'},{'status':'0'}]", true, R"([{"status":"1"},{"status":"1"},{"status":"0"}])"},
        {"[{'status':0},7]", true, R"([{"status":"1"},7])"},  // an entry that is no message
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        record().messages = json(c.before).getArray();
        // Starting from false shows that the call itself sets the flag, even for the empty list,
        // where it reports nothing.
        record().firstMessageStatus = false;
        // Drops anything posted before this case, so the check below counts only what its own call
        // posts.
        takeNotifications();
        EXPECT_EQ(c.reported, progress_record::markNewestMessagesRead(2));
        EXPECT_TRUE(record().firstMessageStatus) << "seen, whatever the list";
        EXPECT_EQ(c.after, jsonText(JsonCore::Value(record().messages)));
        EXPECT_EQ(c.reported ? Names{"function_items_value_change"} : Names{}, takeNotifications());
    }
}

TEST_F(ProgressRecordEditsTest, ANewChapterIsTakenOnce)
{
    EXPECT_FALSE(progress_record::takeNewChapterOpened());
    record().newChapterOpened = true;
    EXPECT_TRUE(progress_record::takeNewChapterOpened());
    // Asking also clears the flag, so a caller must keep the answer: a second ask gives false
    // until the flag is set again.
    EXPECT_FALSE(progress_record::takeNewChapterOpened());
    EXPECT_FALSE(record().newChapterOpened);
}

TEST_F(ProgressRecordEditsTest, TheKeptAwardsGiveUpTheirCastleExperienceTheLastAmountShown)
{
    // The castle amounts are 5 and the text '7'. The result is 7: they are not added up to 12, the
    // later one wins, and a number told as text is read as a number.
    progress_record::keepLastAwards(json("[{'type':'castle_exp','num':5},{'type':'copper','key':'copper','num':10},"
                                         "{'type':'castle_exp','num':'7'}]")
                                        .getArray());
    EXPECT_EQ(std::optional<int>(7), progress_record::takeCastleExpFromLastAwards());
    // Both castle entries leave the list, not just the one whose amount was returned; the copper
    // award stays for the screen.
    EXPECT_EQ(R"([{"key":"copper","num":10,"type":"copper"}])", jsonText(JsonCore::Value(record().lastAwards)));
    // Nothing left to take: the list stays as it is.
    EXPECT_EQ(std::nullopt, progress_record::takeCastleExpFromLastAwards());
    EXPECT_EQ(1u, record().lastAwards.getSize());

    // Keeping an empty list replaces the copper award still held from above, so awards of two
    // replies never mix.
    progress_record::keepLastAwards(JsonCore::Array());
    EXPECT_EQ(std::nullopt, progress_record::takeCastleExpFromLastAwards());
    EXPECT_EQ(0u, record().lastAwards.getSize());
    EXPECT_EQ(Names{}, takeNotifications());
}

TEST_F(ProgressRecordEditsTest, TheNewRolesNameIsABaseValueChange)
{
    progress_record::setPlayerName("Maren Tidecaller");
    EXPECT_EQ("Maren Tidecaller", record().name);
    // The name shares the notification of the other base values, and one call posts it once.
    EXPECT_EQ(Names{"play_base_value_change"}, takeNotifications());
}

TEST_F(ProgressRecordEditsTest, ARaidOrASlotMapToldWronglyIsKeptAsStartedOrSentOnlyWhereTheRecordHoldsIt)
{
    // The outer keys '1' and '2' are the places keepRaidedShip is asked for; the inner 'key' is
    // what it copies to raid_target_key. Asking for "2" therefore turns '99' into "5" and sets
    // that ship's status from 0 to 1, leaving ship "1" alone.
    record().dock =
        json("{'raid_target_key':'99','raid_targets':{'1':{'key':'4','status':0},'2':{'key':'5','status':0}}}");
    // The whole dock is compared as text, so a half-made change, such as a new target key without
    // its ship, would show.
    const std::string before = jsonText(record().dock);
    progress_record::keepRaidedShip("3");  // no ship there
    EXPECT_EQ(before, jsonText(record().dock));
    EXPECT_EQ(Names{}, takeNotifications());
    progress_record::keepRaidedShip("2");
    EXPECT_EQ(R"({"raid_target_key":"5","raid_targets":{"1":{"key":"4","status":0},"2":{"key":"5","status":1}}})",
              jsonText(record().dock));
    EXPECT_EQ(Names{"building_value_change"}, takeNotifications());

    record().cards["7"] = json("{'id':7,'equiped_items':{'1':0}}");
    progress_record::keepSentSlotMap(8, json("{'1':3}"));  // a card the player lacks
    EXPECT_EQ(Names{}, takeNotifications());
    // Slot 1 goes from 0 to 3 and slot 2 appears with 0; the card's other member, its id, is
    // untouched.
    progress_record::keepSentSlotMap(7, json("{'1':3,'2':0}"));
    EXPECT_EQ(R"({"equiped_items":{"1":3,"2":0},"id":7})", jsonText(record().cards["7"]));
    // Still one card: the refused call for card 8 must not leave an empty entry behind, which a
    // lookup that inserts would do.
    EXPECT_EQ(1u, record().cards.getSize());
    EXPECT_EQ(Names{"cards_value_change"}, takeNotifications());
}

TEST_F(ProgressRecordEditsTest, TheChosenSpeedIsKeptAndTheTickerDrainsFromTheFrontOfItsQueue)
{
    progress_record::chooseFightSpeed(3);
    EXPECT_EQ(3, record().fightSpeedIndex);

    progress_record::replaceBroadcasts(json("[{'id':1},{'id':2}]").getArray());
    // The entry with id 1 goes first, so broadcasts leave in the order they were told.
    progress_record::dropShownBroadcast();
    EXPECT_EQ(R"([{"id":2}])", jsonText(JsonCore::Value(record().broadcasts)));
    progress_record::dropShownBroadcast();
    progress_record::dropShownBroadcast();  // an empty queue stays empty
    EXPECT_TRUE(record().broadcasts.isEmpty());
    // The ticker's own news_tip_Data__change is among the observed names, so this shows that
    // neither replacing nor draining the queue posts it.
    EXPECT_EQ(Names{}, takeNotifications());
}

}  // namespace
