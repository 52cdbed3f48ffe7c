// The troop page's rules without a screen: what a level costs in currency and scrolls, when
// the ready mark shows, the next troop of a line, and the shortfalls in items and currencies.
#include "screens/heroes/TroopRules.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "data/TroopTables.h"
#include "tests/screens/QuotedJson.h"
#include "tests/support/FixtureData.h"

namespace {

// Each test works on the global TroopListTable and the installed player record, so both are set
// before a test and the table is emptied after it. A level's cost is passed in as a row; the troop
// line and the balances are what the rules look up for themselves.
class TroopRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Troop 101 leads to 102 for 5 banners and 2000 copper. Troop 102 has no next_troop, which
        // makes it the end of the line.
        TroopListTable["line"] = quotedJson(
            "{'troop_list':{'101':{'next_troop':'102','cost_list':[{'type':'item','key':'banner','num':5},"
            "{'type':'copper','key':'copper','num':2000}]},'102':{'cost_list':[]}}}");
        // The drills lie in two stacks, 1 and 5, so only a count over both reaches 6. The 3
        // banners and 500 copper are each below what 101 asks for its change, so both costs fall
        // short at first.
        tide::test::PlayerRecordBuilder()
            .base("copper", JsonCore::Value(500))
            .base("gold", JsonCore::Value(0))
            .item(21, "drill", 1)
            .item(22, "drill", 5)
            .item(23, "banner", 3)
            .install();
    }
    // The table outlives the fixture, so a row left here would be seen by whichever test runs
    // next.
    void TearDown() override { TroopListTable = JsonCore::Object(); }
};

// The amount is upgradenum * (level + 1) and the scroll count is upgradescrollnum[level]. At level
// 2 that gives 100 * 3 = 300 copper and, from place 2 of the list, 4 drills.
TEST_F(TroopRulesTest, ALevelCostsUpgradenumTimesTheNextLevelAndTheScrollsOfItsPlaceInTheList)
{
    const JsonCore::Value row = quotedJson(
        "{'maxlv':3,'upgradenum':100,'upgradecardnumtype':'copper','upgradescroll':'drill',"
        "'upgradescrollnum':[0,2,4]}");
    struct Case {
        int level;
        bool atMax;
        int amount;
        const char* scroll;
        int scrolls;
    };
    // Edges on both sides of the list matter here. Level 3 equals maxlv, yet its amount is still
    // worked out as 100 * 4 = 400; level -1 gives 100 * 0 = 0. Where the count is 0 the scroll's
    // key must be empty too, not "drill" with nothing to take.
    const Case cases[] = {
        {0, false, 100, "", 0},       // the list's 0: no scroll
        {1, false, 200, "drill", 2},  //
        {2, false, 300, "drill", 4},  //
        {3, true, 400, "", 0},        // at the maximum, past the list's end
        {-1, false, 0, "", 0},        // a level below 0 reads no scroll
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const troop_rules::LevelUpCost cost = troop_rules::levelUpCostOf(row, c.level);
        EXPECT_EQ(c.atMax, cost.atMax);
        EXPECT_EQ("copper", cost.currency);
        EXPECT_EQ(c.amount, cost.amount);
        EXPECT_EQ(c.scroll, cost.scroll);
        EXPECT_EQ(c.scrolls, cost.scrolls);
    }
    // The list holds 3 at place 1, but the row names no upgradescroll, so the count has to drop to
    // 0.
    const JsonCore::Value noScroll = quotedJson("{'maxlv':9,'upgradenum':5,'upgradescrollnum':[3,3]}");
    EXPECT_EQ(0, troop_rules::levelUpCostOf(noScroll, 1).scrolls) << "a count without a scroll takes none";
    EXPECT_TRUE(troop_rules::levelUpCostOf(RecordView(), 0).atMax) << "no level row: nothing to reach";
}

TEST_F(TroopRulesTest, TheReadyMarkShowsOnlyForALevelTakingScrollsWithEnoughOfEverything)
{
    troop_rules::LevelUpCost scrolls;
    scrolls.scroll = "drill";
    scrolls.scrolls = 2;
    troop_rules::LevelUpCost plain;
    // Copied from the cost that does show the mark, so the atMax flag is the only difference and
    // must hide it alone.
    troop_rules::LevelUpCost atMax = scrolls;
    atMax.atMax = true;
    struct Case {
        const char* what;
        // Held by reference: the three costs above must outlive the cases.
        const troop_rules::LevelUpCost& cost;
        bool currency;
        bool scrolls;
        bool shown;
    };
    const Case cases[] = {
        {"scrolls, enough of both", scrolls, true, true, true}, {"short of scrolls", scrolls, true, false, false},
        {"short of the currency", scrolls, false, true, false}, {"no scrolls taken", plain, true, true, false},
        {"at the maximum", atMax, true, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.shown, troop_rules::readyMarkShown(c.cost, c.currency, c.scrolls)) << c.what;
    }
}

