// The box contents pop-up on its built layout: large cells for up to three awards, rows of three
// for more made only while in view (up to 10,000 awards), each cell's detail, the castle
// experience of a mission box on its own line, and how each opener closes it.
#include "screens/chapters/ShowPackGoodsLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TDArray.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/OnDemandList.h"
#include "shell/views/LongPressPopLayer.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/screens/chapters/ChapterTestSupport.h"
#include "tests/support/FixtureData.h"

namespace {

using chapters_test::ChapterScreenTest;
using chapters_test::Names;

// The pop-up takes its awards from the player record, so a test calls giveAwards before
// openContents. Awards given after the opening do not change what the open pop-up shows, which the
// test with 10,000 awards relies on.
class ShowPackGoodsLayerTest : public ChapterScreenTest {
protected:
    // Replaces the whole list rather than adding to it. In mission box mode the pop-up also takes
    // entries out of this same list.
    void giveAwards(const std::string& awardsJson)
    {
        PlayerLoadData::sharedPlayerLoadData()->record.lastAwards = json(awardsJson).getArray();
    }

    // The mode tells the pop-up which opener it serves: it decides how the pop-up closes and
    // whether castle experience is split off. Half a second of frames then passes, so callers read
    // the pop-up after its opening.
    ShowPackGoodsLayer* openContents(int mode)
    {
        ShowPackGoodsLayer* layer = openScreen<ShowPackGoodsLayer>(scene, ShowPackGoodsLayer::Args{mode});
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_NE(nullptr, layer);
        seconds(0.5f);
        return layer;
    }

    // The award detail box open on the pop-up, or null.
    static LongPressPopLayer* detailBoxOn(tide::TDNode* layer)
    {
        // Looks at direct children only and returns the first box found. The null check in the
        // loop condition covers a node without a child array.
        tide::TDArray* children = layer->getChildren();
        for (unsigned i = 0; children != nullptr && i < children->count(); ++i) {
            if (auto* box = dynamic_cast<LongPressPopLayer*>(children->objectAtIndex(i))) {
                return box;
            }
        }
        return nullptr;
    }

