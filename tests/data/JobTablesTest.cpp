/*
 * Checks the job, research skill and formation tables, each filled by a loader of its own. Jobs
 * and research skills are kept as texts, whereas formation levels and boxes become lists of
 * integers. A test loads only the tables it reads, from the fixture data or from XML it writes.
 * The last test fixes the purge rule: clearJobTables() empties research skills and formations but
 * leaves the jobs.
 */
#include "data/JobTables.h"

#include <gtest/gtest.h>

#include "tests/data/TableTestSupport.h"
#include "tests/support/SingletonResets.h"

TIDE_TEST_RESET(jobTables)
{
    clearJobTables();
    // clearJobTables() keeps the jobs, so they are nulled separately; otherwise one test's jobs
    // would still be there in the next.
    JobsTable.setNull();
}

namespace {

using JobTablesTest = tide::test::TableTest;
using JsonCore::Value;

// Builds the expected list for the formation tests. With no values it gives an empty array, not a
// null value.
Value integers(std::initializer_list<int> values)
{
    JsonCore::Array list;
    for (int value : values) {
        list.pushBack(Value(value));
    }
    return Value(list);
}

TEST_F(JobTablesTest, JobsAreTextEntriesByKey)
{
    useFixtureData();
    loadJobTable();
    Value expected;
    expected["key"] = "2";
    expected["name"] = "@job_2";
    expected["desc"] = "@job_2_desc";
    expected["job_skill"] = "skill_volley";
    // Comparing the whole entry also catches a member that should not be there.
    EXPECT_EQ(expected, JobsTable["2"]);
}

TEST_F(JobTablesTest, ResearchSkillsAreTextsByResearchIdAndLevel)
{
    useFixtureData();
    loadResearchSkillsTable();
    ASSERT_EQ(2u, ResearchSkillsTable["1"].getObject().getSize());
    Value& second = ResearchSkillsTable["1"]["2"];
    EXPECT_EQ(Value("2"), second["SkillLevel"]);
    EXPECT_EQ(Value("sharp_blades"), second["ResearchKey"]);
    EXPECT_EQ(Value("1800"), second["ResearchTime"]);
    EXPECT_EQ(Value("3000"), second["CostCopper"]);
    // The cost is text, and getInt() on a text value gives 0 without parsing it.
    EXPECT_EQ(0, second["CostCopper"].getInt());
    EXPECT_EQ(Value("30"), second["CostRum"]);
    // The exact member count catches columns added or lost beyond those read above.
    EXPECT_EQ(12u, second.getObject().getSize());
    EXPECT_EQ("r2_1", ResearchSkillsTable["2"]["1"]["Key"].getString());
}

TEST_F(JobTablesTest, TheRumCostComesFromWhateverFollowsTheFirstCost)
{
    // The element after the first <cost> is a <price>, and its 7 must become the rum cost; the
    // third element's 999 is ignored. The second row has no costs at all.
    writeShipped("Researchskills.xml",
                 "<Researchskills><Research><ResearchId>r9</ResearchId><ResearchSkillLevel>1</ResearchSkillLevel>"
                 "<cost><num>100</num></cost><price><num>7</num></price><cost><num>999</num></cost></Research>"
                 "<Research><ResearchId>r9</ResearchId><ResearchSkillLevel>2</ResearchSkillLevel></Research>"
                 "</Researchskills>");
    loadResearchSkillsTable();
    EXPECT_EQ("100", ResearchSkillsTable["r9"]["1"]["CostCopper"].getString());
    EXPECT_EQ("7", ResearchSkillsTable["r9"]["1"]["CostRum"].getString());
    // A row without costs reads them as empty texts.
    EXPECT_EQ(Value(""), ResearchSkillsTable["r9"]["2"]["CostRum"]);
}

TEST_F(JobTablesTest, FormationsListTheirLevelsAndBoxesAsIntegers)
{
    useFixtureData();
    loadFormationTable();
    EXPECT_EQ(integers({1, 5, 10}), FormationTable["f1"]["unlocklevel"]);
    EXPECT_EQ(integers({0, 2, 4, 6, 8}), FormationTable["f1"]["formbox"]);
    EXPECT_EQ("@formation_2", FormationTable["f2"]["name"].getString());
    // A formation without levels gives an empty list.
    EXPECT_EQ(integers({}), FormationTable["f3"]["unlocklevel"]);
}

TEST_F(JobTablesTest, EveryElementAfterTheFirstLevelOrBoxIsOneMoreInteger)
{
    // The <note/> before the first <box> is passed over, but <lvl> and <slot> count because they
    // follow a level or box. The x in <slot> has no digits and becomes 0, giving 3 and 0.
    writeShipped("formation.xml",
                 "<formation><form><formatkey>f1</formatkey>"
                 "<unlocklevel><level>2</level><lvl>4</lvl></unlocklevel>"
                 "<formbox><note/><box>3</box><slot>x</slot></formbox></form></formation>");
    loadFormationTable();
    EXPECT_EQ(integers({2, 4}), FormationTable["f1"]["unlocklevel"]);
    EXPECT_EQ(integers({3, 0}), FormationTable["f1"]["formbox"]);
}

TEST_F(JobTablesTest, ThePurgeKeepsTheJobs)
{
    useFixtureData();
    // All three tables are filled first, so that an empty one afterwards is the work of the purge.
    loadJobTable();
    loadResearchSkillsTable();
    loadFormationTable();
    clearJobTables();
    EXPECT_EQ(0u, ResearchSkillsTable.getSize());
    EXPECT_EQ(0u, FormationTable.getSize());
    EXPECT_EQ(3u, JobsTable.getObject().getSize());
}

}  // namespace
