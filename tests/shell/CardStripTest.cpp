// The card strip from the built small-card and sort-menu layouts on a screen of the headless
// scene: its cells and their indexes (also when one fails to load), taps and the drag guard,
// the selection marks, sorting through the menu, and a strip that goes with its menu.
#include "shell/views/CardStrip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TDArray.h"
#include "engine/core/TDLayer.h"
#include "engine/layouts/HGDroppableMenuItemImageLoader.h"
#include "engine/layouts/HGMenuLoader.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDNodeLoader.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDMenu.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/views/SortCardsLayerModule.h"
#include "tests/shell/ViewTestSupport.h"
#include "tests/support/CompiledLayouts.h"
#include "tests/support/LogCapture.h"

using tide::TDNode;
using tide::TDPoint;

namespace {

// A node loader that makes nothing on the failing calls, so that a layout naming its class
// fails to load then.
class FlakyCellLoader : public tide::extension::TDNodeLoader {
public:
    // Registered under the name "FlakyCell", so it builds just the nodes that name this
    // customClass, which in kFlakyCell is the root of the cell alone.
    static FlakyCellLoader* create() { return tide::extension::createLoader<FlakyCellLoader>(); }
    // Static, so a test can set it without holding the loader object given to the library. It
    // outlives a test, so a test that relies on it resets it first.
    static inline int calls = 0;
    // Compared with the number of calls made before the current one, so 2 fails the third node.
    // The default -1 matches no call, as the count starts at 0 and grows.
    static inline int failingCall = -1;

protected:
    // Returning null makes the whole cell fail, since the flaky node is the root of its layout.
    // One such node per cell means that the call number equals the card's index while cells are
    // built in card order.
    TDNode* createNode(TDNode* parent, tide::extension::TDBReader* reader) override
    {
        return calls++ == failingCall ? nullptr : TDNode::create();
    }
};

// A small card cell of the flaky class: its button and its selection mark.
const char kFlakyCell[] = R"({"root": {"class": "TDNode", "customClass": "FlakyCell",
  "properties": {"contentSize": [100, 100]},
  "children": [{"class": "TDNode", "properties": {"tag": 0, "contentSize": [100, 100]}, "children": [
    {"class": "TDMenu", "properties": {"tag": 2}, "children": [
      {"class": "TDMenuItemImage", "properties": {"tag": 0, "position": [50, 50],
        "normalSpriteFrame": "tdbResources/99_card/99_card_small_anniu_x100.png",
        "block": {"selector": "ViewHeroBtn", "target": "owner"}}}]},
    {"class": "TDSprite", "properties": {"tag": 3, "visible": false}}]}]}})";

// Fixture with one strip on one screen and four cards, ids 11 to 14. Each test calls setCards
// itself, so it can change the list or the layout first. The level equals the id and the quality
// is 15 minus the id, so the expected order after a sort can be read straight from the ids.
class CardStripTest : public tide::test::ViewTest {
protected:
    void SetUp() override
    {
        // Must come first: the scene used below belongs to the base fixture.
        ViewTest::SetUp();
        // The sizes matter, because taps are aimed at half a button's content size. The cell
        // button is 100 by 100 and the sort button 490 by 50, hence the fixed height of 25 in the
        // sort tests.
        writePicture("res/tdb/tdbResources/99_card/99_card_small_anniu_x100.png", 100, 100);
        writePicture("res/tdb/tdbResources/99_kapai_paixu/99_kapai_paixu_anniu.png", 490, 50);
        screen = tide::TDLayer::create();
        scene->addChild(screen);
        // The strip handles touches at priority -46 and its cells' menus at -45; the first test
        // reads both back.
        strip = CardStrip::attachTo(screen, CardStripLook{TDPoint(160, 0), tide::TDSize(800, 120), 5, -46, -45});
        // A fatal failure in SetUp keeps the test body from running, so the tests use strip
        // without checking it again.
        ASSERT_NE(nullptr, strip);
        strip->setOnCardTapped([this](int index) { tapped.push_back(index); });
        for (int id : {11, 12, 13, 14}) {
            JsonCore::Value& card = addPlayerCard(id, "hero");
            card["level"] = id;
            card["quality"] = 15 - id;
            cards.pushBack(card);
        }
        addCardRow("hero");
    }

