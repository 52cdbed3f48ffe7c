// The achievement tab: the order (claimable first, finished left out, absent last) built a row a
// frame behind the wait indicator, each row's grade, progress, marks and control, a grade the
// server marked otherwise than 0 or 1 read as claimed; a claim that moves the row on to the next
// grade, to the last and past the fifth; every form of the player's load and of the claim's
// reply; the bag check; a refused claim; the award detail of a row's grade.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/tasks/AchievementLayer.h"
#include "screens/tasks/AchievementRules.h"
#include "screens/tasks/TaskAchievementBGLayer.h"
#include "shell/kit/SmallLoadingLayer.h"
#include "tests/screens/tasks/TasksTestSupport.h"

namespace {

using Texts = std::vector<std::string>;

// A grade of the table: its goal and awards.
std::string grade(int number, const std::string& awards = "[{'type':'gold','key':'gold','num':'10'}]")
{
    // The goal is ten times the number, so grade 2 reads "(n/20)", and the name carries the number
    // too. A row's text therefore tells which grade it stands at.
    return "'" + std::to_string(number) + "':{'name':'@ach_" + std::to_string(number) +
           "','desc':'@ach_desc','max_step':'" + std::to_string(number * 10) +
           "','link_type':'1','link_window':'castle_info','awardlist':" + awards + "}";
}

// Replaces the achievement table with a small one and reads the rows back as text. A test fills
// the player's record first and then opens the tab; since rows are made over several frames, it
// has to run frames before it reads them.
class AchievementLayerTest : public tasks_test::TasksTest {
protected:
    void SetUp() override
    {
        TasksTest::SetUp();
        // The fifth grade has four awards, more than a row shows; the claim test relies on that.
        const std::string five =
            "{" + grade(1) + "," + grade(2) + "," + grade(3) + "," + grade(4) + "," +
            grade(5,
                  "[{'type':'gold','key':'gold','num':'1'},{'type':'gold','key':'gold','num':'2'},"
                  "{'type':'gold','key':'gold','num':'3'},{'type':'gold','key':'gold','num':'4'}]") +
            "}";
        // The second grade gives two item awards, which the bag check needs to find one place too
        // few.
        const std::string three =
            "{" + grade(1) + "," +
            grade(2, "[{'type':'item','key':'box_supply','num':'1'},{'type':'item','key':'box_supply','num':'2'}]") +
            "," + grade(3) + "}";
        setAchievements("{'0001':" + five + ",'0002':" + three + ",'0003':" + three + ",'0004':" + five +
                        ",'0012':" + three + "}");
    }
    // Opens the frame and switches to its achievement tab. No frame runs after the press, so the
    // list comes back without its rows, and it may be null, which shownRows allows for.
    AchievementLayer* openAchievements()
    {
        openScreen<TaskAchievementBGLayer>(scene);
        frames(2);
        press("TaskAchievementBGLayer.OnAchieveMentBtn");
        return pageOfOpenFrame<AchievementLayer>();
    }
    // Each row: "name grade progress lit-marks control".
    static Texts rowTexts(AchievementLayer* list)
    {
        Texts shown;
        // The paths below follow the row's layout by child index, so moving a node in the layout
        // changes what is read here. An empty progress text leaves two spaces in a row, as in
        // "@ach_3 3  5 done".
        for (tide::TDNode* row : rowsOf(list)) {
            tide::TDNode* body = nodeAtPath(row, {0});
            int lit = 0;
            // The marks are children 1 to 5 of node 2, and a mark counts as lit when its own child
            // 1 is visible.
            for (int mark = 1; mark <= 5; ++mark) {
                lit += visibleAt(body, {2, mark, 1}) ? 1 : 0;
            }
            // The first visible control wins, in the order claim, done, go; "-" means that none is
            // shown.
            const std::string control = visibleAt(body, {3, 1})   ? "claim"
                                        : visibleAt(body, {3, 2}) ? "done"
                                        : visibleAt(body, {3, 3}) ? "go"
                                                                  : "-";
            shown.push_back(textAt(body, {1, 0}) + " " + textAt(body, {1, 1}) + " " + textAt(body, {1, 3}) + " " +
                            std::to_string(lit) + " " + control);
        }
        return shown;
    }
    // The node is the one rowTexts reads as "claim", reached from the row instead of its body. A
    // row number past the end throws from at().
    static tide::TDNode* claimOf(AchievementLayer* list, int row)
    {
        return firstChildAt(rowsOf(list).at(static_cast<unsigned>(row)), {0, 3, 1});
    }
    // The frame opened over the record as it stands, its rows all made.
    Texts shownRows()
    {
        AchievementLayer* list = openAchievements();
        // Enough frames for the five rows of the largest table here at one row a frame.
        frames(8);
        return list != nullptr ? rowTexts(list) : Texts{"(no list)"};
    }
    // The achievement the corpus names, of three grades.
    static void setCorpusAchievement()
    {
        // Sets a table of this one achievement in place of the five, so the tests that use it
        // expect a list of a single row.
        setAchievements("{'castle_level':{" + grade(1) + "," + grade(2) + "," + grade(3) + "}}");
    }
};

TEST_F(AchievementLayerTest, AGradeMarkedOtherwiseThanZeroOrOneCountsAsClaimed)
{
    // Each a three-grade achievement; the row shows the grade the walk stops at.
    const struct {
        // A grade is passed over as claimed when either its status or its is_gain is something
        // other than 0 or 1. In the first case is_gain 2 ends grade 1, so the row stands at grade
        // 2 with one mark lit and 12 of 20. The fourth and fifth cases differ only in their marks:
        // finished through odd values the achievement stays listed as done, finished with plain
        // ones it is left out.
        const char* grades;
        const char* row;  // "" when it is not listed
    } cases[] = {
        {"{'1':{'status':1,'is_gain':2,'num':10},'2':{'status':0,'is_gain':0,'num':12}}", "@ach_2 2 (12/20) 1 go"},
        {"{'1':{'status':2,'is_gain':0,'num':10},'2':{'status':1,'is_gain':0,'num':20}}", "@ach_2 2 (20/20) 1 claim"},
        {"{'1':{'status':-1,'is_gain':7,'num':10},'2':{'status':0,'is_gain':0,'num':3}}", "@ach_2 2 (3/20) 1 go"},
        // Every grade done however marked: the completed mark over the last.
        {"{'1':{'status':1,'is_gain':2},'2':{'status':3,'is_gain':0},'3':{'status':1,'is_gain':5}}",
         "@ach_3 3  5 done"},
        {"{'1':{'status':1,'is_gain':1},'2':{'status':1,'is_gain':1},'3':{'status':1,'is_gain':1}}", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grades);
        installTasks("{}", std::string("{'0002':") + c.grades + "}");
        // Beside the table's four achievements the player has not begun.
        const Texts rows = shownRows();
        // Five rows mean that 0002 is listed; it then comes first, because the other four are not
        // begun and go last. Four rows mean that it was left out, which matches the empty text.
        EXPECT_EQ(c.row, rows.size() == 5 ? rows[0] : "") << testing::PrintToString(rows);
        // The frame has to go before the next case, which opens a new one over a new record.
        findOpenScreen("TaskAchievementBGLayer")->removeFromParentAndCleanup(true);
        frame();
    }

    // The frame's badge counts only a grade reached and not marked.
    installTasks("{}", "{'0002':{'1':{'status':1,'is_gain':2},'2':{'status':1,'is_gain':0,'num':20}}}");
    // Grade 1 is reached but its is_gain of 2 reads as claimed, so grade 2 alone is counted.
    EXPECT_EQ(1, achievements::claimableGradeCount(record().achievements));
}

TEST_F(AchievementLayerTest, EveryFormOfThePlayersLoadShowsItsAchievements)
{
    setCorpusAchievement();
    // What the row reads when the load gives the achievement no progress: grade 1, nothing of its
    // goal of 10, no mark lit.
    const Texts notBegun = {"@ach_1 1 (0/10) 0 go"};
    const tide::test::ScreenRow<Texts> table[] = {
        {"the base alone, every other section and every optional member left out", notBegun},
        {"a whole player: every section as it loads, and the notice's base over it", {"@ach_1 1 (1/10) 0 go"}},
        {"the research list as levels by place", notBegun},
        {"below zero where an int is taken: the rank unranked, witch slots open, the ladder unranked", notBegun},
        {"a mission of a chapter the load does not hold, and a building section without the castle", notBegun},
        {"a dock whose first plunder award is of a type the award table lacks", notBegun},
        {"every optional member given: a whole card and item, the dock's encounter, the activities' lists, an "
         "achievement's five grades, the daily tiers claimed, level rewards waiting as numbers",
         {"@ach_2 2 (20/20) 1 claim"}},
    };
    // Each form is loaded, shown in a newly opened frame and closed again, so no row is left over
    // from the form before.
    tide::test::forEachRowShown("rplayer.init", table, [&](const tide::test::CorpusRow& row, const Texts& shows) {
        loadPlayer(row);
        EXPECT_EQ(shows, shownRows());
        findOpenScreen("TaskAchievementBGLayer")->removeFromParentAndCleanup(true);
        frame();
    });
}

TEST_F(AchievementLayerTest, EveryFormOfAClaimsReplyMovesTheRowOn)
{
    setCorpusAchievement();
    startServer({});
    // The two texts are the same row before and after the claim; the grade is checked against the
    // request sent.
    struct Shows {
        const char* before;  // the row claimed, as the start leaves it
        const char* after;
        int grade;  // the grade the claim sends
    };
    // The second form shows that the claim is noted without the server's notice: grade 1 is passed
    // and grade 2 keeps the 4 it had, where the first form's notice brings it to 10. In the third,
    // 15 of 30 can be claimed, so it is the grade's status that decides and not its progress. Done
    // lights all five marks although the table has three grades.
    const tide::test::ScreenRow<Shows> table[] = {
        {"claimed, the grade marked claimed and its award in the notice",
         {"@ach_1 1 (10/10) 0 claim", "@ach_2 2 (10/20) 1 go", 1}},
        // The record keeps what it held: the row moves on to the grade it holds next.
        {"claimed, the notice left out", {"@ach_1 1 (10/10) 0 claim", "@ach_2 2 (4/20) 1 go", 1}},
        {"the last grade claimed: the achievement has no grade after it",
         {"@ach_3 3 (15/30) 2 claim", "@ach_3 3 (15/30) 5 done", 3}},
    };
    tide::test::forEachRowShown(
        "rplayer.get_ach_award", table, [&](const tide::test::CorpusRow& row, const Shows& shows) {
            // A common start for the forms: grade 1 ready to claim and grade 2 at 4. The form's
            // own start is delivered after it and so has the last word.
            installTasks("{}",
                         "{'castle_level':{'1':{'status':1,'is_gain':0,'num':10},'2':{'status':0,'is_gain':0,"
                         "'num':4}}}");
            tide::test::deliverStart("rplayer.get_ach_award", row);
            standin.reply(sandbox, "rplayer.get_ach_award", row.served());
            AchievementLayer* list = openAchievements();
            frames(8);
            // A failed ASSERT leaves only this lambda, so the frame of that form is not removed.
            ASSERT_EQ(Texts{shows.before}, rowTexts(list));
            ASSERT_TRUE(press(claimOf(list, 0)));
            ASSERT_TRUE(settle());
            EXPECT_EQ(Texts{shows.after}, rowTexts(list));
            // One server serves all the forms and its list of calls keeps growing, so the last
            // call is the one this form made.
            EXPECT_EQ("rplayer.get_ach_award[\"castle_level\"," + std::to_string(shows.grade) + "]", calls().back())
                << "the row's own key";
            findOpenScreen("TaskAchievementBGLayer")->removeFromParentAndCleanup(true);
            frame();
        });
}

TEST_F(AchievementLayerTest, RowsComeOneAFrameInTheirOrder)
{
    // One achievement for each place in the order: 0002 and 0012 can be claimed, 0001 is at its
    // second grade, 0003 has all three grades claimed, and 0004 is not in the record.
    installTasks("{}",
                 "{'0001':{'1':{'status':1,'is_gain':1,'num':12},'2':{'status':0,'is_gain':0,'num':12}},"
                 "'0002':{'1':{'status':1,'is_gain':0,'num':10}},"
                 "'0003':{'1':{'status':1,'is_gain':1,'num':30},'2':{'status':1,'is_gain':1,'num':30},"
                 "'3':{'status':1,'is_gain':1,'num':30}},"
                 "'0012':{'1':{'status':1,'is_gain':0,'num':10}}}");
    AchievementLayer* list = openAchievements();
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(Texts{}, list->unboundNames());
    EXPECT_EQ(0u, rowsOf(list).size()) << "the rows come a frame each";
    EXPECT_NE(nullptr, findOpenScreen("SmallLoadingLayer"));
    frames(3);
    // Fewer than the four rows expected: the list is still being built after three frames.
    EXPECT_LT(rowsOf(list).size(), 4u);
    frames(8);
    EXPECT_EQ(nullptr, findOpenScreen("SmallLoadingLayer"));
    EXPECT_EQ((Texts{"@ach_1 1 (10/10) 0 claim", "@ach_1 1 (10/10) 0 claim", "@ach_2 2 (12/20) 1 go",
                     "@ach_1 1 (0/10) 0 go"}),
              rowTexts(list))
        << "0012 and 0002 claimable, 0001 in progress, 0003 finished, 0004 not begun";
    // The first two rows read alike, so the text cannot tell them apart. The tag is the
    // achievement's key as a number, and 12 shows that 0012 stands above 0002.
    EXPECT_EQ(12, claimOf(list, 0)->getTag());
}

TEST_F(AchievementLayerTest, AClaimMovesTheRowOnInPlace)
{
    // Three claims that end differently: 0004 has a next grade, 0002 is at the last of three, and
    // 0001 goes from the fourth to the fifth. 0003 and 0012 are left out and fill the two rows not
    // begun.
    installTasks(
        "{}",
        "{'0001':{'1':{'status':1,'is_gain':1},'2':{'status':1,'is_gain':1},'3':{'status':1,'is_gain':1},"
        "'4':{'status':1,'is_gain':0,'num':40}},"
        "'0002':{'1':{'status':1,'is_gain':1},'2':{'status':1,'is_gain':1},'3':{'status':1,'is_gain':0,'num':30}},"
        "'0004':{'1':{'status':1,'is_gain':0,'num':10}}}");
    // The reply is picked by the parameters in $when. The pair for 0001 and grade 5 is there
    // twice, the refusal first, so the first press fails and the second goes through.
    startServer({{"rplayer.get_ach_award",
                  "[{'$when':['0004',1],'code':0,'data':{'error':0},'notice':{'achievement':{'0004':{'1':{'status':1,"
                  "'is_gain':1,'num':10},'2':{'status':0,'is_gain':0,'num':12}}}}},"
                  "{'$when':['0002',3],'code':0,'data':{'error':0},'notice':{'achievement':{'0002':{'3':{'status':1,"
                  "'is_gain':1,'num':30}}}}},"
                  "{'$when':['0001',4],'code':0,'data':{'error':0},'notice':{'achievement':{'0001':{'4':{'status':1,"
                  "'is_gain':1,'num':40},'5':{'status':1,'is_gain':0,'num':50}}}}},"
                  "{'$when':['0001',5],'code':0,'data':{'error':9}},"
                  "{'$when':['0001',5],'code':0,'data':{'error':0},'notice':{'achievement':{'0001':{'5':{'status':1,"
                  "'is_gain':1,'num':50}}}}}]"}});
    AchievementLayer* list = openAchievements();
    frames(8);
    ASSERT_EQ((Texts{"@ach_1 1 (10/10) 0 claim", "@ach_3 3 (30/30) 2 claim", "@ach_4 4 (40/40) 3 claim",
                     "@ach_1 1 (0/10) 0 go", "@ach_1 1 (0/10) 0 go"}),
              rowTexts(list));

    ASSERT_TRUE(press(claimOf(list, 0)));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(press(claimOf(list, 1)));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(press(claimOf(list, 2)));
    ASSERT_TRUE(settle());
    // The list is not sorted again: the first row now reads "go" and still stands above the third,
    // which can be claimed. Rows that moved after a claim would make the presses above hit the
    // wrong achievement.
    EXPECT_EQ((Texts{"@ach_2 2 (12/20) 1 go", "@ach_3 3 (30/30) 5 done", "@ach_5 5 (50/50) 4 claim",
                     "@ach_1 1 (0/10) 0 go", "@ach_1 1 (0/10) 0 go"}),
              rowTexts(list))
        << "the next grade; the last of three; the fifth, whose four awards show no cell";
    EXPECT_FALSE(visibleAt(nodeAtPath(rowsOf(list)[2], {0}), {4}));

    ASSERT_TRUE(press(claimOf(list, 2)));
    ASSERT_TRUE(settle());
    // The refusal leaves the claim control in place, so the same row can be pressed again; that is
    // why grade 5 is sent twice in the calls below.
    EXPECT_EQ("@ach_5 5 (50/50) 4 claim", rowTexts(list)[2]) << "a refused claim leaves the row";
    ASSERT_TRUE(press(claimOf(list, 2)));
    ASSERT_TRUE(settle());
    EXPECT_EQ("@ach_5 5 (50/50) 5 done", rowTexts(list)[2]);
    EXPECT_EQ((Texts{"rplayer.get_ach_award[\"0004\",1]", "rplayer.get_ach_award[\"0002\",3]",
                     "rplayer.get_ach_award[\"0001\",4]", "rplayer.get_ach_award[\"0001\",5]",
                     "rplayer.get_ach_award[\"0001\",5]"}),
              calls());
}

TEST_F(AchievementLayerTest, TheBagCheckAndTheAwardDetailOfTheRowsGrade)
{
    installTasks("{}", "{'0012':{'1':{'status':1,'is_gain':1},'2':{'status':1,'is_gain':0,'num':20}}}");
    // Leaves room for exactly one more item, whatever number the demo's bag holds, while grade 2
    // of 0012 gives two.
    record().maxItemCount = static_cast<int>(record().items.getSize()) + 1;
    // The server would accept the claim, so the empty list of calls below shows that the bag check
    // held the request back before it was sent.
    startServer({{"rplayer.get_ach_award", "{'code':0,'data':{'error':0}}"}});
    AchievementLayer* list = openAchievements();
    frames(8);
    ASSERT_TRUE(press(claimOf(list, 0)));
    EXPECT_EQ(tide::test::shippedText("@pop_common_itemBar_full"), tip()) << "two item awards, room for one";
    ASSERT_TRUE(settle());
    EXPECT_EQ(Texts{}, calls());

    tide::TDNode* secondAward = firstChildAt(rowsOf(list).at(0), {0, 5, 2, 0, 2});
    ASSERT_NE(nullptr, secondAward);
    // 37 works out as 12 * 3 + 1, with the awards counted from 0, so this is the second one.
    EXPECT_EQ(37, secondAward->getTag()) << "key 12, award 1";
    // The drag comes before the press, while no detail box is open yet: a touch that moves off the
    // award must not open one, and only the press that follows does.
    dragFrom(secondAward);
    frame();
    EXPECT_EQ(nullptr, detailBoxOn(list));
    ASSERT_TRUE(press(secondAward));
    frame();
    EXPECT_NE(nullptr, detailBoxOn(list));
}

}  // namespace
