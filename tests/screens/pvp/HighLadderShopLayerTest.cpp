// The honour shop against the stand-in: its goods cells by award kind and limit type, the goods
// chosen, the exchange pop-up resting the shop, the count steps, the refusals before sending, and
// the purchase's reply.
#include "screens/pvp/HighLadderShopLayer.h"
#include "screens/pvp/LadderState.h"

#include <gtest/gtest.h>

#include "app/ScreenProbe.h"
#include "data/MatchTables.h"
#include "engine/layouts/HGHList.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDTextureCache.h"
#include "foundation/GameUtils.h"
#include "screens/pvp/HighLadderLayer.h"
#include "screens/pvp/LadderRules.h"
#include "tests/screens/pvp/ArenaTestSupport.h"
#include "tests/shell/OverlayReading.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"

namespace {

using arena_test::Names;

// An item, a card, a resource, an award of no known kind and an item whose picture is missing;
// the last two are not in the player's "shop_info".
constexpr char kGoods[] = R"({
    "g01": {"key": "g01", "name": "@g01", "desc": "@g01_desc", "icon": "item_scroll_1.png", "quality": 2, "type": 1,
            "award": {"type": "item", "key": "item_scroll_1", "num": 1}, "cost": {"type": "honor", "key": "honor", "num": 200}},
    "g02": {"key": "g02", "name": "@g02", "desc": "@g02_desc", "icon": "card_small_1004.png", "quality": 3, "type": 1,
            "award": {"type": "card", "key": "card_1004", "num": 1}, "cost": {"type": "honor", "key": "honor", "num": 3000}},
    "g03": {"key": "g03", "name": "@g03", "desc": "@g03_desc", "icon": "res_gold.png", "quality": 4, "type": 0,
            "award": {"type": "gold", "key": "gold", "num": 20}, "cost": {"type": "honor", "key": "honor", "num": 50}},
    "g04": {"key": "g04", "name": "@g04", "desc": "@g04_desc", "icon": "res_gold.png", "quality": 1, "type": 2,
            "award": {"type": "banner", "key": "flag", "num": 1}, "cost": {"type": "honor", "key": "honor", "num": 10}},
    "g05": {"key": "g05", "name": "@g05", "desc": "@g05_desc", "icon": "no_such_goods.png", "quality": 1, "type": 0,
            "award": {"type": "item", "key": "material_iron", "num": 5}, "cost": {"type": "honor", "key": "honor", "num": 80}}})";
// What is left to buy, by goods key. The shop shows these numbers as the limit, and they also cap
// the count steps, so a key missing here gives an empty limit label and a count that stays at 0.
constexpr char kShopInfo[] = R"({"g01": 5, "g02": 1, "g03": 10})";

// Every test starts from the five goods above and a player with 1280 honour. Both are set before a
// shop is opened, because the cells and labels are filled from them; a test that needs other goods
// or honour sets them again before its own openShop().
class HighLadderShopLayerTest : public arena_test::ArenaServerTest {
protected:
    void SetUp() override
    {
        ArenaServerTest::SetUp();
        tide::test::addTexts({{"@g01", "Drill Scroll"},
                              {"@g01_desc", "Drills for troops.{n}Five in all."},
                              {"@g02", "Wren Holloway"},
                              {"@g03", "Gold Purse"},
                              {"@g03_desc", "Twenty gold."}});
        goods(kGoods);
        player(1280);
    }

