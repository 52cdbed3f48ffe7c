// The card picker: what each mode lists and hints, the pages made as they come into view, sorting
// and the guide's pairs, the taps and what they hand each kind of opener, and the sale.
#include "screens/cards/ChooseCardLayer.h"

#include <gtest/gtest.h>

#include "engine/core/TDWeakRef.h"
#include "screens/cards/DevelopPages.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/views/SortCardsLayerModule.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/screens/cards/CardsTestSupport.h"
#include "tests/shell/OverlayReading.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/LogCapture.h"

namespace cards_test {
namespace {

using tide::test::shippedText;

// Openers of each kind the picker serves, noting what it hands them.
class RebuildingParent : public tide::TDLayer, public RebuildingPage {
public:
    // The layer comes back autoreleased: a caller that needs it beyond the current pool must add
    // it to a parent or retain it. The tap test below does both.
    static RebuildingParent* create()
    {
        auto* layer = new RebuildingParent();
        layer->init();
        layer->autorelease();
        return layer;
    }
};

// Keeps each pick as one line of text, in the order the picks came, so a test compares the whole
// history at once and a second, unwanted call shows up too.
class TakingParent : public tide::TDLayer {
public:
    static TakingParent* create()
    {
        auto* layer = new TakingParent();
        layer->init();
        layer->autorelease();
        return layer;
    }
    void onPicked(const CardPicked& picked)
    {
        // Picking card 8 in mode 2 adds "mode 2 chose 8".
        calls.push_back("mode " + std::to_string(picked.mode) + " chose " + std::to_string(picked.cardId));
    }
    Names calls;
};

// The cells of the list's pages: per page, the levels its big cards show, in place order.
std::vector<Names> pageLevels(ChooseCardLayer* picker)
{
    std::vector<Names> pages;
    tide::TDArray* items = picker->getList()->getContainer()->getChildren();
    // A container that has no child array counts as a list without pages, so callers get an empty
    // vector and need no null check.
    if (items == nullptr) {
        return pages;
    }
    for (tide::TDObject* item : *items) {
        Names levels;
        // A page without cells still adds an empty entry below, so a blank page can be told apart
        // from no page at all.
        if (tide::TDArray* cells = static_cast<tide::TDNode*>(item)->getChildren()) {
            for (tide::TDObject* cell : *cells) {
                // A cell whose label isn't found is noted as "?" and not skipped: the levels after
                // it keep their places, and a comparison fails at the right cell.
                auto* label = nodeAtPath<tide::TDLabelTTF>(static_cast<tide::TDNode*>(cell), {0, 12, 5});
                levels.push_back(label != nullptr ? label->getString() : "?");
            }
        }
        pages.push_back(levels);
    }
    return pages;
}

// Adds the card rows the picker's modes tell apart: a plain hero, an experience card (type 3) and
// three heroes that can evolve.
class ChooseCardLayerTest : public CardsScreenTest {
protected:
    void SetUp() override
    {
        CardsScreenTest::SetUp();
        addRow("hero", 1, 2);
        addRow("exp", 3, 1);
        // The evolvable rows differ in quality, which the order in the evolution guide's test
        // rests on: evo and evo3 have 3, evo2 has 2. Each returned reference is filled in before
        // the next row is added.
        CardRow& evolvable = addRow("evo", 1, 3);
        evolvable.can_evo = 1;
        evolvable.can_evo_lv = 10;
        CardRow& other = addRow("evo2", 1, 2);
        other.can_evo = 1;
        other.can_evo_lv = 10;
        CardRow& third = addRow("evo3", 1, 3);
        third.can_evo = 1;
        third.can_evo_lv = 10;
    }