TEST_F(TroopRulesTest, TheNextTroopAndItsCostsComeFromTheLineAndAnEndOrUnknownTroopHasNone)
{
    const troop_rules::NextTroop next = troop_rules::nextTroopOf("line", "101");
    EXPECT_EQ("102", next.key);
    EXPECT_EQ(2u, next.costs.getSize());
    // Four ways to have no next troop: the end of the line, a troop not in it, a line not in the
    // table, and empty keys. Only the first pair spells out its type; the other braces take it
    // from there.
    for (const auto& [line, troop] :
         {std::pair<const char*, const char*>{"line", "102"}, {"line", "109"}, {"other", "101"}, {"", ""}}) {
        EXPECT_EQ("", troop_rules::nextTroopOf(line, troop).key) << line << "/" << troop;
    }
}

TEST_F(TroopRulesTest, ItemsAreCountedOverTheirStacksAndOnlyTroopCurrenciesCanFallShort)
{
    struct Case {
        const char* cost;
        bool isShort;
    };
    const Case cases[] = {
        {"{'type':'item','key':'drill','num':6}", false},  // 1 + 5
        {"{'type':'item','key':'drill','num':7}", true},
        {"{'type':'item','key':'sail','num':1}", true},
        {"{'type':'copper','num':500}", false},  // an equal balance is enough
        {"{'type':'copper','num':501}", true},
        {"{'type':'gold','num':1}", true},
        {"{'type':'energy','num':99999}", false},  // no troop currency: the server decides
        {"{'type':'wood','num':1}", false},
    };
    for (const Case& c : cases) {
        // Currency costs carry no key here, so the balance has to be found by type alone. An item
        // that is not held, such as the sail, counts as 0 and falls short of 1.
        EXPECT_EQ(c.isShort, troop_rules::costShort(quotedJson(c.cost))) << c.cost;
    }
    // This check is stricter than costShort on unknown types: 1 wood is not short there, but is
    // not shown as enough here. It acts as if the balance were 0, so a cost of 0 passes.
    EXPECT_TRUE(troop_rules::currencyCostShownEnough("copper", 500));
    EXPECT_FALSE(troop_rules::currencyCostShownEnough("copper", 501));
    EXPECT_TRUE(troop_rules::currencyCostShownEnough("wood", 0));
    EXPECT_FALSE(troop_rules::currencyCostShownEnough("wood", 1)) << "red for anything asked of an unknown type";

    // The costs are taken once and asked again of a second player, so only the holdings change
    // between the two answers.
    const JsonCore::Array costs = troop_rules::nextTroopOf("line", "101").costs;
    EXPECT_FALSE(troop_rules::changeAffordable(costs)) << "3 banners of 5, 500 copper of 2000";
    // Both costs are now met exactly: 3 + 2 banners over two stacks make 5, and copper equals
    // 2000.
    tide::test::PlayerRecordBuilder()
        .base("copper", JsonCore::Value(2000))
        .item(23, "banner", 3)
        .item(24, "banner", 2)
        .install();
    EXPECT_TRUE(troop_rules::changeAffordable(costs));
    // With no costs nothing can fall short, so the change is affordable.
    EXPECT_TRUE(troop_rules::changeAffordable(JsonCore::Array()));
}

TEST_F(TroopRulesTest, ALevelShortfallOffersTheShopButGoldAndManaAndAChangeOfTroopOnlyTell)
{
    for (const Shortfall& shortfall : troop_rules::levelShortfalls()) {
        const std::string type = shortfall.currency;
        const bool tip = type == "gold" || type == "mana";
        EXPECT_EQ(tip ? RefusalShow::Tip : RefusalShow::Confirm, shortfall.refusal.show) << type;
        // A listed currency must also be one troopCurrency knows; it answers null for others, as
        // for energy below.
        EXPECT_NE(nullptr, troop_rules::troopCurrency(type)) << type;
    }
    for (const Shortfall& shortfall : troop_rules::degreeShortfalls()) {
        EXPECT_EQ(RefusalShow::Tip, shortfall.refusal.show) << shortfall.currency;
    }
    EXPECT_EQ(nullptr, troop_rules::troopCurrency("energy"));
}

}  // namespace
