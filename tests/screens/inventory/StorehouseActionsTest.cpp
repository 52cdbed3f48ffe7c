// The storehouse's actions against the stand-in server: using items (boxes, keys and the count
// pop-up), selling, strengthening at the smithy and buying more cells.
#include <gtest/gtest.h>

#include <sstream>

#include "data/ItemTables.h"
#include "data/ItemUnlockTables.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDControlButton.h"
#include "screens/inventory/PlayerGoodsBGLayer.h"
#include "screens/inventory/ShoppeBGLayer.h"
#include "screens/inventory/StorehouseLayer.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/SceneKind.h"
#include "tests/screens/inventory/InventoryTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"

namespace {

using inventory_test::childrenOf;
using inventory_test::InventoryTest;
using Names = std::vector<std::string>;

// The outer code 0 says the request itself was answered, while the refusal is the error inside
// data. Its 2 is the number the tips show after the request's name.
constexpr char kRefused[] = R"({"code": 0, "data": {"error": 2}})";

// The item rows shared by the tests: type 1 is equipment, 3 a box and 7 a key. The chest and the
// skeleton name each other through pack_key, which makes them a pair, while the crate names no
// partner and opens without a key.
class StorehouseActionsTest : public InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        startServer();
        // Every action succeeds unless a test writes another reply, so a test sets up only the
        // answers it is about.
        for (const char* request : {"ritem.open_box", "ritem.sale", "rplayer.unlock_storage"}) {
            reply(request, R"({"code": 0, "data": {"error": 0}})");
        }
        // An empty award list still brings up the contents pop-up, as the first part of the key
        // box test relies on.
        reply("ritem.open_key_box", R"({"code": 0, "data": {"error": 0, "award_list": []}})");
        standIns.standIn("ShowPackGoodsLayer");
        addItem("sword", 1, 4);
        addItem("gem", 2, 2);
        addItem("crate", 3, 3, R"({"wareroom_num": 5, "bag_num": 0})");
        addItem("chest", 3, 4, R"({"pack_key": "skeleton", "wareroom_num": 1, "bag_num": 2})");
        addItem("skeleton", 7, 4, R"({"pack_key": "chest"})");
    }

    // The storehouse with its first cell selected, or the cell of the index.
    StorehouseLayer* openStorehouse(int select = 0)
    {
        StorehouseLayer* storehouse = openScreen<StorehouseLayer>(scene);
        frame();
        // The storehouse selects its first cell by itself, so index 0 needs no press.
        if (storehouse != nullptr && select != 0) {
            press("ViewItemBtn#" + std::to_string(select));
        }
        return storehouse;
    }
    // Whether the storehouse's actions take taps (they rest under the count pop-up).
    static bool actionsEnabled()
    {
        auto* use = dynamic_cast<tide::extension::TDControlButton*>(named("UseItemButton"));
        return use != nullptr && use->isEnabled();
    }
    // Items of one kind held in filler stacks ids 1000...
    static std::vector<JsonCore::Value> fillers(int count)
    {
        // Each filler is a separate entry of one piece, so count fillers take count places. Ids
        // from 1000 keep clear of the small ids the tests give to the items they act on.
        std::vector<JsonCore::Value> items;
        for (int i = 0; i < count; ++i) {
            items.push_back(heldItem(1000 + i, "zz_filler"));
        }
        return items;
    }
};

