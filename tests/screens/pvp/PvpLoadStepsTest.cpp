// The arena's, the ladder's and the island's load steps against the stand-in server, and their
// registration with their scenes: the transition's step and music, the reload's forget, the
// login's view reset.
#include <gtest/gtest.h>

#include "base/TDTime.h"
#include "engine/core/TDUserDefault.h"
#include "screens/pvp/ArenaLoadStep.h"
#include "screens/pvp/ContestIslandLoadStep.h"
#include "screens/pvp/HighLadderLoadStep.h"
#include "shell/kit/ContestIslandChoice.h"
#include "state/scene/LoginSceneLoadData.h"
#include "state/scene/SceneKind.h"
#include "state/scene/SceneRegistry.h"
#include "tests/state/SceneFlowTestSupport.h"
#include "tests/support/ContentTexts.h"

using scene_test::SceneFlowTest;
using tide::test::json;

namespace {

// The load steps are shared objects that keep their state from one test to the next, so they are
// reset both before and after each test. A test drives a step with startLoading() and then steps
// frames until it has loaded or a dialog has opened.
class PvpLoadStepsTest : public SceneFlowTest {
protected:
    void SetUp() override
    {
        SceneFlowTest::SetUp();
        // The dialogs are compared with the shipped texts, which therefore have to be loaded
        // first.
        tide::test::loadShippedTexts();
        ArenaLoadStep::shared()->reset();
        HighLadderLoadStep::shared()->reset();
        ContestIslandLoadStep::shared()->reset();
    }
    void TearDown() override
    {
        ArenaLoadStep::shared()->reset();
        HighLadderLoadStep::shared()->reset();
        ContestIslandLoadStep::shared()->reset();
        SceneFlowTest::TearDown();
    }
    // Steps frames until the step reports itself loaded. The result must be asserted, because a
    // step that fails opens a dialog instead and does not finish.
    bool loads(SceneLoadDataBase* step)
    {
        return stepUntil([step] { return step->isLoaded(); });
    }
    // What the area registered with its scene (the test's factories took it out of the registry).
    const SceneLoadStep& registered(int kind)
    {
        const SceneEntry* entry = factories.original(kind);
        EXPECT_NE(nullptr, entry) << "no scene registered for kind " << kind;
        // Static, because the function returns a reference and a failed EXPECT does not stop it: a
        // local object would be gone by the time the caller reads it.
        static const SceneLoadStep none;
        return entry != nullptr ? entry->load : none;
    }
};

TEST_F(PvpLoadStepsTest, TheArenaLadderAndIslandStepsLoadOrLeaveByTheirDialogs)
{
    startServer();
    // The list is used up one answer per request, so the first loading succeeds and the second
    // gets error 3.
    reply("rarena.init", "[{'code':0,'data':{'error':0,'arean_base_info':{'rank':5}}},{'code':0,'data':{'error':3}}]");
    ArenaLoadStep* arena = ArenaLoadStep::shared();
    // Stands for what an earlier visit left behind. It must be gone as soon as the loading starts,
    // before the reply arrives.
    arena->season = json("{'rank':1}");
    arena->startLoading();
    EXPECT_TRUE(arena->season.isNull()) << "a new arena visit starts afresh";
    ASSERT_TRUE(loads(arena));
    EXPECT_EQ("{\"rank\":5}", tide::test::jsonText(arena->season));
    // Set back to 0, so the check below shows that a failed loading is not counted as done.
    arena->doneCount = 0;
    arena->startLoading();
    ASSERT_TRUE(stepUntil([&] { return !screens.dialogs.empty(); }));
    EXPECT_EQ(0, arena->doneCount);
    screens.press();
    EXPECT_EQ(1, screens.reloads);

    // Three answers for three loadings: the opponents, then error 9, then error 2.
    reply("rmatch.init",
          "[{'code':0,'data':{'error':0,'opp_list':[{'uid':'1'},{'uid':'2'}]}},{'code':0,'data':{'error':9}},"
          "{'code':0,'data':{'error':2}}]");
    HighLadderLoadStep* ladder = HighLadderLoadStep::shared();
    ladder->startLoading();
    ASSERT_TRUE(loads(ladder));
    EXPECT_EQ(R"([{"uid":"1"},{"uid":"2"}])", tide::test::jsonText(JsonCore::Value(ladder->opponents)));
    // Error 9 sends the player to the city; any other error back to the login.
    ladder->doneCount = 0;
    ladder->startLoading();
    ASSERT_TRUE(stepUntil([&] { return !screens.dialogs.empty(); }));
    EXPECT_EQ(tide::test::shippedText("@pop_arena_1"), screens.dialogTexts.back());
    // Error 9 leads to the city without a reload, which is why the count further down is 2: one
    // from the arena and one from the ladder's error 2.
    screens.press();
    EXPECT_EQ(kSceneKindMainCity, currentSceneKind);
    ladder->startLoading();
    ASSERT_TRUE(stepUntil([&] { return !screens.dialogs.empty(); }));
    EXPECT_EQ(tide::test::shippedText("@connect_error_8"), screens.dialogTexts.back());
    screens.press();
    EXPECT_EQ(2, screens.reloads);
    EXPECT_EQ(0, ladder->doneCount);

    // The saved room and the chosen island are what the request must carry, as the last check
    // reads back from the server's log.
    tide::TDUserDefault::sharedUserDefault()->setIntegerForKey("IslandRoomIndex", 3);
    contest_island_choice::choose("copper");
    reply("island.get_list", "{'code':0,'data':{'error':0,'room_list':[{'room_id':'7'}],'garrison_cd':60}}");
    ContestIslandLoadStep* island = ContestIslandLoadStep::shared();
    struct timeval asked {};
    // The time is taken before the request and again after the reply, because the moment at which
    // the step reads the clock lies somewhere between.
    tide::getTimeOfDay(&asked, nullptr);
    island->startLoading();
    ASSERT_TRUE(loads(island));
    struct timeval answered {};
    tide::getTimeOfDay(&answered, nullptr);
    EXPECT_EQ(1u, island->roomList.getSize());
    // The test clock moves only as the frames are stepped, however long the reply takes to come.
    EXPECT_GE(island->garrisonEndTime, asked.tv_sec + 60);
    // One second more than the cool-down leaves room for the fractions that tv_sec drops. Asked at
    // 100.9 and answered at 101.2, the end may lie from 160 to 162.
    EXPECT_LE(island->garrisonEndTime, answered.tv_sec + 61);
    EXPECT_EQ("copper", island->islandKind);
    JsonCore::Value last;
    last.loadFromString(server.logLines().back());
    EXPECT_EQ("[3,\"copper\"]", tide::test::jsonText(last["params"]));
}

TEST_F(PvpLoadStepsTest, AStepRequestDroppedWithoutAReplyOffersTheWayBackToTheLogin)
{
    startServer();
    // Logged in, a server code the client does not know drops the request: no reply ever comes.
    LoginSceneLoadData::sharedLoginSceneLoadData()->accountLoaded = true;
    // The same check runs on all three steps in turn, each with the request that its
    // startLoading() sends.
    expectDroppedRequestOffersTheLogin("rarena.init", ArenaLoadStep::shared());
    expectDroppedRequestOffersTheLogin("rmatch.init", HighLadderLoadStep::shared());
    expectDroppedRequestOffersTheLogin("island.get_list", ContestIslandLoadStep::shared());
}

TEST_F(PvpLoadStepsTest, EachSceneIsRegisteredWithItsStepMusicAndForget)
{
    // The scene kind, the step it must load with and the music of its transition.
    struct Case {
        int kind;
        SceneLoadDataBase* step;
        const char* music;
    };
    const Case cases[] = {
        {kSceneKindArena, ArenaLoadStep::shared(), "bg/gmu_002.mp3"},
        {kSceneKindHighLadder, HighLadderLoadStep::shared(), "bg/gmu_002.mp3"},
        {kSceneKindContestIsland, ContestIslandLoadStep::shared(), "bg/gmu_001.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const SceneLoadStep& load = registered(c.kind);
        // Both are called further down, so a missing one ends the test here.
        ASSERT_TRUE(load.step && load.forget);
        // Compares pointers: the scene has to use the shared step itself, since its state is what
        // the scene's screens read.
        EXPECT_EQ(c.step, load.step());
        EXPECT_EQ(c.music, load.music);
    }

    // What the reload forgets: each area's state.
    ArenaLoadStep::shared()->season = json("{'start_time':1}");
    ArenaLoadStep::shared()->doneCount = 1;
    HighLadderLoadStep::shared()->opponents.pushBack(JsonCore::Value(3));
    ContestIslandLoadStep::shared()->islandKind = "exp";
    ContestIslandLoadStep::shared()->garrisonEndTime = 9;
    for (const Case& c : cases) {
        // Goes through the registered function rather than the step's own reset(), because the
        // registration is what is being tested.
        registered(c.kind).forget();
    }
    EXPECT_TRUE(ArenaLoadStep::shared()->season.isNull());
    EXPECT_EQ(0, ArenaLoadStep::shared()->doneCount);
    EXPECT_EQ(0u, HighLadderLoadStep::shared()->opponents.getSize());
    EXPECT_EQ("", ContestIslandLoadStep::shared()->islandKind);
    EXPECT_EQ(0, ContestIslandLoadStep::shared()->garrisonEndTime);

    // Only the island puts a view back at the login: its room, scale and place.
    EXPECT_FALSE(registered(kSceneKindArena).onLoginEntered);
    EXPECT_FALSE(registered(kSceneKindHighLadder).onLoginEntered);
    const SceneLoadStep& island = registered(kSceneKindContestIsland);
    ASSERT_TRUE(island.onLoginEntered);
    tide::TDUserDefault* defaults = tide::TDUserDefault::sharedUserDefault();
    // All four values differ from the ones expected afterwards, so each line below proves a write.
    defaults->setIntegerForKey("IslandRoomIndex", 4);
    defaults->setFloatForKey("Island_Scale", 2.0f);
    defaults->setFloatForKey("Island_XPos", 30.0f);
    defaults->setFloatForKey("Island_YPos", -12.0f);
    island.onLoginEntered();
    EXPECT_EQ(1, defaults->getIntegerForKey("IslandRoomIndex"));
    // Comparing floats exactly is fine here, as 0.75 and 0 have exact binary forms.
    EXPECT_EQ(0.75f, defaults->getFloatForKey("Island_Scale"));
    EXPECT_EQ(0.0f, defaults->getFloatForKey("Island_XPos"));
    EXPECT_EQ(0.0f, defaults->getFloatForKey("Island_YPos"));
}

}  // namespace
