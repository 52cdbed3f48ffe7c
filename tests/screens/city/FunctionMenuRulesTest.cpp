// The function menu's badge rules over player records: each rule as a table of records, read
// without inserting anything into the record or the unlock table.
#include "rules/FunctionMenuRules.h"

#include <gtest/gtest.h>

#include <string>

#include "base/TDTime.h"
#include "data/GuideTables.h"
#include "foundation/Door.h"
#include "state/player/PlayerRecord.h"
#include "tests/screens/city/MainInterfaceTestSupport.h"
#include "tests/state/RecordTestSupport.h"

namespace {

using tide::test::json;

// Fixed so that times in the records can be written relative to it: kNow - 1 is a moment that has
// just passed.
constexpr int kNow = 1700000000;

// The rules read more than the record they are given: the clock, the two doors and MenuUnlockTable
// are shared by the whole program. The fixture fills them before each test, so a test only has to
// change the record or the fields of the two fakes. The player starts at level 12, past the unlock
// levels 8, 9 and 10 but short of 16.
class FunctionMenuRulesTest : public testing::Test {
protected:
    void SetUp() override
    {
        tide::setClockSource([] { return timeval{kNow, 0}; });
        // The doors take the addresses of fixture members, which is why TearDown has to empty them
        // before those members are destroyed.
        installDoor<GuideDoor>(&guide);
        installDoor<CardDevelopmentDoor>(&evolution);
        for (const auto& [key, level] :
             {std::pair<const char*, int>{"canbai", 8}, {"love", 10}, {"troop_lvup", 9}, {"card_evolution", 16}}) {
            // The table outlives a single test, and the last test here replaces it whole. Writing
            // the rows in every SetUp keeps the tests independent of their order.
            MenuUnlockTable[key] = level;
        }
        record.level = 12;
    }
    void TearDown() override
    {
        installDoor<GuideDoor>(nullptr);
        installDoor<CardDevelopmentDoor>(nullptr);
        // An empty function takes the fixed clock away again, so later tests in the same program
        // do not run at kNow.
        tide::setClockSource({});
    }

    city_test::RecordingGuide guide;
    // The line-up test sets canRun here and unfinished on the guide above for each row. The doors
    // hold pointers, so a changed field counts at once without installing anything again.
    city_test::EvolutionAnswer evolution;
    PlayerRecord record;
};

TEST_F(FunctionMenuRulesTest, FriendsMessagesTasksAndAwardsBadgesShowWhatWaits)
{
    // The strings are JSON for the record field of the same name. The expected badges are listed
    // in the order friends, messages, tasks, awards, so {false, true} means messages alone.
    struct Case {
        const char* what;
        const char* friends;
        const char* dynamicCounts;
        const char* messages;
        // True puts firstMessageStatus to false, as if something were unread. With an empty list
        // that must still give no badge, because the list decides and not the flag.
        bool staleReadFlag;
        const char* dailyTasks;
        const char* achievements;
        const char* awards;
        MenuBadges expected;
    };
    const MenuBadges none;
    // Only the first message counts: '0' before '1' gives a badge, '1' before '0' gives none, and
    // a missing status counts as unread. A daily task waits at status 1, not at 0 or 2. An
    // achievement grade waits when status is 1 and is_gain is 0, but only up to grade 5: 'b' with
    // grade 5 raises the tasks badge, while the same values under grade 6 do not.
    const Case cases[] = {
        {"nothing waits", "[]", "{}", "[]", false, "{}", "{}", "{}", none},
        {"a friend asks", "[{'status':1},{'status':2}]", "{}", "[]", false, "{}", "{}", "{}", {true}},
        {"a friend mission", "[{'status':1}]", "{'friend_mission':1}", "[]", false, "{}", "{}", "{}", {true}},
        {"an empty list with a stale flag", "[]", "{}", "[]", true, "{}", "{}", "{}", none},
        {"the newest unread", "[]", "{}", "[{'status':'0'},{'status':'1'}]", false, "{}", "{}", "{}", {false, true}},
        {"the newest without a status", "[]", "{}", "[{'type_id':1}]", false, "{}", "{}", "{}", {false, true}},
        {"the newest read, an older not", "[]", "{}", "[{'status':'1'},{'status':'0'}]", false, "{}", "{}", "{}", none},
        {"a finished daily task",
         "[]",
         "{}",
         "[]",
         false,
         "{'1':{'status':0},'2':{'status':1}}",
         "{}",
         "{}",
         {false, false, true}},
        {"a grade to collect",
         "[]",
         "{}",
         "[]",
         false,
         "{'1':{'status':2}}",
         "{'a':{'1':{'status':1,'is_gain':1}},'b':{'5':{'status':1,'is_gain':0}}}",
         "{}",
         {false, false, true}},
        {"grades collected or beyond five", "[]", "{}", "[]", false, "{}",
         "{'a':{'1':{'status':1,'is_gain':1},'6':{'status':1,'is_gain':0}}}", "{}", none},
        {"an award", "[]", "{}", "[]", false, "{}", "{}", "{'301':{'type':'gold'}}", {false, false, false, true}},
    };
    // One record serves all the rows, so each pass overwrites every field the table covers. A
    // field left out would carry the previous row's badge into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record.friends = json(c.friends).getArray();
        record.dynamicCounts = json(c.dynamicCounts).getObject();
        record.messages = json(c.messages).getArray();
        record.firstMessageStatus = !c.staleReadFlag;
        record.dailyTasks = json(c.dailyTasks).getObject();
        record.achievements = json(c.achievements).getObject();
        record.awards = json(c.awards).getObject();
        // Copied after the row is filled in and before the rule runs. Group 'a' holds only some of
        // its grades, so a lookup that creates missing keys would show up in the comparison below.
        const PlayerRecord before = record;

        const MenuBadges badges = menuBadgesOf(record);
        EXPECT_EQ(c.expected.friends, badges.friends);
        EXPECT_EQ(c.expected.messages, badges.messages);
        EXPECT_EQ(c.expected.tasks, badges.tasks);
        EXPECT_EQ(c.expected.awards, badges.awards);
        EXPECT_EQ(before.achievements, record.achievements) << "reading inserts nothing";
        EXPECT_EQ(before.messages, record.messages);
    }
}