// The type alone does not settle the tip: the gem, windbottle and medal_4 are all of type 2, yet
// each has its own, so the key counts as well.
TEST_F(StorehouseActionsTest, UsingWhatCannotBeOpenedSaysWhatItIsForAndSendsNothing)
{
    addItem("windbottle", 2, 1);
    addItem("medal_4", 2, 1);
    addItem("scroll", 4, 1);
    addItem("pack", 5, 1);
    addItem("token", 6, 1);
    struct Case {
        const char* key;
        const char* tip;  // its key
    } cases[] = {{"sword", "@pop_wareroom_9"},    {"gem", "@pop_wareroom_11"},    {"windbottle", "@pop_wareroom_13"},
                 {"medal_4", "@pop_wareroom_14"}, {"scroll", "@pop_wareroom_10"}, {"pack", "@pop_wareroom_8"},
                 {"token", "@pop_wareroom_15"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The item is the only one held, so it is in the first cell and selected as soon as the
        // storehouse opens.
        installPlayer({heldItem(1, c.key)});
        StorehouseLayer* storehouse = openStorehouse();
        ASSERT_NE(nullptr, storehouse);
        press("UseItemBtn");
        EXPECT_EQ(tide::test::shippedText(c.tip), tip());
        storehouse->removeFromParentAndCleanup(true);
    }
    ASSERT_TRUE(settle());
    // The log covers all the cases together: a request sent for any one of these items would show
    // here.
    EXPECT_EQ(0u, server.logLines().size());
}

// The limits are inclusive. With 5 places needed, 95 + 5 = 100 fits and 96 + 5 = 101 does not;
// with 2 cards, 48 + 2 = 50 fits and 49 + 2 = 51 does not. The entry being opened is counted as
// held and not taken off.
TEST_F(StorehouseActionsTest, ABoxOpensOnlyWithRoomForItsContentsInTheStorehouseAndTheCardBag)
{
    struct Case {
        int entries;      // items held, the crate included, of 100 places
        int cards;        // cards held, of 50 places
        int bagNum;       // card-bag cells the contents take
        const char* tip;  // its key
    } cases[] = {
        {96, 0, 0, "@pop_wareroom_12"},
        {95, 0, 0, nullptr},
        {95, 49, 2, "@pop_bag_10"},
        {95, 48, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entries) + " " + std::to_string(c.cards));
        // The crate's row is written anew for each case, since the card cells its contents take
        // differ.
        addItem("crate", 3, 3, R"({"wareroom_num": 5, "bag_num": )" + std::to_string(c.bagNum) + "}");
        // One filler fewer than the entries wanted, because the crate pushed next is an entry too.
        // Its stack of 2 still takes one place.
        std::vector<JsonCore::Value> items = fillers(c.entries - 1);
        items.push_back(heldItem(7, "crate", 2));
        JsonCore::Value cards{JsonCore::Object()};
        for (int i = 0; i < c.cards; ++i) {
            cards[std::to_string(i + 1)] = json(R"({"id": )" + std::to_string(i + 1) + R"(, "key": "c", "level": 1})");
        }
        JsonCore::Value sections{JsonCore::Object()};
        sections["cards"] = cards;
        // installPlayer takes the further sections as JSON text, so the cards built as a value are
        // written out first.
        std::ostringstream text;
        sections.writeToStream(text, false, false);
        installPlayer(items, 100, "{}", text.str());
        // The server keeps the calls of the earlier cases, so the test compares the growth of the
        // list and not its size.
        const std::size_t before = calls("ritem.open_box").size();
        StorehouseLayer* storehouse = openStorehouse();
        ASSERT_NE(nullptr, storehouse);
        ASSERT_EQ("crate", storehouse->selectedItemKey());
        press("UseItemBtn");
        // The checks count what the player holds and add nothing to it.
        EXPECT_EQ(static_cast<unsigned>(c.entries), playerRecord().items.getSize());
        EXPECT_EQ(static_cast<unsigned>(c.cards), playerRecord().cards.getSize());
        ASSERT_TRUE(settle());
        EXPECT_EQ(c.tip != nullptr ? 0u : 1u, calls("ritem.open_box").size() - before);
        if (c.tip != nullptr) {
            EXPECT_EQ(tide::test::shippedText(c.tip), tip());
        } else {
            // The request carries the id of the item used, here the crate's 7, and not its key or
            // its cell.
            EXPECT_EQ(R"([7])", calls("ritem.open_box").back());
        }
        storehouse->removeFromParentAndCleanup(true);
    }
}

