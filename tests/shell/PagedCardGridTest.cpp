// The paged card grid from the built big-card layout on a screen of the headless scene: a page
// a frame, where its cards stand in each block, the indexes their buttons carry, a card gone
// mid-build, and a rebuild or a removal while pages are still being built.
#include "shell/views/PagedCardGrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TDArray.h"
#include "engine/core/TDLayer.h"
#include "shell/kit/NodePaths.h"
#include "tests/shell/ViewTestSupport.h"

using tide::TDNode;

namespace {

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
            cards.pushBack(addPlayerCard(id, "hero"));
        }
    }
    static std::vector<TDNode*> childrenOf(TDNode* node)
    {
        std::vector<TDNode*> children;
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
        const float width = card->getContentSize().width * card->getScaleX();
        const float height = card->getContentSize().height * card->getScaleY();
        const float left = card->getPositionX() - width * card->getAnchorPoint().x;
        const float bottom = card->getPositionY() - height * card->getAnchorPoint().y;
        return {left, bottom, left + width, bottom + height};
    }

    tide::TDLayer* screen = nullptr;
    JsonCore::Array cards;
};

TEST_F(PagedCardGridTest, EachFrameBuildsOnePageOfEightAndEveryButtonCarriesItsCardsIndex)
{
    const struct {
        int cards;
        std::vector<std::vector<int>> afterEachFrame;
    } cases[] = {
        {0, {{}}},
        {3, {{3}, {3}}},
        {12, {{8}, {8, 4}, {8, 4}}},
        {17, {{8}, {8, 8}, {8, 8, 1}, {8, 8, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cards) + " cards");
        holdCards(c.cards);
        PagedCardGrid* grid = PagedCardGrid::attachTo(screen, {115, 140}, CardBlock::FromCorner, cards);
        ASSERT_NE(nullptr, grid);
        grid->rebuild();
        EXPECT_TRUE(pageSizes(grid).empty());
        frames(1);  // the build starts with the frame after
        for (const std::vector<int>& expected : c.afterEachFrame) {
            frames(1);
            EXPECT_EQ(expected, pageSizes(grid));
        }
        EXPECT_FALSE(grid->isBuilding());
        std::vector<int> all;
        for (int i = 0; i < c.cards; ++i) {
            all.push_back(i);
        }
        EXPECT_EQ(all, buttonIndexes(grid));
        for (int page = 0; page * PagedCardGrid::kCardsPerPage < c.cards; ++page) {
            ASSERT_NE(nullptr, grid->pageAt(page)) << "page " << page << " is tagged with its number";
        }
        grid->removeFromParent();
    }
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
            EXPECT_FLOAT_EQ(0.5f, card->getScaleX());
            boxes.push_back(boxOf(card));
        }
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE("card " + std::to_string(i));
            const Box& box = boxes[i];
            if (i % 4 != 0) {
                EXPECT_NEAR(boxes[i - 1].right + 5, box.left, 0.01f) << "the columns are 5 apart";
                EXPECT_NEAR(boxes[i - 1].bottom, box.bottom, 0.01f);
            }
            if (i >= 4) {
                EXPECT_NEAR(boxes[i - 4].bottom, box.top, 0.01f) << "row 1 right under row 0";
                EXPECT_NEAR(boxes[i - 4].left, box.left, 0.01f);
            }
        }
        const float leftMargin = boxes[4].left;
        const float rightMargin = 730 - boxes[3].right;
        const float bottomMargin = boxes[4].bottom;
        const float topMargin = 440 - boxes[0].top;
        if (centred) {
            EXPECT_NEAR(leftMargin, rightMargin, 0.01f);
            EXPECT_NEAR(bottomMargin, topMargin, 0.01f);
        } else {
            EXPECT_NEAR(0, leftMargin, 0.01f);
            EXPECT_NEAR(0, bottomMargin, 0.01f);
        }
        grid->removeFromParent();
    }
}

TEST_F(PagedCardGridTest, ACardGoneMidBuildMakesNoViewAndTheOthersKeepTheirIndexes)
{
    holdCards(12);
    PagedCardGrid* grid = PagedCardGrid::attachTo(screen, {115, 140}, CardBlock::FromCorner, cards);
    ASSERT_NE(nullptr, grid);
    grid->rebuild();
    frames(2);
    ASSERT_EQ(std::vector<int>{8}, pageSizes(grid));
    // A sale while the second page waits: the array shrinks under the build.
    JsonCore::Array fewer;
    for (unsigned i = 0; i < 9; ++i) {
        fewer.pushBack(cards[i]);
    }
    cards = fewer;
    frames(2);
    EXPECT_EQ((std::vector<int>{8, 1}), pageSizes(grid));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}), buttonIndexes(grid));
    EXPECT_FALSE(grid->isBuilding());
}

TEST_F(PagedCardGridTest, ARebuildMidBuildStartsOverAndARemovedGridStopsBuilding)
{
    holdCards(20);
    PagedCardGrid* grid = PagedCardGrid::attachTo(screen, {115, 140}, CardBlock::FromCorner, cards);
    ASSERT_NE(nullptr, grid);
    grid->rebuild();
    frames(3);
    ASSERT_EQ((std::vector<int>{8, 8}), pageSizes(grid));
    ASSERT_TRUE(grid->isBuilding());
    grid->rebuild();
    EXPECT_TRUE(pageSizes(grid).empty()) << "the pages go at once";
    frames(5);
    EXPECT_EQ((std::vector<int>{8, 8, 4}), pageSizes(grid));
    std::vector<int> all;
    for (int i = 0; i < 20; ++i) {
        all.push_back(i);
    }
    EXPECT_EQ(all, buttonIndexes(grid)) << "from the first card again, no card twice";

    grid->rebuild();
    frames(2);
    ASSERT_EQ(std::vector<int>{8}, pageSizes(grid));
    grid->retain();
    grid->removeFromParent();
    frames(3);
    EXPECT_FALSE(grid->isBuilding());
    EXPECT_EQ(std::vector<int>{8}, pageSizes(grid)) << "nothing more is built into a removed grid";
    grid->release();
}

}  // namespace