    // The number doubles as the award's identity: tests give each award its own, so a cell reading
    // "x20" proves which award landed there.
    static std::string copper(int num)
    {
        return R"({"type": "copper", "key": "copper", "num": )" + std::to_string(num) + "}";
    }
};

TEST_F(ShowPackGoodsLayerTest, UpToThreeAwardsFillTheLargeCellsInTheirOrder)
{
    struct Case {
        std::string awards;
        std::vector<std::string> counts;  // cells 1, 2, 3; "-" hidden
    };
    // The first award takes the middle cell, the second the left one and the third the right one.
    // With 10, 20 and 30 the cells therefore read x20, x10, x30 from 1 to 3.
    const Case cases[] = {
        {"[]", {"-", "-", "-"}},
        {"[" + copper(10) + "]", {"-", "x10", "-"}},
        {"[" + copper(10) + "," + copper(20) + "]", {"x20", "x10", "-"}},
        {"[" + copper(10) + "," + copper(20) + "," + copper(30) + "]", {"x20", "x10", "x30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.awards);
        giveAwards(c.awards);
        ShowPackGoodsLayer* layer = openContents(ShowPackGoodsLayer::kStorehouseMode);
        tide::TDNode* cells = named("LessThanTreeGoodsNode");
        EXPECT_TRUE(cells->isVisible());
        for (int cell = 1; cell <= 3; ++cell) {
            const std::string& want = c.counts[cell - 1];
            EXPECT_EQ(want != "-", visibleAt(cells, {cell})) << "cell " << cell;
            if (want != "-") {
                EXPECT_EQ(want, textAt(cells, {cell, 3}));
                // Turns the cell back into its award's place from 0: cell 2 gives 0, cell 1 gives
                // 1, cell 3 gives 2. The button in cell 1 is thus looked up by tag 2.
                const int award = cell == 2 ? 0 : cell == 1 ? 1 : 2;
                // The button's tag is its award's place + 1.
                tide::TDNode* button = nodeAtPath(cells, {cell, 4, award + 1});
                ASSERT_NE(nullptr, button);
            }
        }
        // Each case opens a pop-up of its own, so the old one leaves the scene before the next
        // lookup by name.
        layer->removeFromParentAndCleanup(true);
        frame();
    }
}

// Four is the smallest count that leaves the large cells. It also gives both a full row and a
// partly filled one: 3 + 1.
TEST_F(ShowPackGoodsLayerTest, FourAwardsOrMoreGoInRowsOfThree)
{
    giveAwards("[" + copper(1) + "," + copper(2) + "," + copper(3) + "," + copper(4) + "]");
    openContents(ShowPackGoodsLayer::kStorehouseMode);
    EXPECT_FALSE(named("LessThanTreeGoodsNode")->isVisible());
    tide::TDArray* panelChildren = named("Panel")->getChildren();
    // The list has no name to look up; it is found as the panel's last child, so adding another
    // child after it would break this lookup.
    HGVList* list = dynamic_cast<HGVList*>(panelChildren->lastObject());
    ASSERT_NE(nullptr, list);
    tide::TDArray* rows = list->getContainer()->getChildren();
    ASSERT_EQ(2u, rows->count());
    auto* firstRow = static_cast<tide::TDNode*>(rows->objectAtIndex(0));
    auto* lastRow = static_cast<tide::TDNode*>(rows->objectAtIndex(1));
    EXPECT_EQ(3u, firstRow->getChildrenCount());
    EXPECT_EQ(1u, lastRow->getChildrenCount());
    EXPECT_EQ(270.0f, static_cast<tide::TDNode*>(firstRow->getChildren()->lastObject())->getPositionX());
    auto* fourth = static_cast<tide::TDNode*>(lastRow->getChildren()->objectAtIndex(0));
    EXPECT_EQ("x4", textAt(fourth, {0, 0, 0}));
    // The tag counts through the whole list and not within the row, so the first cell of the
    // second row carries 4.
    EXPECT_EQ(4, nodeAtPath(fourth, {0, 2, 4})->getTag());
}

TEST_F(ShowPackGoodsLayerTest, OnlyTheRowsInViewAreMadeAndEachCellShowsItsAwardsDetail)
{
    // Four awards need fewer rows than the limit on made rows, seven need exactly three, and
    // 10,000 need far more.
    for (int count : {4, 7, 10000}) {
        SCOPED_TRACE(count);
        std::string awards = "[";
        for (int i = 1; i <= count; ++i) {
            awards += (i == 1 ? "" : ",") + copper(i);
        }
        giveAwards(awards + "]");
        ShowPackGoodsLayer* layer = openContents(ShowPackGoodsLayer::kStorehouseMode);
        HGVList* list = dynamic_cast<HGVList*>(named("Panel")->getChildren()->lastObject());
        ASSERT_NE(nullptr, list);
        OnDemandList* rows = OnDemandList::attachTo(list);
        // Division rounded up: 4 awards give 6 / 3 = 2 rows, 7 give 9 / 3 = 3, and 10,000 give
        // 10002 / 3 = 3334.
        const int rowCount = (count + 2) / 3;
        EXPECT_EQ(rowCount, rows->count());
        // The list's 290 points show two rows of 155; one more is made below.
        EXPECT_EQ(static_cast<unsigned>(std::min(rowCount, 3)), list->getContainer()->getChildrenCount());

        // The last award, scrolled to after a later reply brought other awards, and its detail.
        giveAwards("[" + copper(999) + "]");
        // The last row of the longest list does not exist until this scroll. Were it built from
        // the record as it now stands, it could not show the award expected below.
        rows->scrollTo(rowCount - 1);
        frame();
        tide::TDNode* lastRow = rows->itemAt(rowCount - 1);
        ASSERT_NE(nullptr, lastRow);
        // Cells are tagged by their place in the row from 0. For 10,000 awards, 9999 % 3 = 0: the
        // last award stands alone in its row.
        tide::TDNode* last = lastRow->getChildByTag((count - 1) % 3);
        ASSERT_NE(nullptr, last);
        EXPECT_EQ("x" + std::to_string(count), textAt(last, {0, 0, 0}));
        // The number after # is the award's place from 1 in the whole list, the same as the
        // button's tag.
        ASSERT_TRUE(press("ViewItemBtn#" + std::to_string(count)));
        EXPECT_NE(nullptr, detailBoxOn(layer)) << "the award's detail shows";
        layer->removeFromParentAndCleanup(true);
        frame();
    }
}

// Castle experience stands both before and after the copper, so the split must work at either end
// of the list. The two amounts differ to show that 7 replaces 5 and is not added to it.
TEST_F(ShowPackGoodsLayerTest, AMissionBoxShowsItsCastleExperienceApartAndAnyTapCloses)
{
    giveAwards(R"([{"type": "castle_exp", "key": "castle_exp", "num": 5}, )" + copper(10) +
               R"(, {"type": "castle_exp", "key": "castle_exp", "num": 7}])");
    guides.unfinished = {6};
    ShowPackGoodsLayer* layer = openContents(ShowPackGoodsLayer::kMissionBoxMode);
    EXPECT_TRUE(named("CastleExpLine")->isVisible());
    EXPECT_EQ("7", shownText("CastleExpLabel"));  // the later one
    EXPECT_FALSE(named("CloseButton")->isVisible());
    // The castle experience is gone from the record itself, not just from view. The copper, second
    // of three, becomes the first award and so takes the middle cell.
    const JsonCore::Array& left = PlayerLoadData::sharedPlayerLoadData()->record.lastAwards;
    ASSERT_EQ(1u, left.getSize());
    EXPECT_EQ("copper", left[0].getObject().find("type")->second.getString());
    EXPECT_EQ("x10", textAt(named("LessThanTreeGoodsNode"), {2, 3}));

    // Held across the close, so that getParent can still be read once the scene has let the pop-up
    // go; the release below balances it.
    layer->retain();
    tap(100, 100);
    frame();
    EXPECT_EQ(nullptr, layer->getParent());
    layer->release();
    // Closing the mission box resumes the unfinished guide, and does so once.
    EXPECT_EQ(Names{"continue 6"}, guides.calls);
}

TEST_F(ShowPackGoodsLayerTest, AMissionBoxWithoutCastleExperienceShowsNoLineForIt)
{
    giveAwards("[" + copper(10) + "]");
    openContents(ShowPackGoodsLayer::kMissionBoxMode);
    // The mode alone does not bring up the line; an award of that type must be in the list.
    EXPECT_FALSE(named("CastleExpLine")->isVisible());
    EXPECT_EQ("x10", textAt(named("LessThanTreeGoodsNode"), {2, 3}));
}

TEST_F(ShowPackGoodsLayerTest, FromTheStorehouseOnlyTheCloseButtonCloses)
{
    giveAwards("[" + copper(10) + "]");
    ShowPackGoodsLayer* layer = openContents(ShowPackGoodsLayer::kStorehouseMode);
    EXPECT_FALSE(named("CastleExpLine")->isVisible());
    // The same tap that closes a mission box must leave this pop-up in the scene.
    tap(100, 100);
    frame();
    EXPECT_NE(nullptr, layer->getParent());
    // Keeps the pop-up readable after the button has removed it.
    layer->retain();
    ASSERT_TRUE(press("CloseBtn"));
    frame();
    EXPECT_EQ(nullptr, layer->getParent());
    layer->release();
}

}  // namespace
