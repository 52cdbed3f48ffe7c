// The ladder hall: its heads on the player's page, its labels and reward countdown, the bubble of
// ladder messages, the opponent card, the function buttons, asking for the opponents again and
// the way back to the city.
#include "screens/pvp/HighLadderLayer.h"

#include <gtest/gtest.h>

#include <utility>

#include "app/ScreenProbe.h"
#include "data/CardTables.h"
#include "data/MessageTable.h"
#include "engine/layouts/HGHList.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDTextureCache.h"
#include "foundation/GameUtils.h"
#include "net/ReplyFaults.h"
#include "screens/pvp/ArenaRewardLayer.h"
#include "screens/pvp/HighLadderShopLayer.h"
#include "screens/pvp/HighRankingLayer.h"
#include "screens/pvp/LadderRules.h"
#include "screens/pvp/LadderState.h"
#include "screens/pvp/OpponentInfoLayer.h"
#include "shell/kit/RecordView.h"
#include "state/scene/SceneKind.h"
#include "tests/screens/pvp/ArenaTestSupport.h"
#include "tests/support/CatalogueStandIns.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"
#include "tests/support/LogCapture.h"

namespace {

using arena_test::Names;

// n opponents of ranks from 31, the demo's player (role "10001") at selfIndex (none when -1); the
// second one's card is one the tables lack.
std::string opponentsJson(int n, int selfIndex)
{
    // With n 11 and selfIndex 9, ranks run from 31 to 41 and levels from 20 down to 10, and the
    // tenth entry is the player with rank 40 and level 11. Levels drop below zero from the
    // twenty-second entry on. The uid is a quoted string, while level and rank are bare numbers.
    std::string list = "[";
    for (int i = 0; i < n; ++i) {
        const bool self = i == selfIndex;
        list += std::string(i > 0 ? "," : "") + R"({"uid": ")" + (self ? "10001" : std::to_string(30100 + i)) +
                R"(", "name": ")" + (self ? "Captain Mara" : "Rival " + std::to_string(i)) + R"(", "level": )" +
                std::to_string(20 - i) + R"(, "rank": )" + std::to_string(31 + i) + R"(, "card_key": ")" +
                (i == 1 ? "card_none" : "card_1003") + R"("})";
    }
    return list + "]";
}

// The hall draws on shared state: the opponents in ladderState(), and the messages and player
// values in the record. The helpers fill these before openHall(), and the tests then read the hall
// through child paths, where each number is an index one level further down.
class HighLadderLayerTest : public arena_test::ArenaServerTest {
protected:
    void SetUp() override
    {
        ArenaServerTest::SetUp();
        // Without these rows only types 15 and 19 have a text, so messages of types 16 and 17 in
        // the tests below must be passed over. Looking a row up before erasing it keeps the loop
        // harmless where the table has none.
        for (const char* ladderType : {"14", "16", "17", "18"}) {
            if (auto row = MessageTable.find(ladderType); row != MessageTable.getEnd()) {
                MessageTable.erase(row);
            }
        }
        // The words between percent signs are filled from the message's own data, so a message
        // that lacks one still has to be shown.
        MessageTable["15"] = json(R"({"id": 15, "data": "%name% beat you %time%."})");
        MessageTable["19"] = json(R"({"id": 19, "data": "%name% took rank %rank%."})");
        // The common start: an hour to the reward, and eleven opponents with the player tenth. A
        // test that needs other values installs them again before it opens the hall.
        player(3600);
        keepLadderOpponents(opponentsJson(11, 9));
    }

    // The demo's player with the ladder's reward that far off, honour and fights left.
    void player(int rewardIn, int honour = 1280, int fights = 5)
    {
        // rewardIn is a span in seconds from now, not a point in time.
        tide::test::PlayerRecordBuilder::demoPlayer(true)
            .section("module", json(R"({"match": {"award_cd": )" + std::to_string(rewardIn) + R"(, "fight_times": )" +
                                    std::to_string(fights) + "}}"))
            .base("honor", JsonCore::Value(honour))
            .install();
    }
    static void keepLadderOpponents(const std::string& listJson)
    {
        ladderState().opponents = json(listJson).getArray();
    }
    // The list runs newest first, so the "latest two" are the first two ladder messages from its
    // front.
    static void messages(const std::string& listJson) { record().messages = json(listJson).getArray(); }

