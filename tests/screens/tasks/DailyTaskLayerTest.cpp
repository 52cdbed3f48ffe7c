// The daily-task tab: rows in table order with their controls, progress and zero to four awards;
// the scroll to the first claimable row; the claim's bag checks (items first) and replies (the
// mark, the table's awards, the sound and the castle's level-up after a gain; error 4 rebuilds;
// others leave the row); every form of the player's load and of the claim's reply; the award
// detail; and a drag that presses nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/tasks/DailyTaskLayer.h"
#include "screens/tasks/TaskAchievementBGLayer.h"
#include "tests/screens/tasks/TasksTestSupport.h"

namespace {

using Texts = std::vector<std::string>;

// Fixture for the daily tab. SetUp fixes a table of six tasks; a test then gives the player's own
// progress with installTasks and opens the tab, so what a row shows joins the two: the goal and
// awards from the table, the count and status from the player. In the data used here status 0
// shows the go button, 1 the claim button and 2 the claimed mark.
class DailyTaskLayerTest : public tasks_test::TasksTest {
protected:
    void SetUp() override
    {
        TasksTest::SetUp();
        // The link is spliced into each task's JSON, so it is a bare run of members without
        // braces.
        const char* link = "'link_type':'1','link_window':'castle_info'";
        // The award lists cover the sizes a row must cope with: none for task 1, two for task 3,
        // three for task 4 and four for task 5. Tasks 2 and 6 pass no list and take the helper's
        // default, which shows as one award. A row has three award holders, and the four awards of
        // task 5 show in none of them.
        setDailyTasks({task("1", "3", link, "[]"), task("2", "5", link),
                       task("3", "2", link,
                            "[{'type':'gold','key':'gold','num':'5'},{'type':'item','key':'box_supply','num':'1'}]"),
                       task("4", "1", link,
                            "[{'type':'copper','key':'copper','num':'1'},{'type':'gold','key':'gold','num':'2'},"
                            "{'type':'card','key':'card_1001','num':'1'}]"),
                       task("5", "1", link,
                            "[{'type':'gold','key':'gold','num':'1'},{'type':'gold','key':'gold','num':'2'},"
                            "{'type':'gold','key':'gold','num':'3'},{'type':'gold','key':'gold','num':'4'}]"),
                       task("6", "9", link)});
    }
    // The daily tab as the frame shows it.
    DailyTaskLayer* openTasks()
    {
        // The tab is not opened by itself: the frame that holds it is opened, and the page is
        // taken from that frame after two frames have run. Tests install their tasks before this
        // call.
        openScreen<TaskAchievementBGLayer>(scene);
        frames(2);
        return pageOfOpenFrame<DailyTaskLayer>();
    }
    // Each row: "name progress control awards", the control "go", "claim" or "claimed".
    static Texts rowTexts(DailyTaskLayer* tasks)
    {
        Texts shown;
        for (tide::TDNode* row : rowsOf(tasks)) {
            tide::TDNode* content = nodeAtPath(row, {0});
            // Under child 5 of the row, group 0 is go, 2 is claim and 1 is claimed. The claimed
            // mark is appended and not chosen between, so a row that shows it beside a button
            // reads "goclaimed" and fails the comparison.
            std::string control = visibleAt(content, {5, 0}) ? "go" : visibleAt(content, {5, 2}) ? "claim" : "";
            control += visibleAt(content, {5, 1}) ? "claimed" : "";
            int awards = 0;
            // Children 2, 3 and 4 are the three award holders; the count is of those visible, so
            // it cannot pass 3 whatever the table lists.
            for (int holder : {2, 3, 4}) {
                awards += visibleAt(content, {holder}) ? 1 : 0;
            }
            shown.push_back(textAt(content, {1, 1}) + " " + textAt(content, {1, 3}) + " " + control + " " +
                            std::to_string(awards));
        }
        return shown;
    }
    static tide::TDNode* rowButton(DailyTaskLayer* tasks, int row, int group)
    {
        // The group numbers are those rowTexts reads, so 2 gives the claim button. The row is its
        // place in the shown list, not the task's key, and at() throws for a row that is not there
        // instead of reading past the end.
        return firstChildAt(rowsOf(tasks).at(static_cast<unsigned>(row)), {0, 5, group});
    }
};

TEST_F(DailyTaskLayerTest, RowsInTableOrderWithTheirControlsAndAwards)
{
    // The section's own order differs; task 6 lies beyond its size in the table.
    installTasks(
        "{'5':{'num':0,'status':0},'4':{'num':1,'status':2},'2':{'num':5,'status':1},'6':{'num':4,"
        "'status':0},'3':{'num':1,'status':0}}");
    // Five entries are installed in the order 5, 4, 2, 6, 3, and task 1 is left out, so the list
    // must sort by the table and skip tasks the player does not have. With five entries, a walk
    // over only the first five table rows would miss task 6.
    DailyTaskLayer* tasks = openTasks();
    ASSERT_NE(nullptr, tasks);
    EXPECT_EQ(Texts{}, tasks->unboundNames());
    EXPECT_EQ(tide::test::shippedText("@daily_task_desc"), textAt(tasks, {0, 1}));
    EXPECT_EQ((Texts{"@task_2 (5/5) claim 1", "@task_3 (1/2) go 2", "@task_4 (1/1) claimed 3", "@task_5 (0/1) go 0",
                     "@task_6 (4/9) go 1"}),
              rowTexts(tasks));
    EXPECT_NE("", textAt(nodeAtPath(rowsOf(tasks)[1], {0, 2}), {1})) << "the award's name beside its cell";
    // Row 1 is task 3, whose first award is 5 gold; the path leads through holder 2 to the count
    // inside its cell.
    EXPECT_EQ("5", textAt(nodeAtPath(rowsOf(tasks)[1], {0, 2, 2}), {0, 0, 1})) << "the count as the table writes it";
    // The first claimable row (index 1 of five entries) comes to the top.
    EXPECT_FLOAT_EQ((1 - 5) * 156.0f + 468.0f, listUnder(tasks)->getContainer()->getPositionY());
}

TEST_F(DailyTaskLayerTest, AnEmptySectionListsNothing)
{
    // The section is there but empty, so no table row has progress to show; the description above
    // the list must stay all the same.
    installTasks("{}");
    DailyTaskLayer* tasks = openTasks();
    ASSERT_NE(nullptr, tasks);
    EXPECT_TRUE(rowsOf(tasks).empty());
    EXPECT_EQ(tide::test::shippedText("@daily_task_desc"), textAt(tasks, {0, 1}));
}

TEST_F(DailyTaskLayerTest, AClaimChecksTheBagsItemsFirst)
{
    installTasks("{'3':{'num':2,'status':1},'4':{'num':1,'status':1}}");
    // Setting each limit to the number already held makes both bags exactly full, whatever the
    // fixture's player carries.
    record().maxItemCount = static_cast<int>(record().items.getSize());
    record().maxCardCount = static_cast<int>(record().cards.getSize());
    startServer({{"rdailytask.award", "{'code':0,'data':{'error':0}}"}});
    DailyTaskLayer* tasks = openTasks();
    // Task 3 awards gold and an item, so it stops at the item bag. Task 4 has no item among its
    // awards and so gets as far as the card bag.
    ASSERT_TRUE(press(rowButton(tasks, 0, 2)));
    EXPECT_EQ(tide::test::shippedText("@pop_common_itemBar_full"), tip());
    ASSERT_TRUE(press(rowButton(tasks, 1, 2)));
    EXPECT_EQ(tide::test::shippedText("@pop_common_cardBar_full"), tip()) << "the card award of task 4";
    // One free place in each bag is enough for task 4, which brings a single card.
    record().maxItemCount += 1;
    record().maxCardCount += 1;
    ASSERT_TRUE(press(rowButton(tasks, 1, 2)));
    ASSERT_TRUE(settle());
    // One call in all shows that the two presses refused for a full bag sent nothing. The task's
    // key travels as a string.
    EXPECT_EQ((Texts{"rdailytask.award[\"4\"]"}), calls());
}

TEST_F(DailyTaskLayerTest, ClaimRepliesMarkTheRowRebuildOrLeaveIt)
{
    installTasks("{'2':{'num':5,'status':1},'6':{'num':9,'status':1}}");
    standIns.standIn("BuildingPromotionLayer");
    // '$when' picks a reply by the call's argument. The two replies for task 6 are used in turn:
    // error 7 for the first press, error 4 for the second. The reply for task 2 also raises the
    // base level to 13, and the last one resets task 6 and brings in task 1.
    startServer({{"rdailytask.award",
                  "[{'$when':['2'],'code':0,'data':{'error':0},'notice':{'base':{'level':13},"
                  "'daily_task':{'2':{'num':5,'status':2}}}},"
                  "{'$when':['6'],'code':0,'data':{'error':7}},"
                  "{'$when':['6'],'code':0,'data':{'error':4},'notice':{'daily_task':{'6':{'num':0,'status':0},"
                  "'1':{'num':0,'status':0}}}}]"}});
    DailyTaskLayer* tasks = openTasks();
    ASSERT_TRUE(press(rowButton(tasks, 0, 2)));
    ASSERT_TRUE(settle());
    frame();
    EXPECT_EQ((Texts{"@task_2 (5/5) claimed 1", "@task_6 (9/9) claim 1"}), rowTexts(tasks)) << "marked in place";
    // The reply's data holds nothing but the error code, so the amount in the tip has to come from
    // the task table.
    EXPECT_NE(std::string::npos, tip().find("100")) << "the table's awards: " << tip();
    ASSERT_EQ((Texts{"BuildingPromotionLayer"}), standIns.loaded) << "the level gained opens the castle's level-up";

    // Another error leaves the row; error 4 rebuilds from the record the reply brought.
    ASSERT_TRUE(press(rowButton(tasks, 1, 2)));
    ASSERT_TRUE(settle());
    EXPECT_EQ((Texts{"@task_2 (5/5) claimed 1", "@task_6 (9/9) claim 1"}), rowTexts(tasks));
    // The same button can be pressed again because error 7 left the row claimable.
    ASSERT_TRUE(press(rowButton(tasks, 1, 2)));
    ASSERT_TRUE(settle());
    frame();
    EXPECT_EQ(tide::test::shippedText("@task_tips"), tip());
    // The rebuilt list shows that the notice is merged into the section: task 1 appears, task 6
    // falls back to 0 of 9, and task 2, which this notice did not name, is still claimed.
    EXPECT_EQ((Texts{"@task_1 (0/3) go 0", "@task_2 (5/5) claimed 1", "@task_6 (0/9) go 1"}), rowTexts(tasks));
    EXPECT_EQ((Texts{"BuildingPromotionLayer"}), standIns.loaded) << "no level gained since";
}

// The tasks the corpus names, in this order.
class DailyTaskCorpusTest : public DailyTaskLayerTest {
protected:
    void SetUp() override
    {
        // The base SetUp comes first because it sets its own six tasks; called later, it would put
        // them over the two set here.
        DailyTaskLayerTest::SetUp();
        const char* link = "'link_type':'1','link_window':'castle_info'";
        setDailyTasks({task("dt1", "3", link), task("dt2", "5", link)});
    }
};

TEST_F(DailyTaskCorpusTest, EveryFormOfThePlayersLoadShowsItsTasks)
{
    // Each entry pairs the corpus's description of a load with the rows expected from it. Only the
    // whole player carries a daily task, dt1 with nothing done yet; every other form must open an
    // empty list without failing.
    const tide::test::ScreenRow<Texts> table[] = {
        {"the base alone, every other section and every optional member left out", {}},
        {"a whole player: every section as it loads, and the notice's base over it", {"@task_dt1 (0/3) go 1"}},
        {"the research list as levels by place", {}},
        {"below zero where an int is taken: the rank unranked, witch slots open, the ladder unranked", {}},
        {"a mission of a chapter the load does not hold, and a building section without the castle", {}},
        {"a dock whose first plunder award is of a type the award table lacks", {}},
        {"every optional member given: a whole card and item, the dock's encounter, the activities' lists, an "
         "achievement's five grades, the daily tiers claimed, level rewards waiting as numbers",
         {}},
    };
    tide::test::forEachRowShown("rplayer.init", table, [&](const tide::test::CorpusRow& row, const Texts& shows) {
        loadPlayer(row);
        DailyTaskLayer* tasks = openTasks();
        ASSERT_NE(nullptr, tasks);
        EXPECT_EQ(shows, rowTexts(tasks));
        // The frame is closed after each row so that the next openTasks finds a page built from
        // the next load and not this one.
        findOpenScreen("TaskAchievementBGLayer")->removeFromParentAndCleanup(true);
        frame();
    });
}

TEST_F(DailyTaskCorpusTest, EveryFormOfAClaimsReplyMarksRebuildsOrRaisesTheCastle)
{
    standIns.standIn("BuildingPromotionLayer");
    // The server starts with no replies, as each corpus row sets its own below.
    startServer({});
    struct Shows {
        Texts rows;
        bool movedOn;    // the tip that the tasks have changed, else the table's awards
        bool promotion;  // the castle's level-up opens
    };
    // All the rows start from dt1 finished and unclaimed, so the expected texts show only what the
    // reply changed. In the last one the notice also brings dt2, which the rebuilt list must then
    // show.
    const tide::test::ScreenRow<Shows> table[] = {
        {"claimed, the task marked claimed in the notice", {{"@task_dt1 (3/3) claimed 1"}, false, false}},
        {"claimed, the notice left out", {{"@task_dt1 (3/3) claimed 1"}, false, false}},
        {"refused: the tasks have changed, and this form carries none of them; the task stays finished",
         {{"@task_dt1 (3/3) claim 1"}, true, false}},
        {"claimed with a level gained: the castle's level-up waits for the screen",
         {{"@task_dt1 (3/3) claimed 1"}, false, true}},
        {"refused: the tasks have changed, the notice carrying them as the list is rebuilt from them",
         {{"@task_dt1 (0/3) go 1", "@task_dt2 (1/5) claim 1"}, true, false}},
    };
    tide::test::forEachRowShown("rdailytask.award", table, [&](const tide::test::CorpusRow& row, const Shows& shows) {
        // Emptying the section first keeps tasks that one row's notice brought, such as dt2, out
        // of the next row's start.
        installTasks("{}");
        tide::test::deliverStart("rdailytask.award", row);
        standin.reply(sandbox, "rdailytask.award", row.served());
        // Without this, a level-up opened by an earlier row would still be in the list and be
        // counted for this one.
        standIns.loaded.clear();
        DailyTaskLayer* tasks = openTasks();
        // Checks the start before the press: with any other state the claim button might not be
        // there, and the result would say nothing about the reply.
        ASSERT_EQ(Texts{"@task_dt1 (3/3) claim 1"}, rowTexts(tasks));
        ASSERT_TRUE(press(rowButton(tasks, 0, 2)));
        ASSERT_TRUE(settle());
        frame();
        EXPECT_EQ(shows.rows, rowTexts(tasks));
        if (shows.movedOn) {
            EXPECT_EQ(tide::test::shippedText("@task_tips"), tip());
        } else {
            EXPECT_NE(std::string::npos, tip().find("100")) << "the table's awards: " << tip();
        }
        EXPECT_EQ(shows.promotion, standIns.loaded == Texts{"BuildingPromotionLayer"});
        findOpenScreen("TaskAchievementBGLayer")->removeFromParentAndCleanup(true);
        // tip() must not find the text of an earlier row, since several rows expect the same one.
        seconds(6.0f);  // the tips go
    });
}

TEST_F(DailyTaskLayerTest, AwardDetailAndADragThatPressesNothing)
{
    installTasks("{'3':{'num':2,'status':1}}");
    startServer({{"rdailytask.award", "{'code':0,'data':{'error':0}}"}});
    DailyTaskLayer* tasks = openTasks();
    // Holder 3 is the second award of the row; the rest of the path goes down to the part of its
    // cell that takes the press.
    tide::TDNode* secondAward = firstChildAt(rowsOf(tasks).at(0), {0, 3, 2, 0, 2});
    ASSERT_NE(nullptr, secondAward);
    // A tag packs the task's index in the table and the award's place as index * 3 + award. Task 3
    // is index 2 although it is row 0 on screen, so its second award has 2 * 3 + 1 = 7.
    EXPECT_EQ(2 * 3 + 1, secondAward->getTag()) << "row index 2, award 1";
    dragFrom(secondAward);
    frame();
    EXPECT_EQ(nullptr, detailBoxOn(tasks));
    // The claim would succeed if it were sent, since the bag has not been filled and a reply
    // stands ready, so the empty call list shows that the drag itself held it back.
    dragFrom(rowButton(tasks, 0, 2));
    ASSERT_TRUE(settle());
    EXPECT_EQ(Texts{}, calls());

    // The same node pressed without a drag does open the detail, which shows that the checks above
    // did not pass merely because the node is dead.
    ASSERT_TRUE(press(secondAward));
    frame();
    EXPECT_NE(nullptr, detailBoxOn(tasks));
}

}  // namespace
