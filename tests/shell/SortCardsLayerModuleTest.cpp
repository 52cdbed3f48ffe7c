// The card sort menu from its built layout under an owner screen: the list it builds, each of
// the eleven kinds on a table of cards, the kind kept for later lists, and its touches.
#include <gtest/gtest.h>

#include "engine/layouts/HGVList.h"
#include "engine/render/TDMenu.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/NodePaths.h"
#include "shell/views/SortCardsLayerModule.h"
#include "state/player/RecordReading.h"
#include "tests/shell/ViewTestSupport.h"

using tide::TDNode;
using tide::TDPoint;
using tide::test::pointText;

// A screen that lists cards and offers the sort menu, as the card screens do.
class CardListProbe : public GameLayer<CardListProbe> {
public:
    // The name has to match the one the menu buttons ask for, or a tap would never reach onSort.
    static void bindings(Bindings<CardListProbe>& b) { b.menu("SortCardsBtnCallBack", &CardListProbe::onSort); }

    // Hands over the address of the probe's own array, so the sort rewrites cards in place and the
    // tests read the result there.
    void onSort(tide::TDObject* sender) { module->handleSortButton(sender, &cards); }
    // Reached through the selector given to attachTo in SetUp; the count shows how many sorts were
    // reported to the owner.
    void onSorted(TDNode* sorter) { ++sorted; }

    JsonCore::Array cards;
    SortCardsLayerModule* module = nullptr;
    int sorted = 0;
};
DEFINE_LAYER_LOADER(CardListProbe);

namespace {

// All seven arguments are plain ints, so a swapped pair would compile and quietly change the
// expected orders.
JsonCore::Value card(int id, int ind, int quality, int level, int might, int leadership, int wisdom)
{
    JsonCore::Value value;
    value["id"] = id;
    value["ind"] = ind;
    value["quality"] = quality;
    value["level"] = level;
    value["might"] = might;
    value["leadership"] = leadership;
    value["wisdom"] = wisdom;
    return value;
}

std::vector<int> idsOf(const JsonCore::Array& cards)
{
    std::vector<int> ids;
    for (auto it = cards.getBegin(); it != cards.getEnd(); ++it) {
        ids.push_back(record_reading::intOf(*it, "id"));
    }
    return ids;
}

class SortCardsLayerModuleTest : public tide::test::ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        // Gives the button picture a known size, 490 by 50, from which the tap points follow.
        writePicture("res/tdb/tdbResources/99_kapai_paixu/99_kapai_paixu_anniu.png", 490, 50);
        screen = CardListProbe::create();
        scene->addChild(screen);
        screen->module = SortCardsLayerModule::attachTo(screen, screen, callfuncN_selector(CardListProbe::onSorted));
        ASSERT_NE(nullptr, screen->module);
        // No two cards share a value under any key, so each key gives exactly one order. Level
        // falls as 30, 20, 10 through cards 2, 3, 1, while might falls as 50, 30, 10 through cards
        // 1, 3, 2.
        screen->cards.pushBack(card(1, 1, 3, 10, 50, 20, 90));
        screen->cards.pushBack(card(2, 3, 1, 30, 10, 60, 40));
        screen->cards.pushBack(card(3, 2, 2, 20, 30, 40, 10));
        frame();
    }

    // Taps the middle of the button of the kind, in the list as it stands.
    void tapButton(int kind)
    {
        // The kind serves twice in the path: first for the menu inside the entry, then for the
        // button inside that menu.
        TDNode* button = nodeAtPath(entry(kind), {kind, kind});
        ASSERT_NE(nullptr, button);
        const TDPoint centre = button->convertToWorldSpace(
            TDPoint(button->getContentSize().width / 2, button->getContentSize().height / 2));
        // World y counts up from the bottom and touch y down from the top of a 640-unit screen, so
        // a centre at world y 600 is tapped at 40.
        tap(centre.x, 640 - centre.y);
    }
    // The list's row of the kind, and the layout's entry it holds.
    TDNode* row(int kind)
    {
        // Taken by position, not by tag, so it holds only while rows stay in kind order; the first
        // test checks that tag and position agree.
        return static_cast<TDNode*>(screen->module->getList()->getContainer()->getChildren()->objectAtIndex(kind));
    }
    TDNode* entry(int kind) { return row(kind)->getChildByTag(0); }

    CardListProbe* screen = nullptr;
};

