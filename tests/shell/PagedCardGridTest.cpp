// The paged card grid from the built big-card layout on a screen of the headless scene: the pages
// in view made at once for a few cards or thousands, where its cards stand in each block, the
// indexes their buttons carry, a card gone since the rebuild, and a rebuild.
#include "shell/views/PagedCardGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/TDArray.h"
#include "engine/core/TDLayer.h"
#include "shell/kit/NodePaths.h"
#include "tests/shell/ViewTestSupport.h"

using tide::TDNode;

namespace {

// Gives each test a fresh layer and a card array that the grid is attached to. The grid goes on
// reading that array after attachTo, so a test can change it under a grid that is already built.
class PagedCardGridTest : public tide::test::ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        addCardRow("hero");
        screen = tide::TDLayer::create();
        scene->addChild(screen);
    }
    void holdCards(int count)
    {
        cards = JsonCore::Array();
        for (int id = 1; id <= count; ++id) {
            // Ids start at 1 and indexes at 0, so the card at index 16 has id 17; the grid's tags
            // carry the index, not the id.
            cards.pushBack(addPlayerCard(id, "hero"));
        }
    }
    static std::vector<TDNode*> childrenOf(TDNode* node)
    {
        std::vector<TDNode*> children;
        // A null node or one without children gives an empty list, so a path that leads nowhere
        // can be passed straight in.
        if (node != nullptr && node->getChildren() != nullptr) {
            for (tide::TDObject* child : *node->getChildren()) {
                children.push_back(static_cast<TDNode*>(child));
            }
        }
        return children;
    }
    // The number of cards on each page built so far.
    std::vector<int> pageSizes(PagedCardGrid* grid)
    {
        std::vector<int> sizes;
        for (TDNode* page : childrenOf(grid->getContainer())) {
            sizes.push_back(static_cast<int>(childrenOf(page).size()));
        }
        return sizes;
    }
    // The indexes the cards' buttons carry, page by page (-1: a card without its button, or
    // one whose own tag says otherwise).
    std::vector<int> buttonIndexes(PagedCardGrid* grid)
    {
        std::vector<int> indexes;
        for (TDNode* page : childrenOf(grid->getContainer())) {
            for (TDNode* card : childrenOf(page)) {
                // The path {0, 4} leads from the card to its menu, whose first child is the
                // button; a missing menu turns into -1, which no expected list contains.
                const std::vector<TDNode*> menu = childrenOf(nodeAtPath(card, {0, 4}));
                const int index = menu.empty() ? -1 : menu[0]->getTag();
                indexes.push_back(index == card->getTag() ? index : -1);
            }
        }
        return indexes;
    }
    // A card's box on its page: left, bottom, right, top.
    struct Box {
        float left, bottom, right, top;
    };
    static Box boxOf(TDNode* card)
    {
        // The size is scaled before the anchor is applied: a card 200 wide at scale 0.5 with
        // anchor 0.5 and x 50 is 100 wide and spans 0 to 100. Rotation is not accounted for.
        const float width = card->getContentSize().width * card->getScaleX();
        const float height = card->getContentSize().height * card->getScaleY();
        const float left = card->getPositionX() - width * card->getAnchorPoint().x;
        const float bottom = card->getPositionY() - height * card->getAnchorPoint().y;
        return {left, bottom, left + width, bottom + height};
    }

    tide::TDLayer* screen = nullptr;
    JsonCore::Array cards;
};

TEST_F(PagedCardGridTest, ThePagesInViewAreMadeAtOnceAndEveryButtonCarriesItsCardsIndex)
{
    // The page in view and the next one; further pages as the grid scrolls to them.
    const struct {
        int cards;
        // Cards on each page built right after the rebuild, eight to a full page: 12 cards give 8
        // and 4, while 17 give 8 and 8 because the third page, with its single card, is not yet
        // near the view.
        std::vector<int> pages;
    } cases[] = {
        {0, {}},
        {3, {3}},
        {12, {8, 4}},
        {17, {8, 8}},
        {4000, {8, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cards) + " cards");
        holdCards(c.cards);
        PagedCardGrid* grid = PagedCardGrid::attachTo(screen, {115, 140}, CardBlock::FromCorner, cards);
        ASSERT_NE(nullptr, grid);
        EXPECT_TRUE(pageSizes(grid).empty()) << "idle until asked";
        grid->rebuild();
        EXPECT_EQ(c.pages, pageSizes(grid));
        std::vector<int> shown;
        // Two pages of eight are built at most, so the indexes stop at 15 however many cards there
        // are.
        for (int i = 0; i < std::min(c.cards, 16); ++i) {
            shown.push_back(i);
        }
        EXPECT_EQ(shown, buttonIndexes(grid));
        for (int page = 0; page < static_cast<int>(c.pages.size()); ++page) {
            ASSERT_NE(nullptr, grid->pageAt(page)) << "page " << page << " is tagged with its number";
        }
        frames(2);
        EXPECT_EQ(c.pages, pageSizes(grid)) << "nothing more while the grid rests";
        // Taken away so that the next case's grid does not share the screen with this one.
        grid->removeFromParent();
    }

    // Far along, the pages there come, each card's button carrying its index.
    PagedCardGrid* grid = PagedCardGrid::attachTo(screen, {115, 140}, CardBlock::FromCorner, cards);
    grid->rebuild();
    // Pages start every 740 points, so this offset brings page 300 to the start of the view. The
    // 4000 cards left from the last case make 500 pages, so it has neighbours on both sides.
    grid->getContainer()->setPositionX(-740.0f * 300);
    // Moving the container builds nothing by itself; the grid catches up during the frame.
    frame();
    EXPECT_EQ(nullptr, grid->pageAt(0));
    ASSERT_NE(nullptr, grid->pageAt(300));
    // Page 300 begins at index 300 * 8 = 2400.
    EXPECT_EQ(2400, childrenOf(grid->pageAt(300))[0]->getTag());
    // Pages 299, 300 and 301; with page 0 gone as well, the number of live views stays small
    // wherever the grid stands.
    EXPECT_EQ(3u, pageSizes(grid).size()) << "the page in view and one either side";
}

