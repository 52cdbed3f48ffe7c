// The mana exchange from its built layout: items locked by group and tower level, rows of
// four, the selection and the card pop-up, the exchange's refusals in order, and the renewal
// with its countdown against the stand-in server.
#include "screens/cards/ManaAwardLayer.h"

#include <gtest/gtest.h>

#include <string>

#include "data/ItemTables.h"
#include "engine/layouts/HGVList.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/views/LongPressPopLayer.h"
#include "tests/screens/cards/ManaTestSupport.h"
#include "tests/shell/OverlayReading.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"

namespace cards_test {
namespace {

using tide::TDNode;
using tide::test::shippedText;

// Sets up the tower tables and a player, opens the mana exchange and reads its items back as a
// short string. It is a template so that the same helpers serve two bases: one for what the layer
// decides by itself, the other for tests with scripted server replies. Each test installs its
// player before opening, then selects items and presses the exchange or renewal button. Refusals
// are read as tips or dialogs, successes as requests and changed labels.
template <class Base>
class AwardFixture : public Base {
protected:
    void SetUp() override
    {
        // The base goes first here and last in TearDown, so the tower tables exist only while the
        // base fixture is set up.
        Base::SetUp();
        installTowerTables();
        tide::test::addItemRow("cash", "@res_cash", 3, "res_cash.png", ItemResourcesTable)["iconx30"] =
            JsonCore::Value("cash_x30.png");
    }
    void TearDown() override
    {
        clearTowerTables();
        Base::TearDown();
    }
    ManaAwardLayer* open(const TowerPlayer& player)
    {
        // The player has to be installed before the layer opens, since the locks, mana and
        // selection are checked without any later update.
        installTowerPlayer(player);
        // Base is a template parameter, so its members are found only through this-> or Base::.
        ManaAwardLayer* layer = openScreen<ManaAwardLayer>(this->scene);
        this->frames(2);
        return layer;
    }
    static TDNode* itemButton(ManaAwardLayer* layer, int i)
    {
        // The index is not checked, so it must be below the number of items, nine in these tests.
        return nodeAtPath(layer->itemCells()[static_cast<std::size_t>(i)], {0, 6, i});  // tagged with its index
    }
    // "L3" for an item locked until level 3 (its lock reads "Tower level 3"), "-" for an open one,
    // "*" marking the selected.
    static std::string look(ManaAwardLayer* layer)
    {
        std::string out;
        for (TDNode* item : layer->itemCells()) {
            TDNode* lock = nodeAtPath(item, {0, 8});
            const std::string text = Base::textAt(item, {0, 8, 1});
            const std::string caption = "Tower level ";
            const bool read = text.compare(0, caption.size(), caption) == 0;
            // A visible lock reading "Tower level 3" gives "L3". Any other wording gives "L?" and
            // the text itself, so a changed caption shows up in the failure message.
            out += lock != nullptr && lock->isVisible() ? "L" + (read ? text.substr(caption.size()) : "?" + text)
                                                        : std::string("-");
            TDNode* frame = nodeAtPath(item, {0, 5});
            // Each item ends with a space, the last one too, which is why the expected strings do.
            out += frame != nullptr && frame->isVisible() ? "* " : " ";
        }
        return out;
    }
};
using ManaAwardTest = AwardFixture<CardsScreenTest>;
using ManaAwardReplyTest = AwardFixture<CardsReplyTest>;

TEST_F(ManaAwardTest, ItemsAreLockedByGroupAndTowerLevelInRowsOfFour)
{
    struct Case {
        int towerLevel;
        const char* look;
    };
    // Nine items: three open at level 1, two more from level 2 and four from level 3. The first is
    // selected on opening in all three cases.
    const Case cases[] = {
        {1, "-* - - L2 L2 L3 L3 L3 L3 "},
        {2, "-* - - - - L3 L3 L3 L3 "},
        {5, "-* - - - - - - - - "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.towerLevel);
        TowerPlayer player;
        player.towerLevel = c.towerLevel;
        ManaAwardLayer* layer = open(player);
        EXPECT_EQ(c.look, look(layer));
        // Takes the layer away before the next player is installed, as an open layer still shows
        // the former one.
        layer->removeFromParentAndCleanup(true);
    }
    ManaAwardLayer* layer = open(TowerPlayer());
    TDNode* container = layer->awardList()->getContainer();
    // Nine items in rows of four make 4 + 4 + 1, so three rows.
    ASSERT_EQ(3u, container->getChildrenCount());
    EXPECT_EQ("Reef Guard", textAt(layer->itemCells()[0], {0, 7, 2}));
    EXPECT_EQ("100", textAt(layer->itemCells()[1], {0, 7, 3}));
    // Prices in mana, the renewal's in cash: each says so beside its figures.
    EXPECT_EQ("Mana", amountMarkOf(nodeAtPath(layer->itemCells()[1], {0, 7, 3})));
    EXPECT_EQ(currencyIconPath("cash", CurrencyIcon::Small), amountMarkOf(named("CostCashLabel")));
    EXPECT_EQ("10", shownText("CostCashLabel"));
    EXPECT_EQ("1", layer->selectedKey());
    // The default player has 100 mana out of 200.
    EXPECT_EQ("100/200", shownText("ManaValueLabel"));
}

TEST_F(ManaAwardTest, TappingAnItemSelectsItAndShowsTheCardBesideItUnlessDragged)
{
    ManaAwardLayer* layer = open(TowerPlayer());
    // The first item is selected on opening without its card popping up. Only a tap brings the
    // pop-up.
    EXPECT_EQ(nullptr, findChild<LongPressPopLayer>(layer));
    ASSERT_TRUE(press(itemButton(layer, 1)));
    // Keys count from 1 and indexes from 0, so the button at index 1 selects key "2".
    EXPECT_EQ("2", layer->selectedKey());
    EXPECT_EQ("- -* - - - L3 L3 L3 L3 ", look(layer));
    EXPECT_NE(nullptr, findChild<LongPressPopLayer>(layer));
}

TEST_F(ManaAwardTest, TheExchangeRefusesInOrderLockFullBarracksThenMana)
{
    TowerPlayer player;
    // 60 mana is short of the item's 100 and the barracks are full at 3 of 3, so an open item
    // faces two refusals at once and the order shows.
    player.mana = 60;
    player.cards = 3;
    player.maxCards = 3;
    ManaAwardLayer* layer = open(player);
    // The selected item is locked: that comes first, whatever else is wrong.
    layer->onChooseItem(itemButton(layer, 6));
    ASSERT_TRUE(press("ManaAwardLayer.ManaExchangeBtn"));
    EXPECT_EQ(shippedText("@pop_mana_4"), tip());
    seconds(4.0f);  // the tip fades
    layer->onChooseItem(itemButton(layer, 1));
    ASSERT_TRUE(press("ManaAwardLayer.ManaExchangeBtn"));
    // A full barracks raises a dialog and not a tip, and it has to be dismissed before going on.
    EXPECT_EQ(Names{shippedText("@pop_mana_3")}, dialogs());
    ASSERT_TRUE(overlay_test::pressDialog());
    layer->removeFromParentAndCleanup(true);

    // With room in the barracks and the mana still at 60, the price is the only refusal left.
    player.cards = 0;
    layer = open(player);
    layer->onChooseItem(itemButton(layer, 1));  // costs 100
    ASSERT_TRUE(press("ManaAwardLayer.ManaExchangeBtn"));
    EXPECT_EQ(shippedText("@no_resource_12"), tip());
    seconds(4.0f);
    ASSERT_TRUE(press("ManaAwardLayer.ManaRefreshBtn"));  // 100 cash is enough; 9 is not
    layer->removeFromParentAndCleanup(true);
    // The renewal costs 10, so 9 is one short.
    player.cash = 9;
    layer = open(player);
    ASSERT_TRUE(press("ManaAwardLayer.ManaRefreshBtn"));
    EXPECT_EQ(shippedText("@no_resource_27"), tip());
}

TEST_F(ManaAwardReplyTest, AnExchangeTellsTheCardAndTheManaLeft)
{
    // With guide 29 unfinished, opening the layer arms and shows it, and a successful exchange
    // continues it.
    guides.unfinished = {29};
    setReply("rtower.exchage", R"({"code":0,"data":{"error":0},"notice":{"base":{"mana":50}}})");
    ManaAwardLayer* layer = open(TowerPlayer());
    EXPECT_EQ((Names{"arm 29", "show 29"}), guides.calls);
    ASSERT_TRUE(press("ManaAwardLayer.ManaExchangeBtn"));
    ASSERT_TRUE(settle());
    // The request carries the key of the item selected on opening, as nothing has been tapped.
    EXPECT_EQ(Names{R"(["1"])"}, callsOf("rtower.exchage"));
    EXPECT_EQ("Reef Guard x 1", tip());
    // The new figure is the 50 from the reply's notice, so the label follows the server and not a
    // subtraction made by the layer.
    EXPECT_EQ("50/200", shownText("ManaValueLabel"));
    EXPECT_EQ((Names{"arm 29", "show 29", "continue 29"}), guides.calls);
    EXPECT_EQ(9u, layer->itemCells().size());
}

TEST_F(ManaAwardReplyTest, TheCountdownStartsWithARenewalAndAsksForTheExpiryRenewalOnce)
{
    // Two seconds lets the countdown run out within the test, while the expiry reply's 100 is long
    // enough not to run out again.
    setReply("rtower.refurbish", R"({"code":0,"data":{"error":0},"notice":{"building":{"tower":{"exc_mana_cd":2}}}})");
    setReply("rtower.expire_refurbish",
             R"({"code":0,"data":{"error":0},"notice":{"building":{"tower":{"exc_mana_cd":100}}}})");
    ManaAwardLayer* layer = open(TowerPlayer());
    const std::string before = shownText("LeftTimeLabel");
    seconds(1.0f);
    EXPECT_EQ(before, shownText("LeftTimeLabel"));  // nothing counts before a renewal

    // The rebuild forgets the tapped item, yet the selection stays on its key.
    ASSERT_TRUE(press(itemButton(layer, 2)));
    ASSERT_TRUE(press("ManaAwardLayer.ManaRefreshBtn"));
    ASSERT_TRUE(settle());
    EXPECT_EQ("3", layer->selectedKey());
    // The rebuilt items have the frame on the third one again, matching the key that was kept.
    EXPECT_EQ("- - -* - - L3 L3 L3 L3 ", look(layer));
    EXPECT_EQ("00:00:02", shownText("LeftTimeLabel"));
    // A second renewal while it runs keeps one countdown.
    ASSERT_TRUE(press("ManaAwardLayer.ManaRefreshBtn"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names({"[]", "[]"}), callsOf("rtower.refurbish"));

    // Each round passes a second and then lets any waiting reply arrive. The result of settle is
    // not checked, as a round may have no request to settle.
    for (int i = 0; i < 4; ++i) {
        seconds(1.0f);
        settle();
    }
    EXPECT_EQ(Names{"[]"}, callsOf("rtower.expire_refurbish"));
    seconds(1.0f);
    settle();
    // The 100 seconds start as 00:01:40 and only a few have passed, so checking the first part
    // avoids depending on the exact second.
    EXPECT_EQ(0u, shownText("LeftTimeLabel").find("00:01:")) << shownText("LeftTimeLabel");
    // Still one request after the new countdown has begun, so running out asks once and not on
    // each later tick.
    EXPECT_EQ(Names{"[]"}, callsOf("rtower.expire_refurbish"));
}

TEST_F(ManaAwardReplyTest, ARefusedRenewalStartsNoCountdown)
{
    // The reply's code is 0 and only the inner error is set, so the layer has to look at that one
    // to see the refusal.
    setReply("rtower.refurbish", R"({"code":0,"data":{"error":3}})");
    open(TowerPlayer());
    const std::string before = shownText("LeftTimeLabel");
    ASSERT_TRUE(press("ManaAwardLayer.ManaRefreshBtn"));
    ASSERT_TRUE(settle());
    // A second is enough for a running countdown to change its label, so an unchanged text means
    // that none was started.
    seconds(1.0f);
    EXPECT_EQ(before, shownText("LeftTimeLabel"));
}

}  // namespace
}  // namespace cards_test
