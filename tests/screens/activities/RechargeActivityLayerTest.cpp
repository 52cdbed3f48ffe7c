// The recharge rewards: the tab buttons and the first tab from the activities held, the single
// recharge's rows and claims, the accumulated levels in the order of their numbers with their
// progress, awards and claimed looks, each tab's answers to a claim, every form of the three
// claims' replies, the activity's window fitted to its place, and the header the VIP screen
// refreshes when it closes over the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/VipTables.h"
#include "engine/layouts/HGHList.h"
#include "engine/layouts/TDControlButton.h"
#include "screens/activities/RechargeActivityLayer.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/OnDemandList.h"
#include "tests/screens/activities/ActivitiesTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/CorpusRows.h"

namespace {

using activities_test::ActivitiesTest;
using tide::test::shippedText;

// Both arrays are indexed by tab: 0 is the single recharge, 1 the accumulated recharge, 2 the
// consumption. The tab numbers throughout the tests are these indexes, so the two must keep the
// same order.
constexpr const char* kPages[] = {"RechargeActivityLayer.SinglePage", "RechargeActivityLayer.RechargePage",
                                  "RechargeActivityLayer.ConsumePage"};
constexpr const char* kListHolders[] = {"RechargeActivityLayer.SingleListHolder",
                                        "RechargeActivityLayer.RechargeListHolder",
                                        "RechargeActivityLayer.ConsumeListHolder"};

// Twelve levels of a running total: level n asks n x 100, is worth n x 10 and pays n gold, the
// fourth also three more awards.
std::string twelveLevels()
{
    // Twelve levels take the numbers into two digits, where order by text and order by number
    // differ: as text, "10" would come before "2".
    std::string items = "{";
    for (int level = 1; level <= 12; ++level) {
        std::string awards = "[{'type':'gold','key':'gold','num':" + std::to_string(level) + "}";
        // The list is left open here so that level 4 can add its awards; the closing bracket comes
        // with the level's own end.
        if (level == 4) {
            awards +=
                ",{'type':'rum','key':'rum','num':5},{'type':'item','key':'windbottle','num':1},"
                "{'type':'copper','key':'copper','num':9}";
        }
        items += (level == 1 ? "'" : ",'") + std::to_string(level) + "':{'req_num':" + std::to_string(level * 100) +
                 ",'value':" + std::to_string(level * 10) + ",'award_list':" + awards + "]}";
    }
    return items + "}";
}

// Ten levels reached, the eleventh asking 70 more: the progress every level and the
// not-reached button tell.
constexpr char kProgress[] = "Recharge 70 more cash to reach level 11, worth 110 cash in gifts.";

// Tests install the activities, open the screen and read it through fixed paths of child tags
// under named nodes. Lists make only the rows in view, so a row is fetched through rowAt, which
// scrolls to it first; rowsOf gives just the rows that exist at the moment.
class RechargeActivityLayerTest : public ActivitiesTest {
protected:
    void SetUp() override
    {
        ActivitiesTest::SetUp();
        // The expected progress line and tips are the shipped wording, so the texts are loaded
        // before a screen opens.
        tide::test::loadShippedTexts();
    }
    RechargeActivityLayer* openRecharge(const std::string& act)
    {
        // The record must hold the activities before the screen opens, since the tabs and the
        // first page are chosen from them. The frame after opening gives the lists time to make
        // their rows.
        installActivities(act);
        RechargeActivityLayer* recharge = openScreen<RechargeActivityLayer>(scene);
        frame();
        return recharge;
    }
    // The page is looked up by name alone and the screen passed in is not used. A test that opens
    // several screens therefore removes each one before the next.
    static tide::TDNode* page(RechargeActivityLayer* /*recharge*/, int tab) { return named(kPages[tab]); }
    // The tab whose page shows, -1 for none, -2 for more than one.
    static int shownTab(RechargeActivityLayer* recharge)
    {
        // The first visible page replaces -1 with its number; a second finds the value already
        // changed and turns it into -2, which a third leaves so.
        int shown = -1;
        for (int tab = 0; tab < 3; ++tab) {
            if (visibleAt(page(recharge, tab), {})) {
                shown = shown == -1 ? tab : -2;
            }
        }
        return shown;
    }
    static std::vector<tide::TDNode*> rowsOf(RechargeActivityLayer* /*recharge*/, int tab)
    {
        return childrenOf(listUnder<HGHList>(named(kListHolders[tab]))->getContainer());
    }
    // The row of the tab's list, the list scrolled until the row stands at its left edge (or the
    // list's end shows), as a drag would; its rows are made only while in view.
    tide::TDNode* rowAt(int tab, int index)
    {
        // Scrolling alone makes no row: the frame after it does, and only then can itemAt find it.
        // A pointer from an earlier call may be stale once the list has scrolled again, so callers
        // fetch the row anew.
        OnDemandList* rows = OnDemandList::attachTo(listUnder<HGHList>(named(kListHolders[tab])));
        rows->scrollTo(index);
        frame();
        return rows->itemAt(index);
    }
    // The first levels' rows of the tab, each "claimed", "claim" or "not-reached".
    std::string levelLooks(int tab, int levels)
    {
        std::string looks;
        for (int i = 0; i < levels; ++i) {
            tide::TDNode* row = rowAt(tab, i);
            // The claimed look is asked first because a claimed row still shows its claim group at
            // {0, 5}; the other way round, it would read as "claim".
            const char* look = claimedLook(row) ? "claimed" : visibleAt(row, {0, 5}) ? "claim" : "not-reached";
            looks += std::string(i > 0 ? " " : "") + look;
        }
        return looks;
    }
    static bool claimedLook(tide::TDNode* row)
    {
        // The claim button carries its row's index.
        auto* button = nodeAtPath<tide::extension::TDControlButton>(row, {0, 5, row->getTag()});
        // Three things must hold together: the button is disabled, the first picture of group 6 is
        // hidden and the second is shown. A row without the button does not count as claimed.
        return button != nullptr && !button->isEnabled() && !visibleAt(row, {0, 6, 0}) && visibleAt(row, {0, 6, 1});
    }
};

TEST_F(RechargeActivityLayerTest, TheTabsFollowTheActivitiesHeld)
{
    const std::string single = "'deposit':{'item_list':{'1':{'req_num':60,'rate':10,'id':101}}}";
    const std::string levels = "{'item_list':{'1':{'req_num':60,'value':1,'award_list':[]}},'now_level':0}";
    const struct {
        std::string act;
        unsigned buttons;
        int firstTab;
    } cases[] = {
        {"{" + single + ",'recharge':" + levels + ",'consume':" + levels + "}", 3, 0},
        {"{'recharge':" + levels + ",'consume':" + levels + "}", 2, 1},
        {"{'consume':" + levels + "}", 1, 2},
        {"{}", 0, 2},
    };
    // The first tab is the lowest one whose activity is held. With none held there are no buttons,
    // yet the consumption page, tab 2, is the one showing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.act);
        RechargeActivityLayer* recharge = openRecharge(c.act);
        ASSERT_NE(nullptr, recharge);
        EXPECT_EQ(c.buttons,
                  childrenOf(listUnder<HGHList>(named("RechargeActivityLayer.TabStrip"))->getContainer()).size());
        EXPECT_EQ(c.firstTab, shownTab(recharge));
        // Pages and strips are found by name, so the old screen must go before the next case opens
        // its own.
        recharge->removeFromParentAndCleanup(true);
    }

