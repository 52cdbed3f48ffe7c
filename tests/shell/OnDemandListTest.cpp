// Long lists made on demand, on a column and a strip of the headless scene: only the items in
// view and one either side are made, each where the list's own addItem would put it, for lists
// of none to 100,000 items; scrolling makes what comes into view and lets go of what is far;
// a release snaps to a boundary of items never made; an item that fails stays empty; a list its
// screen empties stays empty; and the items go with the screen.
#include "shell/kit/OnDemandList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/TDArray.h"
#include "engine/core/TDWeakRef.h"
#include "engine/layouts/HGHList.h"
#include "engine/layouts/HGVList.h"
#include "tests/shell/KitTestSupport.h"
#include "tests/support/LogCapture.h"

using tide::TDNode;
using tide::TDPoint;
using tide::TDSize;

namespace {

const char kItemLayout[] = R"({"root": {"class": "TDNode", "properties": {"contentSize": [100, 50]}}})";

class OnDemandListTest : public tide::test::KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        writeLayout("od_item", kItemLayout);
    }

    // A column 400 x 300 at the screen's corner, 10 points above each item: with items 50
    // high, a slot every 60 points and five in view.
    HGVList* makeColumn()
    {
        HGVList* list = HGVList::create();
        list->setContentSize(TDSize(400, 300));
        list->setItemSpacing(10);
        list->setClipEnabled(true);
        screen->addChild(list);
        return list;
    }
    // A strip 500 x 100 with items 100 wide, 10 whole points between them.
    HGHList* makeStrip()
    {
        HGHList* list = HGHList::create();
        list->setContentSize(TDSize(500, 100));
        list->setItemSpacing(10.7f);
        list->setClipEnabled(true);
        screen->addChild(list);
        return list;
    }
    OnDemandList::MakeItem maker()
    {
        return [this](int index) -> TDNode* {
            made.push_back(index);
            const bool fails = std::find(failing.begin(), failing.end(), index) != failing.end();
            return load(fails ? "missing_item" : "od_item", screen);
        };
    }
    // The indices of the items in the container, in order.
    static std::vector<int> heldIndices(TDNode* container)
    {
        std::vector<int> held;
        if (tide::TDArray* children = container->getChildren()) {
            for (tide::TDObject* child : *children) {
                held.push_back(static_cast<TDNode*>(child)->getTag());
            }
        }
        std::sort(held.begin(), held.end());
        return held;
    }
    static std::vector<int> range(int first, int last)
    {
        std::vector<int> indices;
        for (int index = first; index <= last; ++index) {
            indices.push_back(index);
        }
        return indices;
    }

    std::vector<int> made;
    std::vector<int> failing;
};

TEST_F(OnDemandListTest, AColumnOfAnyLengthMakesOnlyTheItemsInViewWhereAddItemWouldPutThem)
{
    HGVList* list = makeColumn();
    OnDemandList* view = OnDemandList::attachTo(list);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(view, OnDemandList::attachTo(list)) << "one view a list";
    struct Case {
        int count;
        float length;  // 0: measured from the first item
    };
    for (const Case c :
         {Case{0, 50}, Case{1, 50}, Case{3, 0}, Case{5, 50}, Case{7, 0}, Case{1000, 50}, Case{100000, 0}}) {
        SCOPED_TRACE(c.count);
        made.clear();
        view->show(c.count, maker(), c.length);
        frames(2);
        const float height = 60.0f * static_cast<float>(c.count);
        EXPECT_EQ(c.count, view->count());
        EXPECT_EQ(height, list->getContainer()->getContentSize().height);
        // Five in view and one more below.
        const std::vector<int> expected = range(0, std::min(c.count, 6) - 1);
        EXPECT_EQ(expected, heldIndices(list->getContainer()));
        EXPECT_EQ(expected, made) << "each made once";
        if (c.count == 0) {
            continue;
        }
        EXPECT_EQ(300.0f - height, list->getContainer()->getPositionY()) << "its top at the list's top";
        // The same places as the list's own rows.
        HGVList* reference = makeColumn();
        for (int index = 0; index < std::min(c.count, 7); ++index) {
            reference->addItem(load("od_item", screen));
        }
        for (int index : expected) {
            SCOPED_TRACE(index);
            TDNode* item = view->itemAt(index);
            ASSERT_NE(nullptr, item);
            const float fromTop = height - item->getPositionY();
            const float expectedFromTop = reference->getContainer()->getContentSize().height -
                                          static_cast<TDNode*>(reference->getContainer()->getChildren()->objectAtIndex(
                                                                   static_cast<unsigned>(index)))
                                              ->getPositionY();
            EXPECT_EQ(expectedFromTop, fromTop);
            EXPECT_EQ(0.0f, item->getPositionX());
        }
        reference->removeFromParentAndCleanup(true);
    }
}

