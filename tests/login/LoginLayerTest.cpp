#include "shell/login/LoginLayer.h"

#include "engine/core/TDUserDefault.h"
#include "engine/platform/device/DeviceModule.h"
#include "engine/platform/plugin/ChannelAccountService.h"
#include "engine/platform/plugin/PluginManager.h"
#include "engine/platform/plugin/ProtocolDynamic.h"
#include "net/RouterAddress.h"
#include "shell/kit/BigLoadingLayer.h"
#include "shell/login/ChooseServerLayer.h"
#include "state/scene/LoginSceneLoadData.h"
#include "state/scene/SceneKind.h"
#include "state/update/UpgradeDataLoader.h"
#include "tests/login/LoginTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using login_test::Call;

class LoginLayerTest : public login_test::LoginRoadTest {
protected:
    // The login scene as the scene flow builds it, made the running scene.
    LoginLayer* openLoginScene()
    {
        LoginScene* loginScene = LoginScene::create();
        EXPECT_NE(loginScene, nullptr);
        director->replaceScene(loginScene);
        frame();
        return loginScene->getChildrenCount() > 0
                   ? dynamic_cast<LoginLayer*>(loginScene->getChildren()->objectAtIndex(0))
                   : nullptr;
    }
    // Plays the opening timeline to its end.
    void finishIntro() { frames(40); }
    tide::extension::TDControlButton* startButton(LoginLayer* layer) { return findButton(layer, "Start"); }
    LoginSceneLoadData* login() { return LoginSceneLoadData::sharedLoginSceneLoadData(); }
};

TEST_F(LoginLayerTest, LoadsWithEveryMemberAndCallbackAndShowsTheStateServerAndVersion)
{
    LoginLayer* layer = openLoginScene();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->unboundNames().empty());
    EXPECT_EQ(layer, LoginLayer::sharedLoginLayer());
    EXPECT_STREQ("@pop_login_state_1", layer->getLoginStateLabel()->getString());
    EXPECT_EQ(255, layer->getLoginStateLabel()->getColor().r);
    EXPECT_STREQ("Saltmarsh Quay", layer->getServerNameLabel()->getString());
    EXPECT_EQ(loginVersionText(DeviceModule::sharedDeviceModule()->getAppVersion(), getDefaultRouterUrl()),
              layer->getVersionLabel()->getString());
    EXPECT_FALSE(nodeAt(layer, {0, 10, 0})->isVisible());
    EXPECT_TRUE(nodeAt(layer, {0, 10, 1})->isVisible());
    EXPECT_FALSE(layer->isReady());
    finishIntro();
    EXPECT_TRUE(layer->isReady());
}

TEST_F(LoginLayerTest, AKnownAccountShowsGreen)
{
    tide::TDUserDefault::sharedUserDefault()->setStringForKey("player_email", "10001");
    LoginLayer* layer = openLoginScene();
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ("@pop_login_state_3", layer->getLoginStateLabel()->getString());
    EXPECT_EQ(200, layer->getLoginStateLabel()->getColor().g);
    EXPECT_EQ(0, layer->getLoginStateLabel()->getColor().r);
}