    // Each button shows its highlight while its tab is open, its gray look otherwise.
    RechargeActivityLayer* recharge = openRecharge(cases[0].act);
    ASSERT_NE(nullptr, recharge);
    // The screen opened on the single recharge, so this press moves the highlight from one button
    // to another and both can be checked.
    press("AccumulateConsumeBtn#0");
    EXPECT_EQ(2, shownTab(recharge));
    const struct {
        const char* button;
        bool shown;
    } looks[] = {{"GraySingleRechargeButton", true},
                 {"HighlightSingleRechargeButton", false},
                 {"GrayAccumulateConsumeButton", false},
                 {"HighlightAccumulateConsumeButton", true}};
    for (const auto& look : looks) {
        SCOPED_TRACE(look.button);
        EXPECT_EQ(look.shown, named(look.button)->isVisible());
    }
}

TEST_F(RechargeActivityLayerTest, SingleRowsPayCashBackAndStayClaimableWhileTheServerCountsClaims)
{
    // Each reply is chosen by the arguments of the request, the item's id and its row index, so
    // [102,1] is the second row's claim. The notice sets the new cash and the claims left for each
    // id.
    startServer({{"roperator.deposit",
                  "[{'$when':[102,1],'code':0,'data':{'error':0},'notice':{'base':{'cash':1530},"
                  "'act':{'deposit':{'gain_info':{'101':0,'102':1}}}}},"
                  "{'$when':[101,0],'code':0,'data':{'error':0},'notice':{'base':{'cash':1536},"
                  "'act':{'deposit':{'gain_info':{'101':0,'102':0}}}}}]"}});
    RechargeActivityLayer* recharge = openRecharge(
        "{'deposit':{'starttime':'12.01','endtime':'12.31','item_list':{'1':{'req_num':60,'rate':10,'id':101},"
        "'2':{'req_num':300,'rate':15,'id':102},'3':{'req_num':680,'rate':20,'id':103}},"
        "'gain_info':{'101':1,'102':2}}}");
    ASSERT_NE(nullptr, recharge);
    EXPECT_EQ("12.01-12.31", shownText("SingleWindowLabel"));
    std::vector<std::string> shown;
    // Each row is read as its sum, its rate and "claim" if its claim group shows. Id 103 has no
    // entry in "gain_info", so the third row offers no claim.
    for (tide::TDNode* row : rowsOf(recharge, 0)) {
        shown.push_back(textAt(row, {0, 3, 0}) + " " + textAt(row, {0, 3, 1}) +
                        (visibleAt(row, {0, 4}) ? " claim" : ""));
    }
    EXPECT_EQ((std::vector<std::string>{"60 10% claim", "300 15% claim", "680 20%"}), shown);

    press("SingleRechargeAwardBtn#1");
    ASSERT_TRUE(settle());
    // The tip tells how much the record's cash grew, not a sum worked out from the row: 15% of 300
    // would be 45, but the reply raises the cash by 30.
    EXPECT_EQ("+30 cash", tip()) << "1500 when sent, 1530 now";
    // Id 102 went from two claims to one, so the button stays for another.
    EXPECT_TRUE(visibleAt(rowsOf(recharge, 0)[1], {0, 4})) << "one claim left";
    EXPECT_EQ("1530", shownText("CashLabel"));

    seconds(3.0f);
    press("SingleRechargeAwardBtn#0");
    ASSERT_TRUE(settle());
    EXPECT_EQ("+6 cash", tip());
    // Id 101 is down to 0 claims, which hides the row's claim group.
    EXPECT_FALSE(visibleAt(rowsOf(recharge, 0)[0], {0, 4}));
    EXPECT_EQ((std::vector<std::string>{"roperator.deposit[102,1]", "roperator.deposit[101,0]"}), calls());
}

