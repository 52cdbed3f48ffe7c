/*
 * Runs the DynamicPP plug-in, its adapter and the channel account service together, from loading
 * the plug-in by name to the token or result that reaches a recording game and listener. With the
 * local service, answers are held until the scheduler is updated, so a test orders or injects
 * something, checks that nothing has arrived yet, and calls turn() to have it delivered. A login
 * goes to the game as a token, while closed pages go to the listener as codes. The plug-in
 * manager, adapter and services are reached through shared accessors, so a setting or replacement
 * service has to be in place before the step that reads it.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/core/TDDirector.h"
#include "engine/core/TDScheduler.h"
#include "engine/platform/plugin/ChannelAccountService.h"
#include "engine/platform/plugin/ChannelLoginGame.h"
#include "engine/platform/plugin/DynamicPP.h"
#include "engine/platform/plugin/DynamicPPImpl.h"
#include "engine/platform/plugin/PluginManager.h"
#include "tests/device/DeviceTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace tide::plugin;
using device_test::DeviceTest;
using tide::test::LogCapture;

// The game above the plug-in: the login screen's token and the way back to login.
class RecordingGame : public ChannelLoginGame {
public:
    void setPlatformToken(const std::string& token) override { tokens.push_back(token); }
    void returnToLogin() override { ++returns; }
    std::vector<std::string> tokens;
    int returns = 0;
};

// The login screen's side: the results it is told.
class PPResultListener : public LoginResultListener {
public:
    // Codes pile up in order, but only the latest params are kept, so a test that looks at
    // lastParams sees the last reported result.
    void onLoginResult(int code, const char* /*message*/, const JsonCore::Value& params) override
    {
        codes.push_back(code);
        lastParams = params;
    }
    std::vector<int> codes;
    JsonCore::Value lastParams;
};

class DynamicPPTest : public DeviceTest {
protected:
    // The base set-up comes first because it applies settings with an empty channel token. A test
    // that wants an automatic login fills in the token and calls applySettings() before the login
    // view opens.
    void SetUp() override
    {
        DeviceTest::SetUp();
        setChannelLoginGame(&game);
    }

    // One turn of the main loop.
    void turn() { tide::TDDirector::sharedDirector()->getScheduler()->update(1.0f / 30); }

    // What the login screen does once its layout is loaded.
    DynamicPP* loadAsTheLoginScreenDoes()
    {
        // The manager hands out the base protocol type. A failed load stays null through both
        // casts, so a caller can assert on the returned pointer.
        auto* plugin = dynamic_cast<ProtocolDynamic*>(PluginManager::sharedPluginManager()->loadPlugin("DynamicPP"));
        if (plugin != nullptr) {
            plugin->setLoginListener(&listener);
            plugin->setOptionFlag(true);
        }
        return dynamic_cast<DynamicPP*>(plugin);
    }

    // The concrete local service, used for its view counters and its inject calls, which stand for
    // what a player would do.
    LocalChannelAccountService* service() { return LocalChannelAccountService::sharedLocalService(); }

    RecordingGame game;
    PPResultListener listener;
};

TEST_F(DynamicPPTest, IsFoundByItsNameAndDescribesItself)
{
    DynamicPP* plugin = loadAsTheLoginScreenDoes();
    ASSERT_NE(nullptr, plugin);
    EXPECT_STREQ("DynamicPP", plugin->getPluginName());
    EXPECT_STREQ("v0.1.01", plugin->getPluginVersion());
    EXPECT_EQ(4, plugin->getPluginTypeCode());
    EXPECT_STREQ("Subclass should override this interface", plugin->getNotice());
    // Loading the plug-in is enough to bind the adapter to it; no turn has run yet.
    ASSERT_NE(nullptr, channelAdapter());
    EXPECT_EQ(plugin, channelAdapter()->curProtocol());
    EXPECT_TRUE(channelAdapter()->bInLoginInterface());
}

TEST_F(DynamicPPTest, AConfiguredTokenLogsInOnceTheUpdateCheckHasPassed)
{
    settings.channelToken = "pp-token-1";
    applySettings();
    ASSERT_NE(nullptr, loadAsTheLoginScreenDoes());
    // Loading only orders the update check. The view opens on the first turn and the token arrives
    // on the second.
    EXPECT_EQ(0, service()->loginViewsShown());

    {
        LogCapture log;
        turn();  // the update check passes and the login view opens
        EXPECT_TRUE(log.contains("验证游戏版本完毕回调"));
    }
    EXPECT_EQ(1, service()->loginViewsShown());
    EXPECT_TRUE(game.tokens.empty());
    LogCapture log;
    turn();  // the player has logged in
    EXPECT_EQ(std::vector<std::string>{"pp-token-1"}, game.tokens);
    EXPECT_TRUE(log.contains("alert \"登录成功\" [ok]")) << log.text();
    // A successful login reaches the game alone; the listener is told nothing.
    EXPECT_TRUE(listener.codes.empty());
}

