// The draw animation over the summon screen: skipping and closing, the ten cards, the card
// information, sharing, drawing again and the guide's scripted card.
#include "screens/cards/LotteryCardsAnimationLayer.h"

#include <gtest/gtest.h>

#include "data/ConfigTable.h"
#include "data/GuideTables.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/TDWeakRef.h"
#include "engine/render/TDHierarchiesSprite.h"
#include "screens/cards/CardsGroupLayer.h"
#include "screens/cards/LotteryCardInfoLayer.h"
#include "shell/kit/NodePaths.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/screens/cards/SummonTestSupport.h"
#include "tests/support/FileSandbox.h"

namespace cards_test {
namespace {

// Draws cards through the summon screen against a scripted server reply and follows the animation
// layer that opens on it. A layer passes from its effect to its result and then to finished, and
// what a tap or button does depends on that stage. Most tests therefore move the clock by set
// amounts between presses. The summon screen is kept in a member because closing it and drawing
// again is part of several tests.
class LotteryCardsAnimationLayerTest : public SummonTest {
protected:
    void SetUp() override
    {
        SummonTest::SetUp();
        JsonCore::Value info{JsonCore::Object()};
        info["slot_3"] = slot(0, 1);
        info["slot_4"] = slot(1, 1, 0, 4);
        installSummoner(info, 999);
        ConfigTable["shares_switch"] = "1";
    }
    void TearDown() override
    {
        // One test turns the switch off, and the table outlives the fixture, so it is put back
        // here along with an empty guide table.
        ConfigTable["shares_switch"] = "1";
        GuideTable = JsonCore::Object();
        SummonTest::TearDown();
    }
    // The layer a draw button's reply opens, one frame on.
    LotteryCardsAnimationLayer* drawWith(const char* button, const std::string& reply)
    {
        // The reply has to be in place before the button is pressed, since the press is what sends
        // the request.
        setReply("rcard.draw", reply);
        summon = openSummon();
        // A button that cannot be pressed, or a request that never settles, gives null, which the
        // callers assert on.
        if (!press(button) || !settle()) {
            return nullptr;
        }
        frame();
        return dynamic_cast<LotteryCardsAnimationLayer*>(summon->getChildByTag(CardsGroupLayer::kAnimationNodeTag));
    }
    // The button of the ten-card layout's card i (the only item of its card's menu).
    static tide::TDNode* cardButton(LotteryCardsAnimationLayer* layer, int i)
    {
        // The card's number, counted from 1, appears twice in the path. A missing menu, or one
        // without exactly one item, gives null instead of a wrong button.
        tide::TDNode* menu = nodeAtPath(layer->pathNode("CardViews"), {i, i, 0, 4});
        return menu != nullptr && menu->getChildrenCount() == 1
                   ? static_cast<tide::TDNode*>(menu->getChildren()->objectAtIndex(0))
                   : nullptr;
    }
    static int effectCount(tide::TDNode* layer)
    {
        // Looks at direct children only, so effects nested deeper are not counted.
        int count = 0;
        for (tide::TDObject* child : *layer->getChildren()) {
            count += dynamic_cast<tide::extension::TDHierarchiesSprite*>(child) != nullptr ? 1 : 0;
        }
        return count;
    }