// What decides between pop-up and tips is both the room the contents take and how many there are:
// the crate takes room, the purse gives two resources without room, and the treasure gives four.
TEST_F(StorehouseActionsTest, AnOpenedBoxShowsItsContentsOrTipsForAFewResources)
{
    addItem("purse", 3, 2, R"({"wareroom_num": 0, "bag_num": 0})");
    addItem("treasure", 3, 2, R"({"wareroom_num": 0, "bag_num": 0})");
    // Only the purse gets a text. The crate's key has none and reads as itself, which is why the
    // reports below say "@crate" but "Purse".
    texts["@purse"] = "Purse";
    installPlayer({heldItem(3, "crate", 2), heldItem(4, "purse", 3), heldItem(5, "treasure", 1)});
    // Each reply is chosen by the request's parameters, here the item id: 3 is the crate, 4 the
    // purse and 5 the treasure.
    reply("ritem.open_box",
          R"([{"$when": [3], "code": 0, "data": {"error": 0, "award_list": [{"type": "item", "key": "gem", "num": 1}]}},
              {"$when": [4], "code": 0, "data": {"error": 0, "award_list": [
                  {"type": "copper", "key": "", "num": 500}, {"type": "rum", "key": "", "num": 20}]}},
              {"$when": [5], "code": 0, "data": {"error": 0, "award_list": [
                  {"type": "copper", "key": "", "num": 1}, {"type": "rum", "key": "", "num": 2},
                  {"type": "copper", "key": "", "num": 3}, {"type": "rum", "key": "", "num": 4}]}}])");
    StorehouseLayer* storehouse = openStorehouse();
    ASSERT_NE(nullptr, storehouse);
    // The crate's contents take room: they show in the box contents pop-up, on the storehouse.
    press("UseItemBtn");
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{"ShowPackGoodsLayer"}, standIns.loaded);
    auto* contents = dynamic_cast<tide::test::StandInScreen*>(findOpenScreen("ShowPackGoodsLayer", storehouse));
    ASSERT_NE(nullptr, contents);
    EXPECT_EQ(0, contents->args["mode"].getInt());
    // The purse's resources: a tip each, the last first, so that the first is read last.
    press("ViewItemBtn#1");
    press("UseItemBtn");
    ASSERT_TRUE(settle());
    EXPECT_EQ("You found Copper x500.", tip());
    // Each use reports a count of 1 although the stacks hold 2 and 3, because one press opens a
    // single box.
    EXPECT_EQ((Names{"onUse:@crate,1", "use:@crate,item,1,Storehouse", "onUse:Purse,1", "use:Purse,item,1,Storehouse"}),
              analyticsCalls());
    EXPECT_EQ((Names{"[3]", "[4]"}), calls("ritem.open_box"));

    // Four resources or more are listed in the pop-up too, not left untold.
    findOpenScreen("ShowPackGoodsLayer", storehouse)->removeFromParentAndCleanup(true);
    press("ViewItemBtn#2");
    press("UseItemBtn");
    ASSERT_TRUE(settle());
    EXPECT_EQ((Names{"ShowPackGoodsLayer", "ShowPackGoodsLayer"}), standIns.loaded);
    EXPECT_NE(nullptr, findOpenScreen("ShowPackGoodsLayer", storehouse));
    // The treasure's first award would read "x1" as a tip. The purse's tips, still allowed to be
    // up, say x500 and x20 and do not match.
    for (const std::string& shown : tips()) {
        EXPECT_EQ(std::string::npos, shown.find("x1")) << shown;
    }
    EXPECT_EQ((Names{"[3]", "[4]", "[5]"}), calls("ritem.open_box"));
}

