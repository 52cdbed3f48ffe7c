/*
 * Drives the staged loading of all game tables by hand, one scheduler frame per stage, and checks
 * what each stage fills and what the purge removes. allTables() is the index the tests rely on:
 * for each table it gives the filling stage, whether the purge keeps it, and a way to ask its
 * current size. The fixture provides the data set, a running layer that carries the timer, and a
 * listener that counts the reports. A load has to be started with start() before step() can
 * advance it. The stage counter and the loaded flag are global, so they are reset between tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "data/AchievementTables.h"
#include "data/ArenaTables.h"
#include "data/BattleDisplayTables.h"
#include "data/BuildingTables.h"
#include "data/CardTables.h"
#include "data/ChapterTables.h"
#include "data/ConfigTable.h"
#include "data/DockTables.h"
#include "data/EncounterTables.h"
#include "data/EndlessTables.h"
#include "data/FriendTables.h"
#include "data/GuideTables.h"
#include "data/HelpTables.h"
#include "data/ItemTables.h"
#include "data/ItemUnlockTables.h"
#include "data/JobTables.h"
#include "data/MatchTables.h"
#include "data/MessageTable.h"
#include "data/OperationsTables.h"
#include "data/ShopTables.h"
#include "data/StarPowerTables.h"
#include "data/SummonTables.h"
#include "data/TableStore.h"
#include "data/TextMap.h"
#include "data/TroopTables.h"
#include "data/VipTables.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDNode.h"
#include "engine/core/TDScheduler.h"
#include "tests/data/TableTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingletonResets.h"

namespace {

TIDE_TEST_RESET(stagedLoad)
{
    // Stage and flag go back together: with the flag still set, a later start in the same process
    // would load nothing.
    gameTableStage = 0;
    gameTablesLoaded = false;
    // The listener is a member of a test fixture and is destroyed with it, so the global pointer
    // must not outlive the test.
    setTableLoadListener(nullptr);
}

// One table of the index: the stage that fills it, whether the purge keeps it, and its
// number of entries.
struct TableProbe {
    const char* name;
    int stage;
    bool keptByPurge;
    std::function<size_t()> size;
};

// Gives a table held as a plain JSON value a size that compares like the others: null is 0, an
// object or list has its number of members, and any other value counts as 1. Checking the type
// first keeps the object and list access to values that are of that type.
size_t entries(const JsonCore::Value& value)
{
    switch (value.getType()) {
        case JsonCore::kNull:
            return 0;
        case JsonCore::kObject:
            return value.getObject().getSize();
        case JsonCore::kArray:
            return value.getArray().getSize();
        default:
            return 1;
    }
}

// clang-format off
#define JSON_TABLE(table, stage, kept) {#table, stage, kept, [] { return table.getSize(); }}
// These tables are marked as kept by the purge without a parameter, so one that the purge empties
// cannot be listed with this macro.
#define VALUE(table, stage) {#table, stage, true, [] { return entries(table); }}
// For row maps, which offer size() where the JSON tables have getSize(). The lambda asks the
// global table at the time of the call, so one probe can be used before and after a load.
#define ROWS(table, stage, kept) {#table, stage, kept, [] { return table.size(); }}
// clang-format on

const std::vector<TableProbe>& allTables()
{
    // Built once and shared, so the tests can match entries by position across two walks. The
    // stage is the number of the step counted from 0. A table that is added or moved to another
    // stage, or whose treatment by the purge changes, needs its line here changed too.
    static const std::vector<TableProbe> probes = {
        ROWS(textMap, 0, true),
        JSON_TABLE(StarPowerTable, 0, false),
        JSON_TABLE(GuideTable, 0, false),
        JSON_TABLE(BuildingUnlockTable, 0, false),
        VALUE(MenuUnlockTable, 0),
        JSON_TABLE(PartakeTable, 0, false),
        VALUE(SharesTable, 0),
        JSON_TABLE(ConfigTable, 0, false),
        JSON_TABLE(DroplinksTable, 0, false),
        JSON_TABLE(BuildingCastleLvupTable, 0, true),
        ROWS(BuildingCastleTable, 1, false),
        JSON_TABLE(BuildingCastleConfigTable, 1, false),
        ROWS(BuildingDockTable, 1, false),
        ROWS(BuildingLabTable, 1, false),
        JSON_TABLE(BuildingLabConfigTable, 1, false),
        ROWS(BuildingMarketTable, 1, false),
        JSON_TABLE(BuildingMarketConfigTable, 1, false),
        ROWS(BuildingSmithyTable, 1, false),
        JSON_TABLE(BuildingSmithyConfigTable, 1, false),
        ROWS(BuildingTavernTable, 1, false),
        JSON_TABLE(BuildingTavernConfigTable, 1, false),
        ROWS(BuildingTowerTable, 1, false),
        JSON_TABLE(BuildingTowerConfigTable, 1, false),
        JSON_TABLE(BuildingLevelupShopTable, 1, false),
        JSON_TABLE(BuildingLevelupCardTable, 1, false),
        JSON_TABLE(BuildingLevelupResearchTable, 1, false),
        JSON_TABLE(BuildingPositionTable, 1, false),
        VALUE(JobsTable, 2),
        ROWS(SummonTable, 3, false),
        ROWS(ManaAwardTable, 3, false),
        ROWS(ManaAwardGroupTable, 3, true),
        JSON_TABLE(MagicSummonTable, 3, false),
        JSON_TABLE(DockPlunderTable, 4, false),
        JSON_TABLE(DockRaidTable, 4, false),
        ROWS(DockRaidTargetTable, 4, false),
        JSON_TABLE(ResearchSkillsTable, 5, false),
        JSON_TABLE(FormationTable, 6, false),
        ROWS(CardTable, 7, false),
        JSON_TABLE(CardLevelupTable, 7, false),
        JSON_TABLE(CardLevelupExpTable, 7, false),
        JSON_TABLE(TransmitExpTable, 7, false),
        JSON_TABLE(SkillTable, 7, false),
        JSON_TABLE(LovesTable, 7, false),
        ROWS(TroopTable, 8, true),
        JSON_TABLE(TroopInitialTable, 8, false),
        JSON_TABLE(TroopLvupTable, 8, false),
        JSON_TABLE(TroopListTable, 8, false),
        JSON_TABLE(AchievementTable, 9, false),
        JSON_TABLE(StoryAchievementTable, 9, false),
        JSON_TABLE(DailyTaskTable, 9, false),
        JSON_TABLE(DailyTaskOrderTable, 9, false),
        JSON_TABLE(FriendTable, 10, false),
        JSON_TABLE(FriendBossTable, 10, false),
        JSON_TABLE(AllyTable, 10, false),
        JSON_TABLE(VipTable, 11, false),
        JSON_TABLE(VipFunTable, 11, false),
        JSON_TABLE(UnitTable, 12, false),
        JSON_TABLE(EffectTable, 12, false),
        JSON_TABLE(EffectFightTable, 12, false),
        JSON_TABLE(FightSpeedTable, 12, false),
        JSON_TABLE(HelplistTable, 13, false),
        JSON_TABLE(HelpTable, 13, false),
        JSON_TABLE(ItemResourcesTable, 14, false),
        JSON_TABLE(ItemTable, 14, false),
        JSON_TABLE(ItemUnlockTable, 14, false),
        JSON_TABLE(ItemUnlockCardTable, 14, false),
        JSON_TABLE(EquipCombineTable, 14, false),
        ROWS(Shop1Table, 15, false),
        ROWS(Shop2Table, 15, false),
        ROWS(Shop3Table, 15, false),
        ROWS(ChapterTable, 16, false),
        JSON_TABLE(ChapterMissionTable, 16, false),
        JSON_TABLE(ChapterTaskTable, 16, false),
        JSON_TABLE(ScriptDialogTable, 16, false),
        JSON_TABLE(MessageTable, 17, false),
        JSON_TABLE(ArenaConfigTable, 18, false),
        JSON_TABLE(ArenaAwardTable, 18, false),
        VALUE(OperationsAction5Table, 19),
        VALUE(OperationsAction4Table, 19),
        JSON_TABLE(OperationsAction6Table, 19, false),
        JSON_TABLE(OperationsAction1Table, 19, false),
        JSON_TABLE(FightExpTable, 19, false),
        JSON_TABLE(FightCoppersTable, 19, false),
        JSON_TABLE(DaysRewardTable, 19, false),
        JSON_TABLE(EndlessMissionTable, 20, false),
        JSON_TABLE(EndlessAwardTable, 20, false),
        JSON_TABLE(MatchTable, 21, false),
        JSON_TABLE(MatchAwardTable, 21, false),
        JSON_TABLE(MatchShopTable, 21, false),
        JSON_TABLE(EncounterBoxsTable, 22, false),
        JSON_TABLE(EncounterShopsTable, 22, false),
        JSON_TABLE(EncounterSuperiorTable, 22, false),
    };
    return probes;
}

#undef JSON_TABLE
#undef VALUE
#undef ROWS

// Counts the calls instead of showing progress, so a test can tell a missing report from a
// repeated one.
class RecordingListener : public TableLoadListener {
public:
    void addLoadStep() override { ++steps; }
    void onTablesLoaded() override { ++loaded; }
    int steps = 0;
    int loaded = 0;
};

class StagedLoadTest : public tide::test::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        useFixtureData();
        // Registered before a test starts the load, so the first step is counted as well.
        setTableLoadListener(&listener);
        loadingLayer = tide::TDNode::create();
        // The fixture holds its own reference to the layer, which TearDown() gives back.
        loadingLayer->retain();
        loadingLayer->onEnter();  // as if the transition scene were running
    }
    void TearDown() override
    {
        // Undoes SetUp() in reverse. The release comes last because it may destroy the layer, and
        // the two calls before it still need the object.
        loadingLayer->onExit();
        loadingLayer->cleanup();
        loadingLayer->release();
        TableTest::TearDown();
    }
    // Starts the stage tick and runs the frame that arms its timer.
    void start(tide::TDNode* layer)
    {
        startGameTableLoading(layer);
        // The frame takes no time, so it arms the timer without running a stage. Without it the
        // first step would be used up for that, and the tick counts in the tests would be one too
        // high.
        tide::TDDirector::sharedDirector()->getScheduler()->update(0.0f);
    }
    // Runs frames of 0.2 s: one stage tick each.
    void step(int ticks)
    {
        for (int i = 0; i < ticks; ++i) {
            tide::TDDirector::sharedDirector()->getScheduler()->update(0.2f);
        }
    }

    RecordingListener listener;
    tide::TDNode* loadingLayer = nullptr;
};

// The stages 0 to 22 take one tick each, which makes 23 steps. The end is reported by a tick of
// its own, the 24th, so the loaded count is still 0 after the 23rd.
TEST_F(StagedLoadTest, TheWholeDataSetLoadsInTwentyThreeTicksAndReportsTheEndOnce)
{
    start(loadingLayer);
    tide::test::LogCapture log;
    step(23);
    EXPECT_EQ(23, listener.steps);
    EXPECT_EQ(0, listener.loaded);
    step(1);
    EXPECT_EQ(1, listener.loaded);
    step(10);  // the layer keeps ticking; nothing more happens
    EXPECT_EQ(23, listener.steps);
    EXPECT_EQ(1, listener.loaded);
    EXPECT_EQ("", log.text()) << "the fixture data set loads without a complaint";

    // Spot checks on a row map, the texts and a table of the last stage show that the ticks filled
    // tables and did not just count.
    EXPECT_FALSE(CardTable.empty());
    EXPECT_FALSE(textMap.empty());
    EXPECT_GT(EncounterBoxsTable.getSize(), 0u);
}

TEST_F(StagedLoadTest, ClearAllKeepsWhatThePurgeKeeps)
{
    start(loadingLayer);
    // 23 ticks for the stages and one that sets the loaded flag.
    step(24);
    ASSERT_TRUE(gameTablesLoaded);
    const size_t troops = TroopTable.size();
    const size_t texts = textMap.size();
    // A table that was empty before would also be equal afterwards, so the comparison needs real
    // content.
    ASSERT_GT(troops, 0u);
    clearAllGameTables();
    EXPECT_TRUE(CardTable.empty());
    EXPECT_EQ(0u, ResearchSkillsTable.getSize());
    EXPECT_EQ(troops, TroopTable.size());
    EXPECT_EQ(texts, textMap.size());
    // The jobs are held as a JSON value, which would be null if the purge had reset it.
    EXPECT_FALSE(JobsTable.isNull());
}

// After each tick the whole index is checked, not just the tables of that stage, so a table filled
// too early fails as well as one filled too late.
TEST_F(StagedLoadTest, EachTickRunsTheNextStageOfTheIndex)
{
    start(loadingLayer);
    for (int tick = 1; tick <= 23; ++tick) {
        step(1);
        EXPECT_EQ(tick, gameTableStage);
        for (const TableProbe& table : allTables()) {
            SCOPED_TRACE(std::string(table.name) + " after tick " + std::to_string(tick));
            // The macro receives two conditions: whether the table's stage is below the tick
            // count, and whether the table has entries. They must agree. After tick 3 the stages 0
            // to 2 are done, so the jobs of stage 2 must be there while the summon slots of stage
            // 3 must still be missing.
            EXPECT_EQ(table.stage<tick, table.size()> 0) << "filled by stage " << table.stage;
        }
    }
    EXPECT_FALSE(gameTablesLoaded);
    step(1);
    EXPECT_TRUE(gameTablesLoaded);
    // The closing tick sets the flag but does not advance the stage, which stays at the number of
    // finished stages.
    EXPECT_EQ(23, gameTableStage);
}

TEST_F(StagedLoadTest, ClearAllEmptiesExactlyThePurgedTables)
{
    start(loadingLayer);
    step(24);
    // The sizes are stored in the order of the index, so the same position finds the same table
    // after the purge.
    std::vector<size_t> before;
    for (const TableProbe& table : allTables()) {
        before.push_back(table.size());
    }
    clearAllGameTables();
    for (size_t i = 0; i < allTables().size(); ++i) {
        const TableProbe& table = allTables()[i];
        SCOPED_TRACE(table.name);
        // An empty table would pass whether the purge touched it or not, so a table without
        // fixture data stops the test here.
        ASSERT_GT(before[i], 0u) << "the fixture set fills every table";
        // A kept table must have the same number of entries as before, and a purged one none.
        EXPECT_EQ(table.keptByPurge ? before[i] : 0u, table.size());
    }
    // The stages stay done: a later player load does not read the files again.
    EXPECT_EQ(23, gameTableStage);
    EXPECT_TRUE(gameTablesLoaded);
}

TEST_F(StagedLoadTest, ALaterLoadInTheSameRunReadsNothing)
{
    start(loadingLayer);
    step(24);
    // A fresh listener starts at 0, so its counts belong to the second load alone.
    RecordingListener second;
    setTableLoadListener(&second);
    start(loadingLayer);
    // A full load takes 24 ticks, so 30 leave enough time for one that wrongly started again to
    // show in the counts.
    step(30);
    EXPECT_EQ(0, second.steps);
    EXPECT_EQ(0, second.loaded);
}

// The timer runs on the layer, so without one there is nothing to tick. The call must log this and
// return instead of failing, and the 30 frames then pass without a step.
TEST_F(StagedLoadTest, NoLoadingLayerSchedulesNothing)
{
    tide::test::LogCapture log;
    start(nullptr);
    step(30);
    EXPECT_EQ(0, listener.steps);
    EXPECT_TRUE(log.contains("has no loading layer"));
}

// Needs neither data files nor a scheduler, so it does without the fixture and fills its own
// containers. Objects and lists have separate clear functions, and both must leave the container
// itself usable but empty.
TEST(TableStoreTest, ClearingEmptiesObjectAndListTables)
{
    JsonCore::Object object;
    object["a"] = JsonCore::Value(1);
    object["b"] = JsonCore::Value("x");
    clearObjectTable(object);
    EXPECT_EQ(0u, object.getSize());

    JsonCore::Array list;
    list.pushBack(JsonCore::Value(1));
    list.pushBack(JsonCore::Value(2));
    clearListTable(list);
    EXPECT_TRUE(list.isEmpty());
}

}  // namespace
