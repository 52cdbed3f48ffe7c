// The bag's card tab: its pages built a frame at a time, sorting, the card detail it opens and
// buying more card slots against the stand-in server.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "data/ItemTables.h"
#include "data/ItemUnlockTables.h"
#include "engine/layouts/HGHList.h"
#include "screens/inventory/BackpackLayer.h"
#include "screens/inventory/CardAttributeLayer.h"
#include "shell/kit/RecordView.h"
#include "shell/views/SortCardsLayerModule.h"
#include "state/player/PlayerRecord.h"
#include "tests/screens/inventory/InventoryTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"

namespace {

using inventory_test::childrenOf;
using inventory_test::InventoryTest;
using Names = std::vector<std::string>;

// The helpers read the bag through its list: the container's children are pages and a page's
// children are cells. Pages are built as they come near, so a helper sees only those that stand at
// that moment.
class BackpackLayerTest : public InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        tide::test::addCardRow("card_a", "@card_a", 2);
    }

    // The player with count cards, ids 1.., each with its might as "might" (the sort key of
    // kinds 7 and 8), and the base values given.
    static void installCards(int count, const std::string& baseJson = "{}")
    {
        // Might equals id, which lets a test read the sort order from the ids alone: of 17 cards,
        // highest first starts with 17 and ends with 1. The cards are built as a value and then
        // written out, since they are joined into the record's JSON text.
        JsonCore::Value cards{JsonCore::Object()};
        for (int id = 1; id <= count; ++id) {
            cards[std::to_string(id)] = json(R"({"id": )" + std::to_string(id) +
                                             R"(, "key": "card_a", "level": 1, "might": )" + std::to_string(id) + "}");
        }
        installPlayer({}, 20, baseJson, R"({"cards": )" + jsonText(cards) + "}");
    }
    static std::string jsonText(const JsonCore::Value& value)
    {
        std::ostringstream text;
        value.writeToStream(text, false, false);
        return text.str();
    }
    BackpackLayer* openBag() { return openScreen<BackpackLayer>(scene); }
    // The card ids of the cells, page by page, in the order they stand.
    static std::vector<int> shownIds(BackpackLayer* bag)
    {
        std::vector<int> ids;
        for (tide::TDNode* page : childrenOf(bag->getList()->getContainer())) {
            for (tide::TDNode* cell : childrenOf(page)) {
                // A cell's tag is an index into cards(), not a card id, so the id is looked up
                // there. After a sort the same tag can stand for another card.
                ids.push_back(RecordView(bag->cards()[static_cast<unsigned>(cell->getTag())])["id"].asInt());
            }
        }
        return ids;
    }
    static std::vector<std::size_t> pageSizes(BackpackLayer* bag)
    {
        std::vector<std::size_t> sizes;
        for (tide::TDNode* page : childrenOf(bag->getList()->getContainer())) {
            sizes.push_back(childrenOf(page).size());
        }
        return sizes;
    }
};

// Seventeen cards make pages of 8, 8 and 1. The third is not there on opening and appears only
// when the list is scrolled to it. The 50 in the label is the limit when the base values give
// none.
TEST_F(BackpackLayerTest, PagesOfEightAreMadeAsTheyComeIntoViewTheLastOnePartial)
{
    installCards(17);
    BackpackLayer* bag = openBag();
    ASSERT_NE(nullptr, bag);
    EXPECT_EQ("17/50", shownText("CardNumLabel"));
    EXPECT_EQ((std::vector<std::size_t>{8, 8}), pageSizes(bag)) << "the page in view and the next";
    const tide::TDNode* firstCard = childrenOf(childrenOf(bag->getList()->getContainer())[0])[0];
    const tide::TDPoint firstPlace = firstCard->getPosition();
    // Cell 4 is the first of the second row. Y grows upwards, so it must lie below the first
    // card's.
    const float rowOneY = childrenOf(childrenOf(bag->getList()->getContainer())[0])[4]->getPosition().y;

    // The last page, scrolled to: its card stands alone in the first row's first place.
    bag->getList()->getContainer()->setPositionX(-740.0f * 2);
    frame();
    tide::TDNode* lastPage = bag->getList()->getContainer()->getChildByTag(2);
    ASSERT_NE(nullptr, lastPage);
    ASSERT_EQ(1u, childrenOf(lastPage).size());
    tide::TDNode* last = childrenOf(lastPage)[0];
    // Tags run on over the pages: the seventeenth card has index 16, not 0.
    EXPECT_EQ(16, last->getTag());
    // A lone card keeps the place the first card has on a full page and is not centred.
    EXPECT_EQ(firstPlace.x, last->getPosition().x);
    EXPECT_EQ(firstPlace.y, last->getPosition().y);
    EXPECT_LT(rowOneY, firstPlace.y);  // row 1 under row 0
}

TEST_F(BackpackLayerTest, OpeningSortsByKindZeroAndASortShowsTheCardsAgainWithoutDoubles)
{
    installCards(17);
    // The sort kind is a global that outlives the screen. It is set to something other than 0
    // first, so the check after opening proves a reset.
    cardSortKind = 8;
    BackpackLayer* bag = openBag();
    ASSERT_NE(nullptr, bag);
    EXPECT_EQ(0, cardSortKind);
    frames(2);

    press("SortBtns");
    ASSERT_TRUE(bag->getSortMenu()->isVisible());
    press("BackpackLayer.SortCardsBtnCallBack#6");  // might, highest first
    EXPECT_FALSE(bag->getSortMenu()->isVisible());
    frames(2);
    std::vector<int> ids = shownIds(bag);
    // Two pages of 8 stand after the sort. Cells left over from before it would push the number
    // past 16.
    ASSERT_EQ(16u, ids.size());
    EXPECT_EQ(17, ids.front());
    bag->getList()->getContainer()->setPositionX(-740.0f * 2);
    frame();
    // This second reading can meet pages already read. The set counts an id once, so the overlap
    // does no harm, and a size of 17 means no card is missing.
    const std::vector<int> rest = shownIds(bag);
    ids.insert(ids.end(), rest.begin(), rest.end());
    EXPECT_EQ(17u, std::set<int>(ids.begin(), ids.end()).size()) << "every card shows";
    tide::TDNode* lastPage = bag->getList()->getContainer()->getChildByTag(2);
    ASSERT_NE(nullptr, lastPage);
    ASSERT_EQ(1u, childrenOf(lastPage).size());
    // With the highest might first, the lone card on the last page is the lowest, id 1.
    EXPECT_EQ(1, RecordView(bag->cards()[static_cast<unsigned>(childrenOf(lastPage)[0]->getTag())])["id"].asInt());
}