// The count that can be opened is the smallest of the keys held, the boxes held and 50. A count of
// one skips the pop-up; above that the player chooses.
TEST_F(StorehouseActionsTest, KeyBoxesOpenAtOnceForOnePairOrThroughTheCountPopup)
{
    // One key and one box: opened at once.
    installPlayer({heldItem(1, "chest", 1), heldItem(2, "skeleton", 1)});
    StorehouseLayer* storehouse = openStorehouse();
    ASSERT_NE(nullptr, storehouse);
    press("UseItemBtn");
    ASSERT_TRUE(settle());
    // The parameters are the id of the item pressed, then the number to open. Here the chest, id
    // 1, was used.
    EXPECT_EQ(Names{"[1,1]"}, calls("ritem.open_key_box"));
    EXPECT_EQ(nullptr, storehouse->countPopup());
    EXPECT_EQ(Names{"ShowPackGoodsLayer"}, standIns.loaded);
    storehouse->removeFromParentAndCleanup(true);

    // Seven keys, three boxes: at most three, chosen in the pop-up; the key opens them.
    installPlayer({heldItem(1, "chest", 2), heldItem(3, "chest", 1), heldItem(2, "skeleton", 7)});
    // The two chest stacks come before the key in the grid, which puts the skeleton in the cell of
    // index 2.
    storehouse = openStorehouse(2);
    ASSERT_NE(nullptr, storehouse);
    ASSERT_EQ("skeleton", storehouse->selectedItemKey());
    press("UseItemBtn");
    ASSERT_NE(nullptr, storehouse->countPopup());
    EXPECT_EQ(3, storehouse->openableCount());
    EXPECT_FALSE(actionsEnabled());
    EXPECT_EQ("1", shownText("GoodsNumLabel"));
    // The grid rests too: a tap on another cell selects nothing.
    const int selected = storehouse->selectedIndex();
    press("ViewItemBtn#1");
    EXPECT_EQ(selected, storehouse->selectedIndex());
    EXPECT_TRUE(inventory_test::shownAt(storehouse->countPopup(), {0, 1, 1}));  // quality 4
    // Tags 2 and 1 move the count by one up and down, 3 and 0 by a larger step. Results are held
    // between 1 and the limit of 3: tag 3 takes 1 to 3, tag 2 then leaves it at 3, and tag 0
    // brings it back to 1.
    struct Step {
        int tag;
        const char* count;
    } steps[] = {{3, "3"}, {2, "3"}, {0, "1"}, {1, "1"}, {2, "2"}, {1, "1"}, {3, "3"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.tag);
        press("SetGoodsCountsBtn#" + std::to_string(step.tag));
        EXPECT_EQ(step.count, shownText("GoodsNumLabel"));
    }
    press("EnsureExchangeBtn");
    EXPECT_EQ(nullptr, storehouse->countPopup());
    EXPECT_TRUE(actionsEnabled());
    ASSERT_TRUE(settle());
    // The second call carries the key's id, 2, because the key was the item used. The first is
    // still in the list from the storehouse before.
    EXPECT_EQ((Names{"[1,1]", "[2,3]"}), calls("ritem.open_key_box"));
    storehouse->removeFromParentAndCleanup(true);

    // Eighty keys and sixty boxes: fifty at most; cancelling sends nothing.
    installPlayer({heldItem(1, "chest", 60), heldItem(2, "skeleton", 80)});
    storehouse = openStorehouse();
    ASSERT_NE(nullptr, storehouse);
    press("UseItemBtn");
    // The smaller of 80 keys and 60 boxes is 60, which the cap then lowers to 50.
    EXPECT_EQ(50, storehouse->openableCount());
    press("SetGoodsCountsBtn#3");
    press("SetGoodsCountsBtn#3");
    // With a limit this far off, the full step shows: 1 + 10 + 10 = 21.
    EXPECT_EQ("21", shownText("GoodsNumLabel"));
    press("CanncelExchangeBtn");
    EXPECT_EQ(nullptr, storehouse->countPopup());
    EXPECT_EQ(0, storehouse->openCount());
    ASSERT_TRUE(settle());
    // These are the two calls made before this part, so the cancelled choice added none.
    EXPECT_EQ(2u, calls("ritem.open_key_box").size());
}

// A box without its key leads to the shop, the newcomer's key without its box only to a notice,
// and a key whose box has no item row to a tip. In none of these is anything sent.
TEST_F(StorehouseActionsTest, AMissingPartnerOffersTheShopAndAnUnknownPartnerRefusesTheUse)
{
    addItem("newcomer_chest", 3, 3);
    addItem("pack_key_1_1", 7, 3, R"({"pack_key": "newcomer_chest"})");
    addItem("rusty", 7, 3, R"({"pack_key": "nowhere"})");
    installPlayer({heldItem(1, "chest", 2), heldItem(2, "pack_key_1_1"), heldItem(3, "rusty")});
    // The shop really opens in this test, and its goods tab asks for prices as it loads, so that
    // request needs an answer.
    reply("shop.get_new_price", R"({"code": 0, "data": {"error": 0, "new_price_list": {}}})");
    StorehouseLayer* storehouse = openStorehouse();
    ASSERT_NE(nullptr, storehouse);

    press("UseItemBtn");
    EXPECT_EQ(Names{"You have no key for this purple chest. Buy one in the shop?"}, dialogs());
    pressOk();
    frame();
    EXPECT_NE(nullptr, findOpenScreen("ShoppeLayer", storehouse));
    findOpenScreen("ShoppeLayer", storehouse)->removeFromParentAndCleanup(true);

    // This tab lists the keys without the chest: the newcomer's key in the first cell, which is
    // selected, and the rusty one in the next.
    press("OtherItemsBtn");
    press("UseItemBtn");  // the newcomer's key
    EXPECT_EQ(Names{tide::test::shippedText("@storehouse_0")}, dialogs());
    pressOk();
    press("ViewItemBtn#1");  // a key to a box the tables do not know
    press("UseItemBtn");
    EXPECT_EQ(tide::test::shippedText("@pop_wareroom_12"), tip());
    EXPECT_EQ(Names{}, dialogs());
    // An alliance token (type 6) is no key, even for a box that names it.
    addItem("token", 6, 1);
    addItem("tribute", 3, 3, R"({"pack_key": "token"})");
    installPlayer({heldItem(4, "tribute"), heldItem(5, "token", 3)});
    // The player was replaced under an open storehouse, so it is told by hand to read the items
    // again before the tab is chosen.
    storehouse->onItemsChanged(nullptr);
    press("AllItemsBtn");
    ASSERT_EQ("tribute", storehouse->selectedItemKey());
    press("UseItemBtn");
    // Three tokens are held, so a count taken from the partner's key alone would not be 0. The
    // partner must be of the key type as well.
    EXPECT_EQ(0, storehouse->openableCount());
    EXPECT_EQ(1u, dialogs().size());
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{}, calls("ritem.open_box"));
    EXPECT_EQ(Names{}, calls("ritem.open_key_box"));
}