TEST_F(RechargeActivityLayerTest, LevelsListByNumberWithTheirProgressAwardsAndClaimedLooks)
{
    // The reply carries no notice, so the claimed look checked below has to come from the screen's
    // own handling of a success.
    startServer({{"roperator.recharge", "{'code':0,'data':{'error':0}}"}});
    RechargeActivityLayer* recharge = openRecharge(
        "{'recharge':{'item_list':" + twelveLevels() +
        ",'now_level':10,'next_req_num':70,'gain_info':{'1':1,'2':0,'10':0},'starttime':'a','endtime':'b'}}");
    ASSERT_NE(nullptr, recharge);
    ASSERT_EQ(1, shownTab(recharge));
    // This is why the loop below goes through rowAt for each level.
    EXPECT_LT(rowsOf(recharge, 1).size(), 12u) << "only the rows in view are made";
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        tide::TDNode* row = rowAt(1, i);
        ASSERT_NE(nullptr, row);
        const int level = i + 1;
        EXPECT_EQ(std::to_string(level), textAt(row, {0, 0}));
        EXPECT_EQ(std::to_string(level * 100), textAt(row, {0, 4}));
        // The progress is the same on every row: it tells of level 11, the next to reach,
        // whichever level the row is for.
        EXPECT_EQ(kProgress, textAt(row, {0, 1}));
        const bool reached = level <= 10;
        EXPECT_EQ(reached, visibleAt(row, {0, 5}));
        // With level 10 reached, rows 1 to 10 show the claim group and 11 and 12 the not-reached
        // one. Levels 2 and 10 have 0 in "gain_info" and can be claimed; level 1 has 1 there and
        // levels 3 to 9 have no entry, so they look claimed.
        EXPECT_EQ(!reached, visibleAt(row, {0, 7}));
        // Claimed: 1 in "gain_info", or nothing there for a reached level.
        EXPECT_EQ(reached && level != 2 && level != 10, claimedLook(row));
    }
    // Three of the fourth level's four awards, the count as the server's number.
    EXPECT_EQ("4", textAt(rowAt(1, 3), {0, 2, 1, 0, 0, 1}));
    // The award places are 1 to 3 under {0, 2}. Level 4 fills all three; level 1 has a single
    // award, so its second place is hidden.
    EXPECT_TRUE(visibleAt(rowAt(1, 3), {0, 2, 3}));
    EXPECT_FALSE(visibleAt(rowAt(1, 0), {0, 2, 2}));

    // Row 9 is level 10. The button's tag is the row's index, while the request carries the
    // level's number.
    press(nodeAtPath(rowAt(1, 9), {0, 5, 9}));
    ASSERT_TRUE(settle());
    EXPECT_EQ(std::vector<std::string>{"roperator.recharge[10]"}, calls());
    EXPECT_EQ(shippedText("@res_gold") + " x 10", tip());
    EXPECT_TRUE(claimedLook(rowAt(1, 9)));
    // Made again after it went out of view, the row keeps its claimed look.
    rowAt(1, 0);
    // Without this check the next line could pass on the old row; a null here proves that row 9 is
    // out of view and has to be made again.
    EXPECT_EQ(nullptr, OnDemandList::attachTo(listUnder<HGHList>(named(kListHolders[1])))->itemAt(9));
    EXPECT_TRUE(claimedLook(rowAt(1, 9)));

    seconds(3.0f);
    // Row 11 is level 12, yet the tip speaks of level 11, the next one to reach.
    press(nodeAtPath(rowAt(1, 11), {0, 7, 11}));
    EXPECT_EQ(kProgress, tip()) << "the not-reached button tells the progress";
}