    // The picker in the mode over the parent (the scene when null), its first page built (a
    // frame starts the build's timer, the next builds the page).
    ChooseCardLayer* openPicker(int mode, tide::TDNode* parent = nullptr,
                                ResultRoad<CardPicked> road = ResultRoad<CardPicked>())
    {
        // The road is how a pick gets back to its opener. The default, empty one opens the picker
        // for no result, which is enough for tests that only look at the list.
        ChooseCardLayer* picker =
            openForResult<ChooseCardLayer>(parent != nullptr ? parent : scene, ChooseCardLayer::Args{mode}, road);
        frames(2);
        return picker;
    }
    // Twelve heroes, levels 1 to 12 by id.
    void installTwelveHeroes()
    {
        // Id and level are the same number, so an expected order of ids is also one of levels.
        // Twelve cards make one full page of eight and a second of four.
        std::vector<JsonCore::Value> cards;
        for (int id = 1; id <= 12; ++id) {
            cards.push_back(cardObject(id, "hero", 1, id));
        }
        installPlayer(cards);
    }
    static bool hintShown(ChooseCardLayer* picker, int tag)
    {
        // Needs a picker whose layout has bound ZeroCardNode, as front() is read without a check.
        // A hint that isn't found counts as not shown.
        tide::TDNode* hint = nodeAtPath(picker->boundNodes("ZeroCardNode").front(), {tag});
        return hint != nullptr && hint->isVisible();
    }
};

// Each card differs from a plain free hero in one respect, so a wrong list points to the rule that
// failed.
TEST_F(ChooseCardLayerTest, EachModeListsTheHeroesThatFitIt)
{
    const std::vector<JsonCore::Value> cards = {
        cardObject(1, "hero", 1, 24),                       // at the max level (twice 12)
        cardObject(2, "hero", 1, 10, {{"status", 4}}),      // out of reach of development
        cardObject(3, "hero", 1, 10, {{"sale_mana", 40}}),  // free
        cardObject(4, "hero", 1, 5, {{"status", 2}}),       // in the line-up
        cardObject(5, "hero", 1, 8, {{"lock", 1}}),         // locked
        cardObject(6, "hero", 1, 8, {{"is_superior", 1}}),  // superior
        cardObject(7, "exp", 3, 1),                         // not a hero
        cardObject(8, "evo", 1, 12),                        // can evolve
    };
    // Card 2 (status 4) and card 7 (not a hero) are in no list. Card 1, at its max level, is
    // missing from modes 0 and 2 but may be picked in 3 and 4. Mode 3 drops the line-up card 4 and
    // the superior card 6; mode 4 drops the locked card 5 as well. Modes 5 and -1 list nothing.
    const struct {
        int mode;
        std::vector<int> ids;
    } cases[] = {
        // Composition and evolution start with the highest levels; the others with the kind
        // last chosen (lowest level first here).
        {0, {8, 3, 5, 6, 4}}, {1, {8}}, {2, {4, 5, 6, 3, 8}}, {3, {5, 3, 8, 1}}, {4, {3, 8, 1}}, {5, {}}, {-1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Cards and sort kind are set again for each case, so nothing an earlier picker did can
        // decide the order of the next.
        installPlayer(cards);
        cardSortKind = 3;
        ChooseCardLayer* picker = openPicker(c.mode);
        ASSERT_NE(nullptr, picker);
        EXPECT_EQ(c.ids, idsOf(picker->getCards()));
        // Holds for modes 5 and -1 too: their lists are empty, yet they have no hint to show.
        EXPECT_FALSE(hintShown(picker, 0));
        EXPECT_FALSE(hintShown(picker, 1));
        picker->removeFromParentAndCleanup(true);
    }
}

TEST_F(ChooseCardLayerTest, AnEmptyListShowsTheHintOfItsModeOnlyWhereThereIsOne)
{
    // This hero fits no mode. Its max level bars it from modes 0 and 2, its row can't evolve for
    // mode 1, and status 4 keeps it out of 3 and 4, which would take the level.
    installPlayer({cardObject(1, "hero", 1, 24, {{"status", 4}})});
    // Mode 0 has a hint of its own, tag 0, while modes 1 and 2 share the one of tag 1. The rest,
    // the unknown mode 9 among them, leave both hidden.
    const struct {
        int mode;
        bool hint0;
        bool hint1;
    } cases[] = {{0, true, false},  {1, false, true},  {2, false, true},
                 {3, false, false}, {4, false, false}, {9, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ChooseCardLayer* picker = openPicker(c.mode);
        EXPECT_EQ(0u, picker->getCards().getSize());
        EXPECT_EQ(c.hint0, hintShown(picker, 0));
        EXPECT_EQ(c.hint1, hintShown(picker, 1));
        picker->removeFromParentAndCleanup(true);
    }
}

TEST_F(ChooseCardLayerTest, PagesOfEightAreMadeInViewInTwoRowsOfFour)
{
    installTwelveHeroes();
    // Opened without openPicker on purpose: no frame has run when the pages are first counted, so
    // they must come from the opening itself.
    ChooseCardLayer* picker = openScreen<ChooseCardLayer>(scene, ChooseCardLayer::Args{0});
    ASSERT_NE(nullptr, picker);
    ASSERT_EQ(2u, pageLevels(picker).size()) << "made with the opening sort";
    EXPECT_EQ((Names{"Lv.12", "Lv.11", "Lv.10", "Lv.9", "Lv.8", "Lv.7", "Lv.6", "Lv.5"}), pageLevels(picker)[0]);
    EXPECT_EQ((Names{"Lv.4", "Lv.3", "Lv.2", "Lv.1"}), pageLevels(picker)[1]);
    // Further frames let the page building run on. The count must stay at two, or pages were built
    // a second time.
    frames(3);
    EXPECT_EQ(2u, pageLevels(picker).size());

    // Rows of four: the second page's four share the first row; each button carries its index.
    tide::TDNode* first =
        static_cast<tide::TDNode*>(picker->getList()->getContainer()->getChildren()->objectAtIndex(0));
    tide::TDNode* second =
        static_cast<tide::TDNode*>(picker->getList()->getContainer()->getChildren()->objectAtIndex(1));
    EXPECT_EQ(1, second->getTag());
    const auto cellAt = [](tide::TDNode* page, unsigned i) {
        return static_cast<tide::TDNode*>(page->getChildren()->objectAtIndex(i));
    };
    // Cells i and i + 4 of the full page stand above each other, the upper row having the greater
    // y. The button of cell i on the second page has the index 8 + i in the whole list, so its
    // third cell has 10, not 2.
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(cellAt(first, 0)->getPositionY(), cellAt(second, i)->getPositionY());
        EXPECT_GT(cellAt(first, i)->getPositionY(), cellAt(first, i + 4)->getPositionY());
        EXPECT_FLOAT_EQ(cellAt(first, i)->getPositionX(), cellAt(second, i)->getPositionX());
        EXPECT_NE(nullptr, nodeAtPath(cellAt(second, i), {0, 4, static_cast<int>(8 + i)}));
    }
    EXPECT_EQ(Names{}, deadControls(picker));
}

TEST_F(ChooseCardLayerTest, CardViewsThatCannotLoadLeaveNoEmptyPages)
{
    // A bundle holding the picker and its sort menu, but not the big card.
    tide::test::FileSandbox sandbox;
    // Copies just these two layouts from the built bundle, so the picker opens as usual while each
    // big card it asks for fails to load.
    for (const char* layout : {"15_hecheng_kapai", "99_kapai_paixu"}) {
        const std::string file = std::string("res/tdb/") + layout + ".tdbi";
        sandbox.write("bundle/" + file, tide::test::FileSandbox::read(std::string(HARBOUR_BUNDLE_DIR) + file));
    }
    // Must come before the picker opens, as its layouts are looked up under this root.
    useResourceRoot(sandbox.bundlePath());
    installTwelveHeroes();
    ChooseCardLayer* picker = openPicker(0);
    ASSERT_NE(nullptr, picker);
    frames(3);
    // No page was added for cells that couldn't be made. The list of cards doesn't depend on the
    // views and still holds all twelve.
    EXPECT_TRUE(pageLevels(picker).empty());
    EXPECT_EQ(12u, picker->getCards().getSize());
}

TEST_F(ChooseCardLayerTest, ASortShowsThePagesAgainInTheNewOrder)
{
    installTwelveHeroes();
    ChooseCardLayer* picker = openPicker(0);
    ASSERT_EQ(2u, pageLevels(picker).size());

    // Kind 3 puts the lowest level first, so the second page ends at 12; kind 4 puts the highest
    // first, so it ends at 1. A second page of four also shows that the old pages were replaced
    // and not added to.
    for (const auto& [kind, second] : {std::pair<int, Names>{3, {"Lv.9", "Lv.10", "Lv.11", "Lv.12"}},
                                       std::pair<int, Names>{4, {"Lv.4", "Lv.3", "Lv.2", "Lv.1"}}}) {
        SCOPED_TRACE(kind);
        tide::TDNode* sortButton = tide::TDNode::create();
        // applySort takes the kind from the tag of the node it is given, so a bare node can stand
        // for the menu's button.
        sortButton->setTag(kind);
        picker->applySort(sortButton);
        // Read straight after the sort, without a frame: the pages must be there when applySort
        // returns.
        const std::vector<Names> pages = pageLevels(picker);
        ASSERT_EQ(2u, pages.size());
        EXPECT_EQ(second, pages[1]);
    }
    // Kind 4 was the last one applied, and the card list itself follows it, not just the pages.
    EXPECT_EQ(std::vector<int>({12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}), idsOf(picker->getCards()));
}

TEST_F(ChooseCardLayerTest, WithTheEvolutionGuideRunningTwinsStandSideBySideAtTheFront)
{
    // Quality, then level, highest first: 11 (evo, 15), 13 (evo3, 13), 14 (evo, 11), 12 (evo2, 14).
    installPlayer({cardObject(11, "evo", 1, 15), cardObject(12, "evo2", 1, 14), cardObject(13, "evo3", 1, 13),
                   cardObject(14, "evo", 1, 11, {{"status", 2}})});
    // 11 and 14 share the key evo and are the only twins. With the guide running they move to the
    // front, the one in the line-up (14) before its spare twin; 13 and 12 keep their sorted order
    // behind them.
    const struct {
        bool guide;
        std::vector<int> ids;
    } cases[] = {{false, {11, 13, 14, 12}}, {true, {14, 11, 13, 12}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.guide ? "guide running" : "no guide");
        // The picker asks the guides while it opens, so the set has to be in place before
        // openPicker.
        guides.unfinished = c.guide ? std::set<int>{10} : std::set<int>{};
        ChooseCardLayer* picker = openPicker(1);
        EXPECT_EQ(c.ids, idsOf(picker->getCards()));
        picker->removeFromParentAndCleanup(true);
    }
}

TEST_F(ChooseCardLayerTest, ADragAcrossTheCardsPicksNothingAndATapPicksItsCard)
{
    installTwelveHeroes();
    TakingParent* parent = TakingParent::create();
    scene->addChild(parent);
    ChooseCardLayer* picker = openPicker(3, parent, resultTo(parent, &TakingParent::onPicked));
    tide::TDNode* button = named("ViewCardBtn#2");
    ASSERT_NE(nullptr, button);
    const tide::TDPoint at = viewCentreOf(button);
    // The touch starts on a card's button but moves 40 to the right in two steps before it ends.
    // It must count as a scroll of the list: no pick, and the picker still on its parent.
    touchBegin(at.x, at.y);
    touchMove(at.x + 15, at.y);
    touchMove(at.x + 40, at.y);
    touchEnd(at.x + 40, at.y);
    frame();
    EXPECT_TRUE(parent->calls.empty());
    EXPECT_EQ(parent, picker->getParent());

    seconds(1.0f);  // the list settles
    // The same button as in the drag, so the earlier silence came from the movement and not from a
    // button that does nothing.
    ASSERT_TRUE(press("ViewCardBtn#2"));
    ASSERT_EQ(1u, parent->calls.size());
    const std::string chosen = std::to_string(RecordView(picker->getCards()[2])["id"].asInt());
    EXPECT_EQ("mode 3 chose " + chosen, parent->calls[0]);
}

TEST_F(ChooseCardLayerTest, ATapHandsTheCardToTheOpenerAsTheModeSays)
{
    installPlayer({cardObject(7, "hero", 1, 5), cardObject(8, "evo", 1, 12)});
    // Both guides are unfinished in every case, so the table shows which one a mode continues:
    // mode 0 guide 3, mode 1 guide 10, modes 2 and 3 neither.
    guides.unfinished = {3, 10};
    const struct {
        int mode;
        const char* parentKind;
        Names parentCalls;
        Names guideCalls;
        bool parentRemoved;
        bool pickerRemoved;
    } cases[] = {
        {0, "rebuilding", {}, {"continue 3"}, true, true},
        {1, "rebuilding", {}, {"continue 10"}, true, true},
        {2, "taking", {"mode 2 chose 8"}, {}, false, true},
        {3, "taking", {"mode 3 chose 8"}, {}, false, true},
        // Opened for no result: the picker stays, after a log line.
        {3, "plain", {}, {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " on a " + c.parentKind + " parent");
        // The recorder is shared by all cases; without this a case would also see the calls of
        // those before it.
        guides.calls.clear();
        tide::TDLayer* host = tide::TDLayer::create();
        scene->addChild(host);
        tide::TDLayer* parent = nullptr;
        RebuildingParent* rebuilding = nullptr;
        TakingParent* taking = nullptr;
        // Stays empty for the plain parent, which makes that case a picker opened for no result.
        ResultRoad<CardPicked> road;
        if (std::string(c.parentKind) == "rebuilding") {
            parent = rebuilding = RebuildingParent::create();
            road = RebuildingPage::rebuildOnPick(rebuilding);
        } else if (std::string(c.parentKind) == "taking") {
            parent = taking = TakingParent::create();
            road = resultTo(taking, &TakingParent::onPicked);
        } else {
            parent = tide::TDLayer::create();
        }
        // A rebuilding parent is taken off the scene by the tap. This reference keeps it alive for
        // the checks below and is given back by the release at the end of the case.
        parent->retain();
        host->addChild(parent);
        ChooseCardLayer* picker = openPicker(c.mode, parent, road);
        // The picker may be destroyed together with its parent, so after the tap it is reached
        // only through this weak reference.
        tide::TDWeakRef pickerAlive(picker);

        tide::test::LogCapture log;
        // The evolvable hero is first in every list it is in.
        ASSERT_TRUE(press("ViewCardBtn#0"));
        EXPECT_EQ(c.guideCalls, guides.calls);
        EXPECT_EQ(c.parentRemoved, parent->getParent() == nullptr);
        // Off the scene: closed, or gone with its parent.
        EXPECT_EQ(c.pickerRemoved,
                  pickerAlive.expired() || !static_cast<tide::TDNode*>(pickerAlive.get())->isRunning());
        if (rebuilding != nullptr) {
            // A rebuilding page gets no call with the pick. It is marked to reload as it leaves
            // and remembers the card for the page that takes its place.
            EXPECT_TRUE(rebuilding->reloadOnExit());
            EXPECT_EQ(8, rebuilding->freshCardId()) << "the fresh page shows the card chosen";
        }
        if (taking != nullptr) {
            EXPECT_EQ(c.parentCalls, taking->calls);
        }
        if (!c.pickerRemoved) {
            EXPECT_TRUE(log.contains("opened for no opener that takes the card")) << log.text();
        }
        parent->release();
        // Removing the host takes what is left of the case off the scene, the plain case's open
        // picker included. Draining the pool then lets go of the autoreleased layers before the
        // next case looks up its buttons by name.
        host->removeFromParentAndCleanup(true);
        drainPool();
    }
}

TEST_F(ChooseCardLayerTest, ATapOutsideTheCardsIsRefusedBeforeReadingThem)
{
    installPlayer({cardObject(7, "hero", 1, 5)});
    ChooseCardLayer* picker = openPicker(0);
    tide::TDNode* stray = tide::TDNode::create();
    // With one card only index 0 is valid: 1 is the first past the end, -1 lies below the range
    // and 1000 far above it.
    for (const int index : {1, -1, 1000}) {
        SCOPED_TRACE(index);
        stray->setTag(index);
        tide::test::LogCapture log;
        // Called directly, because no button on the scene carries such an index.
        picker->onCardTapped(stray);
        EXPECT_TRUE(log.contains("a card of index")) << log.text();
    }
}

class ChooseCardSaleTest : public CardsReplyTest {
protected:
    void SetUp() override
    {
        CardsReplyTest::SetUp();
        addRow("hero", 1, 2);
        cardSortKind = 3;  // lowest level first: 3, then 8
    }
    ChooseCardLayer* openSale(int mana, int maxMana)
    {
        // Only card 3 has a sale price, 40 mana. Mana and its ceiling are up to the test, as they
        // decide whether a sale may go through.
        installPlayer({cardObject(3, "hero", 1, 4, {{"sale_mana", 40}}), cardObject(8, "hero", 1, 9)}, 12, 1000, mana,
                      maxMana);
        ChooseCardLayer* picker = openScreen<ChooseCardLayer>(scene, ChooseCardLayer::Args{4});
        frames(2);
        return picker;
    }
};

TEST_F(ChooseCardSaleTest, ASaleAsksFirstAndTellsTheManaTheReplyBrought)
{
    // The reply sets mana to 130, where the player had 100, and takes card 3 out of the record
    // with a null. It has to be in place before the sale is confirmed.
    setReply("rcard.deal", R"({"code":0,"data":{"error":0},"notice":{"base":{"mana":130},"cards":{"3":null}}})");
    ChooseCardLayer* picker = openSale(100, 200);
    ASSERT_TRUE(press("ViewCardBtn#0"));
    EXPECT_EQ(Names{"Sell this hero for 40 mana?"}, dialogs());
    // The tap alone sends nothing; the request waits for the dialog's answer.
    EXPECT_TRUE(callsOf("rcard.deal").empty());
    ASSERT_TRUE(overlay_test::pressDialog());
    ASSERT_TRUE(settle());

    EXPECT_EQ(Names{R"([3,"mana"])"}, callsOf("rcard.deal"));
    // The difference the reply made, not the card's own price.
    EXPECT_EQ("Mana +30", tip());
    EXPECT_EQ(std::vector<int>{8}, idsOf(picker->getCards()));
    // Gives the list time to build its pages again from the one card left.
    frames(2);
    EXPECT_EQ((std::vector<Names>{{"Lv.9"}}), pageLevels(picker));
}

TEST_F(ChooseCardSaleTest, ASaleWithTheManaFullOrRefusedChangesNothing)
{
    {
        SCOPED_TRACE("mana full");
        ChooseCardLayer* picker = openSale(200, 200);
        ASSERT_TRUE(press("ViewCardBtn#0"));
        // The question comes first even with full mana (200 of 200). Only the confirmation meets
        // the check, which shows a tip and sends no request.
        ASSERT_TRUE(overlay_test::pressDialog());
        EXPECT_EQ(shippedText("@magic_4_desc"), tip());
        EXPECT_TRUE(callsOf("rcard.deal").empty());
        picker->removeFromParentAndCleanup(true);
    }
    {
        SCOPED_TRACE("refused");
        // The call itself succeeds (code 0); the refusal is the error inside data.
        setReply("rcard.deal", R"({"code":0,"data":{"error":5}})");
        ChooseCardLayer* picker = openSale(100, 200);
        // Lowest level first, index 1 is card 8, of level 9.
        ASSERT_TRUE(press("ViewCardBtn#1"));
        ASSERT_TRUE(overlay_test::pressDialog());
        ASSERT_TRUE(settle());
        // The server has seen this one call in the whole test, so the sale with full mana sent
        // nothing later either.
        EXPECT_EQ(Names{R"([8,"mana"])"}, callsOf("rcard.deal"));
        EXPECT_NE(std::string::npos, tip().find("rcard.deal:5")) << tip();
        // A refusal leaves both cards in the open list, in their order.
        EXPECT_EQ(std::vector<int>({3, 8}), idsOf(picker->getCards()));
    }
}

}  // namespace
}  // namespace cards_test
