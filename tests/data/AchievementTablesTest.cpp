/*
 * Checks how achievement, story and daily task XML turns into four global tables. Each test first
 * puts its input in place, either the fixture data or XML it writes itself, because
 * loadAchievementTables reads that input when it is called. The assertions then go straight to the
 * tables. Goals are reached in two steps, a group and then an entry, while daily tasks are reached
 * by key and also listed in file order in DailyTaskOrderTable.
 */
#include "data/AchievementTables.h"

#include <gtest/gtest.h>

#include "tests/data/TableTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingletonResets.h"

namespace {

// The four tables are globals that outlive a single test, so entries left by one load could answer
// the lookups of the next.
TIDE_TEST_RESET(achievementTables)
{
    clearAchievementTables();
}

using AchievementTablesTest = tide::test::TableTest;

// Looks the name up without reading its value, so a member that was left out can be told apart
// from one that is present but holds empty text. The value passed in has to be an object.
bool hasMember(const JsonCore::Value& value, const char* name)
{
    const JsonCore::Object& object = value.getObject();
    return object.find(name) != object.getEnd();
}

// Every goal built here belongs to the achievement "ach", so only the grade decides where it
// lands: grade "2" is read back as AchievementTable["ach"]["2"]. The link argument is raw XML,
// which lets a test leave out or empty single link elements.
std::string goalXml(const std::string& key, const std::string& grade, const std::string& link,
                    const std::string& awards = "")
{
    return "<goal><key>" + key + "</key><name>n" + key +
           "</name><desc>d</desc><achievement>ach</achievement>"
           "<grade>" +
           grade + "</grade><max_step>5</max_step><link>" + link + "</link><awardlist>" + awards +
           "</awardlist></goal>";
}

TEST_F(AchievementTablesTest, TheFixtureGoalsAndTasksAreFiledByTheirKeys)
{
    useFixtureData();
    tide::test::LogCapture log;
    loadAchievementTables();
    EXPECT_EQ("", log.text());  // no missing file, root or element is reported

    ASSERT_EQ(2u, AchievementTable.getSize());
    EXPECT_EQ(2u, AchievementTable["castle_level"].getObject().getSize());
    JsonCore::Value goal = AchievementTable["castle_level"]["2"];
    EXPECT_EQ("2", goal["key"].getString());
    EXPECT_EQ("@achieve_name_2", goal["name"].getString());
    EXPECT_EQ("@achieve_desc_2", goal["desc"].getString());
    EXPECT_EQ("10", goal["max_step"].getString());
    EXPECT_EQ("castle", goal["link_window"].getString());
    ASSERT_EQ(2u, goal["awardlist"].getArray().getSize());
    JsonCore::Value award = goal["awardlist"].getArray()[1];
    EXPECT_EQ("item_pack_1", award["key"].getString());
    EXPECT_EQ("1", award["num"].getString());

    // The story goal carries no grade member, and its award list is an empty array rather than a
    // missing member, so callers can iterate over it without a check.
    JsonCore::Value story = StoryAchievementTable["chapter_1"]["102"];
    EXPECT_EQ("mission_1_6", story["mission_key"].getString());
    EXPECT_FALSE(hasMember(story, "grade"));
    EXPECT_TRUE(story["awardlist"].getArray().isEmpty());

    JsonCore::Value task = DailyTaskTable["1"];
    EXPECT_EQ("3", task["maxNum"].getString());
    EXPECT_FALSE(hasMember(task, "var1"));
    EXPECT_EQ("arena", task["link_window"].getString());
    EXPECT_EQ("10", DailyTaskTable["2"]["awardlist"].getArray()[0].getObject().find("num")->second.getString());
    ASSERT_EQ(3u, DailyTaskOrderTable.getSize());
    EXPECT_EQ("3", DailyTaskOrderTable[2].getString());
}

TEST_F(AchievementTablesTest, TheLinkTypeChoosesBetweenAMissionAndAScreen)
{
    struct Case {
        const char* linkType;
        bool chapter;  // the chapter branch, else the screen branch
    };
    // The comparison with "0" is on the exact text: "0 " with a trailing blank and the empty text
    // both take the screen branch.
    const Case cases[] = {{"0", true}, {"1", false}, {"0 ", false}, {"", false}};
    std::string xml = "<goals>";
    int grade = 0;
    for (const Case& c : cases) {
        // Counting the grade up gives the four cases the entries "1" to "4", so they do not
        // overwrite each other. The check loop restarts at 0 and walks the cases in the same order
        // to find them again.
        xml += goalXml("k", std::to_string(++grade),
                       std::string("<link_type>") + c.linkType +
                           "</link_type><chapter_key>ch</chapter_key><mission_key></mission_key>"
                           "<link_window>win</link_window>");
    }
    writeShipped("achievement.xml", xml + "</goals>");
    loadAchievementTables();
    grade = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("link type \"") + c.linkType + "\"");
        JsonCore::Value goal = AchievementTable["ach"][std::to_string(++grade)];
        EXPECT_EQ(c.linkType, goal["link_type"].getString());
        EXPECT_EQ(c.chapter, hasMember(goal, "chapter_key"));
        EXPECT_EQ(c.chapter, hasMember(goal, "mission_key"));
        EXPECT_EQ(!c.chapter, hasMember(goal, "link_window"));
        if (c.chapter) {
            EXPECT_EQ("ch", goal["chapter_key"].getString());
            // An empty mission_key is still stored as text in the chapter branch, unlike an empty
            // chapter_key, which is dropped.
            EXPECT_TRUE(goal["mission_key"].isString());
            EXPECT_EQ("", goal["mission_key"].getString());
        }
    }
}

