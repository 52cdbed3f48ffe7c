// The load steps against the stand-in server: their requests in order, their counters, and
// what they keep and reset.
#include <gtest/gtest.h>

#include <sstream>

#include "data/GuideTables.h"
#include "data/TableStore.h"
#include "engine/core/TDUserDefault.h"
#include "shell/kit/ActivityBadgeCount.h"
#include "state/scene/LoginSceneLoadData.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/ReloadLoadData.h"
#include "state/scene/SceneKind.h"
#include "state/scene/SceneLoadSteps.h"
#include "state/scene/SceneRegistry.h"
#include "state/update/UpgradeDataLoader.h"
#include "tests/state/SceneFlowTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/LogCapture.h"

using scene_test::SceneFlowTest;
using tide::test::json;

namespace {

// The update's offer as the player reads it, its line break made.
constexpr char kUpdateOffer[] = "A new version of the game is out.\nPlease update it to keep playing.";

// The device as the request header and the version check see it.
class VersionedDevice : public DeviceIdentity {
public:
    std::string getDeviceId() override { return "dev-1"; }
    std::string getAppVersion() override { return version; }
    std::string getExtraInfo() override { return ""; }
    std::string getPlatformId() override { return "5"; }
    // getAppVersion reads this member, so a test can change the client's version between loads.
    // The default is older than the 9.0 some replies carry, which brings up the offer, and newer
    // than the 1.0 of the reload tests, which lets the login through without one.
    std::string version = "1.2.3";
};

// Runs the shared load steps against a started server. The steps are singletons, so a test that
// loads one of them several times resets it first; otherwise counters and flags of the previous
// case would carry over.
class LoadStepsTest : public SceneFlowTest {
protected:
    void SetUp() override
    {
        SceneFlowTest::SetUp();
        // The address of a member is handed over, so a later write to device.version is what the
        // next load sends and compares.
        setDeviceIdentity(&device);
        tide::test::loadStartupTexts();
        startServer();
    }
    LoginSceneLoadData* login() { return LoginSceneLoadData::sharedLoginSceneLoadData(); }
    PlayerLoadData* player() { return PlayerLoadData::sharedPlayerLoadData(); }
    bool loads(SceneLoadDataBase* step)
    {
        return stepUntil([step] { return step->isLoaded(); });
    }
    // Steps until the server has logged count calls, then a little more for the replies.
    bool settles(std::size_t count)
    {
        // The call count alone is not enough: a logged call says that the request arrived, not
        // that its reply was handled. The count covers the whole test, so callers running several
        // loads add the size of the log before theirs.
        return stepUntil([&] { return server.logLines().size() >= count; }) && road_test::pumpUntilQuiet();
    }

    VersionedDevice device;
};

TEST_F(LoadStepsTest, TheLoginStepAsksRouterVersionAndServersAndChecksTheVersion)
{
    struct Case {
        const char* client;
        const char* server;
        int upgrade;
        bool older;
    };
    // Versions compare part by part as numbers. 1.2.3 is below 1.2.4 in the last part; 1.3 beats
    // 1.2.9 at the second, where the rest no longer matters. A part the client lacks does not make
    // it older (1.2 against 1.2.1), and 1.10 is above 1.9 although it sorts below it as text.
    const Case cases[] = {
        {"1.2.3", "1.2.4", 1, true},
        {"1.3", "1.2.9", 1, false},
        {"1.2", "1.2.1", 1, false},
        {"1.10", "1.9", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.client) + " / " + c.server);
        login()->reset();
        screens.closeAll();
        screens.dialogTexts.clear();
        device.version = c.client;
        reply("system.load", std::string("{'code':0,'data':{'version':'") + c.server +
                                 "','upgrade':" + std::to_string(c.upgrade) + ",'checksum':'http://update'}}");
        reply("account.load",
              "{'code':0,'data':{'recommend_game_server_id':3,'all_server_list':{'3':{'server_id':3}}}}");
        const std::size_t before = server.logLines().size();
        login()->startLoading();
        // An older client stops at the dialog after the router and the version, two calls; the
        // others go on to account.load, the third.
        ASSERT_TRUE(settles(before + (c.older ? 2 : 3)));
        // The router's reply counts one, the passed version check one and the account reply two,
        // which makes 4. An older client stays at 1, because its version reply is not counted
        // while the update is required.
        EXPECT_EQ(c.older ? 1 : 4, login()->doneCount);
        EXPECT_EQ(server.gameUrl(), login()->gameServiceUrl);
        EXPECT_EQ(c.server, login()->serverVersion);
        EXPECT_EQ(c.older ? std::vector<std::string>{kUpdateOffer} : std::vector<std::string>{}, screens.dialogTexts);
        EXPECT_EQ(!c.older, login()->accountLoaded);
    }
    const std::vector<std::string> names = calls();
    ASSERT_LE(5u, names.size());
    // The first case contributes two calls and the second three, so these five names show both the
    // stopped and the complete sequence.
    EXPECT_EQ(
        (std::vector<std::string>{"service_gateway", "system.load", "service_gateway", "system.load", "account.load"}),
        std::vector<std::string>(names.begin(), names.begin() + 5));
}

