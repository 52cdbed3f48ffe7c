// The recharge screens' rules without a screen: the VIP header below, at and past the VIP table's
// top, the first recharge's state over its status and cash, and the accumulated levels in the
// order of their numbers with their progress text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screens/activities/RechargeRules.h"
#include "foundation/TextLookup.h"

namespace {

// Test literals are written with single quotes for readability, and each one becomes a double
// quote before parsing, so no literal passed in may hold an apostrophe of its own. Text that fails
// to parse is reported as a non-fatal failure with the converted text, and the null value is still
// returned.
JsonCore::Value json(std::string text)
{
    std::replace(text.begin(), text.end(), '\'', '"');
    JsonCore::Value value;
    value.loadFromString(text);
    EXPECT_FALSE(value.isNull()) << "not JSON: " << text;
    return value;
}

// Levels 0 to 10, level v asking v x 100 recharged.
JsonCore::Array vipTable()
{
    JsonCore::Array table;
    for (int v = 0; v <= 10; ++v) {
        table.pushBack(json("{'lvnumber':'" + std::to_string(v) + "','exp':'" + std::to_string(v * 100) + "'}"));
    }
    return table;
}

TEST(RechargeRulesTest, TheVipHeaderBelowAtAndPastTheTableTop)
{
    const struct {
        int vip, total;
        // For a level below the top, stillNeeded is nextTotal minus total and is not clamped: at
        // 300 of 200 it is -100.
        int level, next, stillNeeded, nextTotal;
        // The share is total over nextTotal, so 160 of 200 gives 0.8, and it may pass 1. At the
        // table's top, where nextTotal is 0, the share is a fixed 1.0 instead of a division.
        float share;
    } cases[] = {
        {0, 50, 0, 1, 50, 100, 0.5f},
        {1, 160, 1, 2, 40, 200, 0.8f},
        {1, 300, 1, 2, -100, 200, 1.5f},  // a total past the next level's is shown as it is
        {9, 950, 9, 10, 50, 1000, 0.95f},
        {10, 1200, 10, 10, 0, 0, 1.0f},  // the table's top: no next level, the bar full
        {12, 1500, 10, 10, 0, 0, 1.0f},  // past the top
    };
    const JsonCore::Array table = vipTable();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.vip) + " " + std::to_string(c.total));
        const VipProgress progress = vipProgressOf(c.vip, c.total, table);
        EXPECT_EQ(c.level, progress.level);
        EXPECT_EQ(c.next, progress.nextLevel);
        EXPECT_EQ(c.total, progress.total);
        EXPECT_EQ(c.stillNeeded, progress.stillNeeded);
        EXPECT_EQ(c.nextTotal, progress.nextTotal);
        EXPECT_FLOAT_EQ(c.share, progress.barShare);
    }
}

TEST(RechargeRulesTest, TheFirstRechargeFollowsItsStatusAndCashInEveryForm)
{
    const struct {
        const char* firstDeposit;
        // Cash given as a string counts by its leading number, so '30 gems' reads as 30 and an
        // empty string as 0. A fractional number such as 2.5 reads as 0, not 2.
        int cash;
        FirstRechargeState state;
        // Sendable depends on the cash alone and not on the state: cash 0 blocks the claim even at
        // status 1, while -5 passes here although the same negative cash puts the state back to
        // AsLaidOut.
        bool sendable;
    } cases[] = {
        {"{}", 0, FirstRechargeState::AsLaidOut, true},
        {"{'status':0,'cash':60}", 60, FirstRechargeState::AsLaidOut, true},
        {"{'status':1,'cash':60}", 60, FirstRechargeState::Claimable, true},
        {"{'status':1,'cash':0}", 0, FirstRechargeState::Claimable, false},
        {"{'status':1,'cash':'30 gems'}", 30, FirstRechargeState::Claimable, true},
        {"{'status':1,'cash':''}", 0, FirstRechargeState::Claimable, false},
        {"{'status':1,'cash':2.5}", 0, FirstRechargeState::Claimable, false},
        {"{'status':2,'cash':60}", 60, FirstRechargeState::Claimed, true},
        {"{'status':2,'cash':-5}", -5, FirstRechargeState::AsLaidOut, true},
        {"{'status':1,'cash':'-5'}", -5, FirstRechargeState::AsLaidOut, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstDeposit);
        const JsonCore::Value firstDeposit = json(c.firstDeposit);
        EXPECT_EQ(c.cash, firstRechargeCashOf(firstDeposit.getObject()));
        EXPECT_EQ(c.state, firstRechargeStateOf(firstDeposit.getObject()));
        EXPECT_EQ(c.sendable, firstRechargeClaimSendable(firstDeposit.getObject()));
    }
}

TEST(RechargeRulesTest, LevelsComeInTheOrderOfTheirNumbersClaimedWhenTheServerSaysOneOrNothing)
{
    std::string items = "{";
    // Twelve levels are needed to tell number order from text order, in which "10" would come
    // before "2".
    for (int level = 1; level <= 12; ++level) {
        items += (level == 1 ? "'" : ",'") + std::to_string(level) + "':{'req_num':" + std::to_string(level * 100) +
                 ",'value':" + std::to_string(level * 10) + "}";
    }
    items += "}";
    // Up to now_level 10 a level is Claimed when its gain_info entry is 1 or is absent, as for
    // levels 4 to 10. Any other entry leaves it Claimable, here the 0 of level 2 and the 2 of
    // level 3. Levels 11 and 12 lie above now_level and are NotReached.
    const JsonCore::Value activity =
        json("{'item_list':" + items + ",'now_level':10,'next_req_num':70,'gain_info':{'1':1,'2':0,'3':2}}");
    std::vector<std::string> keys;
    std::vector<LevelState> states;
    for (const AccumulatedLevel& level : accumulatedLevelsOf(activity.getObject())) {
        keys.push_back(level.key);
        states.push_back(level.state);
    }
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}), keys);
    const LevelState claimed = LevelState::Claimed;
    EXPECT_EQ(
        (std::vector<LevelState>{claimed, LevelState::Claimable, LevelState::Claimable, claimed, claimed, claimed,
                                 claimed, claimed, claimed, claimed, LevelState::NotReached, LevelState::NotReached}),
        states);

    // The placeholders stand out of order on purpose, so a swapped argument shows: {0} is
    // next_req_num (70), {1} the next level's value (11 x 10 = 110) and {2} the next level's
    // number (11).
    setTextLookup([](const std::string& key) {
        return key == "@next" ? std::string("{0} more for level {2} ({1})") : "all reached";
    });
    EXPECT_EQ("70 more for level 11 (110)", accumulatedProgressText(activity.getObject(), "@next", "@all"));
    // With now_level at the last of the twelve levels there is no next one, so the second key's
    // text is used and next_req_num can be left out.
    const JsonCore::Value top = json("{'item_list':" + items + ",'now_level':12}");
    EXPECT_EQ("all reached", accumulatedProgressText(top.getObject(), "@next", "@all"));
    // The lookup outlives the test, so it is taken back here. The checks above are EXPECTs, which
    // do not return early, so a failed one still reaches this line.
    setTextLookup(nullptr);
}

}  // namespace
