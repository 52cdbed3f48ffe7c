/*
 * Runs seven table loaders one after another on the shared fixture data and checks them together,
 * where the tests of single tables use small inputs. The first test expects a silent log and known
 * entry counts, so a change to the fixture files has to be matched here. The second follows the
 * same loads with clearAllGameTables and checks which tables end up empty and which keep their
 * data.
 */
#include <gtest/gtest.h>

#include "data/ArenaTables.h"
#include "data/ChapterTables.h"
#include "data/EncounterTables.h"
#include "data/EndlessTables.h"
#include "data/MatchTables.h"
#include "data/MessageTable.h"
#include "data/OperationsTables.h"
#include "data/TableStore.h"
#include "tests/data/TableTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using CampaignAndEventStagesTest = tide::test::TableTest;

TEST_F(CampaignAndEventStagesTest, StagesSixteenToTwentyTwoReadTheWholeFixtureDataSetWithoutALogLine)
{
    useFixtureData();
    // The capture has to exist before the first load, otherwise messages from the earlier loaders
    // would not be seen.
    tide::test::LogCapture log;
    loadChapterTables();
    loadMessageTable();
    loadArenaTables();
    loadOperationsTables();
    loadEndlessTables();
    loadMatchTables();
    loadEncounterTables();
    // Compared as text rather than as a flag, so a failure prints the messages that were logged.
    EXPECT_EQ("", log.text());

    EXPECT_EQ(2u, ChapterTable.size());
    EXPECT_EQ(2u, ChapterMissionTable.getSize());
    EXPECT_EQ(2u, ChapterTaskTable.getSize());
    // The mission table counts chapters at the top level, and the missions of one chapter are
    // counted one level below.
    EXPECT_EQ(2u, ChapterMissionTable["chapter_1"].getObject().getSize());
    EXPECT_EQ(2u, ScriptDialogTable.getSize());
    EXPECT_EQ(3u, MessageTable.getSize());
    EXPECT_EQ(2u, ArenaConfigTable["arenas"].getObject().getSize());
    EXPECT_EQ(2u, ArenaAwardTable.getSize());
    EXPECT_EQ(3u, OperationsAction5Table["items"].getArray().getSize());
    EXPECT_EQ(2u, OperationsAction6Table.getSize());
    EXPECT_EQ(4u, FightExpTable.getSize());
    EXPECT_EQ(3u, DaysRewardTable.getSize());
    EXPECT_EQ(2u, EndlessMissionTable["endless_missions"].getObject().getSize());
    EXPECT_EQ(300, EndlessMissionTable["endless_config"].getInt());
    EXPECT_EQ(2u, EndlessAwardTable.getSize());
    EXPECT_EQ(10, MatchTable["skip_cd_cost"]["num"].getInt());
    EXPECT_EQ(2u, MatchAwardTable.getSize());
    EXPECT_EQ(2u, MatchShopTable.getSize());
    EXPECT_EQ(4u, EncounterBoxsTable["cost_num"].getArray().getSize());
    EXPECT_EQ(3u, EncounterShopsTable.getSize());
    EXPECT_EQ(2u, EncounterSuperiorTable.getSize());
}

TEST_F(CampaignAndEventStagesTest, ThePurgeEmptiesTheseStagesButKeepsTheTwoActivityValueTables)
{
    useFixtureData();
    loadChapterTables();
    loadMessageTable();
    loadArenaTables();
    loadOperationsTables();
    loadEndlessTables();
    loadMatchTables();
    loadEncounterTables();
    // Guards against an empty result that proves nothing: if the load had produced no chapters,
    // the checks after the purge would pass anyway.
    ASSERT_FALSE(ChapterTable.empty());

    clearAllGameTables();
    EXPECT_TRUE(ChapterTable.empty());
    EXPECT_TRUE(DaysRewardTable.isEmpty());
    EXPECT_TRUE(MatchAwardTable.isEmpty());
    // These tables share the type JsonCore::Object, so one loop over pointers can check them all.
    // The three checked above are of other kinds and are asked through empty or isEmpty. A new
    // object table that the purge must empty can simply be added to the list.
    const JsonCore::Object* emptied[] = {&ChapterMissionTable,
                                         &ChapterTaskTable,
                                         &ScriptDialogTable,
                                         &MessageTable,
                                         &ArenaConfigTable,
                                         &ArenaAwardTable,
                                         &OperationsAction6Table,
                                         &OperationsAction1Table,
                                         &FightExpTable,
                                         &FightCoppersTable,
                                         &EndlessMissionTable,
                                         &EndlessAwardTable,
                                         &MatchTable,
                                         &MatchShopTable,
                                         &EncounterBoxsTable,
                                         &EncounterShopsTable,
                                         &EncounterSuperiorTable};
    for (size_t i = 0; i < sizeof(emptied) / sizeof(emptied[0]); ++i) {
        // The failure message would otherwise not say which table was left filled; the number is
        // the position in the list above.
        SCOPED_TRACE(i);
        EXPECT_EQ(0u, emptied[i]->getSize());
    }
    // The worship and witch activities are value tables, which the purge leaves alone.
    EXPECT_EQ(3u, OperationsAction5Table["items"].getArray().getSize());
    // Both activity tables were filled by loadOperationsTables before the purge, so finding their
    // arrays at full length shows that nothing reset them.
    EXPECT_EQ(2u, OperationsAction4Table["actiontime"].getArray().getSize());
}

}  // namespace