TEST_F(RechargeActivityLayerTest, EachTabAnswersTheServersCodesItsOwnWay)
{
    // Both levels are reached and unclaimed, so level 1 can be claimed again after each refusal
    // and level 2 serves as the row that must not change.
    const std::string levels =
        "{'item_list':{'1':{'req_num':1,'value':1,'award_list':[]},'2':{'req_num':2,'value':2,'award_list':[]}},"
        "'now_level':2,'next_req_num':0,'gain_info':{'1':0,'2':0}}";
    // The replies are used up in order, one for each press: codes 1, 4, 7 and then 3. Each request
    // has its own list, so both tabs meet the same codes.
    const std::string answers =
        "[{'code':0,'data':{'error':1}},{'code':0,'data':{'error':4}},{'code':0,'data':{'error':7}},"
        "{'code':0,'data':{'error':3}}]";
    startServer({{"roperator.recharge", answers}, {"roperator.consume", answers}});
    RechargeActivityLayer* recharge = openRecharge("{'recharge':" + levels + ",'consume':" + levels + "}");
    ASSERT_NE(nullptr, recharge);

    // Code 1 shows the same text on both tabs, and code 7 the request's name with the code. Code 4
    // is where they part: the consumption tab shows name and code, the recharge tab stays silent.
    const struct {
        const char* tab;
        const char* claim;
        int tabIndex;
        std::vector<std::string> tips;  // after codes 1, 4 and 7
    } tabs[] = {
        // The accumulated recharge opens first: the consumption tab is chosen, then it.
        {"AccumulateConsumeBtn#0",
         "AccumulateConsumeAwardBtn#0",
         2,
         {shippedText("@carnival_over"), "roperator.consume:4", "roperator.consume:7"}},
        {"AccumulateRechargeBtn#0",
         "AccumulateRechargeAwardBtn#0",
         1,
         {shippedText("@carnival_over"), "", "roperator.recharge:7"}},
    };
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.tab);
        press(t.tab);
        ASSERT_EQ(t.tabIndex, shownTab(recharge));
        for (const std::string& expected : t.tips) {
            press(t.claim);
            ASSERT_TRUE(settle());
            // An empty text is found in any string, so silence has to be compared exactly.
            if (expected.empty()) {
                EXPECT_EQ("", tip());
            } else {
                EXPECT_NE(std::string::npos, tip().find(expected)) << tip();
            }
            // A refusal must leave the button enabled, or the next press would send nothing and
            // the replies would fall out of step.
            EXPECT_FALSE(claimedLook(rowsOf(recharge, t.tabIndex)[0]));
            seconds(3.0f);
        }
        press(t.claim);  // 3: claimed already
        ASSERT_TRUE(settle());
        EXPECT_EQ("", tip());
        EXPECT_TRUE(claimedLook(rowsOf(recharge, t.tabIndex)[0]));
        // Code 3 marks only the pressed level as claimed; its neighbour keeps its button.
        EXPECT_FALSE(claimedLook(rowsOf(recharge, t.tabIndex)[1]));
    }
}