TEST_F(OnDemandListTest, ScrollingMakesWhatComesIntoViewLetsGoOfWhatIsFarAndSnapsToAnyItemsBoundary)
{
    HGVList* list = makeColumn();
    OnDemandList* view = OnDemandList::attachTo(list);
    view->show(1000, maker(), 50);
    const float start = 300.0f - 60000.0f;

    view->scrollTo(500);
    EXPECT_EQ(start + 30000.0f, list->getContainer()->getPositionY());
    EXPECT_EQ(range(499, 505), heldIndices(list->getContainer()));

    // A finger drags the list 100 points up and lifts a second after it went down: the fling
    // adds 20 points and the list glides to that boundary, past rows never made before.
    touchBegin(200, 490);
    touchMove(200, 390);
    frame();
    EXPECT_EQ(range(499, 507), heldIndices(list->getContainer()));
    advanceClock(1.0f - kFrame);
    touchEnd(200, 390);
    seconds(1.0f);
    EXPECT_EQ(start + 30120.0f, list->getContainer()->getPositionY());
    const std::vector<int> held = heldIndices(list->getContainer());
    for (int index : range(501, 507)) {
        EXPECT_NE(held.end(), std::find(held.begin(), held.end(), index)) << index << " is in view or next to it";
    }
    EXPECT_GE(held.front(), 497) << "nothing more than a view's length away is kept";

    // Far away: the old items go, and the end of the list stops at the list's range.
    view->scrollTo(5000);
    EXPECT_EQ(0.0f, list->getContainer()->getPositionY());
    EXPECT_EQ(range(994, 999), heldIndices(list->getContainer()));
    EXPECT_LE(made.size(), 40u);
}

TEST_F(OnDemandListTest, AStripMakesItsPagesInViewAtTheirPlacesAndStopsAtItsEnd)
{
    HGHList* list = makeStrip();
    OnDemandList* view = OnDemandList::attachTo(list);
    view->show(1000, maker());
    EXPECT_EQ(100.0f, view->itemLength());
    EXPECT_TRUE(list->getContainer()->getContentSize().equals(TDSize(1000 * 110 - 10, 50)));
    EXPECT_EQ(range(0, 5), heldIndices(list->getContainer()));
    HGHList* reference = makeStrip();
    for (int index = 0; index < 6; ++index) {
        reference->addItem(load("od_item", screen));
        SCOPED_TRACE(index);
        const TDPoint expected =
            static_cast<TDNode*>(reference->getContainer()->getChildren()->objectAtIndex(static_cast<unsigned>(index)))
                ->getPosition();
        EXPECT_TRUE(view->itemAt(index)->getPosition().equals(expected));
    }
    view->scrollTo(998);
    EXPECT_EQ(-(110000.0f - 10 - 500), list->getContainer()->getPositionX()) << "the end shows";
    EXPECT_EQ(range(994, 999), heldIndices(list->getContainer()));

    // Let go halfway between two pages: the nearer page's edge meets the list's left edge.
    list->getContainer()->setPositionX(-(110.0f * 500 + 50));
    view->fill();
    touchBegin(250, 590);
    touchMove(230, 590);
    touchEnd(230, 590);
    seconds(1.0f);
    EXPECT_EQ(-110.0f * 501, list->getContainer()->getPositionX());
    EXPECT_NE(nullptr, view->itemAt(501));
}

TEST_F(OnDemandListTest, AnItemThatFailsStaysEmptyWhileInViewAndTheOthersKeepTheirIndex)
{
    failing = {2};
    HGVList* list = makeColumn();
    OnDemandList* view = OnDemandList::attachTo(list);
    tide::test::LogCapture log;
    view->show(20, maker(), 50);
    frames(5);
    EXPECT_TRUE(log.contains("on-demand list: item 2 was not made; its place stays empty")) << log.text();
    EXPECT_EQ(1, std::count(made.begin(), made.end(), 2)) << "tried once while in view";
    EXPECT_EQ((std::vector<int>{0, 1, 3, 4, 5}), heldIndices(list->getContainer()));
    EXPECT_EQ(nullptr, view->itemAt(2));

    // A list whose first items all fail cannot tell their length: it stays empty.
    failing = range(0, 9);
    tide::test::LogCapture emptied;
    view->show(20, maker());
    EXPECT_EQ(0, view->count());
    EXPECT_TRUE(emptied.contains("on-demand list: none of the first items could be made; the list of 20 stays empty"))
        << emptied.text();
    EXPECT_TRUE(heldIndices(list->getContainer()).empty());
}

TEST_F(OnDemandListTest, AListItsScreenEmptiesStaysEmptyAndTheItemsGoWithTheScreen)
{
    HGVList* list = makeColumn();
    OnDemandList* view = OnDemandList::attachTo(list);
    view->show(50, maker(), 50);
    list->removeAllItems();
    list->addItem(load("od_item", screen));
    made.clear();
    frames(3);
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(0, view->count());
    EXPECT_EQ(1u, list->getContainer()->getChildrenCount()) << "the screen's own item stays";

    view->show(50, maker(), 50);
    EXPECT_EQ(range(0, 5), heldIndices(list->getContainer()));
    tide::TDWeakRef item(view->itemAt(3));
    tide::TDWeakRef shown(screen);
    screen->removeFromParentAndCleanup(true);
    drainPool();
    EXPECT_TRUE(shown.expired());
    EXPECT_TRUE(item.expired());

    tide::test::LogCapture log;
    EXPECT_EQ(nullptr, OnDemandList::attachTo(static_cast<HGVList*>(nullptr)));
    EXPECT_TRUE(log.contains("on-demand list: no list to show items in")) << log.text();
}

}  // namespace
