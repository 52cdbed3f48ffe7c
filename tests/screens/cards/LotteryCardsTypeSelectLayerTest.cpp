// One card or ten: its prices, the free mark, the draw counter and its buttons.
#include "screens/cards/LotteryCardsTypeSelectLayer.h"

#include <gtest/gtest.h>

#include "engine/core/TDWeakRef.h"
#include "screens/cards/CardsGroupLayer.h"
#include "shell/kit/NodePaths.h"
#include "tests/screens/cards/SummonTestSupport.h"

namespace cards_test {
namespace {

// Checks the choice between one card and ten, mostly by opening it straight on the scene for a
// slot. Each test installs the slot's state first, because the prices, free mark and counter are
// read from it on opening. The last test goes through the summon screen instead, since that is
// what turns a press into a draw request.
class LotteryCardsTypeSelectLayerTest : public SummonTest {
protected:
    // The choice as the summon screen opens it for the slot.
    LotteryCardsTypeSelectLayer* openOn(const char* slotKey)
    {
        return openScreen<LotteryCardsTypeSelectLayer>(scene, LotteryCardsTypeSelectLayer::Args{slotKey});
    }
    // Installs slot_3 with a fixed state and slot_4 with the one given. A null value leaves slot_4
    // out altogether, which stands for a slot the player's data does not mention.
    void install(const JsonCore::Value& great)
    {
        JsonCore::Value info{JsonCore::Object()};
        info["slot_3"] = slot(1, 1);
        if (!great.isNull()) {
            info["slot_4"] = great;
        }
        installSummoner(info, 999);
    }
    // The counter as shown: "badge", the digit shown, or "" for nothing.
    static std::string counterOf()
    {
        // The badge is looked at first, so a counter left showing beside it would not appear in
        // the result.
        if (named("MarkedDrawBadge")->isVisible()) {
            return "badge";
        }
        if (!named("DrawCounterNode")->isVisible()) {
            return "";
        }
        // Gathers all the digits that are showing, so two at once read as "25", say, and fail the
        // comparison.
        std::string digits;
        for (int d = 1; d <= 9; ++d) {
            if (visibleAt(named("DrawCounterNode"), {d})) {
                digits += std::to_string(d);
            }
        }
        return digits;
    }
};

TEST_F(LotteryCardsTypeSelectLayerTest, TheCounterTellsTheDrawsToTheNextMarkedOne)
{
    // The cases fit marked draws at 1, 4, 10, 20 and 30, with the digit counting the plain draws
    // before the next one. After 4 draws that is 10 - 4 - 1 = 5, after 20 it is 30 - 20 - 1 = 9,
    // and after 3 the very next draw is marked.
    const std::pair<int, const char*> cases[] = {{0, "badge"}, {1, "2"},      {3, "badge"}, {4, "5"},
                                                 {9, "badge"}, {19, "badge"}, {20, "9"},    {27, "2"}};
    for (const auto& [times, shown] : cases) {
        install(slot(1, 1, 0, times));
        LotteryCardsTypeSelectLayer* layer = openOn("slot_4");
        EXPECT_EQ(shown, counterOf()) << "times " << times;
        layer->closeNow();
    }
    // Another slot leaves the counter as laid out.
    install(slot(1, 1, 0, 3));
    // Slot_4 stands at 3 draws, which would show the badge, so an empty counter proves that slot_3
    // does not borrow it.
    LotteryCardsTypeSelectLayer* layer = openOn("slot_3");
    ASSERT_NE(nullptr, layer);
    EXPECT_EQ("", counterOf());
}

TEST_F(LotteryCardsTypeSelectLayerTest, AReadyFreeDrawReplacesTheOneCardPriceOnly)
{
    // Only the first state is ready. The others are the same slot still waiting, a slot with its
    // free draw used, and no entry at all.
    for (const auto& [state, free] : {std::pair<JsonCore::Value, bool>{slot(0, 1), true},
                                      {slot(0, 1, 60), false},
                                      {slot(1, 1), false},
                                      {JsonCore::Value(), false}}) {
        install(state);
        LotteryCardsTypeSelectLayer* layer = openOn("slot_4");
        EXPECT_EQ(free, named("OneCardFreeNode")->isVisible());
        EXPECT_EQ(!free, named("OneCardCostNode")->isVisible());
        EXPECT_TRUE(named("TenCardCostNode")->isVisible());
        // Read with textAt because the label may be hidden. The price is written even when the
        // free mark covers it.
        EXPECT_EQ("x28", textAt(named("OneCardCostLabel"), {}));  // hidden under a free draw
        EXPECT_EQ("x280", shownText("TenCardCostLabel"));
        layer->closeNow();
    }
}

TEST_F(LotteryCardsTypeSelectLayerTest, ItsButtonsDrawThroughTheSummonScreenAndClose)
{
    install(slot(1, 1));
    CardsGroupLayer* screen = openSummon();
    ASSERT_TRUE(press("ChooseCardsGroupBtn#2"));
    frame();
    seconds(0.1f);
    ASSERT_TRUE(press("LotteryTenCardBtn"));
    ASSERT_TRUE(settle());
    frame();
    // One request for ten cards, with 0 as the second value because the draw is paid.
    EXPECT_EQ(Names{R"(["slot_4",0,10])"}, callsOf("rcard.draw"));
    EXPECT_EQ(nullptr, screen->getChildByTag(CardsGroupLayer::kChoiceNodeTag));

    // Elsewhere the buttons only close it.
    screen->closeNow();
    frame();
    // Opened without a summon screen behind it, so there is nothing to pass the choice on to.
    ASSERT_NE(nullptr, openOn("slot_4"));
    ASSERT_TRUE(press("LotteryCardsTypeSelectLayer.LotteryOneCardBtn"));
    frame();
    EXPECT_EQ(nullptr, findOpenScreen("LotteryCardsTypeSelectLayer"));
    ASSERT_TRUE(settle());
    // Still the single request from the first half, so this press sent nothing.
    EXPECT_EQ(1u, callsOf("rcard.draw").size());
}

}  // namespace
}  // namespace cards_test