TEST_F(RechargeActivityLayerTest, EveryFormOfALevelClaimsReplyShowsItsLookAndTip)
{
    // No replies are set at the start: each row of the corpus brings its own just before its
    // screen opens.
    startServer({});
    struct Shows {
        const char* looks;  // after the claim, or as the start leaves them when none can be sent
        std::string tip;
    };
    const std::string goldTen = shippedText("@res_gold") + " x 10";
    const std::string over = shippedText("@carnival_over");
    // Each entry pairs a corpus row, by its description, with what the screen must show after it.
    const tide::test::ScreenRow<Shows> recharge[] = {
        {"claimed, the level marked claimed and its award in the notice", {"claimed not-reached", goldTen}},
        {"claimed, the notice left out", {"claimed not-reached", goldTen}},
        {"refused: already claimed", {"claimed not-reached", ""}},
        {"refused: the activity has ended", {"claim not-reached", over}},
    };
    // Three levels leave at least one unreached after the claimed one, in the recharge cases and
    // in the consumption cases alike.
    const std::string levels =
        "'item_list':{'1':{'req_num':100,'value':10,'award_list':[{'type':'gold','key':'gold',"
        "'num':10}]},'2':{'req_num':200,'value':20,'award_list':[{'type':'gold','key':'gold',"
        "'num':20}]},'3':{'req_num':300,'value':30,'award_list':[]}},";
    const auto claim = [&](const std::string& request, const std::string& act, int tab, int level,
                           const tide::test::CorpusRow& row, const Shows& shows) {
        // The order matters: the activities go in first, the row's start data is delivered over
        // them, and the screen opens only when the record and the reply are both ready.
        installActivities(act);
        tide::test::deliverStart(request, row);
        standin.reply(sandbox, request, row.served());
        RechargeActivityLayer* screen = openScreen<RechargeActivityLayer>(scene);
        frame();
        ASSERT_EQ(tab, shownTab(screen));
        tide::TDNode* button = nodeAtPath(rowAt(tab, level - 1), {0, 5, level - 1});
        // The start data can leave the level unreached, and then no button can be pressed. The
        // claim is skipped and the looks and the tip are checked as they stand, which is what the
        // last consumption row expects.
        if (visibleAt(rowAt(tab, level - 1), {0, 5}) && button != nullptr &&
            dynamic_cast<tide::extension::TDControlButton*>(button)->isEnabled()) {
            ASSERT_TRUE(press(button));
            ASSERT_TRUE(settle());
        }
        // One level beyond the claimed one is read too, to show that the claim did not spill over:
        // claiming level 1 reads two rows, claiming level 2 reads three.
        EXPECT_EQ(shows.looks, levelLooks(tab, level + 1));
        EXPECT_EQ(shows.tip, tip());
        screen->removeFromParentAndCleanup(true);
        seconds(3.0f);  // the tips go
    };
    tide::test::forEachRowShown(
        "roperator.recharge", recharge, [&](const tide::test::CorpusRow& row, const Shows& shows) {
            // Level 1 is the only one reached and is unclaimed, so it is the one claimed and level
            // 2 must read "not-reached" after it.
            claim("roperator.recharge",
                  "{'recharge':{" + levels + "'now_level':1,'next_req_num':100,'gain_info':{'1':0}}}", 1, 1, row,
                  shows);
        });

    const std::string goldTwenty = shippedText("@res_gold") + " x 20";
    const tide::test::ScreenRow<Shows> consume[] = {
        {"claimed, the level marked claimed and its award in the notice", {"claimed claimed not-reached", goldTwenty}},
        {"claimed, no level reached yet", {"claimed claimed not-reached", goldTwenty}},
        // The start leaves the second level unreached: nothing to claim.
        {"refused: the activity has ended; the levels reached and claimed stay",
         {"claimed not-reached not-reached", ""}},
    };
    tide::test::forEachRowShown(
        "roperator.consume", consume, [&](const tide::test::CorpusRow& row, const Shows& shows) {
            // Level 1 is claimed already and level 2 is reached with 0 in "gain_info", so the
            // claim goes to the second row and pays 20 gold.
            claim("roperator.consume",
                  "{'consume':{" + levels + "'now_level':2,'next_req_num':100,'gain_info':{'1':1,'2':0}}}", 2, 2, row,
                  shows);
        });
}