TEST_F(SortCardsLayerModuleTest, TheModuleLoadsHiddenWithItsElevenEntriesInAClippedList)
{
    SortCardsLayerModule* module = screen->module;
    EXPECT_FALSE(module->isVisible());
    // Its list hides with it: a hidden list would still take touches from the screen.
    EXPECT_FALSE(module->getList()->isVisible());
    module->setVisible(true);
    EXPECT_TRUE(module->getList()->isVisible());
    module->setVisible(false);
    EXPECT_EQ(100, module->getZOrder());
    EXPECT_EQ(screen, module->getParent());
    HGVList* list = module->getList();
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(-384, list->getHandlerPriority());
    EXPECT_EQ(nullptr, list->getScrollBar());
    EXPECT_EQ(pointText(TDPoint(400, 120)), pointText(list->getPosition()));
    // The entries are expected in the rows of the list, with none left under the module's own
    // child.
    EXPECT_EQ(0u, module->getChildByTag(0)->getChildrenCount());
    ASSERT_EQ(11u, list->getContainer()->getChildrenCount());
    for (int kind = 0; kind < 11; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(kind, row(kind)->getTag());
        ASSERT_NE(nullptr, entry(kind));
        EXPECT_EQ(1u, row(kind)->getChildrenCount());
        auto* menu = dynamic_cast<tide::TDMenu*>(entry(kind)->getChildByTag(kind));
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ(-256, menu->getTouchPriority());
        if (kind > 0) {
            // World y grows upward, so a smaller y means each kind sits below the one before it.
            EXPECT_LT(row(kind)->getPosition().y, row(kind - 1)->getPosition().y);
        }
    }
}

TEST_F(SortCardsLayerModuleTest, EachKindOrdersTheCardsByItsKeyAndIsKeptForLaterLists)
{
    // Indexed by kind. Kind 9 expects 3, 2, 1, which is wisdom rising through 10, 40, 90, and kind
    // 10 is its reverse. Several kinds share an order because their keys rank these three cards
    // alike.
    const std::vector<int> expected[] = {{2, 3, 1}, {2, 3, 1}, {1, 3, 2}, {1, 3, 2}, {2, 3, 1}, {2, 3, 1},
                                         {1, 3, 2}, {1, 3, 2}, {2, 3, 1}, {3, 2, 1}, {1, 2, 3}};
    for (int kind = 0; kind < 11; ++kind) {
        SCOPED_TRACE(std::string("kind ") + std::to_string(kind) + " " + SortCardsLayerModule::sortKeyOf(kind));
        // A sort hides the module, so it is shown again each round; otherwise the check that it
        // closes would pass without a sort.
        screen->module->setVisible(true);
        screen->module->setCards(&screen->cards);
        screen->module->sortCards(kind);
        EXPECT_EQ(expected[kind], idsOf(screen->cards));
        EXPECT_EQ(kind, cardSortKind);
        EXPECT_FALSE(screen->module->isVisible());

        // Another card list sorting later keeps the chosen order.
        JsonCore::Array other;
        // Pushed as 3, 1, 2, an order that no kind expects, so a sort that did nothing would fail.
        other.pushBack(card(3, 2, 2, 20, 30, 40, 10));
        other.pushBack(card(1, 1, 3, 10, 50, 20, 90));
        other.pushBack(card(2, 3, 1, 30, 10, 60, 40));
        // Attached with no owner and no handler, so its sorts add nothing to the probe's count,
        // which ends at 11, one for each kind.
        SortCardsLayerModule* second = SortCardsLayerModule::attachTo(scene, nullptr, nullptr);
        second->setCards(&other);
        // The kind -1 stands for the one kept in cardSortKind, here the kind just chosen through
        // the first module.
        second->sortCards(-1);
        EXPECT_EQ(expected[kind], idsOf(other));
        second->removeFromParentAndCleanup(true);
    }
    EXPECT_EQ(11, screen->sorted);
}

TEST_F(SortCardsLayerModuleTest, TheFirstSortOfARunIsNewestFirstAndMissingKeysCountZero)
{
    JsonCore::Value keyless;
    keyless["id"] = 9;
    screen->cards.pushBack(keyless);
    screen->module->setCards(&screen->cards);
    // Sorting by the kept kind gives newest first only if cardSortKind is 0 when this test starts.
    screen->module->sortCards(-1);
    // The ind values run 3, 2, 1, and the card without one counts as 0 and comes last.
    EXPECT_EQ((std::vector<int>{2, 3, 1, 9}), idsOf(screen->cards));
    screen->module->sortCards(5);
    // This kind puts the lowest first, so the card without keys now leads, ahead of might 10, 30
    // and 50.
    EXPECT_EQ((std::vector<int>{9, 2, 3, 1}), idsOf(screen->cards));
    EXPECT_EQ(2, screen->sorted);
    // Each card is copied back whole.
    EXPECT_EQ(card(2, 3, 1, 30, 10, 60, 40), screen->cards[1]);
}

