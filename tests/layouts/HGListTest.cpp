/*
 * Plays touches and clock steps against the horizontal and vertical lists and checks where their
 * containers come to rest, what they show and who else gets the touch. The fixture puts a strip or
 * a column of plain nodes into the test scene, a simulated finger drags it, and stepped time lets
 * the glide finish before positions are read. For content larger than the list, the container's
 * position runs from the list's size minus the content's size up to 0. The lists ask one shared
 * query whether the newbie guide is up, so that answer has to be reset between tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/TDArray.h"
#include "engine/core/TDLayer.h"
#include "engine/core/TDTouchDispatcher.h"
#include "engine/core/TDTouchHandler.h"
#include "engine/layouts/HGHList.h"
#include "engine/layouts/HGListGuideDoor.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDScrollView.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDTexture2D.h"
#include "tests/layouts/WidgetTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingletonResets.h"

// The query is set through a free function and belongs to no list, so one left installed would go
// on answering for lists of later tests. Passing null takes it out again.
TIDE_TEST_RESET(newbieGuideDoor)
{
    setNewbieGuideShownQuery(nullptr);
}

namespace tide {
namespace {

constexpr tdColor4B kRed = {255, 0, 0, 255};
constexpr tdColor4B kBlack = {0, 0, 0, 255};

// The query is installed as the address of a plain function, which can carry no state of its own,
// so its answer lives here. Tests flip it while lists already exist, and the next touch must see
// the new value.
bool g_guideShown = false;
bool guideShown()
{
    return g_guideShown;
}

// A plain item of the size given, placed by its corner.
TDNode* item(float width, float height)
{
    TDNode* node = TDNode::create();
    node->setContentSize(TDSize(width, height));
    return node;
}

// A swallowing layer under the lists that notes each touch it is offered.
class TouchProbe : public TDLayer {
public:
    // The one-by-one mode is chosen before touches are switched on, so the layer starts listening
    // with the right mode already in place. After autorelease the caller holds no reference of its
    // own: adding the probe to the scene keeps it alive.
    static TouchProbe* create()
    {
        TouchProbe* probe = new TouchProbe();
        probe->init();
        probe->autorelease();
        probe->setTouchMode(kTouchModeOneByOne);
        probe->setTouchEnabled(true);
        return probe;
    }
    // Returning true claims the touch. The count therefore shows whether a touch got past the
    // lists, which are asked before this layer.
    bool tdTouchBegan(TDTouch* touch, TDEvent* event) override
    {
        ++began;
        return true;
    }
    int began = 0;
};

// Lists that note when a release ends at one of their ends.
class EndsHList : public HGHList {
public:
    // A create of its own is needed because the inherited one would build a plain HGHList, without
    // the overrides that fill the list of ends.
    static EndsHList* create()
    {
        EndsHList* list = new EndsHList();
        list->init();
        list->autorelease();
        return list;
    }
    // Holds one entry for each call of the two hooks, in call order, so a test can tell a single
    // arrival at an end from a repeated one.
    std::vector<std::string> ends;

protected:
    void didScrollToStart() override { ends.push_back("start"); }
    void didScrollToEnd() override { ends.push_back("end"); }
};

class HGListTest : public test::WidgetTest {
protected:
    // The flag is cleared before the query is installed, so a test that left the guide shown
    // cannot freeze the lists of the next one.
    void SetUp() override
    {
        WidgetTest::SetUp();
        g_guideShown = false;
        setNewbieGuideShownQuery(&guideShown);
    }
    // A strip 500 x 100 at (100, 100) with n items of 100 x 80, spaced 10 apart.
    EndsHList* strip(int n, float spacing = 10)
    {
        EndsHList* list = EndsHList::create();
        list->setContentSize(TDSize(500, 100));
        list->setPosition(TDPoint(100, 100));
        // The spacing comes before the items because an item gets its place as it is added. With 5
        // items the content is 5 * 100 + 4 * 10 = 540 wide, 40 more than the strip.
        list->setItemSpacing(spacing);
        for (int i = 0; i < n; ++i) {
            list->addItem(item(100, 80));
        }
        m_scene->addChild(list);
        return list;
    }
    // A column 400 x 300 at (100, 100) with n rows of 400 x 100.
    HGVList* column(int n)
    {
        // The spacing stays at its default, which leaves no gap: 5 rows make content 500 high. In
        // a list 300 high the container then rests at 300 - 500 = -200, with the first row at the
        // top.
        HGVList* list = HGVList::create();
        list->setContentSize(TDSize(400, 300));
        list->setPosition(TDPoint(100, 100));
        for (int i = 0; i < n; ++i) {
            list->addItem(item(400, 100));
        }
        m_scene->addChild(list);
        return list;
    }
    TDNode* itemAt(TDNode* container, unsigned int index)
    {
        // Children stand in the order they were added, so the index is the item's number. The cast
        // is unchecked and relies on the container holding nodes only; a tiled background hangs on
        // the list itself and does not shift the numbering.
        return static_cast<TDNode*>(container->getChildren()->objectAtIndex(index));
    }
    // A finger that goes down, moves by the offset over the seconds given and lifts.
    void fling(const TDPoint& from, const TDPoint& by, float seconds)
    {
        down(1, from);
        // The clock moves on between the press and the only move, so the whole offset counts as
        // travelled in the given seconds: -300 in 0.1 s is a speed of -3000. The finger lifts at
        // the same place and instant as the move, adding no distance or time.
        advanceClock(seconds);
        move(1, from + by);
        up(1, from + by);
    }
    void settle()
    {
        // Twenty steps of 1/30 s give a glide two thirds of a second to end. Positions read
        // earlier may still be on the way.
        for (int i = 0; i < 20; ++i) {
            step(1.0f / 30);
        }
    }
};

TEST_F(HGListTest, AStripLaysItsItemsLeftToRightTopAlignedWithWholePointSpacing)
{
    EndsHList* list = strip(5, 10.7f);
    TDNode* container = list->getContainer();
    for (unsigned int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        // The spacing of 10.7 counts as 10, so items start 110 apart. Their y is 20 because an
        // item 80 high hangs from the top of a strip 100 high.
        EXPECT_TRUE(itemAt(container, k)->boundingBox().origin.equals(TDPoint(110.0f * k, 20)));
    }
    EXPECT_TRUE(container->getContentSize().equals(TDSize(100 + 110 * 4, 80)));
    EXPECT_EQ(list->getCurrentItem(), itemAt(container, 0));

    // The first-item flag stays spent: after emptying, the new first item comes after a gap.
    EXPECT_EQ(list->removeAllItems(), 0);
    EXPECT_EQ(list->getCurrentItem(), nullptr);
    EXPECT_TRUE(container->getContentSize().equals(TDSize(0, 0)));
    EXPECT_EQ(list->addItem(item(100, 80)), 6) << "the count goes on";
    EXPECT_FLOAT_EQ(itemAt(container, 0)->boundingBox().origin.x, 10);
}

TEST_F(HGListTest, ACellThatFailedToLoadIsSkippedWithALogLine)
{
    EndsHList* strip = this->strip(2);
    HGVList* column = this->column(2);
    test::LogCapture log;
    // The count returned stays at 2, so a skipped cell neither takes a number nor leaves a gap.
    EXPECT_EQ(strip->addItem(nullptr), 2);
    column->addItem(nullptr);
    EXPECT_TRUE(log.contains("HGHList: no item to add (a cell that failed to load is skipped)")) << log.text();
    EXPECT_TRUE(log.contains("HGVList: no item to add (a cell that failed to load is skipped)")) << log.text();
    EXPECT_EQ(strip->getContainer()->getChildrenCount(), 2u);
    EXPECT_EQ(column->getContainer()->getChildrenCount(), 2u);
}

TEST_F(HGListTest, DraggingPastAnEndMovesTheStripAThirdAsFarAndItSettlesBack)
{
    EndsHList* list = strip(5);  // 540 wide: its range is [-40, 0]
    down(1, TDPoint(300, 150));
    move(1, TDPoint(400, 150));
    // 100 to the right from rest at 0 lies wholly outside the range, so only 0.3 of it shows.
    EXPECT_FLOAT_EQ(list->getContainer()->getPositionX(), 30);
    move(1, TDPoint(160, 150));
    // The finger is now 140 left of where it went down. The pull is worked out from that full
    // distance, not from the damped 30 shown before: -140 is 100 past the end at -40, which gives
    // -40 - 30 = -70.
    EXPECT_FLOAT_EQ(list->getContainer()->getPositionX(), -40 + (-140 + 40) * 0.3f);
    // A full second passes before the release, and settling then brings the strip from -70 back to
    // its end at -40. The hook must report that end exactly once, although the finger had also
    // been past the start.
    advanceClock(1);
    up(1, TDPoint(160, 150));
    settle();
    EXPECT_FLOAT_EQ(list->getContainer()->getPositionX(), -40);
    EXPECT_EQ(list->ends, std::vector<std::string>{"end"});
}

TEST_F(HGListTest, AReleaseGlidesToTheItemEdgeNearestTheFlingTargetInsideTheRange)
{
    struct Case {
        const char* name;
        float drag;
        float seconds;
        float settled;
        unsigned int current;
    };
    // The fling adds a fifth of the speed to the dragged distance. For -130 in 1 s the target is
    // -156, which is 44 from -200 and 56 from -100. For -300 in 0.1 s it is -300 - 600 = -900,
    // held at -600. The last case starts at -300 and reaches -300 + 120 + 240 = 60, held at 0.
    for (const Case& c : {Case{"a slow drag: -130 - 26 is nearest -200", -130, 1.0f, -200, 2},
                          Case{"a fling past the last item stops at the list's end", -300, 0.1f, -600, 3},
                          Case{"a release with no time gone by flings nowhere", -130, 0.0f, -100, 1},
                          Case{"a fling back to the start", 120, 0.1f, 0, 0}}) {
        SCOPED_TRACE(c.name);
        // Ten items of 100 without gaps in a strip of 400: the range is [-600, 0].
        EndsHList* list = strip(10, 0);
        list->setContentSize(TDSize(400, 100));
        // A drag to the right needs room on the left. From -300 it passes through -180, inside the
        // range, so no damping enters the numbers.
        if (c.drag > 0) {
            list->getContainer()->setPositionX(-300);
        }
        fling(TDPoint(300, 150), TDPoint(c.drag, 0), c.seconds);
        settle();
        EXPECT_FLOAT_EQ(list->getContainer()->getPositionX(), c.settled);
        // With no time gone by, a speed taken as distance over time would be a division by zero;
        // the position must not become infinite or NaN.
        EXPECT_TRUE(std::isfinite(list->getContainer()->getPositionX()));
        if (c.settled != -600) {
            EXPECT_EQ(list->getCurrentItem(), itemAt(list->getContainer(), c.current));
        }
        list->removeFromParent();
    }
}

TEST_F(HGListTest, AFingerThatMovedMoreThanTwentyPointsHasMovedTheList)
{
    EndsHList* list = strip(5);
    // Both distances run on the same list, one on each side of the limit. The short one is lifted
    // before the long one begins, so each gesture is measured from its own press.
    for (float distance : {15.0f, 25.0f}) {
        SCOPED_TRACE(distance);
        down(1, TDPoint(300, 150));
        move(1, TDPoint(300 + distance, 150));
        EXPECT_EQ(list->hasMoved(), distance > 20);
        up(1, TDPoint(300 + distance, 150));
    }
}

TEST_F(HGListTest, WithoutKeepingTheDragAFingerLeavingTheListReleasesIt)
{
    EndsHList* list = strip(10, 0);
    list->setKeepDragOutsideView(false);
    down(1, TDPoint(300, 150));
    advanceClock(1);
    move(1, TDPoint(250, 150));
    // The strip covers y from 100 to 200, so y = 300 is outside. The move that leaves releases the
    // list where it stood: the container stays near -50, without the further 10 to the left.
    move(1, TDPoint(240, 300));
    const float released = list->getContainer()->getPositionX();
    // The finger is still down, but the list has let go of it. Following this move would drag the
    // strip to -200. The released strip instead glides on from -50, and its leftward speed carries
    // the target past the midpoint between 0 and -100, so it snaps to -100.
    move(1, TDPoint(100, 300));
    settle();
    EXPECT_NEAR(released, -50, 1e-3);
    EXPECT_FLOAT_EQ(list->getContainer()->getPositionX(), -100) << "snapped, not dragged on";
    up(1, TDPoint(100, 300));
}

TEST_F(HGListTest, WhileTheGuideIsShownListsHoldStillAndTouchesGoOnToWhatIsBelow)
{
    TouchProbe* below = TouchProbe::create();
    m_scene->addChild(below);
    EndsHList* strip = this->strip(10, 0);
    HGVList* column = this->column(5);
    // Moved up to y = 300 so that the column and the strip do not overlap and each finger can meet
    // only one of them.
    column->setPosition(TDPoint(100, 300));
    g_guideShown = true;

    down(1, TDPoint(300, 150));
    move(1, TDPoint(200, 150));
    up(1, TDPoint(200, 150));
    EXPECT_FLOAT_EQ(strip->getContainer()->getPositionX(), 0);
    down(2, TDPoint(300, 400));
    move(2, TDPoint(300, 500));
    up(2, TDPoint(300, 500));
    EXPECT_FLOAT_EQ(column->getContainer()->getPositionY(), -200);
    // Two fingers went down on lists that ignored them, and both reached the layer below. The
    // third is used by the strip as well, yet the count still rises to 3.
    EXPECT_EQ(below->began, 2) << "lists never swallow a touch";

    g_guideShown = false;
    down(3, TDPoint(300, 150));
    move(3, TDPoint(200, 150));
    EXPECT_FLOAT_EQ(strip->getContainer()->getPositionX(), -100);
    up(3, TDPoint(200, 150));
    EXPECT_EQ(below->began, 3);
}

TEST_F(HGListTest, AColumnStacksItsRowsFromTheTopAndRestsShowingThem)
{
    HGVList* list = column(5);
    TDNode* container = list->getContainer();
    EXPECT_TRUE(container->getContentSize().equals(TDSize(400, 500)));
    EXPECT_FLOAT_EQ(container->getPositionY(), -200) << "the container's top at the list's top";
    for (unsigned int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(itemAt(container, k)->getPositionY(), 400 - 100.0f * k);
    }
    list->removeAllItems();
    EXPECT_TRUE(container->getPosition().equals(TDPoint(0, 0)));
    list->setItemSpacing(20);
    list->addItem(item(300, 50));
    // The only row is 50 high, but the gap of 20 counts as well, so the content is 70 high and its
    // top meets the list's top at 230.
    EXPECT_FLOAT_EQ(container->getPositionY(), 300 - 70);
    EXPECT_TRUE(container->getContentSize().equals(TDSize(300, 70)));
}

TEST_F(HGListTest, AddingRowsAtOncePlacesThemAsAddingThemInTurnWould)
{
    // Rows of several heights and origins, a failed cell among them, onto an empty column and
    // onto one that already holds rows.
    auto rowsToAdd = [] {
        TDNode* offset = item(300, 40);
        offset->setAnchorPoint(TDPoint(0.5f, 0.5f));
        offset->setPosition(TDPoint(150, 20));
        return std::vector<TDNode*>{item(400, 100), nullptr, offset, item(500, 70)};
    };
    for (int before : {0, 2}) {
        SCOPED_TRACE(before);
        HGVList* inTurn = column(before);
        HGVList* atOnce = column(before);
        inTurn->setItemSpacing(7);
        atOnce->setItemSpacing(7);
        for (TDNode* row : rowsToAdd()) {
            inTurn->addItem(row);
        }
        // The capture starts after the rows were added in turn, so the line it must hold can only
        // come from addItems.
        test::LogCapture log;
        atOnce->addItems(rowsToAdd());
        EXPECT_TRUE(log.contains("HGVList: no item to add")) << log.text();
        TDNode* expected = inTurn->getContainer();
        TDNode* container = atOnce->getContainer();
        EXPECT_TRUE(container->getContentSize().equals(expected->getContentSize()));
        EXPECT_TRUE(container->getPosition().equals(expected->getPosition()));
        ASSERT_EQ(container->getChildrenCount(), expected->getChildrenCount());
        for (unsigned int k = 0; k < container->getChildrenCount(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_TRUE(itemAt(container, k)->getPosition().equals(itemAt(expected, k)->getPosition()));
        }
        atOnce->addItems({});
        EXPECT_TRUE(container->getContentSize().equals(expected->getContentSize())) << "nothing added";
        inTurn->removeFromParent();
        atOnce->removeFromParent();
    }
}

TEST_F(HGListTest, ASnapRuleDecidesWhereAReleaseGlides)
{
    // The rule's target, kept inside the range: the column's [-700, 0], the strip's [-40, 0].
    HGVList* column = this->column(10);
    std::vector<float> asked;
    // The rule notes each target it is asked about through a reference, so asked has to outlive
    // the flings. The answer -628 + 250 = -378 lies on no row boundary, which shows that the rule
    // replaces the snap to the nearest row.
    column->setSnapRule([&asked](float target) {
        asked.push_back(target);
        return target + 250;
    });
    fling(TDPoint(300, 200), TDPoint(0, 60), 1.0f);
    settle();
    ASSERT_EQ(1u, asked.size());
    EXPECT_NEAR(asked[0], -628.0f, 1e-3);
    EXPECT_NEAR(column->getContainer()->getPositionY(), -378.0f, 1e-3);
    column->setSnapToItems(false);
    fling(TDPoint(300, 200), TDPoint(0, 60), 1.0f);
    EXPECT_EQ(1u, asked.size()) << "snapping off: no rule either";
    column->removeFromParent();

    EndsHList* strip = this->strip(5);
    // The rule's answer lies about 1000 below the range and is held at -40, so a rule need not
    // know the limits itself.
    strip->setSnapRule([](float target) { return target - 1000; });
    fling(TDPoint(300, 150), TDPoint(-60, 0), 1.0f);
    settle();
    EXPECT_NEAR(strip->getContainer()->getPositionX(), -40.0f, 1e-3);
    EXPECT_EQ(strip->getCurrentItem(), itemAt(strip->getContainer(), 0)) << "the current item stays";
}

TEST_F(HGListTest, TheScrollBarTravelsDownTheRightEdgeAndShowsOnlyWhileTouched)
{
    struct Case {
        const char* name;
        int rows;
        float containerY;
        float barY;
    };
    // The bar travels 300 - 107 = 193 and moves against the container: -200 puts it at 193, 0 at
    // the bottom, and -100, half the range, at 96.5. Two rows are only 200 high and rest at 300 -
    // 200 = 100; with nothing to scroll the bar stays at the top.
    for (const Case& c : {Case{"at rest at the top", 5, -200, 300 - 107}, Case{"scrolled to the end", 5, 0, 0},
                          Case{"halfway", 5, -100, (300 - 107) / 2.0f}, Case{"content that fits", 2, 100, 300 - 107}}) {
        SCOPED_TRACE(c.name);
        HGVList* list = column(c.rows);
        list->getContainer()->setPositionY(c.containerY);
        drawFrame();
        TDNode* bar = list->getScrollBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_FLOAT_EQ(bar->getPositionX(), 400 - 15);
        EXPECT_FLOAT_EQ(bar->getPositionY(), c.barY);
        list->removeFromParent();
    }

    HGVList* list = column(5);
    TDRGBAProtocol* bar = dynamic_cast<TDRGBAProtocol*>(list->getScrollBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getOpacity(), 0);
    down(1, TDPoint(300, 200));
    // The fade gets a step of no time and then a quarter of a second, by whose end the bar must be
    // fully opaque. The release is stepped the same way back to 0.
    step(0);
    step(0.25f);
    EXPECT_EQ(bar->getOpacity(), 255);
    up(1, TDPoint(300, 200));
    step(0);
    step(0.25f);
    EXPECT_EQ(bar->getOpacity(), 0);
    list->setScrollBar(nullptr);
    EXPECT_EQ(list->getScrollBar(), nullptr);
}

TEST_F(HGListTest, AColumnSnapsARowBoundaryToItsTopOrGlidesFreelyWithSnappingOff)
{
    for (bool snap : {true, false}) {
        SCOPED_TRACE(snap ? "snapping" : "free");
        HGVList* list = column(10);  // range [-700, 0]
        list->setSnapToItems(snap);
        // From rest (-700), 60 up in 1 s: the target is -700 + 60 + 12 = -628.
        fling(TDPoint(300, 200), TDPoint(0, 60), 1.0f);
        settle();
        // Boundaries lie 100 apart from -700 up. The target -628 is 28 from -600 and 72 from -700,
        // so snapping goes on to -600 and free gliding stops at the target.
        EXPECT_NEAR(list->getContainer()->getPositionY(), snap ? -600.0f : -628.0f, 1e-3);
        list->removeFromParent();
    }
}

TEST_F(HGListTest, WithClippingOnlyTheItemsInsideTheListAreShown)
{
    HGVList* column = this->column(5);
    column->setClipEnabled(true);
    EndsHList* strip = this->strip(10, 0);
    strip->setPosition(TDPoint(100, 450));
    strip->setClipEnabled(true);
    drawFrame();
    std::vector<bool> rows;
    for (unsigned int k = 0; k < 5; ++k) {
        rows.push_back(itemAt(column->getContainer(), k)->isVisible());
    }
    // At rest the container is at -200, so row 3 spans -100 to 0 in the list. It only meets the
    // bottom edge and is hidden, unlike an item meeting a strip's right edge.
    EXPECT_EQ(rows, (std::vector<bool>{true, true, true, false, false}));
    std::vector<bool> items;
    for (unsigned int k = 0; k < 10; ++k) {
        items.push_back(itemAt(strip->getContainer(), k)->isVisible());
    }
    // An item whose left edge meets the list's right edge still counts as inside.
    EXPECT_EQ(items, (std::vector<bool>{true, true, true, true, true, true, false, false, false, false}));

    // Item 3 now spans -150 to -50 and is wholly outside; item 4 spans -50 to 50 and is still half
    // in view.
    strip->getContainer()->setPositionX(-450);
    drawFrame();
    EXPECT_FALSE(itemAt(strip->getContainer(), 3)->isVisible());
    EXPECT_TRUE(itemAt(strip->getContainer(), 4)->isVisible());
}

TEST_F(HGListTest, AClippedListInsideAClippedViewDrawsOnlyWhereBothOverlap)
{
    extension::TDScrollView* view = extension::TDScrollView::create();
    view->setViewSize(TDSize(200, 200));
    view->setPosition(TDPoint(100, 100));
    m_scene->addChild(view);
    HGVList* list = HGVList::create();
    list->setContentSize(TDSize(200, 200));
    list->setPosition(TDPoint(50, 50));
    list->setClipEnabled(true);
    list->setScrollBar(nullptr);
    TDLayerColor* red = TDLayerColor::create(kRed);
    red->setContentSize(TDSize(400, 400));
    list->addItem(red);
    view->addChild(list);
    drawFrame();
    // The view covers 100 to 300 on both axes. The list stands at 50, 50 inside it and covers 150
    // to 350, so only 150 to 300 may be red. The last check makes sure the scissor test does not
    // stay on after the frame and cut later drawing.
    EXPECT_EQ(pixel(200, 200), kRed);
    EXPECT_EQ(pixel(120, 200), kBlack) << "in the view, outside the list";
    EXPECT_EQ(pixel(320, 200), kBlack) << "in the list, outside the view";
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(HGListTest, ATiledBackgroundRepeatsBeyondTheItemsAndScrollsWithThem)
{
    TDTexture2D* texture = test::textureFromPixels(test::quadrantPicture(64, 64), 64, 64);
    EndsHList* strip = this->strip(5);
    TDSprite* wide = TDSprite::createWithTexture(texture);
    strip->setTiledBackground(wide);
    EXPECT_EQ(wide->getParent(), strip);
    EXPECT_EQ(wide->getZOrder(), -100);
    EXPECT_TRUE(wide->getPosition().equals(TDPoint(-1024, 0)));
    // The background reaches 1024 beyond the items on either side: it starts at -1024 and is 540 +
    // 2048 wide. The rectangle is far larger than the 64 x 64 texture, so the picture repeats.
    EXPECT_TRUE(wide->getTextureRect().equals(TDRect(0, 0, 540 + 2048, 100)));
    down(1, TDPoint(300, 150));
    move(1, TDPoint(280, 150));
    EXPECT_FLOAT_EQ(wide->getPositionX(), -20 - 1024);
    up(1, TDPoint(280, 150));

    HGVList* column = this->column(2);
    TDSprite* tall = TDSprite::createWithTexture(texture);
    column->setTiledBackground(tall);
    EXPECT_TRUE(tall->getPosition().equals(TDPoint(0, 100 - 1024)));
    // A third row makes the content 300 high, as high as the list, so the container drops from 100
    // to 0. The background has to follow in both size and place.
    column->addItem(item(400, 100));
    EXPECT_TRUE(tall->getTextureRect().equals(TDRect(0, 0, 400, 300 + 2048)));
    EXPECT_TRUE(tall->getPosition().equals(TDPoint(0, 0 - 1024)));
    // Replacing it takes the old one out without stopping it.
    column->setTiledBackground(nullptr);
    EXPECT_EQ(tall->getParent(), nullptr);
}

TEST_F(HGListTest, TheItemIndicatorIsAsWideAsItsMarksSpacedByTheGoldenRatio)
{
    EndsHList* strip = this->strip(3);
    strip->setIndicatorTemplates(item(10, 10), item(20, 10));
    drawFrame();
    // Three items give three marks, one of the wide template and two of the narrow one: 40 * 1.618
    // = 64.72.
    EXPECT_NEAR(strip->getIndicatorNode()->getContentSize().width, (20 + 10 + 10) * 1.618f, 1e-3);
}

TEST_F(HGListTest, AListListensAtItsHandlerPriorityWithoutSwallowing)
{
    HGVList* list = HGVList::create();
    EXPECT_EQ(list->getHandlerPriority(), -1);
    // The priority is set before the list enters the scene, and the handler found afterwards must
    // carry it instead of the default -1.
    list->setHandlerPriority(-18);
    m_scene->addChild(list);
    TDTouchHandler* handler = m_director->getTouchDispatcher()->findHandler(list);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), -18);
    EXPECT_FALSE(static_cast<TDTargetedTouchHandler*>(handler)->isSwallowsTouches());
}

}  // namespace
}  // namespace tide