TEST_F(RechargeActivityLayerTest, EveryFormOfASingleClaimsReplyShowsTheCashAndTheClaimsLeft)
{
    startServer({});
    // The number of claims left is seen only through whether the row still offers one; the cash
    // gained is read from the tip.
    struct Shows {
        bool claimable;  // the row's claim group after the reply
        int cashGained;
    };
    const tide::test::ScreenRow<Shows> table[] = {
        {"claimed, the cash in the base values and the row's claims left in the notice", {false, 30}},
        // Without the notice the record keeps its cash and count: nothing gained shows.
        {"claimed, the notice left out", {true, 0}},
    };
    tide::test::forEachRowShown("roperator.deposit", table, [&](const tide::test::CorpusRow& row, const Shows& shows) {
        installActivities("{'deposit':{'item_list':{'0':{'id':11,'req_num':60,'rate':2}},'gain_info':{'11':1}}}");
        record().cash = 60;
        standin.reply(sandbox, "roperator.deposit", row.served());
        RechargeActivityLayer* screen =
            openRecharge("{'deposit':{'item_list':{'0':{'id':11,'req_num':60,'rate':2}},'gain_info':{'11':1}}}");
        // Opening the screen installed the activities a second time, so the cash is set again
        // after it. The gain is counted from this 60.
        record().cash = 60;
        ASSERT_TRUE(press("SingleRechargeAwardBtn#0"));
        ASSERT_TRUE(settle());
        EXPECT_EQ(shows.claimable, visibleAt(rowsOf(screen, 0)[0], {0, 4}));
        // A success without a notice still shows the tip, with 0 as its amount, because the
        // record's cash did not move.
        EXPECT_EQ(lookUpText("@pop_lootcash", {std::to_string(shows.cashGained)}), tip());
        // Calls add up over the rows of the table, so only the last is compared. The empty case is
        // handled apart because back() on an empty vector is undefined. The request carries id 11
        // and row index 0.
        const std::vector<std::string> made = calls();
        EXPECT_EQ("roperator.deposit[11,0]", made.empty() ? "" : made.back());
        screen->removeFromParentAndCleanup(true);
        seconds(3.0f);
    });
}

