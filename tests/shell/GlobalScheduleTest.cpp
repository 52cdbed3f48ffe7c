#include "shell/kit/GlobalSchedule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layouts/HGListGuideDoor.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/net/GameServiceTestSupport.h"
#include "tests/shell/OverlayTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/shell/StandinLogin.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/StandinServer.h"
#include "tests/support/StandinSession.h"

namespace {

// The query installed in SetUp reads this when it is asked, so a test can raise the guide between
// a call and its reply. It outlives each fixture, hence the reset in SetUp.
bool g_scheduleGuideShown = false;

// The heartbeat against the stand-in server on a running scene: what it asks, in which
// order, and when it keeps quiet.
class GlobalScheduleTest : public tide::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        const std::string scenario = sandbox.root() + "scenario/";
        sandbox.write(scenario + "game.hello.json", R"({"code":0,"data":{}})");
        sandbox.write(scenario + "rmsg.get_list.json", R"({"code":0,"data":{}})");
        // Two result codes are nested here: code belongs to the reply as a whole, error to the
        // board itself. A board counts only when the inner one is 0 as well.
        sandbox.write(scenario + "operator.board.json",
                      R"({"code":0,"data":{"error":0,"board_info":{"title":"Regatta"}}})");
        ASSERT_TRUE(server.start(scenario, sandbox.root() + "calls.log")) << server.error();
        setGameServiceScreens(&screens);
        setReplyMergeTarget(&record);
        shell_test::logInTo(server);
        g_scheduleGuideShown = false;
        setNewbieGuideShownQuery([] { return g_scheduleGuideShown; });
        installDoor<RunningSceneDoor>(&scenes);
        installDoor<SceneFlowDoor>(&scenes);
        // The player data is one shared object, so a board merged by one test would still be there
        // for the next. It is emptied here and again in TearDown.
        PlayerLoadData::sharedPlayerLoadData()->record.boardInfo = JsonCore::Value();
        setReplyMergeTarget(&record);
    }
    void TearDown() override
    {
        PlayerLoadData::sharedPlayerLoadData()->record.boardInfo = JsonCore::Value();
        ScreenTest::TearDown();
    }

    // The replies come in; the frames that deliver them are at dt 0, so no time passes for the
    // heartbeat.
    static bool settle() { return tide::test::StandinSession::settle(); }
    // Starts the heartbeat as entering the game does; the frame after it starts its timer.
    static void start(float interval = 300)
    {
        GlobalSchedule::start(interval, 0);
        // A timer's first update only sets it going. Without this zero-length frame the first
        // wait(300) would be spent on that and no beat would follow.
        tide::TDDirector::sharedDirector()->getScheduler()->update(0);
    }
    // Game time passes (the heartbeat's timer among the scheduler's), then the replies come.
    static void wait(float seconds)
    {
        tide::TDDirector::sharedDirector()->getScheduler()->update(seconds);
        ASSERT_TRUE(settle());
    }
    // The calls served so far: "name [params]".
    std::vector<std::string> calls() const
    {
        std::vector<std::string> served;
        for (const std::string& line : server.logLines()) {
            JsonCore::Value entry;
            entry.loadFromString(line);
            // The parameters are part of the text, so rmsg.get_list [0], asked on starting, and
            // rmsg.get_list [1], asked after a hello, are counted apart.
            served.push_back(entry["name"].getString() + " " + road_test::RecordingRecord::compact(entry["params"]));
        }
        return served;
    }
    std::size_t count(const std::string& call) const
    {
        std::size_t n = 0;
        for (const std::string& served : calls()) {
            n += served == call ? 1 : 0;
        }
        return n;
    }

    tide::test::FileSandbox sandbox;
    tide::test::StandinServer server;
    road_test::RecordingScreens screens;
    road_test::RecordingRecord record;
    overlay_test::SceneStandIn scenes;
};

using Calls = std::vector<std::string>;

// One beat is two calls, since the hello's reply brings on the message list. Starting therefore
// gives three calls with the first list, and the next beat makes five.
TEST_F(GlobalScheduleTest, StartingAsksForMessagesAndBeatsAtOnceThenEveryFiveMinutes)
{
    start();
    ASSERT_TRUE(settle());
    EXPECT_EQ((Calls{"rmsg.get_list [0]", "game.hello []", "rmsg.get_list [1]"}), calls());
    // Polls show no loading indicator.
    EXPECT_EQ(0, screens.shows);

    // 299 seconds stay one short of the interval of 300; the single second after them completes
    // it.
    wait(299);
    EXPECT_EQ(3u, calls().size());
    wait(1);
    EXPECT_EQ((Calls{"rmsg.get_list [0]", "game.hello []", "rmsg.get_list [1]", "game.hello []", "rmsg.get_list [1]"}),
              calls());
}