TEST_F(LoginLayerTest, VersionIsMarkedByTheRouterAddress)
{
    const struct {
        const char* router;
        const char* shown;
    } cases[] = {
        {"http://beta.example/router", "1.2-beta"},
        {"http://qa.example/router", "1.2-qa"},
        {"http://qa-beta.example/router", "1.2-beta"},
        {"http://live.example/router", "1.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.router);
        EXPECT_EQ(c.shown, loginVersionText("1.2", c.router));
    }
}

TEST_F(LoginLayerTest, StartDoesNothingBeforeTheIntroEnds)
{
    login()->platformToken = "tok-1";
    LoginLayer* layer = openLoginScene();
    ASSERT_NE(layer, nullptr);
    press(startButton(layer));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(calls().empty());
}

TEST_F(LoginLayerTest, StartWithoutATokenOpensTheChannelLoginAndTheTokenOnlyTurnsTheLabelGreen)
{
    LoginLayer* layer = openLoginScene();
    ASSERT_NE(layer, nullptr);
    finishIntro();
    const int shownBefore = tide::plugin::LocalChannelAccountService::sharedLocalService()->loginViewsShown();
    press(startButton(layer));
    EXPECT_EQ(shownBefore + 1, tide::plugin::LocalChannelAccountService::sharedLocalService()->loginViewsShown());
    LoginLayer::deliverPlatformToken("tok-2");
    EXPECT_EQ("tok-2", login()->platformToken);
    EXPECT_STREQ("@pop_login_state_3", layer->getLoginStateLabel()->getString());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(calls().empty());
}

TEST_F(LoginLayerTest, ATokenArrivingWithNoLoginScreenIsOnlyKept)
{
    {
        LoginLayer* layer = openLoginScene();
        ASSERT_NE(layer, nullptr);
        director->replaceScene(tide::TDScene::create());
        frames(2);
        drainPool();
    }
    EXPECT_EQ(nullptr, LoginLayer::sharedLoginLayer());
    LoginLayer::deliverPlatformToken("tok-late");
    EXPECT_EQ("tok-late", login()->platformToken);
}

TEST_F(LoginLayerTest, ASuccessfulLoginHidesUpdatesAndLeavesForThePlayerLoad)
{
    login()->platformToken = "tok-3";
    LoginLayer* layer = openLoginScene();
    ASSERT_NE(layer, nullptr);
    layer->retain();
    finishIntro();
    press(startButton(layer));
    ASSERT_TRUE(settle());
    ASSERT_EQ(1u, calls().size());
    EXPECT_EQ("account.login_cb", calls()[0].name);
    EXPECT_EQ(R"(["pp","tok-3"])", calls()[0].params);
    EXPECT_TRUE(layer->isLoggedIn());
    EXPECT_EQ("10001", login()->uid);
    EXPECT_EQ("demo-game-token", login()->gameToken);
    EXPECT_EQ("10001", tide::TDUserDefault::sharedUserDefault()->getStringForKey("player_email"));

    // Further Start presses are ignored once logged in.
    press(startButton(layer));
    ASSERT_TRUE(settle());
    EXPECT_EQ(1u, calls().size());

    // The hide timeline ends: the server is remembered before the update starts.
    login()->selectedServerId = 2;
    frames(20);
    EXPECT_EQ(2, tide::TDUserDefault::sharedUserDefault()->getIntegerForKey("player_TopServerID"));
    auto* loading = dynamic_cast<BigLoadingLayer*>(layer->getLoadingLayer());
    ASSERT_NE(nullptr, loading);
    loading->retain();
    ASSERT_NE(nullptr, layer->getUpdateLoader());

    // The update runs to its end behind the loading screen, then the player load follows.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (layer->getLoadingLayer() != nullptr && std::chrono::steady_clock::now() < deadline) {
        frame(0.1f);
        std::this_thread::yield();
    }
    EXPECT_EQ(nullptr, layer->getLoadingLayer());
    EXPECT_EQ("100%", std::string(loading->getPercentageLabel()->getString()));
    EXPECT_EQ("@connect_error_9", std::string(loading->getHintLabel()->getString()));
    loading->release();
    EXPECT_EQ(kSceneKindPlayerLoad, currentSceneKind);
    EXPECT_EQ(server.gameUrl(), login()->gameServiceUrl);
    EXPECT_EQ("game.load", calls()[1].name);
    layer->release();
}

TEST_F(LoginLayerTest, EveryRefusalHasItsDialogOrTipAndLeavesTheScreenUsable)
{
    const struct {
        int error;
        const char* dialog;
    } cases[] = {
        {1, "@pop_login_2"}, {2, "@pop_login_3"}, {3, "@pop_login_4"}, {4, "@pop_login_17"}, {5, nullptr},
    };
    login()->platformToken = "tok-4";
    LoginLayer* layer = openLoginScene();
    ASSERT_NE(layer, nullptr);
    finishIntro();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        overlays.alerts.clear();
        overlays.requestErrors.clear();
        setReply("account.login_cb", R"({"code":0,"data":{"error":)" + std::to_string(c.error) + "}}");
        press(startButton(layer));
        ASSERT_TRUE(settle());
        if (c.dialog != nullptr) {
            EXPECT_EQ(std::vector<std::string>{c.dialog}, overlays.alerts);
        } else {
            EXPECT_EQ(std::vector<int>{c.error}, overlays.requestErrors);
        }
        EXPECT_FALSE(layer->isLoggedIn());
        EXPECT_EQ("", login()->uid);
    }
    EXPECT_EQ(5u, calls().size());
}

TEST_F(LoginLayerTest, TheServerListOpensOverTheScreenOnceReady)
{
    LoginLayer* layer = openLoginScene();
    ASSERT_NE(layer, nullptr);
    auto serverLists = [layer] {
        int count = 0;
        for (tide::TDObject* child : *layer->getChildren()) {
            count += dynamic_cast<ChooseServerLayer*>(child) != nullptr ? 1 : 0;
        }
        return count;
    };
    press(nodeAt(layer, {5, 2}));
    EXPECT_EQ(0, serverLists());
    finishIntro();
    press(nodeAt(layer, {5, 2}));
    EXPECT_EQ(1, serverLists());
}

TEST_F(LoginLayerTest, PlatformResultsKeepTheParametersUpToTheFirstMissingOne)
{
    LoginLayer* layer = openLoginScene();
    ASSERT_NE(layer, nullptr);
    JsonCore::Value params{JsonCore::Object()};
    params["param1"] = JsonCore::Value("a");
    params["param3"] = JsonCore::Value("c");
    layer->onLoginResult(0, "", params);
    EXPECT_EQ(std::vector<std::string>{"a"}, login()->channelLoginParams);
    layer->onLoginResult(2, "", JsonCore::Value());
    EXPECT_EQ(std::vector<std::string>{"a"}, login()->channelLoginParams);
    layer->onLoginResult(7, "", JsonCore::Value());
    EXPECT_TRUE(login()->channelLoginParams.empty());
}

}  // namespace