TEST_F(LoadStepsTest, AnOfferedUpdateMayBeDeclinedAndARequiredOneEndsTheGame)
{
    reply("account.load", "{'code':0,'data':{}}");
    // Offered (0), and a mode the client does not know (5), which is offered too.
    for (int mode : {0, 5}) {
        SCOPED_TRACE(mode);
        login()->reset();
        games.choiceTexts.clear();
        // The device is at 1.2.3 here, so 9.0 is newer in both rounds and just the mode differs.
        reply("system.load", "{'code':0,'data':{'version':'9.0','upgrade':" + std::to_string(mode) + "}}");
        const std::size_t before = server.logLines().size();
        login()->startLoading();
        ASSERT_TRUE(settles(before + 2));
        EXPECT_EQ(std::vector<std::string>{kUpdateOffer}, games.choiceTexts);
        // The choice holds the load at the router's count: the version counts, and account.load
        // goes out, once the player has declined.
        EXPECT_EQ(1, login()->doneCount);
        games.pressCancel();
        ASSERT_TRUE(loads(login()));
        EXPECT_EQ("account.load", calls().back());
    }

    login()->reset();
    reply("system.load", "{'code':0,'data':{'version':'9.0','upgrade':1,'checksum':'http://update'}}");
    login()->startLoading();
    ASSERT_TRUE(stepUntil([&] { return !screens.dialogs.empty(); }));
    screens.press();
    EXPECT_EQ(1, screens.exits);
    // Pressing the required update's dialog leaves the count where it was, so the login does not
    // go on behind the exit.
    EXPECT_EQ(1, login()->doneCount);
}

TEST_F(LoadStepsTest, TheDefaultServerIsTheLastOneTheRecommendedOneOrTheFirstListed)
{
    struct Case {
        int top;  // 0: none stored
        int recommended;
        const char* servers;
        int chosen;
    };
    // The stored server wins if it is listed (2). 7 is not listed, so the recommended 9 is taken.
    // With neither available the first key in text order is chosen, which is 10 and not 9, since
    // "10" sorts before "9". An empty list leaves -1.
    const Case cases[] = {
        {2, 9, "{'2':{'server_id':2},'9':{'server_id':9}}", 2},
        {7, 9, "{'9':{'server_id':9},'10':{'server_id':10}}", 9},
        {0, 3, "{'9':{'server_id':9},'10':{'server_id':10}}", 10},
        {0, 3, "{}", -1},
        // A null entry is a server not given: never the first listed.
        {0, 3, "{'10':null,'9':{'server_id':9}}", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.servers);
        login()->reset();
        tide::TDUserDefault::sharedUserDefault()->setIntegerForKey("player_TopServerID", c.top);
        auto* response = new GameServiceResponse();
        response->setData(json("{'recommend_game_server_id':" + std::to_string(c.recommended) +
                               ",'logined_server_ids':[2],'all_server_list':" + c.servers + "}"));
        // The handler is called directly with a hand-made reply, so no server call and no version
        // check take part. The test created the response and releases its own reference
        // afterwards.
        login()->onAccountLoad(response);
        response->release();
        EXPECT_EQ(c.chosen, login()->selectedServerId);
        // The account reply is worth two counts by itself, even when no server could be chosen.
        EXPECT_EQ(2, login()->doneCount);
        EXPECT_TRUE(login()->accountLoaded);
        EXPECT_EQ(1u, login()->loggedInServerIds.getSize());
    }
}

