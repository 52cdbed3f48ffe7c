#include <gtest/gtest.h>

#include "data/CardTables.h"
#include "data/EncounterTables.h"
#include "data/JobTables.h"
#include "data/TableStore.h"
#include "data/TextMap.h"
#include "data/TroopTables.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDNode.h"
#include "engine/core/TDScheduler.h"
#include "tests/data/TableTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingletonResets.h"

namespace {

TIDE_TEST_RESET(stagedLoad)
{
    gameTableStage = 0;
    gameTablesLoaded = false;
    setTableLoadListener(nullptr);
}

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
        setTableLoadListener(&listener);
        loadingLayer = tide::TDNode::create();
        loadingLayer->retain();
        loadingLayer->onEnter();  // as if the transition scene were running
    }
    void TearDown() override
    {
        loadingLayer->onExit();
        loadingLayer->cleanup();
        loadingLayer->release();
        TableTest::TearDown();
    }
    // Starts the stage tick and runs the frame that arms its timer.
    void start(tide::TDNode* layer)
    {
        startGameTableLoading(layer);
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

    EXPECT_FALSE(CardTable.empty());
    EXPECT_FALSE(textMap.empty());
    EXPECT_GT(EncounterBoxsTable.getSize(), 0u);
}

TEST_F(StagedLoadTest, ClearAllKeepsWhatThePurgeKeeps)
{
    start(loadingLayer);
    step(24);
    ASSERT_TRUE(gameTablesLoaded);
    const size_t troops = TroopTable.size();
    const size_t texts = textMap.size();
    ASSERT_GT(troops, 0u);
    clearAllGameTables();
    EXPECT_TRUE(CardTable.empty());
    EXPECT_EQ(0u, ResearchSkillsTable.getSize());
    EXPECT_EQ(troops, TroopTable.size());
    EXPECT_EQ(texts, textMap.size());
    EXPECT_FALSE(JobsTable.isNull());
}

TEST_F(StagedLoadTest, ALaterLoadInTheSameRunReadsNothing)
{
    start(loadingLayer);
    step(24);
    RecordingListener second;
    setTableLoadListener(&second);
    start(loadingLayer);
    step(30);
    EXPECT_EQ(0, second.steps);
    EXPECT_EQ(0, second.loaded);
}

TEST_F(StagedLoadTest, NoLoadingLayerSchedulesNothing)
{
    tide::test::LogCapture log;
    start(nullptr);
    step(30);
    EXPECT_EQ(0, listener.steps);
    EXPECT_TRUE(log.contains("has no loading layer"));
}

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