TEST_F(DynamicPPTest, WithoutATokenTheLoginViewWaitsForThePlayer)
{
    DynamicPP* plugin = loadAsTheLoginScreenDoes();
    turn();
    // With a configured token this second turn would deliver it; with an empty one nothing comes.
    turn();
    EXPECT_TRUE(game.tokens.empty());

    // Start without a token asks for the login view again; the player logs in there.
    plugin->login();
    // One view came from the update check and one from login().
    EXPECT_EQ(2, service()->loginViewsShown());
    service()->injectLoginSucceeded("typed-in");
    // The injected login is only queued here, so the token must not show before the next turn.
    EXPECT_TRUE(game.tokens.empty());
    turn();
    EXPECT_EQ(std::vector<std::string>{"typed-in"}, game.tokens);
}

TEST_F(DynamicPPTest, ClosingTheLoginOrUserCentrePageReportsCodeTwoToTheListener)
{
    loadAsTheLoginScreenDoes();
    turn();
    struct Case {
        int code;
        bool reported;
    };
    // Pages 1 and 3 are reported, both as the fixed code 2 and not as their own number; pages 2
    // and 4 are only logged. Closing page 3 therefore gives the listener {2}.
    for (const Case& c : {Case{1, true}, Case{2, false}, Case{3, true}, Case{4, false}}) {
        SCOPED_TRACE(c.code);
        listener.codes.clear();
        LogCapture log;
        service()->injectPageClosed(c.code);
        turn();
        EXPECT_TRUE(log.contains("当前关闭的VIEW页面回调是" + std::to_string(c.code))) << log.text();
        EXPECT_EQ(c.reported ? std::vector<int>{2} : std::vector<int>{}, listener.codes);
    }
    // These params are left from page 3, the last case that was reported.
    EXPECT_EQ("", listener.lastParams["param1"].getString());
    EXPECT_EQ("", listener.lastParams["param2"].getString());

    LogCapture log;
    service()->injectWebPageClosed(7);
    turn();
    EXPECT_TRUE(log.contains("当前关闭的WEB页面回调是7"));
}

TEST_F(DynamicPPTest, TheUserCentreLogsOffAndReturnsToLoginWhileLogoutDoesNothing)
{
    DynamicPP* plugin = loadAsTheLoginScreenDoes();
    turn();
    plugin->logout();
    // This turn would deliver anything logout() had queued, so zero returns shows that it ordered
    // nothing.
    turn();
    EXPECT_EQ(0, game.returns);

    // The desktop's user centre has nothing to show but the log-off, taken on the next turn.
    plugin->enterUserCenter();
    EXPECT_EQ(1, service()->userCentresShown());
    EXPECT_EQ(0, game.returns);
    // The token is changed before the turn that handles the log-off, so that the login view
    // reopened there picks up the next account.
    settings.channelToken = "next-account";
    applySettings();
    {
        LogCapture log;
        turn();
        EXPECT_TRUE(log.contains("注销的回调"));
    }
    EXPECT_EQ(1, game.returns);
    // The service was set up to show its login again after a log-off.
    EXPECT_EQ(2, service()->loginViewsShown());
    // The log-off turn only reopened the view; its token takes one more turn, as at the first
    // login.
    turn();
    EXPECT_EQ(std::vector<std::string>{"next-account"}, game.tokens);
}

TEST_F(DynamicPPTest, AnswersOrderedBeforeTheListenerWentReachNobody)
{
    DynamicPP* plugin = loadAsTheLoginScreenDoes();
    turn();
    service()->injectPageClosed(1);
    // The login screen goes before the answer arrives.
    plugin->setLoginListener(nullptr);
    turn();
    EXPECT_TRUE(listener.codes.empty());
}

TEST_F(DynamicPPTest, ThePluginAndItsAdapterAreMadeOnce)
{
    DynamicPP* first = loadAsTheLoginScreenDoes();
    DynamicPPImpl* adapter = channelAdapter();
    EXPECT_EQ(first, loadAsTheLoginScreenDoes());
    EXPECT_EQ(adapter, channelAdapter());
    // One update check, so one login view.
    turn();
    // A second update check would have opened its view by now.
    turn();
    EXPECT_EQ(1, service()->loginViewsShown());
}