    static void goods(const std::string& tableJson) { MatchShopTable = json(tableJson).getObject(); }
    // The demo's player with that honour and "shop_info".
    static void player(int honour, const std::string& info = kShopInfo)
    {
        // The info text is spliced into the JSON as it stands, so it must be a complete object.
        // Installing puts a new player record in place, so changes made straight to record() have
        // to come after this call.
        tide::test::PlayerRecordBuilder::demoPlayer(true)
            .section("module", json(R"({"match": {"shop_info": )" + info + "}}"))
            .base("honor", JsonCore::Value(honour))
            .install();
    }
    HighLadderShopLayer* openShop(tide::TDNode* parent = nullptr)
    {
        // Opens on the fixture's scene unless a parent is given. The null check is an EXPECT
        // because gtest's ASSERT macros return without a value and so do not compile in a function
        // that returns one.
        HighLadderShopLayer* shop = openScreen<HighLadderShopLayer>(parent != nullptr ? parent : scene);
        EXPECT_NE(nullptr, shop);
        frames(3);  // the cells, a few a frame
        return shop;
    }
    static tide::TDNode* cell(HighLadderShopLayer* shop, int index)
    {
        // The list tags each cell with the index of its goods, which is their place in key order:
        // 0 is "g01" and 4 is "g05".
        return openOf<HGHList>(shop)->getContainer()->getChildByTag(index);
    }
    static tide::TDTexture2D* picture(const std::string& name, const char* folder)
    {
        // Tests compare the result with a sprite's texture by pointer. That relies on the shared
        // cache giving the same texture object for the same resolved path.
        return tide::TDTextureCache::sharedTextureCache()->addImage(resolveResourcePath(name, folder).c_str());
    }
    static bool enabled(const char* name)
    {
        // A name that is not found, or that belongs to something other than a control button,
        // counts as not enabled.
        auto* button = dynamic_cast<tide::extension::TDControlButton*>(named(name));
        return button != nullptr && button->isEnabled();
    }
    static bool nodeNamedOpen(const char* name)
    {
        // Finding the name is not enough: the node must also hang under a parent and be shown, so
        // a pop-up that is detached or hidden counts as closed.
        tide::TDNode* node = named(name);
        return node != nullptr && node->getParent() != nullptr && isShown(node);
    }
    // Presses the pop-up's step buttons in the order given. As the cases below show, tag 0 is ten
    // down, 1 is one down, 2 is one up and 3 is ten up, so {3, 1} means ten up, then one down.
    void setCount(std::initializer_list<int> tags)
    {
        for (int tag : tags) {
            press("SetGoodsCountsBtn#" + std::to_string(tag));
        }
    }
};

TEST_F(HighLadderShopLayerTest, EachGoodsShowsItsPicturePriceAmountAndLimit)
{
    HighLadderShopLayer* shop = openShop();
    EXPECT_EQ("1280", shownText("HonourCountLabel"));
    // One row for each cell. The folder follows the kind of award: a card's picture comes from
    // "char/", an item's or a resource's from "item/". The limit's wording follows the goods'
    // "type": 1 reads "In all", 0 reads "Today".
    struct Case {
        int index;
        const char* picture;
        const char* folder;
        int quality;
        const char* price;
        const char* amount;
        const char* limit;
    };
    const Case cases[] = {
        {0, "item_scroll_1.png", "item/", 2, "200", "1", "In all: 5 left"},
        {1, "card_small_1004.png", "char/", 3, "3000", "1", "In all: 1 left"},
        {2, "res_gold.png", "item/", 4, "50", "20", "Today: 10 left"},
        {3, "item_nothing.jpg", "item/", 1, "10", "1", ""},  // no known kind; not in "shop_info"
        {4, "item_nothing.jpg", "item/", 1, "80", "5", ""},  // its picture is missing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        tide::TDNode* shown = cell(shop, c.index);
        ASSERT_NE(nullptr, shown);
        // Child paths inside a cell: {0, 0} is the price, {0, 1} the limit, {0, 2, 0} the picture
        // with its quality frames beside it, {0, 3} the amount, {0, 4} the holder of the button
        // and {0, 5} the mark of the chosen goods.
        auto* sprite = nodeAtPath<tide::TDSprite>(shown, {0, 2, 0});
        ASSERT_NE(nullptr, sprite);
        EXPECT_EQ(picture(c.picture, c.folder), sprite->getTexture());
        // Goes through all six frames, so a second frame left visible fails as surely as a missing
        // one. For "g03", of quality 4, frame 4 alone may show.
        for (int quality = 1; quality <= 6; ++quality) {
            EXPECT_EQ(quality == c.quality, visibleAt(shown, {0, 2, quality})) << quality;
        }
        EXPECT_EQ(c.price, textAt(shown, {0, 0}));
        EXPECT_EQ(c.amount, textAt(shown, {0, 3}));
        EXPECT_EQ(c.limit, textAt(shown, {0, 1}));
        EXPECT_NE(nullptr, nodeAtPath(shown, {0, 4, c.index})) << "the goods' button, tagged with its index";
    }
    EXPECT_EQ(Names{}, deadControls(shop));
}