    HighLadderLayer* openHall()
    {
        HighLadderLayer* hall = openScreen<HighLadderLayer>(scene);
        EXPECT_NE(nullptr, hall);
        frame();
        return hall;
    }
    static tide::TDNode* head(HighLadderLayer* hall, int index)
    {
        // A head's tag is its index in the opponents list. The result is null when the hall has no
        // list or the index has no head.
        HGHList* list = openOf<HGHList>(hall);
        return list != nullptr ? list->getContainer()->getChildByTag(index) : nullptr;
    }
    // Looked up afresh each time, and null when the hall has put up no bubble.
    static tide::TDNode* bubble() { return named("MessageNode")->getChildByTag(HighLadderLayer::kBubbleTag); }
    static tide::TDNode* messageBox() { return named("MessageBox"); }
    // Whether the bubble pulses ("play") rather than holding still ("default"): half-way through
    // a pulse, and still a second later.
    bool bubblePulses()
    {
        // Both readings are needed: the scale shows a pulse under way at 0.4 seconds, and the
        // running action a second later shows that it goes on rather than having grown once. The
        // call moves the clock on by 1.4 seconds.
        seconds(0.4f);
        const bool grown = bubble()->getScale() > 1.05f;
        seconds(1.0f);
        return grown && bubble()->numberOfRunningActions() > 0;
    }
    static tide::TDTexture2D* picture(const std::string& name, const char* folder)
    {
        // Goes through the shared cache the sprites use, so the same picture gives the same
        // texture object and the tests can compare pointers.
        return tide::TDTextureCache::sharedTextureCache()->addImage(resolveResourcePath(name, folder).c_str());
    }
};

TEST_F(HighLadderLayerTest, TheHeadsOpenOnThePageHoldingThePlayerInHisOwnFrame)
{
    HighLadderLayer* hall = openHall();
    HGHList* list = openOf<HGHList>(hall);
    ASSERT_NE(nullptr, list);
    // Four heads make a page of 860: index 9 lies on the page starting at index 8, two pages
    // along, hence 2 x 860 = 1720 to the left.
    EXPECT_EQ(-1720.0f, list->getContainer()->getPositionX()) << "page three holds the tenth head";
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        tide::TDNode* shown = head(hall, i);
        ASSERT_NE(nullptr, shown);
        // Every head holds both frames, and exactly one of them may be visible.
        EXPECT_EQ(i != 9, visibleAt(shown, {0, 0})) << "another player's frame";
        EXPECT_EQ(i == 9, visibleAt(shown, {0, 1})) << "the player's own frame";
    }
    tide::TDNode* first = head(hall, 0);
    EXPECT_EQ("31", textAt(first, {0, 3}));
    EXPECT_EQ("Rival 0", textAt(first, {0, 4}));
    EXPECT_EQ("20", textAt(first, {0, 5}));
    const CardRow* row = CardTable.find("card_1003");
    ASSERT_NE(nullptr, row);
    auto* portrait = nodeAtPath<tide::TDSprite>(first, {0, 2, 0, 0});
    ASSERT_NE(nullptr, portrait);
    EXPECT_EQ(picture(row->pic_small, "char/"), portrait->getTexture());
    // The card's quality is itself the child index of the frame to show, next to the portrait at
    // index 0.
    EXPECT_TRUE(visibleAt(first, {0, 2, 0, row->quality}));
    portrait = nodeAtPath<tide::TDSprite>(head(hall, 1), {0, 2, 0, 0});
    ASSERT_NE(nullptr, portrait);
    // The second opponent's card has no row, so the head must fall back to the placeholder picture
    // instead of staying empty.
    EXPECT_EQ(picture("nothing_small_card.jpg", "char/"), portrait->getTexture()) << "a card the tables lack";
    EXPECT_NE(nullptr, nodeAtPath(head(hall, 9), {0, 6, 9})) << "the head's button, tagged with its index";
    // The first hall has to go before another is opened, or lookups by type and name could find
    // the old one.
    hall->removeFromParentAndCleanup(true);

    // A player the ladder does not list sees its first page.
    keepLadderOpponents(opponentsJson(11, -1));
    hall = openHall();
    EXPECT_EQ(0.0f, openOf<HGHList>(hall)->getContainer()->getPositionX());
    EXPECT_FALSE(visibleAt(head(hall, 9), {0, 1}));
}