TEST_F(FunctionMenuRulesTest, TheFirstDepositEntryHasThreeStates)
{
    struct Case {
        int rechargeCash;
        const char* firstDeposit;
        FirstDepositEntry expected;
    };
    // Status 1 is the reward still open: with nothing paid it is a plain offer, with 60 paid it
    // gets the badge. Once anything is paid, even 1, a status of 2 or none at all means the entry
    // is replaced. An empty record with nothing paid is still an offer.
    const Case cases[] = {
        {0, "{'status':1}", FirstDepositEntry::Offer},
        {0, "{}", FirstDepositEntry::Offer},
        {60, "{'status':1}", FirstDepositEntry::OfferWithBadge},
        {60, "{'status':2}", FirstDepositEntry::Replaced},
        {1, "{}", FirstDepositEntry::Replaced},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rechargeCash) + " " + c.firstDeposit);
        record.rechargeCash = c.rechargeCash;
        record.firstDeposit = json(c.firstDeposit).getObject();
        EXPECT_EQ(c.expected, menuBadgesOf(record).deposit);
    }
}

TEST_F(FunctionMenuRulesTest, TheActivityCountIsTheActivityBoardsMarkedTiles)
{
    // One for each activity the board marks, whatever it holds: two reached level rewards, a
    // recharge and a spending reward count one each; the witch's points have passed.
    record.activities =
        json("{'witch':{},'worship':{},'grade_reward':{},'recharge':{},'consume':{},'turn_card':{}}").getObject();
    record.firstOpenWitchSlot = 1;
    // The time is 1699999999, one second behind the clock, so the witch adds nothing even though
    // status1 is still 0.
    record.witch = json("{'1':" + std::to_string(kNow - 1) + ",'status1':0}");
    record.worship = json("{'status':0}");
    // At level 12 the grades 10 and 12 are reached and 20 is not.
    record.gradeRewards = json("{'10':0,'12':0,'20':0}").getObject();
    record.recharge = json("{'now_level':1,'gain_info':{'1':0}}").getObject();
    record.consume = json("{'now_level':1,'gain_info':{'1':0}}").getObject();
    record.turnCard = json("{'award_count':0}");
    const PlayerRecord before = record;
    // Six activities are listed but only three are marked, so the result follows neither the
    // length of the list nor the number of single rewards.
    EXPECT_EQ(3, activityRewardCount(record));
    EXPECT_EQ(before.recharge, record.recharge) << "reading inserts nothing";
    EXPECT_EQ(before.witch, record.witch);
}