TEST_F(HighLadderShopLayerTest, TheGoodsChosenIsMarkedAndDescribed)
{
    HighLadderShopLayer* shop = openShop();
    EXPECT_TRUE(visibleAt(cell(shop, 0), {0, 5})) << "the first goods at opening";
    // The "{n}" in the goods' text has become a line break in the label.
    EXPECT_EQ("Drills for troops.\nFive in all.", shownText("GoodsDesLabel"));

    press("ViewGoodsBtn#2");
    // Checks all five cells, since choosing goods 2 must also take the mark away from goods 0.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(i == 2, visibleAt(cell(shop, i), {0, 5})) << i;
    }
    EXPECT_EQ("Twenty gold.", shownText("GoodsDesLabel"));

    // A drag along the goods chooses none.
    const tide::TDPoint at = viewCentreOf(nodeAtPath(cell(shop, 1), {0, 4, 1}));
    // The drag starts on the button of goods 1 while goods 2 is chosen, so a drag wrongly taken
    // for a press would move the mark and change the description. It travels 50 to the left in two
    // moves before the finger lifts.
    touchBegin(at.x, at.y);
    touchMove(at.x - 30, at.y);
    touchMove(at.x - 50, at.y);
    touchEnd(at.x - 50, at.y);
    // Gives the list time to come to rest before the cells are read.
    frames(20);
    EXPECT_FALSE(visibleAt(cell(shop, 1), {0, 5}));
    EXPECT_EQ("Twenty gold.", shownText("GoodsDesLabel"));
}

TEST_F(HighLadderShopLayerTest, TheExchangePopupRestsTheShopUntilItCloses)
{
    HighLadderShopLayer* shop = openShop();
    HGHList* list = openOf<HGHList>(shop);
    // Both ways of closing are tried on the same shop, so the second pass also proves that the
    // pop-up can be opened again and starts once more from a count and cost of 0.
    for (const char* closing : {"CanncelExchangeBtn", "ClosePopLayerBtn"}) {
        SCOPED_TRACE(closing);
        press("ExchangeHonourBtn");
        EXPECT_TRUE(nodeNamedOpen("GoodsNumLabel"));
        EXPECT_EQ("Drill Scroll", shownText("GoodsNameLabel")) << "the first goods, chosen at opening";
        EXPECT_EQ("0", shownText("GoodsNumLabel"));
        EXPECT_EQ("0", shownText("CostHonourNumLabel"));
        EXPECT_FALSE(enabled("CloseButton"));
        EXPECT_FALSE(enabled("ExchangeHonourButton"));
        EXPECT_FALSE(list->isTouchEnabled());
        // The pop-up's buttons answer; the goods under it rest.
        EXPECT_EQ(Names{}, deadControls(shop));
        // Pressed at the place of goods 2 while the pop-up is open. The choice must stay on goods
        // 0, which is also why the second pass still expects "Drill Scroll".
        press(nodeAtPath(cell(shop, 2), {0, 4, 2}));
        EXPECT_FALSE(visibleAt(cell(shop, 2), {0, 5}));

        press(closing);
        EXPECT_FALSE(nodeNamedOpen("GoodsNumLabel"));
        EXPECT_TRUE(enabled("CloseButton"));
        EXPECT_TRUE(enabled("ExchangeHonourButton"));
        EXPECT_TRUE(list->isTouchEnabled());
    }
}