TEST_F(StorehouseActionsTest, SellingAsksFirstRefusesWornEquipmentAndKeepsTheScroll)
{
    // The fillers get a row of the lowest quality here, so they are listed after the sword and the
    // gem, and there are enough of them to scroll the grid.
    addItem("zz_filler", 2, 1);
    std::vector<JsonCore::Value> items = fillers(12);
    // The rcard_id ties the sword to card 4, which the cards section below supplies. That is what
    // makes it worn.
    items.push_back(heldItem(1, "sword", 1, R"({"rcard_id": 4, "sale_copper": 300})"));
    items.push_back(heldItem(2, "gem", 3, R"({"sale_copper": 20})"));
    installPlayer(items, 20, "{}", R"({"cards": {"4": {"id": 4, "key": "c", "level": 1}}})");
    // A null in the notice removes the item when it is merged, so gem 2 leaves the record once the
    // sale is answered.
    reply("ritem.sale", R"({"code": 0, "data": {"error": 0}, "notice": {"items": {"2": null}}})");
    StorehouseLayer* storehouse = openStorehouse();
    ASSERT_NE(nullptr, storehouse);
    press("SellItem");
    EXPECT_EQ(tide::test::shippedText("@pop_wareroom_4"), tip());
    EXPECT_EQ(Names{}, dialogs());

    press("ViewItemBtn#1");
    // The grid scrolled a little before the sale.
    tide::TDNode* container = storehouse->itemList()->getContainer();
    // The odd fraction is deliberate for the comparison below: the saved position is a whole
    // number, so the grid comes back to the truncated value and not to the exact one.
    container->setPositionY(container->getPositionY() + 40.6f);
    const int scrolled = static_cast<int>(container->getPositionY());
    press("SellItem");
    // sale_copper is the price of one piece and the whole stack is sold: 20 x 3 = 60.
    ASSERT_EQ(Names{"Sell @gem x3 for 60 copper?"}, dialogs());
    pressCancel();
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{}, calls("ritem.sale"));
    press("SellItem");
    pressOk();
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{"[2]"}, calls("ritem.sale"));
    EXPECT_EQ("Sold @gem x3 for 60 copper.", tip());
    EXPECT_EQ(scrolled, storehouse->savedScrollY());
    EXPECT_EQ(static_cast<float>(scrolled), container->getPositionY());
    // The gem was in cell 1. With it gone a filler moves up into that cell and is selected, where
    // a reset to the first cell would give the sword.
    EXPECT_EQ("zz_filler", storehouse->selectedItemKey());
}