TEST_F(HighLadderLayerTest, TheLabelsTellTheHonourTheFightsAndTheRewardCountdown)
{
    // 86400 seconds are the day, and 3661 are one hour, one minute and one second, which gives "1d
    // 01:01:01".
    player(86400 + 3661, 1280, 4);
    openHall();
    EXPECT_EQ("1280", shownText("HonorNumLabel"));
    EXPECT_EQ("4", shownText("SurplusFightTimesLabel"));
    EXPECT_EQ(tide::test::shippedText("@match_award_desc"), shownText("SurplusFightTimesPromptLabel"));
    EXPECT_EQ("1d 01:01:01 to go", shownText("RewardCDLabel"));
    seconds(1.0f);
    EXPECT_EQ("1d 01:01:00 to go", shownText("RewardCDLabel"));
}

TEST_F(HighLadderLayerTest, TheRewardCountdownGoesForGoodAtZero)
{
    player(2);
    openHall();
    EXPECT_TRUE(named("RewardCDLabel")->isVisible());
    seconds(2.0f);
    EXPECT_FALSE(named("RewardCDLabel")->isVisible());
    // A new reward period does not bring it back.
    record().modules["match"]["award_end_cd"] = getCurrentSeconds() + 600;
    seconds(3.0f);
    EXPECT_FALSE(named("RewardCDLabel")->isVisible());
}

TEST_F(HighLadderLayerTest, TheBubbleShowsTheLatestTwoLadderMessagesAndPlaysWhileOneIsUnread)
{
    // The message's time is a moment 7200 seconds back, which the text turns into "2 h ago".
    const int now = getCurrentSeconds();
    messages(R"([{"type_id": 101, "status": "0", "data": {"name": "Vey"}},
                 {"type_id": 16, "status": "0", "data": {"name": "Nell"}},
                 {"type_id": 15, "status": "1", "data": {"name": "Orla", "time": )" +
             std::to_string(now - 7200) + R"(}},
                 {"type_id": 19, "status": "0", "data": {"name": "Rhea", "rank": 31}},
                 {"type_id": 15, "status": "0", "data": {"name": "Bram"}}])");
    HighLadderLayer* hall = openHall();
    ASSERT_NE(nullptr, bubble());
    EXPECT_EQ(HighLadderLayer::kBubbleZOrder, bubble()->getZOrder());
    EXPECT_TRUE(bubblePulses());
    EXPECT_FALSE(messageBox()->isVisible());
    // Types 101 and 16 are passed over, Orla and Rhea fill the two places, and Bram, third in
    // line, is left out. Orla's message is read and Rhea's is not, and that is enough for the
    // bubble to play.
    EXPECT_EQ("Orla beat you 2 h ago.\nRhea took rank 31.", textAt(named("MessageTextLabel"), {})) << "the hidden box";
    hall->removeFromParentAndCleanup(true);

    // Read messages hold it still.
    messages(R"([{"type_id": 19, "status": "1", "data": {"name": "Rhea", "rank": 31}}])");
    openHall();
    EXPECT_FALSE(bubblePulses());
    // The line break follows the first message even when there is no second, so a lone message
    // ends in one.
    EXPECT_EQ("Rhea took rank 31.\n", textAt(named("MessageTextLabel"), {}));
}

TEST_F(HighLadderLayerTest, NoLadderMessageNoBubble)
{
    // Both messages are unread, but 101 is no ladder type and 17 has lost its row in the set-up,
    // so neither may bring up a bubble.
    messages(R"([{"type_id": 101, "status": "0", "data": {"name": "Vey"}},
                 {"type_id": 17, "status": "0", "data": {"name": "Nell"}}])");
    openHall();
    EXPECT_EQ(nullptr, bubble());
}

TEST_F(HighLadderLayerTest, TappingTheBubbleShowsTheMessagesAndMarksThemRead)
{
    messages(R"([{"type_id": 15, "status": "0", "data": {"name": "Orla"}},
                 {"type_id": 101, "status": "0", "data": {"name": "Vey"}},
                 {"type_id": 19, "status": "0", "data": {"name": "Rhea"}},
                 {"type_id": 15, "status": "0", "data": {"name": "Bram"}}])");
    openHall();
    // Checked before the press, so that the zero further down proves the tap stopped the pulse and
    // not that it never ran.
    ASSERT_GT(bubble()->numberOfRunningActions(), 0u);
    press("MessageBubbleBtn");
    EXPECT_TRUE(messageBox()->isVisible());
    const RecordView list(record().messages);
    // Only the two messages shown are marked. Vey's is not the ladder's, and Bram's is a ladder
    // message beyond the first two, so both stay "0".
    EXPECT_EQ((Names{"1", "0", "1", "0"}), (Names{list.at(0)["status"].asText(), list.at(1)["status"].asText(),
                                                  list.at(2)["status"].asText(), list.at(3)["status"].asText()}));
    EXPECT_EQ(0u, bubble()->numberOfRunningActions()) << "the bubble stops calling";

    // The button works as a toggle: the second press hides the box and the third shows it again,
    // ready for the tap elsewhere.
    press("MessageBubbleBtn");
    EXPECT_FALSE(messageBox()->isVisible());
    press("MessageBubbleBtn");
    EXPECT_TRUE(messageBox()->isVisible());
    // A tap on the hall elsewhere puts the box away.
    tap(300, 40);
    EXPECT_FALSE(messageBox()->isVisible());
}