TEST_F(PagedCardGridTest, TwoRowsOfFourFiveApartFromThePagesCornerOrCentredOnIt)
{
    holdCards(8);
    for (CardBlock block : {CardBlock::FromCorner, CardBlock::Centred}) {
        const bool centred = block == CardBlock::Centred;
        SCOPED_TRACE(centred ? "centred" : "from the corner");
        PagedCardGrid* grid = PagedCardGrid::attachTo(screen, {115, 110}, block, cards);
        ASSERT_NE(nullptr, grid);
        EXPECT_EQ(tide::test::pointText(tide::TDPoint(115, 110)), tide::test::pointText(grid->getPosition()));
        grid->rebuild();
        frames(2);
        const std::vector<TDNode*> placed = childrenOf(grid->pageAt(0));
        ASSERT_EQ(8u, placed.size());
        std::vector<Box> boxes;
        for (TDNode* card : placed) {
            // The half scale matters to the boxes compared below, which are measured at the size
            // shown and not at the layout's own size.
            EXPECT_FLOAT_EQ(0.5f, card->getScaleX());
            boxes.push_back(boxOf(card));
        }
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE("card " + std::to_string(i));
            const Box& box = boxes[i];
            // Cards 0 and 4 open a row and have no left neighbour; the others are measured against
            // the card before them.
            if (i % 4 != 0) {
                EXPECT_NEAR(boxes[i - 1].right + 5, box.left, 0.01f) << "the columns are 5 apart";
                EXPECT_NEAR(boxes[i - 1].bottom, box.bottom, 0.01f);
            }
            if (i >= 4) {
                EXPECT_NEAR(boxes[i - 4].bottom, box.top, 0.01f) << "row 1 right under row 0";
                EXPECT_NEAR(boxes[i - 4].left, box.left, 0.01f);
            }
        }
        // Cards 0 to 3 form the upper row and 4 to 7 the lower, so card 4 gives the left and
        // bottom edges, card 3 the right and card 0 the top. The page is taken as 730 by 440.
        const float leftMargin = boxes[4].left;
        const float rightMargin = 730 - boxes[3].right;
        const float bottomMargin = boxes[4].bottom;
        const float topMargin = 440 - boxes[0].top;
        if (centred) {
            EXPECT_NEAR(leftMargin, rightMargin, 0.01f);
            EXPECT_NEAR(bottomMargin, topMargin, 0.01f);
        } else {
            // From the corner, the block touches the page's left and bottom edges, and whatever
            // room is left over lies to the right and above.
            EXPECT_NEAR(0, leftMargin, 0.01f);
            EXPECT_NEAR(0, bottomMargin, 0.01f);
        }
        grid->removeFromParent();
    }
}

TEST_F(PagedCardGridTest, ACardGoneSinceTheRebuildMakesNoViewAndTheOthersKeepTheirIndexes)
{
    holdCards(30);
    PagedCardGrid* grid = PagedCardGrid::attachTo(screen, {115, 140}, CardBlock::FromCorner, cards);
    ASSERT_NE(nullptr, grid);
    grid->rebuild();
    // The 30 cards need four pages, but the third, with indexes 16 to 23, must still be unbuilt
    // here, or the smaller array would come too late for it.
    ASSERT_EQ((std::vector<int>{8, 8}), pageSizes(grid));
    // A sale before the third page comes into view: the array shrinks under the grid.
    JsonCore::Array fewer;
    for (unsigned i = 0; i < 17; ++i) {
        fewer.pushBack(cards[i]);
    }
    // Assigned to the very member the grid was attached with, and with no rebuild, so the grid has
    // to look at the array again when it makes a page.
    cards = fewer;
    // Page 1 comes into view, which makes page 2 the neighbour to be built.
    grid->getContainer()->setPositionX(-740.0f);
    frame();
    ASSERT_NE(nullptr, grid->pageAt(2));
    // Of indexes 16 to 23 just 16 is still in the array of 17, so the page gets one card, under
    // its old index, and no blanks for the rest.
    EXPECT_EQ(1u, childrenOf(grid->pageAt(2)).size());
    EXPECT_EQ(16, childrenOf(grid->pageAt(2))[0]->getTag());
}

TEST_F(PagedCardGridTest, ARebuildShowsTheFirstPagesAgainWithNoCardTwice)
{
    holdCards(20);
    PagedCardGrid* grid = PagedCardGrid::attachTo(screen, {115, 140}, CardBlock::FromCorner, cards);
    ASSERT_NE(nullptr, grid);
    grid->rebuild();
    // Scrolls to the last page, which holds 4 of the 20 cards, so the rebuild starts away from the
    // beginning with other pages already built.
    grid->getContainer()->setPositionX(-740.0f * 2);
    frame();
    grid->rebuild();
    EXPECT_EQ(0.0f, grid->getContainer()->getPositionX()) << "from the first page";
    // A page left over from before the rebuild would show up here as an extra entry, such as the
    // last page's 4.
    EXPECT_EQ((std::vector<int>{8, 8}), pageSizes(grid));
    std::vector<int> first;
    for (int i = 0; i < 16; ++i) {
        first.push_back(i);
    }
    // Comparing the whole list in order catches a card shown twice as well as one missing or out
    // of place.
    EXPECT_EQ(first, buttonIndexes(grid));
}

}  // namespace