TEST_F(LoadStepsTest, TheFirstPlayerLoadRunsTheTableStagesBeforeThePlayer)
{
    // The demo's returning player (its second entry), past the guide.
    const std::string demo = tide::test::fixturesPath() + "/../../content/scenarios/demo/";
    JsonCore::Value players;
    players.loadFromString(tide::test::FileSandbox::read(demo + "rplayer.init.json"));
    ASSERT_EQ(2u, players.getArray().getSize());
    // The demo file holds a list of players; writing its second entry alone makes that player the
    // scenario's reply to rplayer.init.
    sandbox.write(scenario + "rplayer.init.json", tide::test::jsonText(players[1u]));
    reply("operator.board", "{'code':0,'data':{'error':0,'board_info':{'base':{'base':[]}}}}");

    switchTo(kSceneKindPlayerLoad);
    // A load without the table stages has a total of 4, as the guide test below expects; the other
    // 23 belong to the tables.
    EXPECT_EQ(27, player()->totalCount);
    EXPECT_FALSE(login()->tableLoadRequested);
    bool askedBeforeTables = false;
    ASSERT_TRUE(stepUntil([&] {
        // Sampled at each step and kept once true: at the end the tables are loaded and calls are
        // logged, so a single look then could not tell which came first.
        askedBeforeTables = askedBeforeTables || (!gameTablesLoaded && !server.logLines().empty());
        return !factories.calls.empty();
    }));
    EXPECT_FALSE(askedBeforeTables);
    EXPECT_TRUE(gameTablesLoaded);
    // The fixture player is past the guide: no guide request.
    EXPECT_EQ((std::vector<std::string>{"rplayer.init", "operator.board"}), calls());
    EXPECT_EQ(1.0f, loading.progress.back());
    // More than twenty reports show the bar moving through the stages instead of jumping to its
    // end.
    EXPECT_LT(20u, loading.progress.size());
    // Once the scene is built the step's counter is back at 0 for the next load, while the record
    // it filled stays.
    EXPECT_EQ(0, player()->doneCount);
    EXPECT_FALSE(player()->record.roleId.empty());
}

TEST_F(LoadStepsTest, APlayerInTheGuideInitialisesItsProgressAndTheBoardNeverHoldsTheLoadUp)
{
    // Without a requested table load the step goes straight to the player, and the guide table is
    // just the two rows put in here.
    login()->tableLoadRequested = false;
    GuideTable.clear();
    GuideTable["guide_2"] = JsonCore::Value(JsonCore::Object());
    GuideTable["guide_5"] = JsonCore::Value(JsonCore::Object());
    reply("rplayer.init", "{'code':0,'data':{'base':{'is_guide':0,'role_id':'r9','level':3}}}");
    reply("rguide.init", "{'code':0,'data':{'error':0,'guide_info':{'guide_2':4}}}");
    struct Case {
        const char* board;
        bool kept;
    };
    // The board's info is kept on error 0 alone. The load completes in all three cases, including
    // the last, where the reply never gets past the request road.
    const Case cases[] = {
        {"{'code':0,'data':{'error':0,'board_info':{'base':1}}}", true},
        {"{'code':0,'data':{'error':1}}", false},
        {"{'code':7,'data':'gone'}", false},  // dropped by the request road
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        player()->reset();
        reply("operator.board", c.board);
        const std::size_t before = server.logLines().size();
        player()->startLoading();
        EXPECT_EQ(4, player()->totalCount);
        ASSERT_TRUE(loads(player()));
        const std::vector<std::string> names = calls();
        // The log grows over the cases, so the names before this load's first call are skipped.
        EXPECT_EQ((std::vector<std::string>{"rplayer.init", "rguide.init", "operator.board"}),
                  std::vector<std::string>(names.begin() + static_cast<long>(before), names.end()));
        const JsonCore::Object& progress = player()->record.guideProgress;
        EXPECT_EQ(4, progress.find("guide_2")->second.getInt());
        // The reply names guide_2 only; guide_5 is in the table and so starts at 0 instead of
        // being absent.
        EXPECT_EQ(0, progress.find("guide_5")->second.getInt());
        EXPECT_EQ(c.kept, !player()->record.boardInfo.isNull());
    }
}

