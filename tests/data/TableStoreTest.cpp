#include "data/TableStore.h"

#include <gtest/gtest.h>

#include "tests/data/TableTestSupport.h"
#include "tests/support/SingletonResets.h"

namespace {

// The stage counters are never reset in a run; tests start each from a fresh run's state.
TIDE_TEST_RESET(tableStages)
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

TEST(TableStoreTest, TwentyThreeStagesThenTheEndIsReportedOnce)
{
    RecordingListener listener;
    setTableLoadListener(&listener);
    for (int tick = 0; tick < 23; ++tick) {
        loadNextGameTableStage(0.2f);
    }
    EXPECT_EQ(23, listener.steps);
    EXPECT_EQ(0, listener.loaded);
    EXPECT_FALSE(gameTablesLoaded);
    for (int tick = 0; tick < 5; ++tick) {
        loadNextGameTableStage(0.2f);
    }
    EXPECT_EQ(23, listener.steps);
    EXPECT_EQ(1, listener.loaded);
    EXPECT_TRUE(gameTablesLoaded);
    EXPECT_EQ(23, gameTableStage);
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