TEST_F(SortCardsLayerModuleTest, ASecondSortKeepsTheOrderOfTheFirstAmongItsTies)
{
    // Quality, then level, both highest first: the level sort first, then the quality sort.
    screen->cards = JsonCore::Array();
    screen->cards.pushBack(card(1, 0, 2, 5, 0, 0, 0));
    screen->cards.pushBack(card(2, 0, 3, 7, 0, 0, 0));
    screen->cards.pushBack(card(3, 0, 2, 9, 0, 0, 0));
    screen->cards.pushBack(card(4, 0, 3, 8, 0, 0, 0));
    screen->cards.pushBack(card(5, 0, 2, 7, 0, 0, 0));
    screen->module->setCards(&screen->cards);
    // By level the order becomes 3, 4, 2, 5, 1; cards 2 and 5 tie at 7 and keep their places.
    screen->module->sortCards(4);
    // By quality, cards 4 and 2 come first with 3, then 3, 5 and 1 with 2. Within each quality the
    // level order survives, which needs a stable sort.
    screen->module->sortCards(2);
    EXPECT_EQ((std::vector<int>{4, 2, 3, 5, 1}), idsOf(screen->cards));
}

TEST_F(SortCardsLayerModuleTest, CardsSharingAnIdOrAQualityAllComeBack)
{
    JsonCore::Array cards;
    // The first two cards share both id and quality, so a sort that collected cards under either
    // value would lose one of them.
    cards.pushBack(card(7, 1, 4, 1, 1, 1, 1));
    cards.pushBack(card(7, 2, 4, 2, 2, 2, 2));
    cards.pushBack(card(8, 3, 1, 3, 3, 3, 3));
    screen->module->setCards(&cards);
    screen->module->sortCards(2);
    ASSERT_EQ(3u, cards.getSize());
    EXPECT_EQ(8, cards[2]["id"].getInt());
    std::vector<int> levels = {cards[0]["level"].getInt(), cards[1]["level"].getInt()};
    // Sorted before comparing, because this test asks only that both tied cards return, not in
    // which order.
    std::sort(levels.begin(), levels.end());
    EXPECT_EQ((std::vector<int>{1, 2}), levels);

    JsonCore::Array empty;
    screen->module->setVisible(true);
    screen->module->setCards(&empty);
    // An empty list still closes the menu and still reports to the owner, which brings the count
    // to 2.
    screen->module->sortCards(-1);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(screen->module->isVisible());
    EXPECT_EQ(2, screen->sorted);
}

TEST_F(SortCardsLayerModuleTest, TappingAButtonSortsThroughTheOwnersHandler)
{
    screen->module->setVisible(true);
    frame();
    // No setCards call comes first: the button's callback passes the probe's array itself.
    tapButton(6);
    EXPECT_EQ(1, screen->sorted);
    EXPECT_EQ(6, cardSortKind);
    EXPECT_EQ((std::vector<int>{1, 3, 2}), idsOf(screen->cards));
    EXPECT_FALSE(screen->module->isVisible());
}

TEST_F(SortCardsLayerModuleTest, ATapOutsideClosesTheOpenMenuAndGoesNoFurther)
{
    tide::test::TouchCounter* behind = tide::test::TouchCounter::create();
    // Placed behind the screen, so its count rises only when a touch gets past the menu.
    scene->addChild(behind, -1);
    screen->module->setVisible(true);
    frame();
    tap(100, 100);
    EXPECT_FALSE(screen->module->isVisible());
    EXPECT_EQ(0, screen->sorted);
    EXPECT_EQ(0, behind->began);
    // Closed, it lets touches through.
    tap(100, 100);
    EXPECT_EQ(1, behind->began);
}

TEST_F(SortCardsLayerModuleTest, APressThatEndsADragOfTheListDoesNotSort)
{
    screen->module->setVisible(true);
    frame();
    TDNode* button = nodeAtPath(entry(1), {1, 1});
    // Half of the picture's height of 50 gives the 25.
    const TDPoint centre = button->convertToWorldSpace(TDPoint(button->getContentSize().width / 2, 25));
    touchBegin(centre.x, 640 - centre.y);
    // Moves 40 units towards the top of the screen, enough for the list to count as dragged.
    touchMove(centre.x, 640 - centre.y - 40);
    touchEnd(centre.x, 640 - centre.y - 40);
    ASSERT_TRUE(screen->module->getList()->hasMoved());
    // Calls the handler directly, as the button would. The sort must then be refused because the
    // list has moved, whatever the menu did with the press.
    screen->onSort(button);
    EXPECT_EQ(0, screen->sorted);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), idsOf(screen->cards));
    // The kept kind stays 0 as well, so a refused press does not affect later lists.
    EXPECT_EQ(0, cardSortKind);
}

}  // namespace