// Three conditions are met in turn: a smithy in the player's record, equipment in the selected
// cell, and a scene the smithy can open over.
TEST_F(StorehouseActionsTest, StrengtheningHandsTheEquipmentToTheSmithyInPlaceOfTheBag)
{
    standIns.standIn("SmithyBGLayer");
    // This player has no building section, so strengthening ends in a dialog. The player installed
    // further down has a smithy of level 3.
    installPlayer({heldItem(1, "sword", 1), heldItem(2, "gem", 1)});
    StorehouseLayer* storehouse = openStorehouse();
    ASSERT_NE(nullptr, storehouse);
    press("StrengthenItem");
    EXPECT_EQ(Names{tide::test::shippedText("@pop_wareroom_1")}, dialogs());
    pressOk();
    storehouse->removeFromParentAndCleanup(true);

    installPlayer({heldItem(1, "sword", 1), heldItem(2, "gem", 1)}, 20, "{}", R"({"building": {"smithy": {"lv": 3}}})");
    currentSceneKind = kSceneKindMainCity;
    PlayerGoodsBGLayer* bag = openScreen<PlayerGoodsBGLayer>(scene);
    ASSERT_NE(nullptr, bag);
    frame();
    // The gem is not equipment: a tip says so, and the bag stays open for the next press.
    press("ViewItemBtn#1");
    press("StrengthenItem");
    EXPECT_EQ(tide::test::shippedText("@pop_wareroom_7"), tip());
    EXPECT_EQ(Names{}, standIns.loaded);
    press("ViewItemBtn#0");
    press("StrengthenItem");
    frame();
    EXPECT_EQ(Names{"SmithyBGLayer"}, standIns.loaded);
    EXPECT_EQ(nullptr, findOpenScreen("PlayerGoodsBGLayer"));
    auto* smithy = dynamic_cast<tide::test::StandInScreen*>(findOpenScreen("SmithyBGLayer", scene));
    ASSERT_NE(nullptr, smithy);
    EXPECT_EQ(0, smithy->args["combineTab"].getInt());
    // The smithy receives the item's id, 1 for the sword, and not its cell, which is 0.
    EXPECT_EQ(1, smithy->args["preselectedItemId"].getInt());

    // Away from the city and the chapter the bag still closes, and no smithy opens.
    findOpenScreen("SmithyBGLayer", scene)->removeFromParentAndCleanup(true);
    currentSceneKind = kSceneKindArena;
    bag = openScreen<PlayerGoodsBGLayer>(scene);
    ASSERT_NE(nullptr, bag);
    frame();
    press("StrengthenItem");
    frame();
    // The single entry is the load from the city part above. A second one would mean the smithy
    // had opened here too.
    EXPECT_EQ(Names{"SmithyBGLayer"}, standIns.loaded);
    EXPECT_EQ(nullptr, findOpenScreen("PlayerGoodsBGLayer"));
    EXPECT_EQ(nullptr, findOpenScreen("SmithyBGLayer", scene));
}

// unlock_item_count is the number of steps done, and the next step is the row after it. With 2
// done of the two rows nothing is left to buy; with 0 done, row "1" asks 5000 copper, so 4999
// fails and 5000 is enough.
TEST_F(StorehouseActionsTest, TheLastCellBuysMoreRoomWhenAStepIsLeftAndShowsTheGridsEnd)
{
    ItemUnlockTable["1"] = json(R"({"itemcellnum": "1", "type": "copper", "key": "copper", "num": "5000"})");
    ItemUnlockTable["2"] = json(R"({"itemcellnum": "2", "type": "gold", "key": "gold", "num": "20"})");
    // The question names the price's resource through this row, so without it the expected "5000
    // Copper" would have no name to show.
    tide::test::addItemRow("copper", "@res_copper", 1, "", ItemResourcesTable);
    const std::string question = "Build more shelves in the storehouse for 5000 Copper?";
    struct Case {
        int done;
        int copper;
        std::vector<std::string> dialogs;  // the question, then after Ok
        bool sent;
    } cases[] = {
        {2, 9000, {tide::test::shippedText("@pop_wareroom_6")}, false},
        {0, 4999, {question, tide::test::shippedText("@no_resource_22")}, false},
        {0, 5000, {question}, true},
    };
    // The merged notice raises the room from 6 to 10. With the buying cell added, that gives the
    // eleven cells checked below.
    reply("rplayer.unlock_storage",
          R"({"code": 0, "data": {"error": 0}, "notice": {"base": {"max_item_count": 10, "unlock_item_count": 1}}})");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.done) + " " + std::to_string(c.copper));
        installPlayer(
            {heldItem(1, "gem")}, 6,
            R"({"unlock_item_count": )" + std::to_string(c.done) + R"(, "copper": )" + std::to_string(c.copper) + "}");
        StorehouseLayer* storehouse = openStorehouse();
        ASSERT_NE(nullptr, storehouse);
        // The grid scrolls to its second row, where the last cell is.
        tide::TDNode* container = storehouse->itemList()->getContainer();
        container->setPositionY(0);
        // The last cell's tag is one above the room: 7 for 6 places here, 6 for 5 places in the
        // next test.
        press("ViewItemBtn#7");
        EXPECT_EQ(c.dialogs.front(), dialogs().empty() ? "" : dialogs().front());
        pressOk();
        if (c.dialogs.size() > 1) {
            EXPECT_EQ(Names{c.dialogs[1]}, dialogs());
            pressOk();
        }
        ASSERT_TRUE(settle());
        // This is the total over all cases, not the growth in this one, so the case that sends has
        // to stay last in the table.
        EXPECT_EQ(c.sent ? 1u : 0u, calls("rplayer.unlock_storage").size());
        if (c.sent) {
            // Eleven cells now, on three rows: the end of the grid is in view.
            EXPECT_EQ(3u, childrenOf(container).size());
            EXPECT_EQ(0.0f, container->getPositionY());
            EXPECT_EQ(StorehouseLayer::kTabAll, storehouse->currentTab());
        }
        storehouse->removeFromParentAndCleanup(true);
    }
}