TEST_F(FunctionMenuRulesTest, LineupBadgesHideWhileTheFirstGuideRunsAndArmTheEvolutionGuide)
{
    struct Case {
        const char* what;
        int level;
        const char* lineup;  // base line-up ids
        // Number of open slots, counted from the front of the line-up. With [1,2,0] and 2 unlocked
        // the line-up is full, as the trailing 0 is a locked slot; with [1,0,0] the second slot is
        // free.
        int unlocked;
        int heroes;
        const char* friendship;
        // Ids of the guides still to do: 2 is the first guide, 10 the evolution guide and 11 the
        // troop guide.
        std::set<int> unfinished;
        bool canEvolve;
        LineupBadges expected;
    };
    // A free slot needs a hero to fill it: [1,0,0] with two heroes gives the formation badge, with
    // one hero it does not. The level rows sit one below their unlock level: 9 for friendship at
    // 10, 8 for the troop guide at 9, 15 for evolution at 16. The last row meets several
    // conditions at once, and unfinished guide 2 still clears them all.
    const Case cases[] = {
        {"a slot to fill", 12, "[1,0,0]", 2, 2, "{}", {}, false, {true}},
        {"too few heroes to fill it", 12, "[1,0,0]", 2, 1, "{}", {}, false, {}},
        {"full", 12, "[1,2,0]", 2, 3, "{}", {}, false, {}},
        {"a free friend slot and a spare hero",
         12,
         "[1,2,0]",
         2,
         3,
         "{'1':{'is_unlock':1,'card_id':0}}",
         {},
         false,
         {true}},
        {"a free friend slot below its level", 9, "[1,2,0]", 2, 3, "{'1':{'is_unlock':1,'card_id':0}}", {}, false, {}},
        {"a friend slot taken", 12, "[1,2,0]", 2, 3, "{'1':{'is_unlock':1,'card_id':7}}", {}, false, {}},
        {"the troop guide to do", 12, "[1,2,0]", 2, 2, "{}", {11}, false, {false, true}},
        {"the troop guide below its level", 8, "[1,2,0]", 2, 2, "{}", {11}, false, {}},
        {"an evolution to guide", 16, "[1,2,0]", 2, 2, "{}", {10}, true, {false, false, true, true}},
        {"no card to evolve", 16, "[1,2,0]", 2, 2, "{}", {10}, false, {}},
        {"evolution below its level", 15, "[1,2,0]", 2, 2, "{}", {10}, true, {}},
        {"the first guide hides all", 16, "[1,0,0]", 2, 2, "{}", {2, 10, 11}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record.level = c.level;
        // Has to match the key in lineups below, because the unlock count is kept there under the
        // line-up's own key.
        record.baseLineupKey = "f1";
        record.baseLineupInfo = json(c.lineup).getArray();
        record.lineups = json("{'f1':{'unlock_count':" + std::to_string(c.unlocked) + "}}").getObject();
        // Emptied for each row, otherwise heroes from a row with three would still be spare in a
        // row with two.
        record.cards = JsonCore::Object();
        // Ids start at 1 so that heroes 1 and 2 are the ones named in the line-ups, and only a
        // third hero is spare.
        for (int id = 1; id <= c.heroes; ++id) {
            record.cards[std::to_string(id)] = json("{'type':1}");
        }
        record.cards["99"] = json("{'type':3}");  // an experience card is no hero
        record.modules = json("{'friendship':" + std::string(c.friendship) + "}").getObject();
        guide.unfinished = c.unfinished;
        evolution.canRun = c.canEvolve;

        const LineupBadges badges = lineupBadgesOf(record);
        EXPECT_EQ(c.expected.formation, badges.formation);
        EXPECT_EQ(c.expected.hero, badges.hero);
        EXPECT_EQ(c.expected.train, badges.train);
        EXPECT_EQ(c.expected.armEvolutionGuide, badges.armEvolutionGuide);
    }
}

TEST_F(FunctionMenuRulesTest, AMissingUnlockKeyReadsZeroAndAddsNoRow)
{
    // Drops the rows SetUp wrote as well, so every lookup in the rule meets a missing key.
    MenuUnlockTable = JsonCore::Value(JsonCore::Object());
    record.activities = json("{'worship':{}}").getObject();
    record.worship = json("{'status':0}");
    record.firstOpenWitchSlot = 4;
    EXPECT_EQ(1, activityRewardCount(record)) << "worship open from level 0";
    // The size shows what the count cannot: a lookup that added a zero row would give the same
    // answer above and still change the table.
    EXPECT_EQ(0u, MenuUnlockTable.getObject().getSize());
}

}  // namespace