TEST_F(DynamicPPTest, DeveloperInformationIsCopiedAndGetsAZone)
{
    DynamicPP* plugin = loadAsTheLoginScreenDoes();
    std::map<std::string, std::string> info{{"server", "7"}};
    {
        LogCapture log;
        plugin->configDeveloperInfo(info);
        EXPECT_TRUE(log.contains("configUserInfo =\n")) << log.text();
    }
    // The caller's map is changed after the call to prove that the adapter holds a copy: its
    // zoneId stays empty.
    info["zoneId"] = "changed later";
    ASSERT_NE(nullptr, channelAdapter()->userServerInfo());
    // The extra parentheses keep the commas of the initialiser from splitting the macro's
    // arguments.
    EXPECT_EQ((std::map<std::string, std::string>{{"server", "7"}, {"zoneId", ""}}),
              *channelAdapter()->userServerInfo());

    LogCapture log;
    plugin->configDeveloperInfo({{"zoneId", "z3"}});
    EXPECT_TRUE(log.contains("configUserInfo =z3")) << log.text();
    EXPECT_EQ("z3", (*channelAdapter()->userServerInfo())["zoneId"]);
}

TEST_F(DynamicPPTest, APluginThatGoesLeavesTheAdapterNothingToCall)
{
    DynamicPP* plugin = loadAsTheLoginScreenDoes();
    plugin->configDeveloperInfo({{"zoneId", "1"}});
    turn();
    service()->injectPageClosed(1);
    // The plug-in is destroyed while an answer is still queued. The adapter outlives it and must
    // drop both the plug-in and the server information.
    PluginManager::purgeSharedPluginManager();
    EXPECT_EQ(nullptr, channelAdapter()->curProtocol());
    EXPECT_EQ(nullptr, channelAdapter()->userServerInfo());
    turn();  // the page-closed answer finds no plug-in
    EXPECT_TRUE(listener.codes.empty());

    // A new plug-in takes the adapter over.
    DynamicPP* again = loadAsTheLoginScreenDoes();
    EXPECT_EQ(again, channelAdapter()->curProtocol());
}

// Notes the account service's set-up calls.
class RecordingService : public ChannelAccountService {
public:
    // The delegate is noted but not kept, so this service never answers by itself and the test
    // calls the adapter directly.
    void setDelegate(ChannelAccountDelegate* d) override { calls.push_back(d != nullptr ? "delegate" : "no delegate"); }
    void setAppIdAndKey(int appId, const std::string& appKey) override
    {
        calls.push_back("app " + std::to_string(appId) + " " + appKey);
    }
    void setLoggingEnabled(bool enabled) override { calls.push_back(enabled ? "logging on" : "logging off"); }
    void setLongConnection(bool keep) override { calls.push_back(keep ? "long connection" : "short connection"); }
    void setShowLoginAfterLogout(bool show) override { calls.push_back(show ? "login after logout" : "no login"); }
    void checkGameUpdate() override { calls.push_back("update check"); }
    void setAllowedOrientations(unsigned orientations) override
    {
        calls.push_back("orientations " + std::to_string(orientations));
    }
    void showLoginView() override { calls.push_back("login view"); }
    void showUserCenter() override { calls.push_back("user centre"); }
    void requestSecurityInfo() override { calls.push_back("security info"); }
    std::vector<std::string> calls;
};

TEST_F(DynamicPPTest, TheServiceIsSetUpInItsOrderAndALoginAsksForTheSecurityInformation)
{
    RecordingService recording;
    // The replacement goes in before the load, because loading is what runs the set-up calls.
    setChannelAccountService(&recording);
    loadAsTheLoginScreenDoes();
    // This has to be an assertion that stops the test: the indexes and the begin() + 2 range below
    // rely on the seven entries.
    ASSERT_EQ(7u, recording.calls.size());
    EXPECT_EQ("delegate", recording.calls[0]);
    // Only the shape is checked: four digits, then 32 lower-case hexadecimal digits.
    EXPECT_TRUE(std::regex_match(recording.calls[1], std::regex("app [0-9]{4} [0-9a-f]{32}"))) << recording.calls[1];
    EXPECT_EQ((std::vector<std::string>{"logging off", "long connection", "login after logout", "update check",
                                        "orientations 15"}),
              std::vector<std::string>(recording.calls.begin() + 2, recording.calls.end()));

    recording.calls.clear();
    // Called directly, the adapter asks for the security information and passes the token on at
    // once, with no turn between.
    channelAdapter()->onLoginSucceeded("t");
    EXPECT_EQ(std::vector<std::string>{"security info"}, recording.calls);
    EXPECT_EQ(std::vector<std::string>{"t"}, game.tokens);
}

TEST_F(DynamicPPTest, WithoutTheGameInstalledTheTokenIsLogged)
{
    // Having no game is a supported state: both callbacks must write a log line instead of calling
    // through the null pointer.
    setChannelLoginGame(nullptr);
    loadAsTheLoginScreenDoes();
    LogCapture log;
    channelAdapter()->onLoginSucceeded("t");
    channelAdapter()->onLoggedOff();
    EXPECT_TRUE(log.contains("no login screen is installed to take the channel token")) << log.text();
    EXPECT_TRUE(log.contains("no game is installed to return to login")) << log.text();
}

}  // namespace
