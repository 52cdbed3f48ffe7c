// The summon screen's draw and the mana exchange refused by the server: the player reads the
// request-error tip, nothing is drawn or bought, and the screen goes on as it was.
#include <gtest/gtest.h>

#include <string>

#include "screens/cards/CardsGroupLayer.h"
#include "screens/cards/LotteryCardsAnimationLayer.h"
#include "screens/cards/ManaAwardLayer.h"
#include "shell/kit/NodePaths.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/screens/cards/ManaTestSupport.h"
#include "tests/screens/cards/SummonTestSupport.h"
#include "tests/support/ContentTexts.h"

namespace cards_test {
namespace {

using SummonRefusalsTest = SummonTest;
using tide::test::shippedText;

TEST_F(SummonRefusalsTest, ARefusedDrawTellsThePlayerOpensNoAnimationAndTheButtonWorksOn)
{
    setReply("rcard.draw", R"([{"code":0,"data":{"error":3}},)" + drawReply({3}) + "]");
    JsonCore::Value freeSlots{JsonCore::Object()};
    freeSlots["slot_3"] = slot(0, 1);
    installSummoner(freeSlots);
    CardsGroupLayer* screen = openSummon();

    ASSERT_TRUE(press("ChooseCardsGroupBtn#1"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{R"(["slot_3",1,1])"}, callsOf("rcard.draw"));
    EXPECT_EQ(shippedText("@connect_error_7") + "(rcard.draw:3)", tip());
    EXPECT_EQ(nullptr, findChild<LotteryCardsAnimationLayer>(screen));
    EXPECT_EQ(2u, PlayerLoadData::sharedPlayerLoadData()->record.cards.getSize()) << "no card came";

    // The free draw is still there to take, and taking it draws.
    seconds(4.0f);
    ASSERT_TRUE(press("ChooseCardsGroupBtn#1"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(2u, callsOf("rcard.draw").size());
    EXPECT_NE(nullptr, findChild<LotteryCardsAnimationLayer>(screen));
}

class ExchangeRefusalsTest : public CardsReplyTest {
protected:
    void SetUp() override
    {
        CardsReplyTest::SetUp();
        installTowerTables();
    }
    void TearDown() override
    {
        clearTowerTables();
        CardsReplyTest::TearDown();
    }
};

TEST_F(ExchangeRefusalsTest, ARefusedExchangeTellsThePlayerAndKeepsTheManaAndTheList)
{
    guides.unfinished = {29};
    setReply("rtower.exchage", R"({"code":0,"data":{"error":5},"notice":{}})");
    installTowerPlayer(TowerPlayer());
    ManaAwardLayer* layer = openScreen<ManaAwardLayer>(scene);
    frames(2);
    ASSERT_NE(nullptr, layer);

    ASSERT_TRUE(press("ManaAwardLayer.ManaExchangeBtn"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{R"(["1"])"}, callsOf("rtower.exchage"));
    EXPECT_EQ(shippedText("@connect_error_7") + "(rtower.exchage:5)", tip());
    EXPECT_EQ("100/200", shownText("ManaValueLabel"));
    EXPECT_EQ("1", layer->selectedKey());
    EXPECT_EQ(9u, layer->itemCells().size());
    // The exchange guide goes on whatever the server answered.
    EXPECT_EQ((Names{"arm 29", "show 29", "continue 29"}), guides.calls);
}

}  // namespace
}  // namespace cards_test