TEST_F(HighLadderLayerTest, AHeadOpensItsOpponentsCardUnlessTheHeadsWereDragged)
{
    HighLadderLayer* hall = openHall();
    // The hall opens on the player's page, which holds indices 8 to 11, so heads 8 and 10 can be
    // pressed without scrolling first.
    press("ViewHighLadderOpponentBtn#8");
    auto* card = openOf<OpponentInfoLayer>(hall);
    ASSERT_NE(nullptr, card);
    EXPECT_EQ(hall, card->getParent());
    EXPECT_EQ(OpponentInfoLayer::kLadderMode, card->args().mode);
    // The card gets an index into ladderState().opponents rather than a copy of the opponent, so
    // heads and list must keep the same order.
    EXPECT_EQ(8, card->args().index);
    EXPECT_EQ("Rival 8", shownText("NameLabel"));
    card->removeFromParentAndCleanup(true);

    // A finger that dragged along the heads and let go on one chooses nothing.
    const tide::TDPoint at = viewCentreOf(named("ViewHighLadderOpponentBtn#10"));
    // The finger goes down on the head's button and travels 60 to the left in two moves, which
    // must count as a drag and cancel the press. The frames afterwards give the list time to come
    // to rest and a wrongly opened card time to appear.
    touchBegin(at.x, at.y);
    touchMove(at.x - 40, at.y);
    touchMove(at.x - 60, at.y);
    touchEnd(at.x - 60, at.y);
    frames(30);
    EXPECT_EQ(nullptr, openOf<OpponentInfoLayer>(hall));
}

TEST_F(HighLadderLayerTest, TheFunctionButtonsOpenTheLaddersScreens)
{
    startServer();
    reply("rmatch.rank_list", R"({"code": 0, "data": {"error": 0, "rank_list": []}})");
    standIns.standIn("HeroBGLayer");
    HighLadderLayer* hall = openHall();

    press("HighLadderFunctionMenu#0");
    auto* shop = openOf<HighLadderShopLayer>(hall);
    ASSERT_NE(nullptr, shop);
    EXPECT_EQ(hall, shop->getParent());
    shop->removeFromParentAndCleanup(true);

    press("HighLadderFunctionMenu#1");
    auto* ranking = openOf<HighRankingLayer>(hall);
    ASSERT_NE(nullptr, ranking);
    EXPECT_EQ(hall, ranking->getParent());
    // The ranking asks the server for its list, and the answer is let in before the screen is
    // taken away.
    settle();
    ranking->removeFromParentAndCleanup(true);

    press("HighLadderFunctionMenu#2");
    press("HighLadderFunctionMenu#3");
    EXPECT_EQ((Names{"HeroBGLayer", "LineupLayer"}), standIns.loaded);
    // The hero frame on its attributes, the line-up in its own mode.
    const std::pair<const char*, const char*> opens[] = {{"HeroBGLayer", "startTab"}, {"LineupLayer", "mode"}};
    for (const auto& [name, key] : opens) {
        auto* opened = dynamic_cast<tide::test::StandInScreen*>(findOpenScreen(name, hall));
        ASSERT_NE(nullptr, opened) << name;
        EXPECT_EQ(hall, opened->getParent()) << name;
        JsonCore::Object args;
        args[key] = 0;
        // The whole argument set is compared, so an extra argument fails the test just as a
        // missing one does.
        EXPECT_EQ(ScreenArgs(args), opened->args) << name;
        opened->removeFromParentAndCleanup(true);
    }

    press("HighLadderFunctionMenu#4");
    auto* tiers = openOf<ArenaRewardLayer>(hall);
    ASSERT_NE(nullptr, tiers);
    // The arguments are compared in their JSON form, which covers all three fields at once.
    EXPECT_EQ(argsToJson(ArenaRewardLayer::Args{"", "match_award", true}), argsToJson(tiers->args()));
}

