/*
 * Puts amounts, bag capacities and unlock levels into the shared player record and unlock tables,
 * runs the checks on them, and compares the returned value with the dialog or tip that appears. A
 * check that fails returns false and shows the refusal it was given, which may be silent. The
 * record and the tables outlive a single test, so TearDown resets them. Dialogs and tips stay up
 * after a check, so they are cleared between cases whose overlays would otherwise be read
 * together. Names missing from the data are followed through the captured log.
 */
#include "shell/kit/Checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/GuideTables.h"
#include "engine/core/TDLayer.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/shell/OverlayReading.h"
#include "tests/shell/OverlayTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

// A screen whose confirmation handler notes that it ran.
class ShopScreen : public tide::TDLayer {
public:
    static ShopScreen* create()
    {
        auto* screen = new ShopScreen();
        screen->init();
        // Gives up the creator's reference, so a caller has to add the screen to a parent to keep
        // it beyond the next drain of the pool.
        screen->autorelease();
        return screen;
    }
    // The parameter is unused but has to stay, as callfuncO_selector expects a method taking one
    // TDObject pointer.
    void openShop(tide::TDObject* /*dialog*/) { ++shopsOpened; }
    int shopsOpened = 0;
};

class ChecksTest : public tide::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // "{0}" is replaced by the unlock level, so level 20 reads "Opens at level 20".
        overlay_test::useTexts({{"@no_resource_15", "Not enough copper"},
                                {"@no_resource_16", "Not enough gold"},
                                {"@no_resource_17", "Not enough cash"},
                                {"@no_resource_18", "Not enough rum"},
                                {"@no_resource_10", "Buy copper?"},
                                {"@no_resource_33", "Not enough compasses"},
                                {"@pop_wareroom_12", "The storehouse is full"},
                                {"@pop_award_1", "The card bag is full"},
                                {"@castle_unlock", "Opens at level {0}"},
                                {"@castle_unlock14", "Troops open at level {0}"}});
    }
    void TearDown() override
    {
        // The record is a shared object, so what one test leaves in it would change the balances
        // and bags of the next.
        player() = PlayerRecord();
        MenuUnlockTable = JsonCore::Value();
        BuildingUnlockTable.clear();
        ScreenTest::TearDown();
    }
    static PlayerRecord& player() { return PlayerLoadData::sharedPlayerLoadData()->record; }
    // Closes every dialog and lets the tip go, so the next case starts with nothing shown.
    void clearOverlays()
    {
        // Runs until there is no dialog left to press. A press confirms, so an open offer would
        // also run its handler here.
        while (overlay_test::pressDialog()) {
        }
        frames(70);
    }
    // Makes entries with ids 1 to the given number. They are empty, since the bag check needs only
    // how many there are, and clearing first makes the number exact.
    static void fill(JsonCore::Object& section, int entries)
    {
        section.clear();
        for (int id = 1; id <= entries; ++id) {
            section[std::to_string(id)] = JsonCore::Value(JsonCore::Object());
        }
    }
};

TEST_F(ChecksTest, ABalanceEqualToThePricePassesAndOneShortShowsItsCurrencysRefusal)
{
    player().copper = 100;
    player().gold = 5;
    player().cash = 30;
    player().rum = 0;
    player().compass = 2;
    // Prices are set at the balance or one above it: 100 copper pays 100 but not 101. The last two
    // rows cost 50 and pass although only 2 compasses are held, because the common list has
    // neither currency.
    const struct {
        const char* currency;
        int price;
        bool passes;
        const char* dialog;  // null: none
    } cases[] = {
        {"copper", 100, true, nullptr},
        {"copper", 101, false, "Not enough copper"},
        {"gold", 6, false, "Not enough gold"},
        {"cash", 30, true, nullptr},
        {"cash", 31, false, "Not enough cash"},
        {"rum", 1, false, "Not enough rum"},
        {"rum", 0, true, nullptr},
        // A currency the table does not list is the server's to check.
        {"compass", 50, true, nullptr},
        {"item", 50, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.currency) + " " + std::to_string(c.price));
        EXPECT_EQ(c.passes, checkBalance(c.currency, c.price, kCommonShortfalls));
        // Compares the whole list of open dialogs, so a second, unexpected dialog fails the case
        // too.
        EXPECT_EQ(c.dialog != nullptr ? std::vector<std::string>{c.dialog} : std::vector<std::string>{},
                  overlay_test::dialogTexts());
        clearOverlays();
    }
}

