// A slot's preview: its deck rarest first, five to a row, a tap opening the card's information
// unless the list was dragged, and only the close button closing it.
#include "screens/cards/LotteryCardShowLayer.h"

#include <gtest/gtest.h>

#include "engine/core/TDWeakRef.h"
#include "screens/cards/LotteryCardInfoLayer.h"
#include "shell/kit/NodePaths.h"
#include "tests/screens/cards/SummonTestSupport.h"

namespace cards_test {
namespace {

// Opens the preview of a summon slot and checks its order, its rows and its touches. The deck's
// rows come from the summon fixture, and the player's own summon data is left empty. Opening
// installs that data first, then builds the layer and runs a frame. The tests read the sorted keys
// from the layer and the cells from its list container, and drive it by touches or button names.
class LotteryCardShowLayerTest : public SummonTest {
protected:
    LotteryCardShowLayer* openPreview(const std::string& slot)
    {
        installSummoner(JsonCore::Value(JsonCore::Object()));
        LotteryCardShowLayer* preview = openScreen<LotteryCardShowLayer>(scene, LotteryCardShowLayer::Args{slot});
        frame();
        return preview;
    }
};

TEST_F(LotteryCardShowLayerTest, TheDeckStandsRarestFirstFiveToARow)
{
    LotteryCardShowLayer* preview = openPreview("slot_4");
    ASSERT_NE(nullptr, preview);
    // Rates 1, 5, 5, 20, 20, 40, 60; equal rates as the deck lists them.
    const std::map<int, std::string> expected{{0, "c5"}, {1, "c2"}, {2, "c7"}, {3, "c1"},
                                              {4, "c4"}, {5, "c3"}, {6, "c6"}};
    // Places map to keys by rising rate: c5 has 1, c2 and c7 have 5, c1 and c4 have 20, c3 has 40
    // and c6 has 60. Ties keep deck order, so the sort must be stable.
    EXPECT_EQ(expected, preview->getCardKeys());
    tide::TDNode* rows = preview->getDeckList()->getContainer();
    // Seven cards at five to a row give a full row and one of two.
    ASSERT_EQ(2u, rows->getChildrenCount());
    // Starts below zero so that a first cell standing at x = 0 still passes the strict comparison.
    float previousX = -1.0f;
    int cellsInFirstRow = 0;
    for (tide::TDObject* child : *static_cast<tide::TDNode*>(rows->getChildren()->objectAtIndex(0))->getChildren()) {
        auto* cell = static_cast<tide::TDNode*>(child);
        EXPECT_GT(cell->getPositionX(), previousX);
        previousX = cell->getPositionX();
        ++cellsInFirstRow;
    }
    EXPECT_EQ(5, cellsInFirstRow);
    // The fifth cell is four steps from the first, so with the first at 0 it stands at 640, and
    // 640 / 4 = 160.
    EXPECT_EQ(160.0f, previousX / 4);  // the item's width and 50 between
    EXPECT_EQ(2u, static_cast<tide::TDNode*>(rows->getChildren()->objectAtIndex(1))->getChildrenCount());

    // Another mode, or a slot the table lacks, shows nothing.
    preview->closeNow();
    EXPECT_TRUE(openPreview("slot_9")->getCardKeys().empty());
}

TEST_F(LotteryCardShowLayerTest, ATapOpensTheCardAtLevelZeroButADragDoesNot)
{
    LotteryCardShowLayer* preview = openPreview("slot_4");
    ASSERT_NE(nullptr, preview);
    tide::TDNode* first = named("ViewItemBtn#0");
    ASSERT_NE(nullptr, first);
    // The button's position is relative to its parent, while the touches below are given in world
    // coordinates.
    const tide::TDPoint at = first->getParent()->convertToWorldSpace(first->getPosition());
    touchBegin(at.x, at.y);
    // The finger travels 60 in two moves before lifting, so the touch that began on the button
    // must count as a drag.
    touchMove(at.x, at.y - 30);
    touchMove(at.x, at.y - 60);
    touchEnd(at.x, at.y - 60);
    frame();
    EXPECT_EQ(nullptr, findOpenScreen("LotteryCardInfoLayer", preview));

    // Gives any movement left over from the drag time to end before the press.
    seconds(1.0f);
    ASSERT_TRUE(press("ViewItemBtn#2"));
    frame();
    auto* info = dynamic_cast<LotteryCardInfoLayer*>(findOpenScreen("LotteryCardInfoLayer", preview));
    ASSERT_NE(nullptr, info);
    // Place 2 of the sorted order is c7, so the button's number is a place in the preview and not
    // in the deck's own listing.
    EXPECT_EQ("c7", info->getCardKey());
}

TEST_F(LotteryCardShowLayerTest, TapsOutsideTheListKeepItOpen)
{
    LotteryCardShowLayer* preview = openPreview("slot_3");
    tap(20, 20);
    tap(480, 620);
    frame();
    EXPECT_EQ(preview, findOpenScreen("LotteryCardShowLayer"));
    ASSERT_TRUE(press("CloseBtn"));
    frame();
    EXPECT_EQ(nullptr, findOpenScreen("LotteryCardShowLayer"));
}

}  // namespace
}  // namespace cards_test
