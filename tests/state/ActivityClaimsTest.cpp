// Which activities hold something to take: the tiles an "act" section gives, each activity's
// rule as a table of records (the witch on the stepped clock), the count the board and the
// menu share, and the holdings a cost is compared with. Nothing is inserted into the record.
#include "state/player/ActivityClaims.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/TDTime.h"
#include "data/GuideTables.h"
#include "state/player/PlayerRecord.h"
#include "tests/state/RecordTestSupport.h"

namespace {

using tide::test::json;
using Names = std::vector<std::string>;

// The second that the witch's points are counted from. The fixture's clock starts here too, so an
// offset of 50 means the absolute time 1700000050.
constexpr int kClaimsNow = 1700000000;

// The clock source and the unlock table outlive a single test, so what SetUp puts in place
// TearDown must take out again.
class ActivityClaimsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The source reads the fixture's clock on each call, so a test moves time by assigning to
        // it and need not install the source again.
        tide::setClockSource([this] { return timeval{now, 0}; });
        // The worship rows turn on this 8: level 7 finds nothing waiting, level 8 does.
        MenuUnlockTable = json("{'canbai':8}");
        record.level = 12;
        // The points are numbered 0 to 3, so 4 means none is pending and the witch counts as over
        // until a test calls witchAt.
        record.firstOpenWitchSlot = 4;
    }
    void TearDown() override
    {
        // The source holds a pointer to this fixture, so it must go before the fixture does, or a
        // later clock read would use a destroyed object.
        tide::setClockSource({});
        MenuUnlockTable = JsonCore::Value();
    }

    // The witch's four points, seconds from now.
    void witchAt(int pending, int p0, int p1, int p2, int p3, const char* statuses = "")
    {
        record.firstOpenWitchSlot = pending;
        // The statuses are pasted in as text behind the last point, so they must begin with a
        // comma, as in ",'status1':0", or be left empty.
        record.witch = json("{'0':" + std::to_string(kClaimsNow + p0) + ",'1':" + std::to_string(kClaimsNow + p1) +
                            ",'2':" + std::to_string(kClaimsNow + p2) + ",'3':" + std::to_string(kClaimsNow + p3) +
                            statuses + "}");
    }

    long now = kClaimsNow;
    PlayerRecord record;
};