TEST_F(LoadStepsTest, AFailedGuideReplyStopsThePlayerLoadAtItsDialog)
{
    login()->tableLoadRequested = false;
    reply("rplayer.init", "{'code':0,'data':{'base':{'is_guide':0}}}");
    reply("rguide.init", "{'code':0,'data':{'error':2}}");
    reply("operator.board", "{'code':0,'data':{'error':0}}");
    player()->startLoading();
    // Waits for the calls and not for isLoaded, which never turns true here. The board is still
    // requested after the guide's reply has failed.
    ASSERT_TRUE(settles(3));
    // One short of the total of 4: the failed guide reply is not counted, and that keeps the load
    // from completing.
    EXPECT_EQ(3, player()->doneCount);
    EXPECT_FALSE(player()->isLoaded());
    EXPECT_EQ(std::vector<std::string>{tide::test::shippedText("@connect_error_8")}, screens.dialogTexts);
    screens.press();
    EXPECT_EQ(1, screens.reloads);
}

// The text lists an object's keys in sorted order, so the expected strings below do not follow the
// order in which a reply sends its members.
std::string textOf(const JsonCore::Object& object)
{
    return tide::test::jsonText(JsonCore::Value(object));
}

TEST_F(LoadStepsTest, TheChapterStepCountsBothRepliesWhateverTheyCarry)
{
    player()->record.roleId = "r9";
    reply("rencounter.get_happy_encounter_list", "{'code':0,'data':{'error':0,'happy_encounter':{'e1':{}}}}");
    struct Case {
        int error;
        const char* kept;
    };
    // With error 0 the base info is kept together with the error itself, with 1 the error alone,
    // and with 4 nothing. Each of them still counts, so the chapter opens.
    const Case cases[] = {
        {0, "{\"alive\":1,\"error\":0,\"is_award\":1,\"is_kill\":0}"},
        {1, "{\"error\":1}"},
        {4, "{}"},
    };
    ChapterSceneLoadData* chapter = ChapterSceneLoadData::sharedChapterSceneLoadData();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        chapter->reset();
        reply("monster.get_monster", "{'code':0,'data':{'error':" + std::to_string(c.error) +
                                         ",'monster_base_info':{'alive':1,'is_kill':0,'is_award':1}}}");
        chapter->startLoading();
        ASSERT_TRUE(loads(chapter));
        EXPECT_EQ(c.kept, textOf(chapter->monsterInfo));
        EXPECT_EQ("{\"e1\":{}}", textOf(chapter->happyEncounters));
    }
    JsonCore::Value first;
    first.loadFromString(server.logLines()[0]);
    // The first call logged is the monster's; its parameters start with the role id set on the
    // record above.
    EXPECT_EQ("[\"r9\",\"base\"]", tide::test::jsonText(first["params"]));
}

TEST_F(LoadStepsTest, TheBattleAndCityStepsAreLoadedAtOnce)
{
    BattleSceneLoadData::sharedBattleSceneLoadData()->startLoading();
    EXPECT_TRUE(BattleSceneLoadData::sharedBattleSceneLoadData()->isLoaded());
    // The city step reads as loaded without even being started, so nothing here has to be stepped.
    EXPECT_TRUE(MainSceneLoadData::sharedMainSceneLoadData()->isLoaded());
}