    // The centre of the button of the cell of the index, in view points.
    TDPoint buttonCentre(int index)
    {
        // The path is made of tags. The strip gives each button its card's index as tag, so the
        // button of cell 2 is at {0, 2, 2}.
        TDNode* button = nodeAtPath(strip->cellAt(index), {0, 2, index});
        EXPECT_NE(nullptr, button);
        // An ASSERT cannot be used in a function that returns a value, so the null case is
        // reported above and left by hand here.
        if (button == nullptr) {
            return TDPoint();
        }
        const TDPoint centre = button->convertToWorldSpace(
            TDPoint(button->getContentSize().width / 2, button->getContentSize().height / 2));
        // World points count up from the bottom and touches down from the top of a view 640 high,
        // so a world height of 50 becomes 590.
        return TDPoint(centre.x, 640 - centre.y);
    }
    void tapCell(int index)
    {
        const TDPoint at = buttonCentre(index);
        tap(at.x, at.y);
    }
    // Lists the tags in the order of the container's children rather than asking by index, so a
    // card without a cell shows up as a gap.
    std::vector<int> cellTags()
    {
        std::vector<int> tags;
        for (tide::TDObject* child : *strip->getContainer()->getChildren()) {
            tags.push_back(static_cast<TDNode*>(child)->getTag());
        }
        return tags;
    }
    // Reads the mark at {0, 3} without a null check, so it needs a layout that has this node in
    // each cell.
    std::vector<int> markedCells()
    {
        std::vector<int> marked;
        for (tide::TDObject* child : *strip->getContainer()->getChildren()) {
            auto* cell = static_cast<TDNode*>(child);
            if (nodeAtPath(cell, {0, 3})->isVisible()) {
                marked.push_back(cell->getTag());
            }
        }
        return marked;
    }
    // Asks by index through cardIdAt, so the result follows the strip's current card order even
    // where a cell did not load.
    std::vector<int> cardIds()
    {
        std::vector<int> ids;
        for (unsigned i = 0; i < strip->getCards().getSize(); ++i) {
            ids.push_back(strip->cardIdAt(static_cast<int>(i)));
        }
        return ids;
    }

    // Plain pointers: the scene holds the screen and the screen holds the strip. After a test
    // removes either from its parent, it must not use the pointer again.
    tide::TDLayer* screen = nullptr;
    CardStrip* strip = nullptr;
    JsonCore::Array cards;
    std::vector<int> tapped;
};

TEST_F(CardStripTest, EachCardHasACellTaggedWithItsIndexInTheStripsLook)
{
    strip->setCards(cards);
    EXPECT_EQ(screen, strip->getParent());
    EXPECT_EQ(-46, strip->getHandlerPriority());
    EXPECT_TRUE(strip->isClipEnabled());
    EXPECT_EQ(tide::test::pointText(TDPoint(160, 0)), tide::test::pointText(strip->getPosition()));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), cellTags());
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        TDNode* cell = strip->cellAt(index);
        ASSERT_NE(nullptr, cell);
        EXPECT_EQ(std::to_string(11 + index), textAt(cell, {0, 1, 1})) << "the card's own level";
        auto* menu = dynamic_cast<tide::TDMenu*>(nodeAtPath(cell, {0, 2}));
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ(-45, menu->getTouchPriority());
        // Finding the button under the index shows that it was given a new tag, which is what a
        // tap reports.
        EXPECT_NE(nullptr, menu->getChildByTag(index));
        EXPECT_FALSE(nodeAtPath(cell, {0, 3})->isVisible());
    }
    EXPECT_EQ(12, strip->cardIdAt(1));
    // Four cards end at index 3; one past the end gives id 0 and no cell instead of reading
    // outside the list.
    EXPECT_EQ(0, strip->cardIdAt(4));
    EXPECT_EQ(nullptr, strip->cellAt(4));
}

TEST_F(CardStripTest, AnotherCellLayoutIsFilledAndHandedToTheScreenBeforeItJoins)
{
    CardStripLook look{TDPoint(160, 0), tide::TDSize(800, 120), 5, -46, -45};
    look.cellLayout = "99_card_small";
    tide::extension::TDNodeLoaderLibrary* library = tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary();
    // Registered before the strip is made, so that the loaders are known by the time a cell is
    // built from the other layout.
    library->registerTDNodeLoader("HGMenu", HGMenuLoader::create());
    library->registerTDNodeLoader("HGDroppableMenuItemImage", HGDroppableMenuItemImageLoader::create());
    CardStrip* dragged = CardStrip::attachTo(screen, look);
    ASSERT_NE(nullptr, dragged);
    std::vector<std::string> built;
    // A null parent at this moment proves that the callback runs before the cell joins the
    // container. The list is a local held by reference, so the cells have to be built within this
    // test.
    dragged->setOnCellBuilt([&built](TDNode* cell, int index) {
        built.push_back(std::to_string(index) + (cell->getParent() == nullptr ? " alone" : " placed") +
                        (nodeAtPath(cell, {0, 100, 0}) != nullptr ? " with its slot" : ""));
    });
    dragged->setCards(cards);
    EXPECT_EQ((std::vector<std::string>{"0 alone with its slot", "1 alone with its slot", "2 alone with its slot",
                                        "3 alone with its slot"}),
              built);
    EXPECT_EQ("12", textAt(dragged->cellAt(1), {0, 1, 1}));
}

