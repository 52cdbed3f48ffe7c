#include <gtest/gtest.h>

#include "engine/core/TDUserDefault.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/LoginSceneLoadData.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/SceneKind.h"
#include "tests/net/GameServiceTestSupport.h"
#include "tests/state/RecordTestSupport.h"
#include "tests/state/SceneFlowTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandinServer.h"

namespace {

using namespace road_test;

// A screen that notes what the record and the notifications looked like when its reply came.
class RecordWatcher : public tide::TDObject {
public:
    // Copies the state at the moment of the callback. A check made after the wait would see only
    // the final record and could not tell whether the change came before or after the callback.
    void onReply(GameServiceResponse* response)
    {
        replies.push_back(response->getRequest()->getName());
        copperAtReply = PlayerLoadData::sharedPlayerLoadData()->record.copper;
        // Calling an empty std::function throws, so a watcher without this hook just skips the
        // notifications.
        if (takeNotifications) {
            notificationsAtReply = takeNotifications();
        }
    }
    std::vector<std::string> replies;
    // Starts at -1 so that a callback that never ran cannot be mistaken for a record with 0
    // copper.
    int copperAtReply = -1;
    std::vector<std::string> notificationsAtReply;
    std::function<std::vector<std::string>()> takeNotifications;
};

// The request road against the stand-in server with the live record and login state.
class ReplyRoadTest : public tide::test::RecordTest {
protected:
    // The base SetUp comes first because the scenario folder and the call log lie in its sandbox.
    // The login values set here are the ones the request header is later compared with.
    void SetUp() override
    {
        RecordTest::SetUp();
        m_scenario = sandbox.root() + "scenario/";
        sandbox.write(m_scenario + "README", "scenario");
        ASSERT_TRUE(m_server.start(m_scenario, sandbox.root() + "calls.log")) << m_server.error();
        setGameServiceScreens(&m_screens);
        connectRepliesToPlayerRecord();
        LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
        login->gameServiceUrl = m_server.gameUrl();
        login->selectedServerId = 2;
        login->uid = "u77";
        login->gameToken = "t77";
        login->cdnVersion = "c5";
        login->accountLoaded = true;
        // Made with new, so the fixture holds a reference of its own until TearDown releases it.
        m_watcher = new RecordWatcher();
        m_watcher->takeNotifications = [this] { return takeNotifications(); };
    }
    void TearDown() override
    {
        m_watcher->release();
        // The login state is a singleton that outlives the fixture, so its made-up account is
        // cleared here.
        LoginSceneLoadData::sharedLoginSceneLoadData()->reset();
        RecordTest::TearDown();
    }

