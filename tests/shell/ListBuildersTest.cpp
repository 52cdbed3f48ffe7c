// Grids and incremental builds of cells read from a written layout: rows and tags for grids of
// 0, 1, N and N+1 cells and of thousands, grids shown on demand, a build whose third cell
// fails, the pace of a build, its wait indicator, and a screen closed in the middle of one.
#include "shell/kit/ListBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/layouts/HGVList.h"
#include "shell/kit/OnDemandList.h"
#include "shell/kit/SmallLoadingLayer.h"
#include "tests/shell/KitTestSupport.h"
#include "tests/support/LogCapture.h"

using tide::TDNode;

namespace {

const char kCellLayout[] = R"({"root": {"class": "TDNode", "properties": {"contentSize": [100, 150]}}})";

// Cells come from makeCell(), which can be told to fail at chosen indexes; rows() and cellTags()
// read back what ended up in the list. The builders work on the list inside screen, so closing
// screen takes both away.
class ListBuildersTest : public tide::test::KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        writeLayout("grid_cell", kCellLayout);
        list = HGVList::create();
        // 310 is exactly two rows of 155; the test for grids shown on demand counts on that.
        list->setContentSize(tide::TDSize(550, 310));
        screen->addChild(list);
    }

    // Cell i from the layout, except the failing ones (a layout that is not there).
    TDNode* makeCell(int index)
    {
        // Counted before loading, so made holds the attempts, failed ones included.
        ++made;
        const bool fails = std::find(failing.begin(), failing.end(), index) != failing.end();
        return load(fails ? "missing_cell" : "grid_cell", screen);
    }
    std::vector<TDNode*> rows() const
    {
        std::vector<TDNode*> found;
        // The children array may be null while nothing has been added, which here means no rows.
        if (tide::TDArray* children = list->getContainer()->getChildren()) {
            for (tide::TDObject* child : *children) {
                found.push_back(static_cast<TDNode*>(child));
            }
        }
        return found;
    }
    // The tags of a row's cells, in the order placed.
    static std::vector<int> cellTags(TDNode* row)
    {
        std::vector<int> tags;
        if (tide::TDArray* children = row->getChildren()) {
            for (tide::TDObject* child : *children) {
                tags.push_back(static_cast<TDNode*>(child)->getTag());
            }
        }
        return tags;
    }

    // The wait indicator is on the scene (it goes from there at once, from memory later).
    bool indicatorUp() const { return scene->getChildByTag(SmallLoadingLayer::kTag) != nullptr; }

    HGVList* list = nullptr;
    std::vector<int> failing;
    int made = 0;
};