TEST_F(ActivityClaimsTest, TheTilesFollowTheKeysWithOneRechargeTileAndNoneForTheSkippedNames)
{
    // The recharge tile comes first, and recharge, deposit and consume share it. The other names
    // follow in byte order, however the section was written: worship, listed first in the fourth
    // row, ends up last. A key's presence is enough, so island gets its tile with an empty text
    // for a value.
    const struct {
        const char* act;
        Names tiles;
    } cases[] = {
        {"{}", {}},
        {"{'first_deposit':{},'vip_bag':{}}", {}},
        {"{'recharge':{},'deposit':{},'consume':{},'witch':{}}", {kRechargeTileName, "witch"}},
        {"{'worship':{},'deposit':{},'island':'','holiday':{},'pirates':{}}",
         {kRechargeTileName, "holiday", "island", "pirates", "worship"}},
        {"{'grade_reward':{},'turn_card':{},'login_bag':{},'witch':{}}",
         {"grade_reward", "login_bag", "turn_card", "witch"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.act);
        EXPECT_EQ(c.tiles, activityTileNames(json(c.act).getObject()));
    }
}

TEST_F(ActivityClaimsTest, TheWitchPhaseFollowsTheClockFromThePendingPoint)
{
    // The points lie 50, 100, 200 and 300 seconds on. A point is passed once the clock is beyond
    // it: at 100 the noon window still counts as open, at 101 it has closed.
    const struct {
        const char* what;
        int pending;
        int secondsLater;
        WitchPhase phase;
    } cases[] = {
        {"before noon", 0, 0, WitchPhase::BeforeNoon},
        {"noon open", 1, 0, WitchPhase::NoonOpen},
        {"the noon closing second still counts", 1, 100, WitchPhase::NoonOpen},
        {"between the windows", 1, 101, WitchPhase::BetweenWindows},
        {"night open", 1, 201, WitchPhase::NightOpen},
        {"over", 1, 301, WitchPhase::Over},
        {"nothing pending since the load", 4, 0, WitchPhase::Over},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        now = kClaimsNow;
        witchAt(c.pending, 50, 100, 200, 300);
        // The pending slot stays as stored while the clock moves, so the phase has to step over
        // points passed since: slot 1 at 201 seconds is past points 1 and 2, which gives
        // NightOpen.
        now = kClaimsNow + c.secondsLater;
        EXPECT_EQ(c.phase, witchPhaseOf(record));
    }
}

TEST_F(ActivityClaimsTest, EachActivityRuleFindsItsWaitingReward)
{
    struct Case {
        const char* what;
        const char* name;
        std::function<void(PlayerRecord&)> set;
        // An empty optional means that the activity has no rule at all, while false means that its
        // rule found nothing to take.
        std::optional<bool> waiting;
    };
    // The returned setter ignores its argument and writes to the fixture's record through witchAt,
    // which works because the loop passes that same record.
    auto witch = [this](int pending, const char* statuses) {
        return [this, pending, statuses](PlayerRecord&) { witchAt(pending, 50, 100, 200, 300, statuses); };
    };
    const Case cases[] = {
        {"noon open, not taken", "witch", witch(1, ",'status1':0"), true},
        {"noon open, taken", "witch", witch(1, ",'status1':1"), false},
        {"before noon", "witch", witch(0, ""), false},
        {"between the windows", "witch", witch(2, ",'status1':0"), false},
        {"night open, not taken", "witch", witch(3, ",'status1':1,'status2':0"), true},
        {"night open, taken", "witch", witch(3, ",'status2':1"), false},
        {"nothing pending, whatever the statuses", "witch", witch(4, ",'status1':0,'status2':0"), false},
        {"worship open", "worship", [](PlayerRecord& r) { r.worship = json("{'status':0}"); }, true},
        {"worship done today", "worship", [](PlayerRecord& r) { r.worship = json("{'status':1}"); }, false},
        {"worship one level short", "worship",
         [](PlayerRecord& r) {
             r.worship = json("{'status':0}");
             r.level = 7;
         },
         false},
        {"worship at its level", "worship",
         [](PlayerRecord& r) {
             r.worship = json("{'status':0}");
             r.level = 8;
         },
         true},
        {"no level reward", "grade_reward", [](PlayerRecord&) {}, false},
        {"the first level in byte order reached", "grade_reward",
         [](PlayerRecord& r) { r.gradeRewards = json("{'12':0,'20':0}").getObject(); }, true},
        {"10 before 9, above the level", "grade_reward",
         [](PlayerRecord& r) {
             // Keys compare as text, so "10" stands before "9". Level 9 does not reach 10, and the
             // answer is false although the 9 entry is there.
             r.gradeRewards = json("{'10':0,'9':0}").getObject();
             r.level = 9;
         },
         false},
        {"a card turn left", "turn_card", [](PlayerRecord& r) { r.turnCard = json("{'award_count':1}"); }, true},
        {"no card turn left", "turn_card", [](PlayerRecord& r) { r.turnCard = json("{'award_count':0}"); }, false},
        {"a login bag to take", "login_bag",
         [](PlayerRecord& r) { r.loginBag = json("{'1':{'status':2},'2':{'status':1}}").getObject(); }, true},
        {"login bags taken or not yet", "login_bag",
         [](PlayerRecord& r) { r.loginBag = json("{'1':{'status':2},'2':{'status':0}}").getObject(); }, false},
        {"the island has no rule", "island", [](PlayerRecord&) {}, std::nullopt},
        {"nor a name the board does not know", "pirates", [](PlayerRecord&) {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh record keeps one row's sections out of the next. It also wipes what SetUp
        // stored, hence the level and the slot again.
        record = PlayerRecord();
        record.level = 12;
        record.firstOpenWitchSlot = 4;
        c.set(record);
        // The copy is taken after the row's setter and before the rule runs, so a difference below
        // can come from the reading alone.
        const PlayerRecord before = record;
        EXPECT_EQ(c.waiting, activityClaimWaiting(record, c.name));
        EXPECT_EQ(before.witch, record.witch) << "reading inserts nothing";
        EXPECT_EQ(before.holiday, record.holiday);
    }
}

TEST_F(ActivityClaimsTest, TheRechargeTileAsksTheDepositThenTheRechargeThenTheSpending)
{
    // The flags run opposite ways: in a deposit 1 is a reward to take and 0 one taken, while in
    // recharge and consume 0 is the open level. With now_level 3, the 0 at level 2 is reached and
    // waits; with now_level 1 it is out of reach.
    const struct {
        const char* what;
        const char* deposit;
        const char* recharge;
        const char* consume;
        bool waiting;
    } cases[] = {
        {"nothing", "{}", "{}", "{}", false},
        {"a deposit reward", "{'gain_info':{'1':0,'2':1}}", "{}", "{}", true},
        {"deposit rewards all taken", "{'gain_info':{'1':0}}", "{}", "{}", false},
        {"a recharge level reached and open", "{}", "{'now_level':3,'gain_info':{'1':1,'2':0,'3':1}}", "{}", true},
        {"level 0 reached ignores open levels", "{}", "{'now_level':0,'gain_info':{'1':0}}", "{}", false},
        {"an open level above the one reached", "{}", "{'now_level':1,'gain_info':{'1':1,'2':0}}", "{}", false},
        {"a reached level without its entry", "{}", "{'now_level':2,'gain_info':{'1':1}}", "{}", false},
        {"the spending decides last", "{}", "{'now_level':1,'gain_info':{'1':1}}",
         "{'now_level':1,'gain_info':{'1':0}}", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All three sections are replaced in each row, since an open reward left in one would
        // decide the next row's answer.
        record.deposit = json(c.deposit).getObject();
        record.recharge = json(c.recharge).getObject();
        record.consume = json(c.consume).getObject();
        EXPECT_EQ(c.waiting, activityClaimWaiting(record, kRechargeTileName));
    }
}

TEST_F(ActivityClaimsTest, AHolidayExchangeWaitsWhenEveryCostIsHeldAndExchangesAreLeft)
{
    record.copper = 500;
    // The pearls lie in two stacks, 2 + 3 = 5, so a cost of 5 is met and one of 6 is not.
    record.items =
        json("{'1':{'key':'pearl','num':2},'2':{'key':'pearl','num':3},'3':{'key':'shell','num':9}}").getObject();
    record.cards = json("{'11':{'key':'card_7'},'12':{'key':'card_7'}}").getObject();
    const struct {
        const char* what;
        const char* costs;
        int left;
        bool waiting;
    } cases[] = {
        {"no cost at all", "[]", 1, true},
        {"no exchange left", "[]", 0, false},
        {"items summed over their stacks", "[{'type':'item','key':'pearl','num':5}]", 1, true},
        {"one item short", "[{'type':'item','key':'pearl','num':6}]", 1, false},
        {"cards counted by key", "[{'type':'card','key':'card_7','num':2}]", 1, true},
        {"copper, its amount a text", "[{'type':'copper','key':'copper','num':'500'}]", 1, true},
        {"a cost of no known kind holds nothing", "[{'type':'shells','key':'shell','num':1}]", 1, false},
        {"one cost of two missing", "[{'type':'copper','num':1},{'type':'rum','num':1}]", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The exchange's costs and its remaining count sit in separate objects, joined by the same
        // key 'a'.
        record.holiday = json(std::string("{'exchange_list':{'a':{'cost_list':") + c.costs +
                              "}},'exchange_info':{'a':" + std::to_string(c.left) + "}}")
                             .getObject();
        EXPECT_EQ(c.waiting, activityClaimWaiting(record, "holiday"));
    }
}

TEST_F(ActivityClaimsTest, TheCountIsOneForEachMarkedTile)
{
    record.activities =
        json("{'witch':{},'worship':{},'grade_reward':{},'recharge':{},'consume':{},'island':'','turn_card':{}}")
            .getObject();
    record.worship = json("{'status':0}");
    // Level 12 reaches both entries, yet they add one to the count, as they share a tile.
    record.gradeRewards = json("{'10':0,'12':0}").getObject();
    record.recharge = json("{'now_level':1,'gain_info':{'1':0}}").getObject();
    // Recharge and consume are both open here but share the recharge tile, so together they add
    // one.
    record.consume = json("{'now_level':1,'gain_info':{'1':0}}").getObject();
    record.turnCard = json("{'award_count':0}");
    EXPECT_EQ(3, activityClaimCount(record)) << "worship, one level reward tile, one recharge tile";
    // The worship, level and recharge sections stay filled, so the zero shows that the count
    // starts from the activities held.
    record.activities = JsonCore::Object();
    EXPECT_EQ(0, activityClaimCount(record)) << "only the activities the player holds count";
}

}  // namespace