TEST_F(AchievementTablesTest, EmptyOptionalLinkElementsLeaveTheirMembersOut)
{
    // Link type 4 shows that other values than 0 and 1 also lead to the screen branch, where an
    // empty link_window is left out.
    writeShipped(
        "achievement.xml",
        "<goals>" +
            goalXml("a", "1", "<link_type>0</link_type><chapter_key></chapter_key><mission_key>m</mission_key>") +
            goalXml("b", "2", "<link_type>4</link_type><link_window></link_window>") + "</goals>");
    loadAchievementTables();
    JsonCore::Value chapter = AchievementTable["ach"]["1"];
    EXPECT_FALSE(hasMember(chapter, "chapter_key"));
    EXPECT_EQ("m", chapter["mission_key"].getString());
    EXPECT_FALSE(hasMember(AchievementTable["ach"]["2"], "link_window"));
}

TEST_F(AchievementTablesTest, ALaterGoalOfTheSameGradeWinsAndARepeatedTaskIsListedTwice)
{
    // Both goals share achievement and grade but differ in key, so the second takes over the slot
    // of the first and one entry remains.
    writeShipped("achievement.xml", "<goals>" + goalXml("old", "1", "<link_type>1</link_type>") +
                                        goalXml("new", "1", "<link_type>1</link_type>") + "</goals>");
    writeShipped(
        "daily_task.xml",
        "<daily_task><task><key>t</key><var1>1</var1></task><task><key>t</key><var1>2</var1></task></daily_task>");
    loadAchievementTables();
    EXPECT_EQ(1u, AchievementTable["ach"].getObject().getSize());
    EXPECT_EQ("new", AchievementTable["ach"]["1"]["key"].getString());
    // The text of var1 is stored under the name maxNum. The keyed table keeps the later task, 2,
    // while the order list gets one entry per row and so holds "t" twice.
    EXPECT_EQ("2", DailyTaskTable["t"]["maxNum"].getString());
    EXPECT_EQ(2u, DailyTaskOrderTable.getSize());
}

TEST_F(AchievementTablesTest, ThePurgeEmptiesAllFourTables)
{
    useFixtureData();
    loadAchievementTables();
    clearAchievementTables();
    EXPECT_EQ(0u, AchievementTable.getSize());
    EXPECT_EQ(0u, StoryAchievementTable.getSize());
    EXPECT_EQ(0u, DailyTaskTable.getSize());
    EXPECT_TRUE(DailyTaskOrderTable.isEmpty());
}

}  // namespace