TEST_F(RechargeActivityLayerTest, AnActivitysWindowIsKeptWholeAndFittedToItsPlace)
{
    // The dates are long on purpose and the level list is empty: the window has to be shown and
    // fitted even with no rows.
    RechargeActivityLayer* recharge = openRecharge(
        "{'recharge':{'starttime':'2026-12-01 00:00:00 harbour time','endtime':'2026-12-31 23:59:59 "
        "harbour time','item_list':{},'now_level':0}}");
    ASSERT_NE(nullptr, recharge);
    tide::TDNode* window = named("RechargeWindowLabel");
    EXPECT_EQ("2026-12-01 00:00:00 harbour time-2026-12-31 23:59:59 harbour time", shownText("RechargeWindowLabel"));
    // The text above is whole, so the label is fitted without being cut. The box may be 360 wide
    // and reach x 900, with half a unit allowed for rounding.
    EXPECT_LE(window->boundingBox().size.width, 360.5f);
    EXPECT_LE(window->boundingBox().getMaxX(), 900.5f);
}

TEST_F(RechargeActivityLayerTest, TheVipHeaderFollowsTheRecordWhenTheVipScreenClosesOverIt)
{
    VipTable = JsonCore::Array();
    // A level is its place in the table: level 0 asks 0, level 1 asks 100 and level 2 asks 500.
    for (const char* exp : {"0", "100", "500"}) {
        VipTable.pushBack(json(std::string("{'exp':'") + exp + "'}"));
    }
    // The header is read from the record, so the level and the sum paid are installed before the
    // screen opens.
    tide::test::PlayerRecordBuilder::demoPlayer(true)
        .base("vip", JsonCore::Value(1))
        .base("recharge_cash", JsonCore::Value(160))
        .section("act", json("{'consume':{}}"))
        .install();
    RechargeActivityLayer* recharge = openScreen<RechargeActivityLayer>(scene);
    ASSERT_NE(nullptr, recharge);
    frame();
    // Gives level, cash still needed, next level and total/next total in one string. At level 1
    // with 160 paid, the next level asks 500, so 500 - 160 = 340 is still needed and the header
    // reads "1 340 2 160/500".
    const auto header = [] {
        return shownText("VipLevelLabel") + " " + shownText("VipStillNeededLabel") + " " +
               shownText("NextVipLevelLabel") + " " + shownText("VipTotalLabel") + "/" + shownText("NextVipTotalLabel");
    };
    EXPECT_EQ("1 340 2 160/500", header());
    EXPECT_TRUE(named("VipBlock")->isVisible()) << "the demo's VIP switch is on";

    press("ShowVipBtn");
    frames(15);  // the VIP screen builds its pages behind the wait indicator
    ASSERT_NE(nullptr, named("VipLayer.CloseBtn"));
    // The record changes while the VIP screen covers this one, so the new values can show only if
    // the header is filled again on closing.
    record().vip = 2;
    record().rechargeCash = 600;
    press("VipLayer.CloseBtn");
    frames(2);  // uncovered the frame after
    // Level 2 is the table's last. The header still names 3 as the next level, but with no entry
    // for it both the cash needed and the next total read 0.
    EXPECT_EQ("2 0 3 600/0", header()) << "past the table's top";
    // Closing the VIP screen must leave the recharge screen itself on the scene.
    EXPECT_EQ(scene, recharge->getParent());
}

}  // namespace
