// The login card turn: the login day, the cards won before face up, a turn refused while the
// stores are full, a turn answered by the server and, when it reveals the others, every card
// turning a second later and the marks half a second after that; cards that do not load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/activities/ActivityLogonLayer.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "tests/screens/activities/ActivitiesTestSupport.h"
#include "tests/support/ContentTexts.h"

namespace {

using activities_test::ActivitiesTest;
using tide::test::shippedText;

// A test writes the player's card turn record as JSON, opens the screen on it and then addresses
// the cards by number, from 1 to kCardCount. Turns go through the scripted server, and the flips
// and marks that follow are checked by letting set amounts of time pass.
class ActivityLogonLayerTest : public ActivitiesTest {
protected:
    void SetUp() override
    {
        ActivitiesTest::SetUp();
        tide::test::loadShippedTexts();
    }
    ActivityLogonLayer* openCardTurn(const std::string& turnCard)
    {
        // The whole record is replaced, so nothing of an earlier case stays, and a field the text
        // leaves out is absent when the screen opens.
        record().turnCard = json(turnCard);
        ActivityLogonLayer* cards = openScreen<ActivityLogonLayer>(scene);
        frame();
        return cards;
    }
    // The marks 10 (won), 11 (turned), 12 and 13 (face down) a card shows.
    static std::vector<bool> marksOf(ActivityLogonLayer* cards, int number)
    {
        std::vector<bool> shown;
        // The result keeps this order, so {false, true, false, false} means that mark 11 alone is
        // shown.
        for (int mark : {10, 11, 12, 13}) {
            shown.push_back(visibleAt(cards->cardNode(number), {0, mark}));
        }
        return shown;
    }
    static std::string awardName(ActivityLogonLayer* cards, int number)
    {
        return textAt(cards->cardNode(number), {0, 1, 7});
    }
    static std::string award(const char* type, const char* key, int num)
    {
        // The award sits under the key '0', a list of one in object form. The same shape serves
        // for the awards already won and for those still hidden.
        return std::string("{'0':{'type':'") + type + "','key':'" + key + "','num':" + std::to_string(num) + "}}";
    }
};

TEST_F(ActivityLogonLayerTest, TheLoginDayIsOneToThree)
{
    // The ends of the range are the point: 0 days still counts as day 1, and 5 days stays at day
    // 3.
    const struct {
        int loginDays;
        int today;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {5, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loginDays);
        ActivityLogonLayer* cards =
            openCardTurn("{'login_day_count':" + std::to_string(c.loginDays) + ",'award_count':1}");
        ASSERT_NE(nullptr, cards);
        for (int day = 1; day <= 3; ++day) {
            tide::TDNode* marker = named("Day" + std::to_string(day) + "Marker");
            // All three day markers are visible, and only today's shows its children 1 and 2.
            EXPECT_TRUE(visibleAt(marker, {}));
            EXPECT_EQ(day == c.today, visibleAt(marker, {1})) << "day " << day;
            EXPECT_EQ(day == c.today, visibleAt(marker, {2})) << "day " << day;
        }
        EXPECT_EQ("Turns left: 1", shownText("ActivityCountLabel"));
        // The screen is taken off before the next case, so that looking up a marker by name finds
        // the new screen's one.
        cards->removeFromParentAndCleanup(true);
    }
}

TEST_F(ActivityLogonLayerTest, CardsWonBeforeStandFaceUpAndShowTheirAwardWithoutATurnLeft)
{
    ActivityLogonLayer* cards = openCardTurn("{'award_count':0,'already_get_award':{'2':" + award("gold", "gold", 5) +
                                             ",'7':" + award("rum", "rum", 9) + "}}");
    ASSERT_NE(nullptr, cards);
    // Half a second lets the won cards finish their flip before their marks are read.
    seconds(0.5f);
    for (int number = 1; number <= ActivityLogonLayer::kCardCount; ++number) {
        SCOPED_TRACE(number);
        ASSERT_NE(nullptr, cards->cardNode(number));
        EXPECT_EQ(number, cards->cardNode(number)->getTag());
        const bool won = number == 2 || number == 7;
        EXPECT_EQ(won, cards->isFaceUp(number));
        if (won) {
            // A card won earlier shows mark 11 at this stage. Mark 10 comes only with the marking
            // that follows the reveal of all cards.
            EXPECT_EQ((std::vector<bool>{false, true, false, false}), marksOf(cards, number)) << "the first marking";
        }
    }
    EXPECT_EQ(shippedText("@res_gold") + " x5", awardName(cards, 2)) << "the prize and its amount";

    // The server is ready to accept a turn, so a press that wrongly asked for one would be seen in
    // the calls. The same button does two things: on a face-down card it asks for a turn, on a
    // face-up one it opens the award's detail.
    startServer({{"ract.turn_card", "{'code':0,'data':{'error':0}}"}});
    press("ActivityLogonItemBtn#4");
    EXPECT_EQ(nullptr, detailBoxOn(cards)) << "no turn left: a face-down card does nothing";
    press("ActivityLogonItemBtn#7");
    EXPECT_NE(nullptr, detailBoxOn(cards));
    ASSERT_TRUE(settle());
    EXPECT_EQ(std::vector<std::string>{}, calls());
}

TEST_F(ActivityLogonLayerTest, FullStoresRefuseATurnTheItemsFirst)
{
    startServer({{"ract.turn_card", "{'code':0,'data':{'error':0}}"}});
    const unsigned items = record().items.getSize();
    const unsigned heroes = record().cards.getSize();
    // A limit equal to the count means full. With both stores full the items' tip wins, and the
    // cards' tip appears only once there is room for one more item.
    const struct {
        unsigned itemRoom;
        unsigned cardRoom;
        const char* tip;  // its key
    } cases[] = {{items, heroes, "@action_3_pop_1"},
                 {items, heroes + 1, "@action_3_pop_1"},
                 {items + 1, heroes, "@action_3_pop_2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tip);
        record().maxItemCount = static_cast<int>(c.itemRoom);
        record().maxCardCount = static_cast<int>(c.cardRoom);
        // Two turns are left, so only the full stores can be what stops the press.
        ActivityLogonLayer* cards = openCardTurn("{'award_count':2}");
        ASSERT_NE(nullptr, cards);
        press("ActivityLogonItemBtn#1");
        EXPECT_EQ(shippedText(c.tip), tip());
        cards->removeFromParentAndCleanup(true);
    }
    // Settling first gives a request sent by mistake the time to be recorded before the calls are
    // read.
    ASSERT_TRUE(settle());
    EXPECT_EQ(std::vector<std::string>{}, calls());
}

TEST_F(ActivityLogonLayerTest, TheLastTurnRevealsEveryCardThenMarksTheWonOnes)
{
    std::string remain;
    // Every card gets copper in its own number, cards 2 and 4 included. This tells the sources
    // apart: card 5 must show copper x5, while card 2 keeps its gold and card 4 takes the rum of
    // the reply.
    for (int number = 1; number <= ActivityLogonLayer::kCardCount; ++number) {
        remain += (number == 1 ? "'" : ",'") + std::to_string(number) + "':" + award("copper", "copper", number);
    }
    // The reply gives the won award directly under already_get_award, without the number of its
    // card. The screen has to file it under the card that was pressed, here 4, beside the entry
    // for card 2.
    startServer({{"ract.turn_card",
                  "{'code':0,'data':{'error':0},'notice':{'act':{'turn_card':{'award_count':0,"
                  "'already_get_award':" +
                      award("rum", "rum", 60) + ",'remain':{" + remain + "}}}}}"}});
    ActivityLogonLayer* cards =
        openCardTurn("{'award_count':1,'already_get_award':{'2':" + award("gold", "gold", 5) + "}}");
    ASSERT_NE(nullptr, cards);
    press("ActivityLogonItemBtn#4");
    ASSERT_TRUE(settle());
    EXPECT_EQ(std::vector<std::string>{"ract.turn_card[4]"}, calls());
    EXPECT_EQ("Turns left: 0", shownText("ActivityCountLabel"));
    EXPECT_TRUE(cards->isFaceUp(4));
    EXPECT_TRUE(cards->isWon(4));
    EXPECT_FALSE(cards->isFaceUp(5)) << "the others wait a second";
    EXPECT_EQ(shippedText("@res_rum") + " x60", awardName(cards, 4)) << "the prize the reply names";
    EXPECT_EQ(shippedText("@res_copper") + " x5", awardName(cards, 5)) << "filled at once";
    EXPECT_EQ(shippedText("@res_gold") + " x5", awardName(cards, 2)) << "a card won before keeps its award";
    // A position of 0 means that the tip begins with the prize's name.
    EXPECT_EQ(0u, tip().find(shippedText("@res_rum"))) << tip();
    // The record keeps the card by its number for the next opening.
    EXPECT_EQ("rum", RecordView(record().turnCard)["already_get_award"]["4"]["0"]["key"].asText());

    // The waits add up along the reveal: 0.5 seconds covers the turned card's flip, 1.1 is just
    // past the second the others wait, and 1.6 is just past the marks at one and a half. Changing
    // a delay in the screen means changing these steps too.
    seconds(0.5f);
    EXPECT_EQ((std::vector<bool>{false, true, false, false}), marksOf(cards, 4)) << "the turned card's own flip";
    seconds(0.6f);
    for (int number = 1; number <= ActivityLogonLayer::kCardCount; ++number) {
        EXPECT_TRUE(cards->isFaceUp(number)) << number;
    }
    seconds(0.5f);
    for (int number = 1; number <= ActivityLogonLayer::kCardCount; ++number) {
        SCOPED_TRACE(number);
        const bool won = number == 2 || number == 4;
        // The last marking gives mark 10 to the won cards and mark 11 to the rest, so card 4
        // passes from mark 11 to mark 10.
        EXPECT_EQ((std::vector<bool>{won, !won, false, false}), marksOf(cards, number));
    }
}

TEST_F(ActivityLogonLayerTest, ARefusedTurnTipsAndTurnsNothing)
{
    // The refusal carries no notice, so the record is unchanged and the count must still read 1.
    startServer({{"ract.turn_card", "{'code':0,'data':{'error':3}}"}});
    ActivityLogonLayer* cards = openCardTurn("{'award_count':1}");
    ASSERT_NE(nullptr, cards);
    press("ActivityLogonItemBtn#6");
    ASSERT_TRUE(settle());
    EXPECT_NE(std::string::npos, tip().find("ract.turn_card:3")) << tip();
    EXPECT_FALSE(cards->isFaceUp(6));
    EXPECT_EQ("Turns left: 1", shownText("ActivityCountLabel"));
}

TEST_F(ActivityLogonLayerTest, CardsThatDoNotLoadAreLeftOutOfEveryFlipAndMark)
{
    sandbox.linkBuiltBundle(HARBOUR_BUNDLE_DIR);
    // The card layout is spoilt once the bundle is in place and before the resource root points to
    // it, so the screen meets the bad layout when it opens.
    sandbox.write(sandbox.bundlePath() + "res/tdb/77_huodong_01_item.tdbi", "not a layout");
    useResourceRoot(sandbox.bundlePath());
    // Card 3 counts as won, so the flip and marking at the opening have a missing card to pass
    // over.
    ActivityLogonLayer* cards =
        openCardTurn("{'award_count':1,'already_get_award':{'3':" + award("gold", "gold", 5) + "}}");
    ASSERT_NE(nullptr, cards);
    seconds(2.0f);
    for (int number = 1; number <= ActivityLogonLayer::kCardCount; ++number) {
        EXPECT_EQ(nullptr, cards->cardNode(number)) << number;
        EXPECT_FALSE(named("CardPlace" + std::to_string(number))->isVisible()) << "its place stays hidden";
    }
    // The weak reference reads null only once the screen is really gone. The frame and the drained
    // pool let releases put off until later take place, so anything still holding the screen would
    // show here.
    tide::TDWeakRef open(cards);
    press("CloseBtn");
    frame();
    drainPool();
    EXPECT_EQ(nullptr, open.get());
}

}  // namespace