TEST_F(ChecksTest, AShortfallMayBeATipAQuietStopOrAnOfferThatRunsTheScreensHandler)
{
    player().copper = 10;
    player().compass = 1;
    player().cash = 0;
    // Each currency is tied to the way its shortfall is shown. The quiet one has no text key
    // because it shows nothing, yet the check still returns false.
    const std::vector<Shortfall> troopLevelUp = {
        {"copper", {RefusalShow::Confirm, "@no_resource_10"}},
        {"compass", {RefusalShow::Tip, "@no_resource_33"}},
        {"cash", {RefusalShow::Quiet, nullptr}},
        {"renown", {RefusalShow::Tip, "@no_resource_33"}},
    };
    ShopScreen* screen = ShopScreen::create();
    scene->addChild(screen);

    EXPECT_FALSE(checkBalance("compass", 2, troopLevelUp, screen));
    EXPECT_EQ("Not enough compasses", overlay_test::tipText());
    EXPECT_TRUE(overlay_test::openDialogs().empty());
    clearOverlays();

    EXPECT_FALSE(checkBalance("cash", 1, troopLevelUp, screen));
    EXPECT_EQ("", overlay_test::tipText());
    EXPECT_TRUE(overlay_test::openDialogs().empty());

    // One short, 10 against 11, opens an offer; the selector is what its confirmation calls on the
    // screen.
    EXPECT_FALSE(checkBalance("copper", 11, troopLevelUp, screen, callfuncO_selector(ShopScreen::openShop)));
    EXPECT_EQ(std::vector<std::string>{"Buy copper?"}, overlay_test::dialogTexts());
    ASSERT_TRUE(overlay_test::pressDialog());
    EXPECT_EQ(1, screen->shopsOpened);

    // A currency the record keeps no amount of is logged and left to the server.
    tide::test::LogCapture log;
    // The currency is listed, but without an amount to compare the check passes and no refusal is
    // shown.
    EXPECT_TRUE(checkBalance("renown", 5, troopLevelUp, screen));
    EXPECT_TRUE(log.contains("keeps no \"renown\""));
}

TEST_F(ChecksTest, BagRoomFollowsBothRulesForBothBags)
{
    const struct {
        const char* name;
        Bag bag;
        int capacity;
        int entries;
        // Cells about to be added, with negative numbers taken as 0. The check passes while
        // entries plus cells do not exceed the capacity: 95 + 5 fits into 100, 96 + 5 does not. A
        // bag already over its capacity, 12 of 10, fails even for 0.
        int cells;
        bool passes;
    } cases[] = {
        {"a box of 5 in a storehouse of 100 holding 96", Bag::Items, 100, 96, 5, false},
        {"a box of 5 in a storehouse of 100 holding 95", Bag::Items, 100, 95, 5, true},
        {"one more in a full storehouse", Bag::Items, 20, 20, 1, false},
        {"one more in a storehouse with one free", Bag::Items, 20, 19, 1, true},
        {"a box without cards and a full card bag", Bag::Cards, 10, 10, 0, true},
        {"one more card in a full card bag", Bag::Cards, 10, 10, 1, false},
        {"more than it holds already", Bag::Cards, 10, 12, 0, false},
        {"negative cells count as none", Bag::Cards, 10, 10, -3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bag == Bag::Items) {
            player().maxItemCount = c.capacity;
            fill(player().items, c.entries);
        } else {
            player().maxCardCount = c.capacity;
            fill(player().cards, c.entries);
        }
        // Items are refused with a tip and cards with a dialog, so each bag is read back through
        // its own kind of overlay.
        const Refusal refusal = c.bag == Bag::Items ? Refusal{RefusalShow::Tip, "@pop_wareroom_12"}
                                                    : Refusal{RefusalShow::Dialog, "@pop_award_1"};
        EXPECT_EQ(c.passes, checkBagRoom(c.bag, c.cells, refusal));
        if (c.bag == Bag::Items) {
            EXPECT_EQ(c.passes ? "" : "The storehouse is full", overlay_test::tipText());
        } else {
            EXPECT_EQ(c.passes ? std::vector<std::string>{} : std::vector<std::string>{"The card bag is full"},
                      overlay_test::dialogTexts());
        }
        clearOverlays();
    }
}

TEST_F(ChecksTest, AFunctionBelowItsLevelShowsTheUnlockTipWithThatLevel)
{
    player().level = 12;
    MenuUnlockTable["troop_lvup"] = 13;
    MenuUnlockTable["train"] = 12;
    BuildingUnlockTable["lab"] = JsonCore::Value(8);
    EXPECT_EQ(13, menuUnlockLevel("troop_lvup"));
    EXPECT_EQ(8, buildingUnlockLevel("lab"));

    // Level 12 against 12 passes, so the unlock level itself is already enough.
    EXPECT_TRUE(checkUnlocked(menuUnlockLevel("train")));
    EXPECT_EQ("", overlay_test::tipText());
    // The second argument replaces the general text; the call with 20 below leaves it out and gets
    // the "@castle_unlock" wording.
    EXPECT_FALSE(checkUnlocked(menuUnlockLevel("troop_lvup"), "@castle_unlock14"));
    EXPECT_EQ("Troops open at level 13", overlay_test::tipText());
    clearOverlays();
    EXPECT_FALSE(checkUnlocked(20));
    EXPECT_EQ("Opens at level 20", overlay_test::tipText());

    tide::test::LogCapture log;
    // A name that the table lacks gives level 0 and a log line instead of a failure.
    EXPECT_EQ(0, menuUnlockLevel("raid"));
    EXPECT_TRUE(log.contains("the menu unlock table has no \"raid\""));
}

TEST_F(ChecksTest, ARefusalWithoutAKeyShowsNothingAndSaysSo)
{
    tide::test::LogCapture log;
    // With no text to show, no empty dialog may open; the log line is the only trace of the call.
    refuse({RefusalShow::Dialog, nullptr});
    EXPECT_TRUE(overlay_test::openDialogs().empty());
    EXPECT_TRUE(log.contains("a refusal without a text key"));
}

}  // namespace