TEST_F(LoadStepsTest, AStepRequestDroppedWithoutAReplyOffersTheWayBackToTheLogin)
{
    // Logged in, a server code the client does not know drops the request: no reply ever comes.
    login()->accountLoaded = true;
    expectDroppedRequestOffersTheLogin("monster.get_monster", ChapterSceneLoadData::sharedChapterSceneLoadData());
}

TEST_F(LoadStepsTest, AReloadForgetsThePlayerAndTheSessionInOrderThenLogsInAgain)
{
    reply("system.load", "{'code':0,'data':{'version':'1.0','upgrade':0}}");
    reply("account.load", "{'code':0,'data':{'recommend_game_server_id':1,'all_server_list':{'1':{'server_id':1}}}}");
    // From here on the state is filled with values that differ from the cleared ones, so that each
    // check after the reload can tell forgetting from never having been set.
    login()->tableLoadRequested = false;
    login()->uid = "u1";
    login()->doneCount = 4;
    player()->record.level = 30;
    BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord = json("{'type':1}");
    // An area's step registered with its scene forgets what it keeps too.
    int forgotten = 0;
    SceneLoadStep load;
    load.forget = [&forgotten] { ++forgotten; };
    const scene_test::AreaSceneStandIn area(kSceneKindEndlessSea, load);
    startupNoticesPending = 1;
    lastHotUpdateCheckTime = tide::test::kNow - 10;

    auto* reload = new ReloadLoadData();
    EXPECT_EQ(5, reload->totalCount);
    // Creating the reload already clears the login's count of 4. Its own progress includes that
    // count, so a leftover would make it look nearly done before it began.
    EXPECT_EQ(0, login()->doneCount);
    activity_badge::setCount(7);
    reload->startLoading();
    EXPECT_EQ((std::vector<std::string>{"disarm guides"}), games.calls);
    // The screens' remembered state goes with the scenes' steps.
    EXPECT_EQ(0, activity_badge::count());
    // The forgetting is the first of the five counts and is done within startLoading; the login's
    // four follow as its replies come, which gives the 5 checked below.
    EXPECT_EQ(1, reload->progressCount());
    EXPECT_TRUE(login()->uid.empty());
    EXPECT_EQ(0, player()->record.level);
    EXPECT_EQ(27, player()->totalCount);
    EXPECT_EQ(1, forgotten);
    EXPECT_TRUE(BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord.isNull());
    EXPECT_EQ(0, startupNoticesPending);
    EXPECT_EQ(0, lastHotUpdateCheckTime);
    // The player and session are forgotten, but the reload does not ask for the tables to be
    // loaded again.
    EXPECT_FALSE(login()->tableLoadRequested);

    ASSERT_TRUE(stepUntil([&] { return reload->isLoaded(); }));
    EXPECT_EQ(5, reload->progressCount());
    EXPECT_EQ(1, login()->selectedServerId);
    reload->release();
}

TEST_F(LoadStepsTest, ALoginLoadAfterAReloadCountsFromTheStartAgain)
{
    reply("system.load", "{'code':0,'data':{'version':'1.0','upgrade':0}}");
    reply("account.load", "{'code':0,'data':{'recommend_game_server_id':1,'all_server_list':{'1':{'server_id':1}}}}");
    auto* reload = new ReloadLoadData();
    reload->startLoading();
    ASSERT_TRUE(stepUntil([&] { return reload->isLoaded(); }));
    reload->release();
    // The finished reload leaves the login's count full, which is the state the next start has to
    // cope with.
    ASSERT_EQ(4, login()->doneCount);

    // A later switch to the login kind polls the login step itself: it must not read as loaded
    // before its own replies have come.
    login()->startLoading();
    // Checked before any stepping, so no reply can have been handled yet.
    EXPECT_FALSE(login()->isLoaded());
    EXPECT_EQ(0, login()->doneCount);
    ASSERT_TRUE(loads(login()));
    // 4 and not 8: the second load's counts replace those of the first.
    EXPECT_EQ(4, login()->doneCount);
}

}  // namespace