TEST_F(HighLadderLayerTest, AskingForTheOpponentsAgainShowsTheNewList)
{
    startServer();
    HighLadderLayer* hall = openHall();
    reply("rmatch.init", R"({"code": 0, "data": {"error": 0, "opp_list": )" + opponentsJson(3, 1) + "}}");
    hall->requestOpponents();
    settle();
    // The server was already running when the hall opened, so a single call shows that opening
    // makes do with the kept list and only requestOpponents() asks for a new one.
    EXPECT_EQ(Names{"[]"}, calls("rmatch.init"));
    EXPECT_EQ(3u, ladderState().opponents.getSize());
    EXPECT_EQ(3, openOf<HGHList>(hall)->getContainer()->getChildrenCount());
    EXPECT_TRUE(visibleAt(head(hall, 1), {0, 1}));
    // The player is now second of three, on the first page, so the list must leave the third page
    // it opened on.
    EXPECT_EQ(0.0f, openOf<HGHList>(hall)->getContainer()->getPositionX());

    // A refusal leaves the heads shown.
    reply("rmatch.init", R"({"code": 0, "data": {"error": 5}})");
    hall->requestOpponents();
    settle();
    EXPECT_NE(std::string::npos, tip().find("rmatch.init")) << "the request-error tip";
    // The refused reply brings no list, and neither the kept opponents nor their heads may be
    // cleared for it.
    EXPECT_EQ(3u, ladderState().opponents.getSize());
    EXPECT_EQ(3, openOf<HGHList>(hall)->getContainer()->getChildrenCount());
}

TEST_F(HighLadderLayerTest, AReplyOfThousandsShowsTheFirstHundredAndALevelAndARankKeepTheirSigns)
{
    startServer();
    HighLadderLayer* hall = openHall();
    // The player sits at index 200, on purpose beyond the hundred heads the hall will build.
    std::string list = opponentsJson(250, 200);
    // The sixth opponent's rank and level below zero.
    const std::string sixth = R"("level": 15, "rank": 36)";
    // Index 5 has level 20 - 5 = 15 and rank 31 + 5 = 36, a pair found once in the text. Without
    // this check a changed opponentsJson would make replace() throw on a position that does not
    // exist.
    ASSERT_NE(std::string::npos, list.find(sixth));
    list.replace(list.find(sixth), sixth.size(), R"("level": -2, "rank": -36)");
    reply("rmatch.init", R"({"code": 0, "data": {"error": 0, "opp_list": )" + list + "}}");
    forgetReplyFaults();
    // Capturing starts only after the hall is open, so the lines checked below come from the new
    // reply.
    tide::test::LogCapture log;
    hall->requestOpponents();
    settle();
    const std::string lines = log.text();
    EXPECT_EQ(100, openOf<HGHList>(hall)->getContainer()->getChildrenCount());
    EXPECT_NE(std::string::npos, lines.find(R"("rmatch.init" lists 250 opponents; the hall shows the first 100)"))
        << lines;
    // Index 200 would lie fifty pages along, but it has no head, so the hall treats the player as
    // not listed and shows page one.
    EXPECT_EQ(0.0f, openOf<HGHList>(hall)->getContainer()->getPositionX()) << "the player is past the hundred";
    EXPECT_EQ(250u, ladderState().opponents.getSize()) << "the card reads the list by index";

    ASSERT_NE(nullptr, head(hall, 5));
    // Both are integers, shown as they came.
    EXPECT_EQ("-36", textAt(head(hall, 5), {0, 3}));
    EXPECT_EQ("-2", textAt(head(hall, 5), {0, 5}));
    // Negative values are accepted as they are, so the log must not name either field.
    EXPECT_EQ(std::string::npos, lines.find(R"("rank")")) << lines;
    EXPECT_EQ(std::string::npos, lines.find(R"("level")")) << lines;
}

TEST_F(HighLadderLayerTest, ClosingReturnsToTheCity)
{
    HighLadderLayer* hall = openHall();
    // Closing takes the hall off its parent, which could free it. The extra reference keeps the
    // pointer valid for the next check, and release() gives it back.
    hall->retain();
    press("CloseBtn");
    EXPECT_EQ(nullptr, hall->getParent());
    hall->release();
    EXPECT_EQ(kSceneKindMainCity, currentSceneKind);
    frames(3);
    // Closing has switched to the city's scene, so the fixture's own scene is put back, with
    // frames before and after to let each switch finish.
    director->replaceScene(scene);
    frames(3);
}

}  // namespace
