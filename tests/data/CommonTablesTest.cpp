/*
 * Covers the loaders behind the common, building, job, research and formation tables, mostly
 * against the shared fixture data and otherwise against short XML written by the test. Each test
 * picks its data, runs one or more loaders and reads the resulting globals. Much of it pins down
 * value types: getInt on a number stored as text gives 0, so changing a field from text to integer
 * or back breaks its readers without an error. The rest covers load order, absent members,
 * repeated keys and what the purge leaves standing.
 */
#include "data/CommonTables.h"

#include <gtest/gtest.h>

#include "data/BuildingTables.h"
#include "data/ConfigTable.h"
#include "data/GuideTables.h"
#include "data/JobTables.h"
#include "data/StarPowerTables.h"
#include "data/TextMap.h"
#include "tests/data/JsonText.h"
#include "tests/data/TableTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingletonResets.h"

// clearCommonTables leaves the castle levels, menu unlocks and shares in place, as the purge test
// at the end requires, so they are emptied by hand here. The last two are plain values, not
// objects, and go back to null.
TIDE_TEST_RESET(commonTables)
{
    clearCommonTables();
    BuildingCastleLvupTable.clear();
    MenuUnlockTable.setNull();
    SharesTable.setNull();
}

namespace {

using CommonTablesTest = tide::test::TableTest;
using JsonCore::Value;
using tide::test::textList;

TEST_F(CommonTablesTest, EarlyStagesReadTheWholeFixtureSetWithoutALogLine)
{
    useFixtureData();
    tide::test::LogCapture log;
    loadCommonTables();
    loadBuildingTables();
    loadJobTable();
    loadResearchSkillsTable();
    loadFormationTable();
    // An empty log means that no loader reported a problem with any fixture file, which makes this
    // a check on the fixture as well as on the code.
    EXPECT_EQ("", log.text());
    EXPECT_FALSE(textMap.empty());
    // The counts from here on mirror the fixture files; adding or removing a fixture row means
    // changing the matching number.
    EXPECT_EQ(2u, StarPowerTable.getSize());
    EXPECT_EQ(6u, GuideTable.getSize());
    EXPECT_EQ(8u, BuildingUnlockTable.getSize());
    EXPECT_EQ(5u, MenuUnlockTable.getObject().getSize());
    EXPECT_EQ(2u, PartakeTable.getSize());
    EXPECT_EQ("50", SharesTable["num"].getString());
    EXPECT_EQ(14u, ConfigTable.getSize());
    EXPECT_EQ(2u, DroplinksTable.getSize());
    EXPECT_EQ(4u, BuildingCastleLvupTable.getSize());
    EXPECT_EQ(4u, BuildingCastleTable.size());
    EXPECT_EQ(7u, BuildingPositionTable.getSize());
    EXPECT_EQ(3u, JobsTable.getObject().getSize());
    EXPECT_EQ(2u, ResearchSkillsTable.getSize());
    EXPECT_EQ(3u, FormationTable.getSize());
}

TEST_F(CommonTablesTest, StageZeroReadsItsFilesInOrderAndAMissingOneDoesNotStopTheRest)
{
    // Only the guide and config files exist, so the other eight must each be reported and these
    // two must still load.
    writeShipped("guide.xml", "<guide_config><switch>1</switch></guide_config>");
    writeShipped("config.xml", "<config><vip_switch>1</vip_switch></config>");
    tide::test::LogCapture log;
    loadCommonTables();
    const std::string text = log.text();
    // The expected load order. Guide and config are left out because they exist and give no
    // message to search for.
    const char* order[] = {"contents.xml", "starpower.xml", "building_unlock.xml", "menu_unlock.xml",
                           "partake.xml",  "shares.xml",    "droplinks.xml",       "building_castle_lvup.xml"};
    size_t previous = 0;
    for (const char* file : order) {
        SCOPED_TRACE(file);
        size_t at = text.find(std::string("table file data/") + file + " is missing");
        // The test stops when a message is absent, since npos as the previous position would make
        // every later comparison fail too.
        ASSERT_NE(std::string::npos, at) << text;
        // Positions must strictly grow, which proves the order of the reads. As previous starts at
        // 0, even the first message needs some text ahead of it in the log.
        EXPECT_GT(at, previous);
        previous = at;
    }
    EXPECT_EQ(1, GuideTable["switch"].getInt());
    EXPECT_EQ("1", ConfigTable["vip_switch"].getString());
    // A missing file leaves the value null, which holds only because the reset above sets it to
    // null between tests.
    EXPECT_TRUE(SharesTable.isNull());
}

TEST_F(CommonTablesTest, GuidesKeepIntegersTextsAndDoublesApartAndOptionalFieldsAbsent)
{
    useFixtureData();
    loadGuideTable();
    EXPECT_EQ(1, GuideTable["switch"].getInt());
    EXPECT_EQ(12, GuideTable["point_step_03"].getInt());

    Value& castle = GuideTable["guide_castle"];
    EXPECT_EQ(3, castle["max_step"].getInt());
    EXPECT_EQ(480, castle["move_to_x"].getInt());
    // Optional elements must be truly absent, not stored as empty texts, so the check goes through
    // find.
    for (const char* absent : {"guide_mission", "guide_chapter", "condition_chapter"}) {
        SCOPED_TRACE(absent);
        EXPECT_TRUE(castle.getObject().find(absent) == castle.getObject().getEnd());
    }
    Value& pop = castle["steps"]["1"];
    EXPECT_EQ(1, pop["is_sound"].getInt());
    EXPECT_EQ("guide_welcome.mp3", pop["sound"].getString());
    EXPECT_EQ("@guide_pop_1", pop["pop"]["desc"].getString());

    // This step has is_sound 0 and therefore no sound member, while the step before has is_sound 1
    // and names its file.
    Value& touch = castle["steps"]["2"];
    EXPECT_EQ(0, touch["is_sound"].getInt());
    EXPECT_TRUE(touch.getObject().find("sound") == touch.getObject().getEnd());
    EXPECT_EQ(512, touch["touch"]["box_x"].getInt());
    EXPECT_EQ(Value(1.5), touch["touch"]["box_size"]);
    EXPECT_EQ(-30, touch["touch"]["hand_rot_y"].getInt());
    EXPECT_EQ("@guide_touch_1", touch["touch"]["text"].getString());
    EXPECT_EQ(9u, touch["touch"].getObject().getSize());
    EXPECT_EQ("dialog_castle_1", castle["steps"]["3"]["dialog"]["dialog_key"].getString());

    Value& lineup = GuideTable["guide_lineup"];
    // The absence is checked with find first; the subscript on the next line reads 0 for the
    // absent member and could not tell it from a stored 0.
    EXPECT_TRUE(lineup.getObject().find("move_to_x") == lineup.getObject().getEnd());
    EXPECT_EQ(0, lineup["move_to_x"].getInt());
    EXPECT_EQ("m_1_3", lineup["guide_mission"].getString());
    Value& drag = lineup["steps"]["1"]["drag"];
    EXPECT_EQ(600, drag["hand_rot_moveto_x"].getInt());
    EXPECT_EQ(Value(1.0), drag["box2_size"]);
    EXPECT_EQ(14u, drag.getObject().getSize());
    // A step of another type keeps only its four common members.
    EXPECT_EQ(4u, lineup["steps"]["2"].getObject().getSize());
}

TEST_F(CommonTablesTest, AGuideWithoutStepsHasNoStepsMemberAndARepeatedStepReplacesTheFirst)
{
    // Both children of g2 carry step_id 1, and the second is not even called step. It still counts
    // as a step, so the id decides the slot and the text "b" replaces "a".
    writeShipped("guide.xml",
                 "<guide_config><switch>0</switch>"
                 "<steps><key>g1</key><max_step>0</max_step></steps>"
                 "<steps><key>g2</key><max_step>1</max_step>"
                 "<step><step_id>1</step_id><type>pop</type><pop><desc>a</desc></pop></step>"
                 "<other><step_id>1</step_id><type>pop</type><pop><desc>b</desc></pop></other>"
                 "</steps></guide_config>");
    loadGuideTable();
    // A guide with no step children gets no steps member at all, so readers have to allow for its
    // absence.
    EXPECT_TRUE(GuideTable["g1"].getObject().find("steps") == GuideTable["g1"].getObject().getEnd());
    EXPECT_EQ(1u, GuideTable["g2"]["steps"].getObject().getSize());
    EXPECT_EQ("b", GuideTable["g2"]["steps"]["1"]["pop"]["desc"].getString());
}

TEST_F(CommonTablesTest, UnlockLevelsAreBareIntegers)
{
    useFixtureData();
    loadBuildingUnlockTable();
    loadMenuUnlockTable();
    EXPECT_EQ(Value(12), BuildingUnlockTable["lab"]);
    EXPECT_EQ(15, MenuUnlockTable["arena"].getInt());
    // An entry that is not listed reads as level 0, the same as one unlocked from the start.
    EXPECT_EQ(0, MenuUnlockTable["not_listed"].getInt());
}

TEST_F(CommonTablesTest, ConfigKeepsTurnsAndSwitchesAsTexts)
{
    useFixtureData();
    loadConfigTable();
    EXPECT_EQ("5", ConfigTable["common"]["add_compass"].getString());
    EXPECT_EQ("30", ConfigTable["mission_turns"].getString());
    // The stored text "30" is not converted by getInt, which gives 0. Readers have to take the
    // text and parse it themselves.
    EXPECT_EQ(0, ConfigTable["mission_turns"].getInt());
    EXPECT_EQ("20", ConfigTable["island_turns"].getString());
    EXPECT_EQ("0", ConfigTable["cdkey_switch"].getString());

    const JsonCore::Object& music = ConfigTable["boss_music"].getObject();
    EXPECT_EQ(2u, music.getSize());
    // Each boss mission is stored under its own key with that key as the value, so a lookup by
    // mission answers whether it is listed.
    EXPECT_EQ(Value("m_2_10"), music.find("m_2_10")->second);
    EXPECT_TRUE(music.find("m_1_3") == music.getEnd());

    Value& lab = ConfigTable["buildings"]["lab"];
    EXPECT_EQ("lab", lab["key"].getString());
    EXPECT_EQ(0, lab["initial_lv"].getInt());
    EXPECT_EQ(10, lab["max_lv"].getInt());
    // Within one row the index stays text while unlock_lv is an integer.
    EXPECT_EQ("2", ConfigTable["loves"]["2"]["index"].getString());
    EXPECT_EQ(20, ConfigTable["loves"]["2"]["unlock_lv"].getInt());
}

TEST_F(CommonTablesTest, ARepeatedBuildingKeyKeepsTheSecondRow)
{
    writeShipped("config.xml",
                 "<config><buildings>"
                 "<building><key>dock</key><initial_lv>1</initial_lv><max_lv>5</max_lv></building>"
                 "<building><key>dock</key><initial_lv>2</initial_lv><max_lv>9</max_lv></building>"
                 "</buildings><mission><boss_music></boss_music></mission></config>");
    loadConfigTable();
    EXPECT_EQ(1u, ConfigTable["buildings"].getObject().getSize());
    // 9 comes from the second dock row; the first had 5.
    EXPECT_EQ(9, ConfigTable["buildings"]["dock"]["max_lv"].getInt());
    EXPECT_EQ(0u, ConfigTable["boss_music"].getObject().getSize());
}

TEST_F(CommonTablesTest, StarPowerSharingDropLinksAndCastleLevels)
{
    useFixtureData();
    loadStarPowerTable();
    loadPartakeTable();
    loadSharesTable();
    loadDroplinksTable();
    loadBuildingCastleLvupTable();

    Value& star = StarPowerTable["1"];
    EXPECT_EQ(10, star["starconsume"].getInt());
    EXPECT_EQ(1000, star["moneyconsume"].getInt());
    EXPECT_EQ("15", star["attack"].getString());
    // The two lists run in parallel: position 0 pairs attack with 15 and position 1 pairs hp with
    // 120. The same attack value is also a direct member, as checked above.
    EXPECT_EQ(textList({"attack", "hp"}), star["propertykey"]);
    EXPECT_EQ(textList({"15", "120"}), star["propertyval"]);

    EXPECT_EQ(2, PartakeTable["share_card"]["index"].getInt());
    EXPECT_EQ("share_card.png", PartakeTable["share_card"]["icon"].getString());
    EXPECT_EQ(Value("50"), SharesTable["num"]);

    Value& iron = DroplinksTable["material_iron"];
    EXPECT_EQ(1, iron["shop_sale"].getInt());
    EXPECT_EQ(2u, iron["drop_list"].getArray().getSize());
    EXPECT_EQ("m_2_5", iron["drop_list"][1u]["mission"].getString());
    Value& scroll = DroplinksTable["scroll_fire"];
    EXPECT_EQ(-1, scroll["shop_sale"].getInt());
    // The count must hold before the first element is read on the next line.
    ASSERT_EQ(1u, scroll["drop_list"].getArray().getSize());
    EXPECT_EQ("c_1", scroll["drop_list"][0u]["chapter"].getString());

    EXPECT_EQ("800", BuildingCastleLvupTable["3"]["exp"].getString());
    EXPECT_EQ(0, BuildingCastleLvupTable["3"]["exp"].getInt());
}

TEST_F(CommonTablesTest, ADropLinkWithoutChaptersHasAnEmptyDropList)
{
    // The only drop has a mission but an empty chapter, and that is enough for it to be skipped.
    writeShipped("droplinks.xml",
                 "<droplinks><droplink><link_key>x</link_key><shop_sale>0</shop_sale>"
                 "<drops><drop><chapter/><mission>m</mission></drop></drops></droplink></droplinks>");
    loadDroplinksTable();
    EXPECT_EQ(0, DroplinksTable["x"]["shop_sale"].getInt());
    // The list must still be an array and not null, so that readers can ask for its size.
    EXPECT_TRUE(DroplinksTable["x"]["drop_list"].getType() == JsonCore::kArray);
    EXPECT_TRUE(DroplinksTable["x"]["drop_list"].getArray().isEmpty());
}

TEST_F(CommonTablesTest, ThePurgeEmptiesTheObjectTablesButKeepsTextsValuesAndCastleLevels)
{
    useFixtureData();
    loadCommonTables();
    clearCommonTables();
    // These six are the object tables the purge has to empty; a new one belongs in this list.
    for (const JsonCore::Object* table :
         {&StarPowerTable, &GuideTable, &BuildingUnlockTable, &PartakeTable, &ConfigTable, &DroplinksTable}) {
        EXPECT_EQ(0u, table->getSize());
    }
    EXPECT_FALSE(textMap.empty());
    // Menu unlocks and shares survive with their contents, here the arena level of 15 and the text
    // "50".
    EXPECT_EQ(15, MenuUnlockTable["arena"].getInt());
    EXPECT_EQ("50", SharesTable["num"].getString());
    EXPECT_EQ(4u, BuildingCastleLvupTable.getSize());
}

}  // namespace