TEST_F(BackpackLayerTest, ATapOutsideTheSortMenuHidesItAndADragOpensNoCard)
{
    installCards(3);
    BackpackLayer* bag = openBag();
    ASSERT_NE(nullptr, bag);
    frames(2);

    press("SortBtns");
    ASSERT_TRUE(bag->getSortMenu()->isVisible());
    tap(30, 600);  // the empty bottom left corner
    EXPECT_FALSE(bag->getSortMenu()->isVisible());

    const tide::TDPoint at = viewCentreOf(named("ViewCardBtn#1"));
    // The finger goes down 15 left of the button's centre and comes up 15 right of it, a move of
    // 30 that must count as a drag and not a tap.
    touchBegin(at.x - 15, at.y);
    touchMove(at.x + 15, at.y);
    touchEnd(at.x + 15, at.y);
    EXPECT_EQ(nullptr, findOpenScreen("CardAttributeLayer"));

    // A plain press on the same button does open the detail, so the drag was refused for its
    // movement. The index counts from 0: button 1 is the second card.
    press("ViewCardBtn#1");
    frame();
    auto* detail = dynamic_cast<CardAttributeLayer*>(findOpenScreen("CardAttributeLayer"));
    ASSERT_NE(nullptr, detail);
    EXPECT_EQ(1, detail->currentIndex()) << "on the card tapped";
}

// The checks come in order: a further step in the unlock table, the player's Ok to the price, the
// balance, and last the server's answer. A stop at any of the first three sends no call.
TEST_F(BackpackLayerTest, ASlotIsBoughtOnlyWithAStepLeftAndTheBalanceAndTheServersYes)
{
    startServer();
    // The question names the currency by its row in the resources table, so gold needs one here.
    tide::test::addItemRow("gold", "@res_gold", 1, "", ItemResourcesTable);
    struct Case {
        const char* name;
        bool step;
        int gold;
        // Null means that the case ends before a request, so the number of calls must not change.
        const char* reply;
        Names dialogs;      // after Ok
        std::string tip;    // after the reply
        const char* count;  // the card count then
    } cases[] = {
        {"no step left", false, 100, nullptr, {tide::test::shippedText("@pop_wareroom_6")}, "", "3/50"},
        {"gold short", true, 29, nullptr, {tide::test::shippedText("@no_resource_16")}, "", "3/50"},
        {"gold equal, granted",
         true,
         30,
         R"({"code": 0, "data": {"error": 0}, "notice": {"base": {"max_card_count": 55, "unlock_card_count": 1}}})",
         {},
         "",
         "3/55"},
        {"at the cap",
         true,
         30,
         R"({"code": 0, "data": {"error": 1}})",
         {},
         tide::test::shippedText("@pop_bag_12"),
         "3/50"},
        {"short on the server",
         true,
         30,
         R"({"code": 0, "data": {"error": 3}})",
         {},
         tide::test::shippedText("@pop_noresources"),
         "3/50"},
        {"other",
         true,
         30,
         R"({"code": 0, "data": {"error": 7}})",
         {},
         tide::test::shippedText("@connect_error_7") + "(rplayer.unlock_bag:7)",
         "3/50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The step of the case before must go, or a case without a step would still find one.
        clearItemUnlockTables();
        if (c.step) {
            ItemUnlockCardTable["1"] = json(R"({"cardcellnum": "1", "type": "gold", "key": "gold", "num": "30"})");
        }
        if (c.reply != nullptr) {
            reply("rplayer.unlock_bag", c.reply);
        }
        // A fresh player for each case: the limit of 55 granted in one must not reach the next,
        // which expects 50 again.
        installCards(3, R"({"gold": )" + std::to_string(c.gold) + "}");
        const std::size_t sent = calls("rplayer.unlock_bag").size();
        BackpackLayer* bag = openBag();
        ASSERT_NE(nullptr, bag);
        press("UnlockBagBtn");
        // Only with a step is there a price to ask about. Without one the refusal comes at once,
        // so there is no question to answer.
        if (c.step) {
            EXPECT_EQ(Names{"Open one more card slot for 30 Gold?"}, dialogs());
            pressOk();
        }
        ASSERT_TRUE(settle());
        EXPECT_EQ(c.dialogs, dialogs());
        // The refusal dialog is answered before the bag is removed, so it does not stand in the
        // next case's list of dialogs.
        if (!c.dialogs.empty()) {
            pressOk();
        }
        EXPECT_EQ(c.reply != nullptr ? sent + 1 : sent, calls("rplayer.unlock_bag").size());
        if (!c.tip.empty()) {
            EXPECT_EQ(c.tip, tip());
        }
        EXPECT_EQ(c.count, shownText("CardNumLabel"));
        bag->removeFromParentAndCleanup(true);
        frames(150);  // the tips fade
    }
}

}  // namespace