// The count is held between 0 and what "shop_info" has left. Ten up on "g01" would give 10 but
// stops at 5, costing 5 x 200 = 1000; one down then gives 4 and 800. The cases share one shop, so
// each also relies on the pop-up opening at 0.
TEST_F(HighLadderShopLayerTest, TheCountStepsStayWithinWhatTheServerStillSells)
{
    openShop();
    struct Case {
        const char* what;
        int goods;
        std::initializer_list<int> tags;
        const char* count;
        const char* cost;
    };
    const Case cases[] = {
        {"ten up stops at the five left", 0, {3}, "5", "1000"},
        {"one down", 0, {3, 1}, "4", "800"},
        {"ten down stops at nothing", 0, {2, 2, 0}, "0", "0"},
        {"one down from nothing", 0, {1}, "0", "0"},
        {"one up", 2, {2}, "1", "50"},
        {"ten up twice stops at the ten left", 2, {3, 3}, "10", "500"},
        {"goods the server does not list", 4, {2, 3}, "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        press("ViewGoodsBtn#" + std::to_string(c.goods));
        press("ExchangeHonourBtn");
        setCount(c.tags);
        EXPECT_EQ(c.count, shownText("GoodsNumLabel"));
        EXPECT_EQ(c.cost, shownText("CostHonourNumLabel"));
        press("CanncelExchangeBtn");
    }
}

// Each case buys with its own honour and free places and expects one outcome: nothing at all, a
// tip, a dialog, or a request followed by the purchase tip. Honour is tested at its edge: two
// scrolls cost 2 x 200 = 400, so 399 is refused and 400 is sent. The count itself is not capped by
// honour, or the 399 case could not reach two.
TEST_F(HighLadderShopLayerTest, TheRefusalsTheShopCanForeseeSendNothing)
{
    startServer();
    reply("rmatch.buy", R"({"code": 0, "data": {"error": 0}})");
    struct Case {
        const char* what;
        int honour, cardRoom, itemRoom;
        int goods;
        std::initializer_list<int> tags;
        std::string tipText;
        const char* dialog;  // its key
        bool sent;
    };
    // Free places in the card bag and the storehouse; -1 for the demo's plenty.
    const Case cases[] = {
        {"a count of nothing", 5000, -1, -1, 0, {}, "", nullptr, false},
        {"one honour short", 399, -1, -1, 0, {2, 2}, tide::test::shippedText("@match_no_honor"), nullptr, false},
        {"exactly the honour", 400, -1, -1, 0, {2, 2}, "Drill Scroll x 2", nullptr, true},
        {"no place for a card", 5000, 0, -1, 1, {2}, "", "@pop_mana_3", false},
        {"one place for a card", 5000, 1, -1, 1, {2}, "Wren Holloway x 1", nullptr, true},
        {"no place for an item", 5000, -1, 0, 0, {2, 2}, "", "@pop_mana_2", false},
        {"one place for an item, whatever the count", 5000, -1, 1, 0, {2, 2, 2}, "Drill Scroll x 3", nullptr, true},
        {"a resource needs no place", 5000, 0, 0, 2, {2}, "Gold Purse x 1", nullptr, true},
    };
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The order matters: player() installs a new record, the limits below are then changed on
        // that record, and the shop opens last.
        player(c.honour);
        if (c.cardRoom >= 0) {
            // The limit is set from what the player already holds, so a room of 0 means a full bag
            // and a room of 1 leaves one place.
            record().maxCardCount = static_cast<int>(record().cards.getSize()) + c.cardRoom;
        }
        if (c.itemRoom >= 0) {
            // Places are counted by stack, not by piece: with one place free, three scrolls still
            // go through.
            record().maxItemCount = static_cast<int>(record().items.getSize()) + c.itemRoom;
        }
        HighLadderShopLayer* shop = openShop();
        press("ViewGoodsBtn#" + std::to_string(c.goods));
        press("ExchangeHonourBtn");
        setCount(c.tags);
        press("EnsureExchangeBtn");
        settle();
        sent += c.sent ? 1 : 0;
        EXPECT_EQ(sent, calls("rmatch.buy").size());
        // An empty text means that no tip may be showing, so a tip left over from the case before
        // would fail here.
        EXPECT_EQ(c.tipText, tip());
        EXPECT_EQ(c.dialog != nullptr ? Names{tide::test::shippedText(c.dialog)} : Names{}, dialogs());
        if (c.dialog != nullptr) {
            // Closes the dialog, so the next case starts with none open.
            overlay_test::pressDialog();
        }
        // Taken away so that the next case's lookups by name find the new shop and not this one.
        shop->removeFromParentAndCleanup(true);
        // Long enough for the tip to go before the next case reads it.
        seconds(6.0f);
    }
}

TEST_F(HighLadderShopLayerTest, APurchaseTellsWhatWasBoughtAndRefreshesItsLimitAndTheHonour)
{
    startServer();
    // The new state comes in the reply's "notice": 1280 - 2 x 200 = 880 honour and 5 - 2 = 3
    // scrolls left, while the other limits are unchanged.
    reply("rmatch.buy", R"({"code": 0, "data": {"error": 0},
                            "notice": {"base": {"honor": 880}, "module": {"match": {"shop_info": {"g01": 3, "g02": 1, "g03": 10}}}}})");
    ladderState().opponents = JsonCore::Array();
    auto* hall = openScreen<HighLadderLayer>(scene);
    ASSERT_NE(nullptr, hall);
    // Opened as the hall opens it, so the purchase reaches the hall.
    press("HighLadderFunctionMenu#0");
    frames(3);  // the cells, a few a frame
    auto* shop = openOf<HighLadderShopLayer>(hall);
    ASSERT_NE(nullptr, shop);
    press("ExchangeHonourBtn");
    setCount({2, 2});
    press("EnsureExchangeBtn");
    settle();
    // The request carries the goods' key and the count, in that order.
    EXPECT_EQ(Names{R"(["g01",2])"}, calls("rmatch.buy"));
    EXPECT_EQ("Drill Scroll x 2", tip());
    EXPECT_EQ("In all: 3 left", textAt(cell(shop, 0), {0, 1}));
    EXPECT_EQ("Today: 10 left", textAt(cell(shop, 2), {0, 1}));
    EXPECT_EQ("880", shownText("HonourCountLabel"));
    // The hall under the shop has an honour label of its own, which must follow the same purchase.
    EXPECT_EQ("880", shownText("HighLadderLayer.HonorNumLabel"));
    EXPECT_FALSE(nodeNamedOpen("GoodsNumLabel")) << "the pop-up closed";
    EXPECT_TRUE(enabled("ExchangeHonourButton"));
}