    tide::test::StandinServer m_server;
    std::string m_scenario;
    RecordingScreens m_screens;
    RecordWatcher* m_watcher = nullptr;
};

// Proves an order: the notice is merged into the record, the notifications go out, and then the
// requester hears of the reply. The watcher's copies carry the proof, as the live record alone
// would look the same in any order.
TEST_F(ReplyRoadTest, ReplyChangesReachTheLiveRecordAndNotifyBeforeTheCallback)
{
    loadFixturePlayer();
    sandbox.write(m_scenario + "rcard.evolve.json",
                  R"({"code":0,"data":{"rmsg_list":[{"id":5,"status":1}]},"notice":{"base":{"copper":999}}})");
    auto* request = new GameServiceRequest();
    request->setName("rcard.evolve");
    request->setCallback(m_watcher, gameservice_selector(RecordWatcher::onReply), true);
    GameService::sharedGameService()->sendRequest(request);
    ASSERT_TRUE(pumpUntil([this] { return !m_watcher->replies.empty(); }));

    EXPECT_EQ(999, m_watcher->copperAtReply);
    // The vectors are compared whole, so a missing, extra or swapped notification fails too.
    EXPECT_EQ((std::vector<std::string>{"function_items_value_change", "play_base_value_change"}),
              m_watcher->notificationsAtReply);
    EXPECT_EQ(999, record().copper);

    // The header came from the shared login state.
    const std::vector<std::string> lines = m_server.logLines();
    // An assertion that stops the test, since lines[0] below must exist.
    ASSERT_EQ(1u, lines.size());
    JsonCore::Value call;
    call.loadFromString(lines[0]);
    EXPECT_EQ(2, call["header"]["server_id"].getInt());
    EXPECT_EQ("u77", call["header"]["uid"].getString());
    EXPECT_EQ("t77", call["header"]["game_token"].getString());
    EXPECT_EQ("c5", call["header"]["login_extra"].getString());
}

// The login road, from the router to the city, against the stand-in.
class LoginRoadTest : public scene_test::SceneFlowTest {};

// A router answer with code 0 but a number for its url must count as a failed lookup: it is
// logged, asked again without a dialog, and the second answer's address is kept. The test then
// goes on through the player load to the city.
TEST_F(LoginRoadTest, ARouterReplyWithoutAnAddressIsALookupThatFailedAndThePlayerStillReachesTheCity)
{
    startServer();
    LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
    login->tableLoadRequested = false;
    // startServer() has already filled in this address. Emptied here, it can match the server
    // again later only if the router's answer supplied it.
    login->gameServiceUrl.clear();
    // The first answer has no address to keep; the second has.
    reply("service_gateway", "[{'code':0,'data':{'url':5}},{'code':0,'data':{'url':'${game_url}'}}]");
    reply("system.load", "{'code':0,'data':{'version':'${app_version}','upgrade':0}}");
    reply("account.load", "{'code':0,'data':{'recommend_game_server_id':2,'all_server_list':{'2':{'server_id':2}}}}");
    reply("rplayer.init", "{'code':0,'data':{'base':{'is_guide':1,'tutorial_progress':1,'role_id':'r9','level':3}}}");
    reply("operator.board", "{'code':0,'data':{'error':0}}");

    tide::test::LogCapture log;
    switchTo(kSceneKindLogin);
    ASSERT_TRUE(stepUntil([&] { return !factories.calls.empty(); }));
    EXPECT_EQ(std::vector<std::string>{"login"}, factories.calls);
    throughFade();
    EXPECT_EQ(server.gameUrl(), login->gameServiceUrl);
    // Resent silently as a router lookup, as a lookup that failed on its way is.
    EXPECT_EQ((std::vector<std::string>{"service_gateway", "service_gateway", "system.load", "account.load"}), calls());
    // The retry must stay out of the player's sight, so no dialog text may have been recorded.
    EXPECT_TRUE(screens.dialogTexts.empty());
    EXPECT_TRUE(log.contains("replies: service_gateway data \"url\" is 5, not a text; the reply fails")) << log.text();
    EXPECT_TRUE(log.contains("GameService: service_gateway failed (kind 1, server code 0, HTTP 0, attempt 1)"))
        << log.text();

    // Logged in by the login screen, the player loads and the city follows.
    login->uid = "u9";
    login->gameToken = "t9";
    // Without this the "login" entry from the first half would end the next wait at once.
    factories.calls.clear();
    switchTo(kSceneKindPlayerLoad);
    ASSERT_TRUE(stepUntil([&] { return !factories.calls.empty(); }));
    EXPECT_EQ(std::vector<std::string>{"city"}, factories.calls);
    // The role id r9 stands only in the rplayer.init answer, so it shows that the answer reached
    // the record.
    EXPECT_EQ("r9", PlayerLoadData::sharedPlayerLoadData()->record.roleId);
}

// Gives the fields values unlike their defaults, resets, and compares the result with the defaults
// and with a newly made state. The fields not set here, such as uid and gameServiceUrl, were
// filled by SetUp.
TEST_F(ReplyRoadTest, LoginStateResetForgetsTheAccountButKeepsTheTableFlag)
{
    LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
    EXPECT_EQ(login, loginState());
    // The opposite of the fresh value, true, so a reset that touched the flag would show.
    login->tableLoadRequested = false;
    login->upgradeMode = 1;
    login->serverVersion = "1.2.4";
    login->upgradeUrl = "http://update";
    login->recommendedServerId = 3;
    login->loggedInServerIds.pushBack(JsonCore::Value(3));
    login->allServers["3"] = JsonCore::Value(JsonCore::Object());
    login->storedEmail = "a@b.c";
    login->channelLoginParams = {"a", "b"};
    login->platformToken = "p";
    login->cdnUrl = "http://cdn";
    login->cdnChecksumName = "sums";
    login->reset();

    // What a freshly made login state holds, but the table flag that stays as it was.
    LoginState fresh;
    EXPECT_TRUE(fresh.tableLoadRequested);
    EXPECT_FALSE(login->tableLoadRequested);
    // Each row holds the field's name, its value after the reset and its value in a fresh state.
    // Checking both against the literal catches a default that changed along with the reset.
    const struct {
        const char* field;
        std::string after;
        std::string made;
    } texts[] = {
        {"gameServiceUrl", login->gameServiceUrl, fresh.gameServiceUrl},
        {"serverVersion", login->serverVersion, fresh.serverVersion},
        {"upgradeUrl", login->upgradeUrl, fresh.upgradeUrl},
        {"uid", login->uid, fresh.uid},
        {"gameToken", login->gameToken, fresh.gameToken},
        {"storedEmail", login->storedEmail, ""},
        {"platformToken", login->platformToken, fresh.platformToken},
        {"cdnUrl", login->cdnUrl, fresh.cdnUrl},
        {"cdnVersion", login->cdnVersion, fresh.cdnVersion},
        {"cdnChecksumName", login->cdnChecksumName, fresh.cdnChecksumName},
    };
    for (const auto& t : texts) {
        // Adds the field's name to a failure, which would otherwise point only at the shared line
        // in the loop.
        SCOPED_TRACE(t.field);
        EXPECT_EQ("", t.after);
        EXPECT_EQ("", t.made);
    }
    const struct {
        const char* field;
        int after;
        int made;
    } numbers[] = {
        {"selectedServerId", login->selectedServerId, fresh.selectedServerId},
        {"upgradeMode", login->upgradeMode, fresh.upgradeMode},
        {"recommendedServerId", login->recommendedServerId, fresh.recommendedServerId},
    };
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.field);
        // Unset numbers are -1, not 0: selectedServerId goes from 2 back to -1, upgradeMode from 1
        // and recommendedServerId from 3.
        EXPECT_EQ(-1, n.after);
        EXPECT_EQ(-1, n.made);
    }
    EXPECT_FALSE(login->accountLoaded);
    EXPECT_FALSE(fresh.accountLoaded);
    EXPECT_EQ(0u, login->loggedInServerIds.getSize());
    EXPECT_EQ(0u, login->allServers.getSize());
    EXPECT_TRUE(login->channelLoginParams.empty());
    // The reset in TearDown leaves this flag alone, so the test itself puts it back to true.
    login->tableLoadRequested = true;
}

}  // namespace
