// The level rewards: the unclaimed levels two to a row in the byte order of their keys, each
// with its awards and a claim button or the not-yet mark, a claim that rebuilds the list, a
// refused claim that says nothing, and an award's detail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/OperationsTables.h"
#include "screens/activities/ActivityGradeRewardLayer.h"
#include "shell/kit/NodePaths.h"
#include "tests/screens/activities/ActivitiesTestSupport.h"
#include "tests/support/ContentTexts.h"

namespace {

using activities_test::ActivitiesTest;
using Levels = std::vector<std::string>;
using tide::test::shippedText;

// Every test starts from a goal table rebuilt in SetUp, with four levels that carry one to four
// awards, and a player at level 20. The unclaimed levels are then given as text to openRewards,
// which puts them in the record before it opens the screen. The checks read the screen through
// rows and cellAt, which address the same cells by position.
class ActivityGradeRewardLayerTest : public ActivitiesTest {
protected:
    void SetUp() override
    {
        ActivitiesTest::SetUp();
        // The table outlives a single test, so it is emptied before the goals go in. A goal left
        // behind for level 25 would give that level a cell the first test says it must not have.
        OperationsAction6Table.clear();
        addGoal("5", "[{'type':'gold','key':'gold','num':'5'}]");
        addGoal("10", "[{'type':'gold','key':'gold','num':'10'},{'type':'copper','key':'copper','num':'100'}]");
        addGoal("20",
                "[{'type':'gold','key':'gold','num':'1'},{'type':'rum','key':'rum','num':'2'},"
                "{'type':'item','key':'windbottle','num':'3'}]");
        addGoal("30",
                "[{'type':'gold','key':'gold','num':'1'},{'type':'rum','key':'rum','num':'2'},"
                "{'type':'copper','key':'copper','num':'3'},{'type':'cash','key':'cash','num':'4'}]");
        record().level = 20;
    }
    static void addGoal(const std::string& level, const std::string& awards)
    {
        // The awards are pasted in without quotes, so they must be the text of a whole JSON array.
        // The level serves both as the table's key and as the goal's rolelv.
        OperationsAction6Table[level] = json("{'rolelv':'" + level + "','awards':" + awards + "}");
    }
    ActivityGradeRewardLayer* openRewards(const std::string& unclaimed)
    {
        // The record is filled before the screen opens, so the first list is already built from
        // these levels.
        record().gradeRewards = json(unclaimed).getObject();
        ActivityGradeRewardLayer* rewards = openScreen<ActivityGradeRewardLayer>(scene);
        frame();
        return rewards;
    }
    // The levels shown, row by row, as their labels read them.
    static std::vector<Levels> rows(ActivityGradeRewardLayer* rewards)
    {
        // The rows stay nested so that a check covers the pairing as well as the order. An odd
        // last level gives a row of one, as {"Level 30"} does in the claim test.
        std::vector<Levels> shown;
        for (tide::TDNode* row : childrenOf(listUnder(rewards)->getContainer())) {
            Levels levels;
            for (tide::TDNode* cell : childrenOf(row)) {
                levels.push_back(textAt(cell, {0, 0}));
            }
            shown.push_back(levels);
        }
        return shown;
    }
    // The level cell of the listed index.
    static tide::TDNode* cellAt(ActivityGradeRewardLayer* rewards, int index)
    {
        // Rows and cells are tagged from 0, two cells to a row: index 3 is cell 1 of row 1. A
        // missing row or cell gives null, so callers assert the result before reading from it.
        tide::TDNode* row = listUnder(rewards)->getContainer()->getChildByTag(index / 2);
        return row != nullptr ? row->getChildByTag(index % 2) : nullptr;
    }
};

TEST_F(ActivityGradeRewardLayerTest, LevelsComeTwoToARowInTheByteOrderOfTheirKeys)
{
    tide::test::loadShippedTexts();
    ActivityGradeRewardLayer* rewards = openRewards("{'5':0,'10':0,'20':0,'30':0,'25':0}");
    ASSERT_NE(nullptr, rewards);
    EXPECT_EQ(shippedText("@res_gold") + " 180", purseText("GoldNumLabel"));
    EXPECT_EQ(shippedText("@res_cash") + " 1500", purseText("DiamondNumLabel"));
    // "10" before "20", "20" before "30", "30" before "5"; 25 has no goal and no cell.
    EXPECT_EQ((std::vector<Levels>{{"Level 10", "Level 20"}, {"Level 30", "Level 5"}}), rows(rewards));
    EXPECT_EQ((Levels{"10", "20", "30", "5"}), rewards->listedLevels());

    // Index 0 is level 10 with two awards, so group 2 shows; index 1 is level 20 with three, and
    // index 3 is level 5 with one. Index 2 is level 30, above the player's 20, so it has the
    // not-yet mark. Level 20 equals the player's level and can already be claimed.
    const struct {
        int index;
        int group;  // the award group shown, 0 for none
        bool claimable;
    } cells[] = {{0, 2, true}, {1, 3, true}, {2, 0, false}, {3, 1, true}};
    for (const auto& c : cells) {
        SCOPED_TRACE(c.index);
        tide::TDNode* cell = cellAt(rewards, c.index);
        ASSERT_NE(nullptr, cell);
        for (int group = 1; group <= 3; ++group) {
            EXPECT_EQ(group == c.group, visibleAt(cell, {0, group})) << "group " << group;
        }
        EXPECT_EQ(c.claimable, visibleAt(cell, {0, 4}));
        EXPECT_EQ(!c.claimable, visibleAt(cell, {0, 5}));
    }
    // The filled cells carry their award's index as their tag.
    EXPECT_EQ("10", textAt(cellAt(rewards, 0), {0, 2, 0, 0, 0, 1})) << "the count as its text";
    // The path goes through group 3 to its child 2, the third award of level 20, whose num is 3.
    EXPECT_EQ("3", textAt(cellAt(rewards, 1), {0, 3, 2, 0, 0, 1}));

    press("ViewItemBtn#2");
    EXPECT_NE(nullptr, detailBoxOn(rewards)) << "the third award of level 20";
}

TEST_F(ActivityGradeRewardLayerTest, NoUnclaimedLevelShowsAnEmptyList)
{
    ActivityGradeRewardLayer* rewards = openRewards("{}");
    ASSERT_NE(nullptr, rewards);
    EXPECT_EQ(std::vector<Levels>{}, rows(rewards));
}

TEST_F(ActivityGradeRewardLayerTest, AClaimRebuildsTheListWithoutItsLevelAndARefusalSaysNothing)
{
    tide::test::loadShippedTexts();
    // The reply with $when answers a claim of level 10 and the other answers the claim of level 20
    // with error 1. The notice brings 10 with the same 0 it had at the opening, so a change of
    // value is not what takes the level off the list.
    startServer({{"ract.grade_reward",
                  "[{'$when':[10],'code':0,'data':{'error':0},'notice':{'act':{'grade_reward':{'10':0}}}},"
                  "{'code':0,'data':{'error':1}}]"}});
    ActivityGradeRewardLayer* rewards = openRewards("{'10':0,'20':0,'30':0}");
    ASSERT_NE(nullptr, rewards);
    EXPECT_EQ((std::vector<Levels>{{"Level 10", "Level 20"}, {"Level 30"}}), rows(rewards));

    // The refusal is tried first, while no tip has been shown yet. After the successful claim its
    // tip could be mistaken for one from the refusal.
    press("ObtainAwardsBtn#20");
    ASSERT_TRUE(settle());
    EXPECT_EQ("", tip()) << "a refused claim is silent";
    EXPECT_EQ((std::vector<Levels>{{"Level 10", "Level 20"}, {"Level 30"}}), rows(rewards));

    press("ObtainAwardsBtn#10");
    ASSERT_TRUE(settle());
    EXPECT_EQ((std::vector<std::string>{"ract.grade_reward[20]", "ract.grade_reward[10]"}), calls());
    EXPECT_EQ(shippedText("@action_5_pop_award_desc"), tip());
    // The places are dealt out again: level 20 moves to the front and level 30 joins its row, with
    // no gap where level 10 stood.
    EXPECT_EQ((std::vector<Levels>{{"Level 20", "Level 30"}}), rows(rewards));
}

}  // namespace