TEST_F(HighLadderShopLayerTest, TheServersRefusalKeepsThePopupOpen)
{
    startServer();
    // Error 1 has a text of its own; error 7 stands for those without one, whose tip contains the
    // request's name. The first pair spells out its type so that the list's element type can be
    // deduced; the second pair takes it from there.
    for (const auto& [error, expected] :
         {std::pair<int, std::string>{1, tide::test::shippedText("@match_no_honor")}, {7, "rmatch.buy"}}) {
        SCOPED_TRACE(error);
        reply("rmatch.buy", R"({"code": 0, "data": {"error": )" + std::to_string(error) + "}}");
        HighLadderShopLayer* shop = openShop();
        press("ExchangeHonourBtn");
        setCount({2});
        press("EnsureExchangeBtn");
        settle();
        EXPECT_NE(std::string::npos, tip().find(expected));
        // After a refusal the player can try again at once: the pop-up stays with its count of 1.
        // The reply has no "notice", so the honour stays at 1280.
        EXPECT_TRUE(nodeNamedOpen("GoodsNumLabel"));
        EXPECT_EQ("1", shownText("GoodsNumLabel"));
        EXPECT_EQ("1280", shownText("HonourCountLabel"));
        shop->removeFromParentAndCleanup(true);
        seconds(6.0f);
    }
}

TEST_F(HighLadderShopLayerTest, WithElevenGoodsThePurchaseRefreshesTheBoughtGoodsOwnCell)
{
    // Keys "g00" to "g10"; the last is the eleventh cell.
    std::string table = "{";
    std::string info = "{";
    for (int i = 0; i <= 10; ++i) {
        // The zero keeps key order equal to number order, 9 giving "g09" and 10 giving "g10", so
        // cell 10 holds "g10".
        const std::string key = (i < 10 ? "g0" : "g") + std::to_string(i);
        table += std::string(i > 0 ? "," : "") + "\"" + key + "\": {\"key\": \"" + key +
                 R"(", "name": "@g01", "icon": "res_gold.png", "quality": 1, "type": 0,
                     "award": {"type": "gold", "key": "gold", "num": 1}, "cost": {"type": "honor", "key": "honor", "num": 1}})";
        info += std::string(i > 0 ? "," : "") + "\"" + key + "\": 5";
    }
    goods(table + "}");
    player(1280, info + "}");
    startServer();
    // The notice names "g10" alone, with 5 - 1 = 4 left; the other goods should keep their 5.
    reply("rmatch.buy",
          R"({"code": 0, "data": {"error": 0}, "notice": {"module": {"match": {"shop_info": {"g10": 4}}}}})");
    HighLadderShopLayer* shop = openShop();
    // The press needs the eleventh cell inside the view, so the list's content is moved to the
    // left by hand and given two frames to follow.
    openOf<HGHList>(shop)->getContainer()->setPositionX(-1260);  // the last cells in view
    frames(2);
    press("ViewGoodsBtn#10");
    press("ExchangeHonourBtn");
    setCount({2});
    press("EnsureExchangeBtn");
    settle();
    EXPECT_EQ(Names{R"(["g10",1])"}, calls("rmatch.buy"));
    EXPECT_EQ("Today: 4 left", textAt(cell(shop, 10), {0, 1}));
    EXPECT_EQ("Today: 5 left", textAt(cell(shop, 1), {0, 1})) << "not the cell of key order \"10\" < \"2\"";
}

}  // namespace