TEST_F(ListBuildersTest, AGridPutsNCellsARowTaggedByRowAndColumn)
{
    // Four cells to a row, rows of 960 by 155, and 105 from the left edge of one cell to the next.
    // A fourth value, used further down, is the left margin.
    const GridShape shape{4, tide::TDSize(960, 155), 105};
    struct Case {
        int count;
        std::vector<std::vector<int>> rows;  // the cell tags of each row
    };
    // A cell's tag is its column, not its index: the fifth cell starts row 1 with tag 0 again.
    const Case cases[] = {
        {0, {}},
        {1, {{0}}},
        {4, {{0, 1, 2, 3}}},
        {5, {{0, 1, 2, 3}, {0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        list->removeAllItems();
        EXPECT_EQ(static_cast<int>(c.rows.size()),
                  buildGrid(list, c.count, shape, [this](int i) { return makeCell(i); }));
        const std::vector<TDNode*> built = rows();
        ASSERT_EQ(c.rows.size(), built.size());
        for (std::size_t r = 0; r < built.size(); ++r) {
            EXPECT_EQ(static_cast<int>(r), built[r]->getTag());
            EXPECT_EQ(960, built[r]->getContentSize().width);
            EXPECT_EQ(155, built[r]->getContentSize().height);
            EXPECT_EQ(c.rows[r], cellTags(built[r]));
            if (r > 0) {
                // The vertical axis points up, so a later row has the smaller y.
                EXPECT_LT(built[r]->getPositionY(), built[r - 1]->getPositionY()) << "rows stack downwards";
            }
        }
    }
    // The grid of five from the last case is still in the list. Its last cell has row tag 1 and
    // column tag 0, so its index is 1 * 4 + 0 = 4.
    TDNode* last = static_cast<TDNode*>(rows()[1]->getChildren()->objectAtIndex(0));
    EXPECT_EQ(4, gridIndexOf(last, 4));
    EXPECT_EQ(0, last->getPositionX());
    TDNode* fourth = static_cast<TDNode*>(rows()[0]->getChildren()->objectAtIndex(3));
    EXPECT_EQ(3, gridIndexOf(fourth, 4));
    // Column 3 at a spacing of 105 is 3 * 105 = 315.
    EXPECT_EQ(315, fourth->getPositionX());
    EXPECT_EQ(-1, gridIndexOf(nullptr, 4));

    // Two to a row after a left margin, as the server list has them.
    list->removeAllItems();
    buildGrid(list, 3, GridShape{2, tide::TDSize(700, 80), 300, 20}, [this](int i) { return makeCell(i); });
    ASSERT_EQ(2u, rows().size());
    EXPECT_EQ(20, static_cast<TDNode*>(rows()[0]->getChildren()->objectAtIndex(0))->getPositionX());
    // The margin is added once per row: 20 + 1 * 300 = 320.
    EXPECT_EQ(320, static_cast<TDNode*>(rows()[0]->getChildren()->objectAtIndex(1))->getPositionX());
    // The index is worked out with the cells per row the caller gives, so it has to be the number
    // the grid was built with: 1 * 2 + 0 = 2.
    EXPECT_EQ(2, gridIndexOf(static_cast<TDNode*>(rows()[1]->getChildren()->objectAtIndex(0)), 2));
}

TEST_F(ListBuildersTest, LargeGridsGetEveryRowInPlaceAndCellsPlacedOutOfOrderFindTheirRow)
{
    for (int count : {1000, 10001}) {
        SCOPED_TRACE(count);
        list->removeAllItems();
        // Rounds up, so a part-filled last row counts: 1000 cells make 250 rows, 10001 make 2501.
        const int rows = (count + 3) / 4;
        EXPECT_EQ(rows, buildGrid(list, count, GridShape{4, tide::TDSize(960, 155), 105},
                                  [](int) { return TDNode::create(); }));
        const std::vector<TDNode*> built = this->rows();
        ASSERT_EQ(static_cast<std::size_t>(rows), built.size());
        EXPECT_EQ(155.0f * rows, list->getContainer()->getContentSize().height);
        for (int r : {0, 1, rows / 2, rows - 1}) {
            SCOPED_TRACE(r);
            EXPECT_EQ(r, built[static_cast<std::size_t>(r)]->getTag());
            // Positions count up from the bottom: the last row stands at 0, and with 250 rows the
            // first stands at 155 * 249 = 38595.
            EXPECT_EQ(155.0f * (rows - 1 - r), built[static_cast<std::size_t>(r)]->getPositionY());
        }
        // An exact multiple of four leaves a full last row, not an empty one; 10001 leaves a
        // single cell.
        EXPECT_EQ(count % 4 == 0 ? 4u : static_cast<std::size_t>(count % 4), cellTags(built.back()).size());
    }

    // Placed one by one, a cell behind the last row still finds its own.
    list->removeAllItems();
    const GridRows grid(list, GridShape{4, tide::TDSize(960, 155), 105});
    TDNode* far = TDNode::create();
    TDNode* back = TDNode::create();
    // 9 / 4 is row 2, so rows 0 and 1 are made along with it. Cell 2 then finds row 0 waiting and
    // the count stays at three.
    EXPECT_EQ(2, grid.place(far, 9)->getTag());
    EXPECT_EQ(0, grid.place(back, 2)->getTag());
    EXPECT_EQ(3u, rows().size());
    EXPECT_EQ(9, gridIndexOf(far, 4));
    EXPECT_EQ(2, gridIndexOf(back, 4));
}

TEST_F(ListBuildersTest, AGridShownOnDemandMakesOnlyTheRowsInViewTaggedAsABuiltGrid)
{
    // Two rows of 155 in the 310 of the list, and one more below.
    const GridShape shape{4, tide::TDSize(960, 155), 105};
    for (int count : {0, 1, 4, 5, 9, 100000}) {
        SCOPED_TRACE(count);
        made = 0;
        // The list is not emptied between passes, so showGrid() has to replace the view of the
        // pass before.
        OnDemandList* view = showGrid(list, count, shape, [this](int i) { return makeCell(i); });
        ASSERT_NE(nullptr, view);
        const int rows = (count + 3) / 4;
        EXPECT_EQ(rows, view->count());
        EXPECT_EQ(155.0f * rows, list->getContainer()->getContentSize().height);
        std::vector<TDNode*> held = this->rows();
        // The order in which the view holds its rows is not part of the promise, so they are
        // sorted by row number before checking.
        std::sort(held.begin(), held.end(), [](TDNode* a, TDNode* b) { return a->getTag() < b->getTag(); });
        ASSERT_EQ(static_cast<std::size_t>(std::min(rows, 3)), held.size());
        // Three rows at most are held, two in view and the one below, so 100000 cells cost 12
        // calls to the maker while the container still gets the height of all 25000 rows.
        EXPECT_EQ(std::min(count, 12), made);
        for (TDNode* row : held) {
            SCOPED_TRACE(row->getTag());
            const std::vector<int> tags = cellTags(row);
            // With 9 cells, row 2 gets min(4, 9 - 8) = 1.
            EXPECT_EQ(static_cast<std::size_t>(std::min(4, count - 4 * row->getTag())), tags.size());
            for (tide::TDObject* child : *row->getChildren()) {
                auto* cell = static_cast<TDNode*>(child);
                EXPECT_EQ(row->getTag() * 4 + cell->getTag(), gridIndexOf(cell, 4));
                EXPECT_EQ(105.0f * cell->getTag(), cell->getPositionX());
            }
        }
    }
    tide::test::LogCapture log;
    EXPECT_EQ(nullptr, showGrid(nullptr, 3, shape, [this](int i) { return makeCell(i); }));
    EXPECT_EQ(nullptr, showGrid(list, 3, shape, nullptr));
    EXPECT_TRUE(log.contains("grid: no list; nothing is shown")) << log.text();
    EXPECT_TRUE(log.contains("grid: no cell maker; nothing is shown")) << log.text();
}

TEST_F(ListBuildersTest, ACellThatFailsLeavesItsPlaceEmptyAndTheOthersKeepTheirIndex)
{
    failing = {2};
    tide::test::LogCapture log;
    EXPECT_EQ(2, buildGrid(list, 6, GridShape{4, tide::TDSize(960, 155), 105}, [this](int i) { return makeCell(i); }));
    EXPECT_TRUE(log.contains("grid: cell 2 was not made; its place stays empty")) << log.text();
    // Column 2 is left out and the cell after it keeps tag 3. Closing the gap would make
    // gridIndexOf() name the wrong item for each cell behind it.
    EXPECT_EQ((std::vector<int>{0, 1, 3}), cellTags(rows()[0]));
    EXPECT_EQ((std::vector<int>{0, 1}), cellTags(rows()[1]));

    // A row whose only cell fails is still there, so later rows keep their row numbers.
    list->removeAllItems();
    failing = {0};
    buildGrid(list, 2, GridShape{1, tide::TDSize(960, 155), 0}, [this](int i) { return makeCell(i); });
    ASSERT_EQ(2u, rows().size());
    EXPECT_TRUE(cellTags(rows()[0]).empty());
    EXPECT_EQ(1, rows()[1]->getTag());
}

TEST_F(ListBuildersTest, BadShapesAndGoneListsAreLoggedNotFollowed)
{
    tide::test::LogCapture log;
    // Zero cells per row would leave no way to divide an index into rows, so it is taken as one:
    // three cells, three rows.
    EXPECT_EQ(3, buildGrid(list, 3, GridShape{0, tide::TDSize(960, 155), 0}, [this](int i) { return makeCell(i); }));
    EXPECT_EQ(0, buildGrid(nullptr, 3, GridShape(), [this](int i) { return makeCell(i); }));
    const GridRows orphan(list, GridShape());
    list->removeFromParentAndCleanup(true);
    drainPool();
    // The list has been freed by now, and list points at nothing usable. GridRows must notice this
    // itself, because a build spread over many frames can outlast its list.
    EXPECT_EQ(nullptr, orphan.place(nullptr, 0));
    const std::string text = log.text();
    EXPECT_NE(std::string::npos, text.find("grid: 0 cells per row; one per row instead")) << text;
    EXPECT_NE(std::string::npos, text.find("grid: no list; nothing is built")) << text;
    EXPECT_NE(std::string::npos, text.find("grid: cell 0 has no list left; not placed")) << text;
}

TEST_F(ListBuildersTest, AnIncrementalBuildMakesNCellsATickSkipsAFailingOneAndEndsOnce)
{
    failing = {2};
    std::vector<int> added;
    int finished = 0;
    IncrementalBuilder* builder = IncrementalBuilder::attach(
        screen, [this](int i) { return makeCell(i); },
        [this, &added](TDNode* cell, int index) {
            // The builder has set the tag by the time it hands the cell over. Here it is the
            // running index, not a column as in a grid.
            added.push_back(cell->getTag());
            list->addItem(cell);
        },
        BuildPace{4, 0.0f, false});
    ASSERT_NE(nullptr, builder);
    builder->setOnFinished([&finished] { ++finished; });
    EXPECT_FALSE(builder->isVisible());
    builder->start(10);
    EXPECT_TRUE(builder->isBuilding());
    EXPECT_EQ(0, made) << "nothing before the next tick";

    tide::test::LogCapture log;
    // The first frame only starts the builder's timer; the second is the first tick and tries
    // cells 0 to 3.
    frame();
    frame();
    // The failing cell uses up its place in the tick: four were tried, three were added, and the
    // next tick goes on with index 4.
    EXPECT_EQ(4, made);
    EXPECT_EQ((std::vector<int>{0, 1, 3}), added);
    EXPECT_TRUE(log.contains("list builder: cell 2 was not made; skipped")) << log.text();
    frame();
    EXPECT_EQ(8, made);
    EXPECT_EQ(0, finished);
    // The third tick has only cells 8 and 9 left. The end is reported in that same tick, without
    // waiting for an empty one.
    frame();
    EXPECT_EQ(10, made);
    EXPECT_EQ((std::vector<int>{0, 1, 3, 4, 5, 6, 7, 8, 9}), added);
    EXPECT_EQ(1, finished);
    EXPECT_FALSE(builder->isBuilding());
    // More frames must neither make cells nor report the end a second time.
    frames(3);
    EXPECT_EQ(10, made);
    EXPECT_EQ(1, finished);
}

TEST_F(ListBuildersTest, AnIncrementalBuildFillsAGridAtItsOwnPaceBehindTheWaitIndicator)
{
    const GridRows grid(list, GridShape{4, tide::TDSize(960, 155), 105});
    // The placing function holds its own copy of grid, so it does not depend on this local
    // variable. The pace is one cell a tick, 0.2 seconds between ticks, with the wait indicator
    // shown.
    IncrementalBuilder* builder = IncrementalBuilder::attach(
        screen, [this](int i) { return makeCell(i); }, [grid](TDNode* cell, int index) { grid.place(cell, index); },
        BuildPace{1, 0.2f, true});
    builder->start(6);
    EXPECT_TRUE(indicatorUp());
    frame();
    // 0.15 seconds fall short of the 0.2 between ticks; the 0.1 after them makes 0.25 and brings
    // the first cell. From there each frame of 0.25 is long enough for one tick.
    frame(0.15f);
    EXPECT_EQ(0, made);
    frame(0.1f);
    EXPECT_EQ(1, made);
    frames(4, 0.25f);
    EXPECT_EQ(5, made);
    EXPECT_TRUE(indicatorUp());
    frame(0.25f);
    EXPECT_EQ(6, made);
    EXPECT_FALSE(builder->isBuilding());
    EXPECT_FALSE(indicatorUp()) << "the indicator goes when the last cell is made";
    ASSERT_EQ(2u, rows().size());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), cellTags(rows()[0]));
    EXPECT_EQ((std::vector<int>{0, 1}), cellTags(rows()[1]));
}

TEST_F(ListBuildersTest, StartingAgainStartsOverAndNothingToBuildEndsAtOnce)
{
    std::vector<int> added;
    int finished = 0;
    IncrementalBuilder* builder = IncrementalBuilder::attach(
        screen, [this](int i) { return makeCell(i); }, [&added](TDNode* cell, int index) { added.push_back(index); },
        BuildPace{2, 0.0f, true});
    builder->setOnFinished([&finished] { ++finished; });
    builder->start(6);
    frames(2);
    EXPECT_EQ((std::vector<int>{0, 1}), added);
    // Replaces the unfinished build of six, which never reports an end: finished is 1 after both
    // runs, for the second alone.
    builder->start(3);
    EXPECT_EQ(0, builder->nextIndex());
    // One frame to start the timer again, one tick for cells 0 and 1, and one for cell 2.
    frames(3);
    EXPECT_EQ((std::vector<int>{0, 1, 0, 1, 2}), added);
    EXPECT_EQ(1, finished);

    // With nothing to build the end is reported from within start(), before any frame. A caller
    // must therefore set its finish function first and be ready for it to run at once.
    builder->start(0);
    EXPECT_EQ(2, finished);
    EXPECT_FALSE(builder->isBuilding());
    EXPECT_FALSE(indicatorUp());
}

TEST_F(ListBuildersTest, ClosingTheScreenMidBuildStopsItAndTakesTheIndicatorAway)
{
    int finished = 0;
    IncrementalBuilder* builder = IncrementalBuilder::attach(
        screen, [this](int i) { return makeCell(i); }, [this](TDNode* cell, int index) { list->addItem(cell); },
        BuildPace{1, 0.0f, true});
    builder->setOnFinished([&finished] { ++finished; });
    builder->start(50);
    frames(3);
    const int madeBefore = made;
    EXPECT_GT(madeBefore, 0);
    ASSERT_TRUE(indicatorUp());

    tide::TDWeakRef watched(screen);
    // The builder goes with the screen it joined, but the indicator hangs on the scene and would
    // stay, so the builder has to remove it as it goes.
    screen->removeFromParentAndCleanup(true);
    drainPool();
    EXPECT_TRUE(watched.expired());
    EXPECT_FALSE(indicatorUp()) << "no indicator left blocking every touch";
    frames(5);
    // No tick may come after closing, since the functions given to the builder use the list and
    // the screen. A build cut short is not a finished one, so the finish function stays uncalled.
    EXPECT_EQ(madeBefore, made);
    EXPECT_EQ(0, finished);
}

TEST_F(ListBuildersTest, ABuilderNeedsAScreenAndBothFunctions)
{
    tide::test::LogCapture log;
    // A missing screen, maker or placing function gives null and a log line of its own, so a
    // caller has to check the result before calling start().
    EXPECT_EQ(nullptr, IncrementalBuilder::attach(
                           nullptr, [this](int i) { return makeCell(i); }, [](TDNode*, int) {}));
    EXPECT_EQ(nullptr, IncrementalBuilder::attach(screen, nullptr, [](TDNode*, int) {}));
    EXPECT_EQ(nullptr, IncrementalBuilder::attach(
                           screen, [this](int i) { return makeCell(i); }, nullptr));
    const std::string text = log.text();
    EXPECT_NE(std::string::npos, text.find("list builder: no screen to join; nothing is attached")) << text;
    EXPECT_NE(std::string::npos, text.find("list builder: no cell maker; nothing is built")) << text;
    EXPECT_NE(std::string::npos, text.find("list builder: no place for the cells; nothing is built")) << text;
}

}  // namespace