TEST_F(GlobalScheduleTest, EveryFourthMessageListAsksForTheBoard)
{
    start();
    ASSERT_TRUE(settle());
    // Starting was beat 1, so these waits bring beats 2, 3 and 4. The check stands before each
    // wait and so sees one, two and three lists without a board.
    for (int beat = 2; beat <= 4; ++beat) {
        EXPECT_EQ(0u, count("operator.board [1]")) << "before beat " << beat;
        wait(300);
    }
    EXPECT_EQ(4u, count("rmsg.get_list [1]"));
    EXPECT_EQ(1u, count("operator.board [1]"));
    EXPECT_EQ("operator.board [1]", calls().back());
    EXPECT_EQ("Regatta", PlayerLoadData::sharedPlayerLoadData()->record.boardInfo["title"].getString());

    for (int beat = 5; beat <= 8; ++beat) {
        wait(300);
    }
    EXPECT_EQ(2u, count("operator.board [1]"));
}

TEST_F(GlobalScheduleTest, ABoardReplyWithAnErrorChangesNothing)
{
    // The server is already running, so this relies on it reading the scenario file when the call
    // comes.
    sandbox.write(sandbox.root() + "scenario/operator.board.json",
                  R"({"code":0,"data":{"error":2,"board_info":{"title":"Stale"}}})");
    start();
    ASSERT_TRUE(settle());
    for (int beat = 2; beat <= 4; ++beat) {
        wait(300);
    }
    EXPECT_EQ(1u, count("operator.board [1]"));
    EXPECT_TRUE(PlayerLoadData::sharedPlayerLoadData()->record.boardInfo.isNull());
}

TEST_F(GlobalScheduleTest, ItKeepsQuietInTheExcludedSceneKindsDuringSwitchesAndTheGuide)
{
    start();
    ASSERT_TRUE(settle());
    const std::size_t served = calls().size();
    struct Case {
        const char* name;
        int kind;
        bool transition;
        bool guide;
    };
    // The first three cases differ by scene kind alone. The last two keep kind 4, in which the end
    // of this test does beat, so only the switch or the guide can be what silences them.
    const Case cases[] = {
        {"login", 1, false, false},       {"player load", 2, false, false}, {"reload", 11, false, false},
        {"scene switch", 4, true, false}, {"guide", 4, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scenes.kind = c.kind;
        scenes.transition = c.transition;
        g_scheduleGuideShown = c.guide;
        wait(300);
        EXPECT_EQ(served, calls().size());
    }
    // Skipped beats were not counted: three more message lists before the board.
    scenes.kind = 4;
    scenes.transition = false;
    g_scheduleGuideShown = false;
    for (int beat = 2; beat <= 4; ++beat) {
        wait(300);
    }
    EXPECT_EQ(4u, count("rmsg.get_list [1]"));
    EXPECT_EQ(1u, count("operator.board [1]"));
}

TEST_F(GlobalScheduleTest, AHelloAnsweredWhileTheGuideIsUpAsksNothingMore)
{
    // Sent before the guide comes up; no frame passes, so no reply, until settle.
    start();
    // The guide is looked at again when the hello's reply arrives: the reply is received, but the
    // list that would follow it is not asked for.
    g_scheduleGuideShown = true;
    ASSERT_TRUE(settle());
    EXPECT_EQ((Calls{"rmsg.get_list [0]", "game.hello []"}), calls());
}

TEST_F(GlobalScheduleTest, StartingAgainAsksAndBeatsAgainOnTheSameTimer)
{
    start();
    ASSERT_TRUE(settle());
    GlobalSchedule* first = GlobalSchedule::sharedGlobalSchedule();
    // The second start repeats the opening calls but leaves the running timer and its interval of
    // 300 alone. So 60 seconds bring no beat, and 240 more, 300 in all, bring the third hello.
    start(60);
    ASSERT_TRUE(settle());
    EXPECT_EQ(first, GlobalSchedule::sharedGlobalSchedule());
    EXPECT_EQ(2u, count("rmsg.get_list [0]"));
    EXPECT_EQ(2u, count("game.hello []"));
    // One timer, still at the first interval.
    wait(60);
    EXPECT_EQ(2u, count("game.hello []"));
    wait(240);
    EXPECT_EQ(3u, count("game.hello []"));
}

}  // namespace