TEST_F(CardStripTest, ATapPicksItsCardButAPressThatEndsADragPicksNothing)
{
    strip->setCards(cards);
    frame();
    tapCell(2);
    tapCell(0);
    EXPECT_EQ((std::vector<int>{2, 0}), tapped);

    // Taken before the press, because a drag can shift the cells. The release is 40 points off
    // centre, within the button's half width of 50, so leaving the button is not what stops the
    // tap.
    const TDPoint at = buttonCentre(1);
    touchBegin(at.x, at.y);
    touchMove(at.x + 40, at.y);
    touchEnd(at.x + 40, at.y);
    // Proves that the strip took the touch as a drag; without this an unchanged list could just
    // mean that the touch never arrived.
    ASSERT_TRUE(strip->hasMoved());
    EXPECT_EQ((std::vector<int>{2, 0}), tapped);
}

TEST_F(CardStripTest, TheMarkGoesOnOneCellOrOnTheCellsOfOneCard)
{
    // Puts card 12 in the list twice, at index 1 and at index 4, so marking by id has two cells to
    // find.
    cards.pushBack(cards[1]);
    strip->setCards(cards);
    strip->markCell(3);
    EXPECT_EQ((std::vector<int>{3}), markedCells());
    strip->markCardId(12);
    EXPECT_EQ((std::vector<int>{1, 4}), markedCells());
    // No cell has index 9, so the old marks are taken off and none is set.
    strip->markCell(9);
    EXPECT_TRUE(markedCells().empty());
}

TEST_F(CardStripTest, ACellThatFailsToLoadLeavesTheOtherCardsTheirOwnIndex)
{
    // Takes the place of the layout that the strip uses when its look names none, so it has to be
    // written before setCards loads the cells.
    sandbox->write("bundle/res/tdb/99_card_small_no_drag.tdbi",
                   tide::test::compiledLayout(tide::test::layoutSource(kFlakyCell)));
    tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary()->registerTDNodeLoader("FlakyCell",
                                                                                            FlakyCellLoader::create());
    // With the count at 0 and call 2 failing, cards 0 and 1 load, card 2 gets no cell and card 3
    // is loaded by call 3.
    FlakyCellLoader::calls = 0;
    FlakyCellLoader::failingCall = 2;
    tide::test::LogCapture log;
    strip->setCards(cards);
    EXPECT_TRUE(log.contains("card strip: the cell of card 2 did not load; skipped")) << log.text();
    EXPECT_EQ((std::vector<int>{0, 1, 3}), cellTags());
    frame();
    tapCell(3);
    ASSERT_EQ((std::vector<int>{3}), tapped);
    // Index 3 is card 14. Had the cells been renumbered after the gap, the tap would have given
    // index 2 and card 13.
    EXPECT_EQ(14, strip->cardIdAt(tapped[0])) << "the card shown in the cell tapped";
}