    CardsGroupLayer* summon = nullptr;
};

TEST_F(LotteryCardsAnimationLayerTest, ATapSkipsTheOneCardEffectOnceAndATapAfterTheEndCloses)
{
    LotteryCardsAnimationLayer* layer = drawWith("ChooseCardsGroupBtn#1", drawReply({101}));
    ASSERT_NE(nullptr, layer);
    EXPECT_NE(nullptr, layer->getChildByTag(LotteryCardsAnimationLayer::kEffectTag));
    tide::TDNode* result = layer->pathNode("ResultPanel");
    // The result panel is already filled while the effect still plays, so skipping only has to
    // reveal it.
    EXPECT_EQ("lv.1", textAt(result, {12, 4}));
    EXPECT_EQ("40", textAt(result, {12, 0, 0}));
    EXPECT_TRUE(visibleAt(result, {11, 2}));

    tap(480, 600);
    frame();
    for (const char* effectNode : {"EffectPanel", "EffectNode1", "EffectNode2", "EffectNode3", "EffectNode4"}) {
        EXPECT_FALSE(layer->pathNode(effectNode)->isVisible()) << effectNode;
    }
    EXPECT_TRUE(result->isVisible());
    // Skipping removes the effect node as well as hiding the panels around it.
    EXPECT_EQ(nullptr, layer->getChildByTag(LotteryCardsAnimationLayer::kEffectTag));
    // A skipped effect is not yet a finished layer. Half a second more has to pass, and until then
    // a tap must not close it.
    EXPECT_FALSE(layer->isFinished());
    tap(480, 600);  // still showing the result: nothing more
    EXPECT_EQ(layer, findOpenScreen("LotteryCardsAnimationLayer"));
    seconds(0.5f);
    EXPECT_TRUE(layer->isFinished());
    EXPECT_TRUE(layer->isResultShown());
    tap(480, 600);
    frame();
    EXPECT_EQ(nullptr, findOpenScreen("LotteryCardsAnimationLayer"));
}

TEST_F(LotteryCardsAnimationLayerTest, TenCardsPlayToTheEndAndShowAtMostTen)
{
    // The reply carries twelve cards, 101 to 112, two more than the layout has places for.
    std::vector<int> ids;
    for (int id = 101; id <= 112; ++id) {
        ids.push_back(id);
    }
    LotteryCardsAnimationLayer* layer = drawWith("ChooseCardsGroupBtn#3", drawReply(ids));
    ASSERT_NE(nullptr, layer);
    EXPECT_EQ(10u, layer->getDrawnCardKeys().size());
    EXPECT_EQ(10, effectCount(layer));
    for (int i = 1; i <= 10; ++i) {
        EXPECT_TRUE(visibleAt(layer->pathNode("CardViews"), {i})) << i;
        EXPECT_TRUE(visibleAt(layer->pathNode("CardPlaces"), {i})) << i;
        // Places count from 1 and tags from 0, so the card in place 10 has tag 9.
        EXPECT_EQ(i - 1, cardButton(layer, i)->getTag());
    }
    EXPECT_EQ("x280", textAt(layer->pathNode("TenCostGroup"), {2}));
    // Looking up a node of the other layout gives null, which is why code shared by both layouts
    // has to check for it.
    EXPECT_EQ(nullptr, layer->pathNode("ResultPanel")) << "the one-card layout's";

    tap(480, 600);  // no skipping ten cards
    frame();
    EXPECT_FALSE(layer->isFinished());
    EXPECT_EQ(layer, findOpenScreen("LotteryCardsAnimationLayer"));
    // Without a skip the ten cards reach their end by themselves within this time.
    seconds(2.1f);
    EXPECT_TRUE(layer->isFinished());
    tap(480, 600);
    frame();
    EXPECT_EQ(nullptr, findOpenScreen("LotteryCardsAnimationLayer"));
}

TEST_F(LotteryCardsAnimationLayerTest, ViewingACardSkipsFirstThenOpensItsInformationAtLevelOne)
{
    LotteryCardsAnimationLayer* layer = drawWith("ChooseCardsGroupBtn#1", drawReply({101}));
    ASSERT_NE(nullptr, layer);
    EXPECT_FALSE(layer->pathNode("EffectPanel")->isVisible()) << "the card shows only once it comes in";
    // Still inside the effect: the press on the card acts as a skip and must not open the
    // information.
    seconds(1.9f);
    ASSERT_TRUE(press("ViewCardBtn#0"));
    frame();
    EXPECT_FALSE(layer->pathNode("EffectPanel")->isVisible());
    EXPECT_EQ(nullptr, findOpenScreen("LotteryCardInfoLayer", layer));
    // Lets the skipped effect reach its finish, after which the result's own view button opens the
    // information.
    seconds(0.5f);
    ASSERT_TRUE(press("ViewCardBtn#5"));
    frame();
    auto* info = dynamic_cast<LotteryCardInfoLayer*>(findOpenScreen("LotteryCardInfoLayer", layer));
    ASSERT_NE(nullptr, info);
    EXPECT_EQ("hero", info->getCardKey());
    // The path ends in the same 0, 12, 5 at which the information layer's tests read the big
    // card's level, so this proves that the card was opened at level 1.
    EXPECT_EQ("Lv.1", textAt(info, {0, 3, 3, 0, 12, 5}));

    // A card of the ten opens by its place.
    summon->closeNow();
    frame();
    LotteryCardsAnimationLayer* ten = drawWith("ChooseCardsGroupBtn#3", drawReply({201, 202}));
    ASSERT_NE(nullptr, ten);
    seconds(2.1f);
    // The second of the two cards is pressed, so the press has to find its card by place.
    ASSERT_TRUE(press(cardButton(ten, 2)));
    frame();
    EXPECT_NE(nullptr, findOpenScreen("LotteryCardInfoLayer", ten));
}

TEST_F(LotteryCardsAnimationLayerTest, ShareFollowsTheSwitchAndWritesThePictureBeforeAskingForItsPopUp)
{
    standIns.standIn("ShareLayer");
    const std::string picture = tide::TDFileUtils::sharedFileUtils()->getWritablePath() + "Farrowick.jpg";
    // Clears away a picture from an earlier run, so that one found later must have been written by
    // this press.
    std::remove(picture.c_str());
    LotteryCardsAnimationLayer* layer = drawWith("ChooseCardsGroupBtn#1", drawReply({101}));
    ASSERT_NE(nullptr, layer);
    EXPECT_TRUE(visibleAt(layer->pathNode("ResultPanel"), {14}));
    seconds(3.0f);
    ASSERT_TRUE(press(nodeAtPath(layer->pathNode("ResultPanel"), {14, 0})));
    frame();
    // A few bytes are enough to show that something was written. The picture's content is not
    // examined.
    EXPECT_GT(tide::test::FileSandbox::read(picture).size(), 2u);
    EXPECT_NE(nullptr, findOpenScreen("ShareLayer", layer));

    summon->closeNow();
    frame();
    // Changed before the draw, so the new layer is built with the switch off. The share button
    // must then be missing from both the effect and the result panel.
    ConfigTable["shares_switch"] = "0";
    layer = drawWith("ChooseCardsGroupBtn#1", drawReply({102}));
    ASSERT_NE(nullptr, layer);
    EXPECT_FALSE(visibleAt(layer->pathNode("EffectPanel"), {14}));
    EXPECT_FALSE(visibleAt(layer->pathNode("ResultPanel"), {14}));
}

TEST_F(LotteryCardsAnimationLayerTest, DrawingAgainWaitsForTheEndAndGoesThroughTheSummonScreen)
{
    // The cash slot's free draw was taken: the result offers a paid one.
    setReply("rcard.draw",
             R"({"code":0,"data":{"error":0},"notice":{"base":{"free_slot_info":{"slot_3":{"num":1,"free":1,"cd":600}}},
        "cards":{"101":{"id":101,"key":"hero","type":1,"level":1}}}})");
    summon = openSummon();
    ASSERT_TRUE(press("ChooseCardsGroupBtn#1"));
    ASSERT_TRUE(settle());
    frame();
    auto* layer = dynamic_cast<LotteryCardsAnimationLayer*>(summon->getChildByTag(CardsGroupLayer::kAnimationNodeTag));
    ASSERT_NE(nullptr, layer);
    tide::TDNode* result = layer->pathNode("ResultPanel");
    // The reply sets a cd of 600 on slot_3, so the paid button at 15 shows and the free one at 16
    // stays hidden.
    EXPECT_TRUE(visibleAt(result, {15}));
    EXPECT_FALSE(visibleAt(result, {16}));
    EXPECT_EQ("x30", textAt(result, {15, 2}));