TEST_F(StorehouseActionsTest, RefusedRequestsTipTheirCodeAndAFailedKeyBoxStillCountsItsKey)
{
    // The crate's usual 5 places would not fit beside the four items held with room for 5, and the
    // use would stop before any request. Contents that take no room let it reach the server.
    addItem("crate", 3, 3, R"({"wareroom_num": 0, "bag_num": 0})");
    // In the grid: the gem, the chest, the crate, the key, an empty cell and the last cell (tag 6).
    installPlayer({heldItem(1, "chest", 1), heldItem(2, "skeleton", 1), heldItem(3, "crate", 2), heldItem(4, "gem", 1)},
                  5, R"({"copper": 9000})");
    ItemUnlockTable["1"] = json(R"({"itemcellnum": "1", "type": "copper", "key": "copper", "num": "10"})");
    for (const char* request : {"ritem.open_box", "ritem.open_key_box", "ritem.sale", "rplayer.unlock_storage"}) {
        reply(request, kRefused);
    }
    StorehouseLayer* storehouse = openStorehouse(1);
    ASSERT_NE(nullptr, storehouse);
    ASSERT_EQ("chest", storehouse->selectedItemKey());
    press("UseItemBtn");
    ASSERT_TRUE(settle());
    EXPECT_EQ(tide::test::shippedText("@connect_error_7") + "(ritem.open_key_box:2)", tip());
    // The key box is reported as used although the server refused it. The refused crate adds no
    // report, so the count at the end of the test is still 2.
    EXPECT_EQ((Names{"onUse:@chest,1", "use:@chest,item,1,Storehouse"}), analyticsCalls());
    EXPECT_EQ(Names{}, standIns.loaded);

    press("ViewItemBtn#2");
    press("UseItemBtn");
    ASSERT_TRUE(settle());
    EXPECT_EQ(tide::test::shippedText("@connect_error_7") + "(ritem.open_box:2)", tip());
    press("ViewItemBtn#0");
    press("SellItem");
    pressOk();
    ASSERT_TRUE(settle());
    EXPECT_EQ(tide::test::shippedText("@connect_error_7") + "(ritem.sale:2)", tip());
    press("ViewItemBtn#6");
    // The press on Ok confirms the question about building shelves; only then is the request sent.
    pressOk();
    ASSERT_TRUE(settle());
    EXPECT_EQ(tide::test::shippedText("@connect_error_7") + "(rplayer.unlock_storage:2)", tip());
    // The unlock's code 3 has its own tip.
    reply("rplayer.unlock_storage", R"({"code": 0, "data": {"error": 3}})");
    press("ViewItemBtn#6");
    pressOk();
    ASSERT_TRUE(settle());
    EXPECT_EQ(tide::test::shippedText("@pop_noresources"), tip());
    EXPECT_EQ(2u, analyticsCalls().size());
    // Refusals are told by tips alone, so once each question has been answered no dialog may be
    // left open.
    EXPECT_EQ(Names{}, dialogs());
}

}  // namespace