TEST_F(CardStripTest, TheSortMenuSortsTheStripAndAPressEndingItsDragDoesNot)
{
    int sorted = 0;
    strip->setOnSorted([&sorted] { ++sorted; });
    strip->setCards(cards);
    SortCardsLayerModule* menu = strip->attachSortMenu(10);
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(screen, menu->getParent());
    EXPECT_EQ(10, menu->getZOrder());
    EXPECT_FALSE(menu->isVisible());
    strip->toggleSortMenu();
    EXPECT_TRUE(menu->isVisible());
    frame();

    // Kind 4: level, highest first, through the menu's own button.
    TDNode* button = nodeAtPath(menu->getList()->getContainer()->getChildByTag(4), {0, 4, 4});
    ASSERT_NE(nullptr, button);
    const TDPoint centre = button->convertToWorldSpace(TDPoint(button->getContentSize().width / 2, 25));
    tap(centre.x, 640 - centre.y);
    EXPECT_EQ(1, sorted);
    EXPECT_EQ((std::vector<int>{14, 13, 12, 11}), cardIds());
    EXPECT_EQ("14", textAt(strip->cellAt(0), {0, 1, 1})) << "the cells are rebuilt in the new order";
    EXPECT_FALSE(menu->isVisible());

    // Called directly, with the menu closed, and still reported to the sorted callback, which
    // brings the count to 2.
    strip->sortCards(3);
    EXPECT_EQ((std::vector<int>{11, 12, 13, 14}), cardIds());
    EXPECT_EQ(2, sorted);

    strip->toggleSortMenu();
    frame();
    touchBegin(centre.x, 640 - centre.y);
    // View heights grow downwards, so taking 40 off moves the finger up.
    touchMove(centre.x, 640 - centre.y - 40);
    touchEnd(centre.x, 640 - centre.y - 40);
    EXPECT_EQ(2, sorted);
    EXPECT_EQ((std::vector<int>{11, 12, 13, 14}), cardIds());
}

TEST_F(CardStripTest, WithACardSourceASortOrdersTheCardsAfreshButAPressEndingADragKeepsThem)
{
    strip->setCards(cards);
    SortCardsLayerModule* menu = strip->attachSortMenu(10);
    ASSERT_NE(nullptr, menu);
    JsonCore::Array fresh = cards;
    // Its level is not set here, and it comes out last when sorted by level, highest first.
    fresh.pushBack(addPlayerCard(15, "hero"));
    fresh[0u]["level"] = 99;
    // The lambda reads the local list at each call, so later changes to it are seen by the next
    // sort, and the list must outlive the sorts.
    strip->setCardSource([&fresh] { return fresh; });
    strip->sortCards(4);
    // Card 11 leads with its new level 99. Both that and the fifth card can come only from the
    // source, as setCards was given neither.
    EXPECT_EQ((std::vector<int>{11, 14, 13, 12, 15}), cardIds());

    // The cells keep the cards they show while nothing is sorted.
    fresh.popBack();
    strip->toggleSortMenu();
    frame();
    TDNode* button = nodeAtPath(menu->getList()->getContainer()->getChildByTag(3), {0, 3, 3});
    ASSERT_NE(nullptr, button);
    const TDPoint centre = button->convertToWorldSpace(TDPoint(button->getContentSize().width / 2, 25));
    touchBegin(centre.x, 640 - centre.y);
    touchMove(centre.x, 640 - centre.y - 40);
    touchEnd(centre.x, 640 - centre.y - 40);
    // The source now holds four cards, so card 15 still being listed shows that it was not asked
    // again.
    EXPECT_EQ((std::vector<int>{11, 14, 13, 12, 15}), cardIds());
}

TEST_F(CardStripTest, WithoutAMenuSortingIsLoggedAndAStripThatGoesTakesItsMenu)
{
    strip->setCards(cards);
    tide::test::LogCapture log;
    strip->sortCards(4);
    EXPECT_TRUE(log.contains("card strip: no sort menu; the cards keep their order")) << log.text();
    EXPECT_EQ((std::vector<int>{11, 12, 13, 14}), cardIds());

    // The menu is a child of the screen, not of the strip, so removing the strip does not remove
    // it through the node tree. The weak reference watches it without keeping it alive.
    tide::TDWeakRef menu(strip->attachSortMenu(10));
    ASSERT_FALSE(menu.expired());
    strip->removeFromParentAndCleanup(true);
    // Autoreleased objects go when the pool is drained, so the check has to wait for this.
    drainPool();
    EXPECT_TRUE(menu.expired());
    EXPECT_EQ(nullptr, CardStrip::attachTo(nullptr, CardStripLook()));
}

TEST_F(CardStripTest, TheScreenMayCloseFromTheTap)
{
    strip->setCards(cards);
    strip->setOnCardTapped([this](int index) {
        tapped.push_back(index);
        // Removes the strip while its own tap is still being handled, so the strip may not rely on
        // its parent once the callback returns. From here on the test touches only the list of
        // taps.
        screen->removeFromParentAndCleanup(true);
    });
    frame();
    tapCell(1);
    drainPool();
    // Runs one more frame after the release, so that anything still pointing at the removed nodes
    // would be used now.
    frame();
    EXPECT_EQ((std::vector<int>{1}), tapped);
}

}  // namespace