    // The handler is called directly, which gets past any state of the button itself, so it is the
    // handler that has to ignore the call. The count below stays at the first draw.
    layer->onDrawOneAgain(nullptr, tide::extension::kTDControlEventTouchUpInside);  // before the end
    ASSERT_TRUE(settle());
    EXPECT_EQ(1u, callsOf("rcard.draw").size());
    seconds(3.0f);
    // While the main guide is unfinished neither the paid nor the free button draws.
    guides.unfinished = {2};
    layer->onDrawOneAgain(nullptr, tide::extension::kTDControlEventTouchUpInside);
    layer->onFreeDrawAgain(nullptr, tide::extension::kTDControlEventTouchUpInside);
    ASSERT_TRUE(settle());
    EXPECT_EQ(1u, callsOf("rcard.draw").size());
    guides.unfinished.clear();

    ASSERT_TRUE(press(nodeAtPath(result, {15, 0})));
    ASSERT_TRUE(settle());
    frame();
    // The second value is 1 for the free draw and 0 for the paid one, and the third is the number
    // of cards. Two entries in all show that none of the ignored calls reached the server.
    EXPECT_EQ((Names{R"(["slot_3",1,1])", R"(["slot_3",0,1])"}), callsOf("rcard.draw"));
    // The finished layer went; the reply laid a fresh one.
    auto* next = dynamic_cast<LotteryCardsAnimationLayer*>(findOpenScreen("LotteryCardsAnimationLayer"));
    ASSERT_NE(nullptr, next);
    // An unfinished layer must be the new one, as the old had already reached its end.
    EXPECT_FALSE(next->isFinished());
}

TEST_F(LotteryCardsAnimationLayerTest, TheGuidesDrawShowsItsCardWithoutDrawAgainAndViewingItGoesOn)
{
    GuideTable["point_step_01"] = JsonCore::Value(3);
    GuideTable["point_step_02"] = JsonCore::Value(6);
    addRow("role_1_0", 1, 5);
    PlayerRecord& record = PlayerLoadData::sharedPlayerLoadData()->record;
    // The guide's draw shows a card the player's record already holds, so two of them are placed
    // there instead of a server reply.
    record.cards["8"] = cardObject(8, "role_1_0", 1, 1);
    record.cards["9"] = cardObject(9, "role_1_0", 1, 1);
    // Progress stands at 6, the same value as point_step_02 above.
    record.guideProgress["guide_2"] = JsonCore::Value(6);
    guides.unfinished = {2};
    guides.armed = {2};
    summon = openSummon();
    ASSERT_TRUE(press("ChooseCardsGroupBtn#1"));
    frame();
    // Found by name under the summon screen after a single frame, with no wait for a reply.
    auto* layer = dynamic_cast<LotteryCardsAnimationLayer*>(findOpenScreen("LotteryCardsAnimationLayer", summon));
    ASSERT_NE(nullptr, layer);
    EXPECT_TRUE(layer->isGuideDraw());
    EXPECT_FALSE(visibleAt(layer->pathNode("ResultPanel"), {15}));
    EXPECT_FALSE(visibleAt(layer->pathNode("ResultPanel"), {16}));
    seconds(3.0f);
    // Drops the calls made while opening, so that the check below sees only what viewing the card
    // causes.
    guides.calls.clear();
    ASSERT_TRUE(press("ViewCardBtn#5"));
    frame();
    // During the guide the view button moves the guide on and closes the layer.
    EXPECT_EQ(Names{"continue 2"}, guides.calls);
    EXPECT_EQ(nullptr, findOpenScreen("LotteryCardsAnimationLayer"));
    // The whole guided draw runs without asking the server for one.
    EXPECT_TRUE(callsOf("rcard.draw").empty());
}

}  // namespace
}  // namespace cards_test
