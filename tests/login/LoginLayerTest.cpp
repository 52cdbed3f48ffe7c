/*
 * Runs the login screen against a local server, from its opening to the player load, and checks
 * what it shows, stores and sends. A test prepares the login data and any changed reply first,
 * opens the scene, steps past the intro, presses a button and waits with settle() before it reads
 * calls(). The login data, the user defaults, the channel service and the scene kind are shared
 * and outlive a layer, so what a test sets there before opening is what the screen meets. Tests
 * that follow the screen into the update retain the layer, because the scene flow may let it go
 * before the last checks.
 */
#include "shell/login/LoginLayer.h"

#include "engine/core/TDUserDefault.h"
#include "engine/core/TDWeakRef.h"
#include "engine/platform/device/DeviceModule.h"
#include "engine/platform/plugin/ChannelAccountService.h"
#include "engine/platform/plugin/PluginManager.h"
#include "engine/platform/plugin/ProtocolDynamic.h"
#include "net/RouterAddress.h"
#include "shell/kit/BigLoadingLayer.h"
#include "shell/kit/LinkDataManager.h"
#include "shell/login/AdminiLoginLayer.h"
#include "shell/login/ChooseServerLayer.h"
#include "state/scene/LoginSceneLoadData.h"
#include "state/scene/SceneKind.h"
#include "state/update/UpgradeDataLoader.h"
#include "tests/login/LoginTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ReplyWait.h"

namespace {

using login_test::Call;

class LoginLayerTest : public login_test::LoginRoadTest {
protected:
    // The login scene as the scene flow builds it, made the running scene.
    LoginLayer* openLoginScene()
    {
        LoginScene* loginScene = LoginScene::create();
        // This is an EXPECT because gtest's ASSERT macros return without a value and so cannot
        // stand in a function that returns a pointer. Callers assert the layer they get back
        // instead.
        EXPECT_NE(loginScene, nullptr);
        director->replaceScene(loginScene);
        frame();
        // The layer has to be the scene's first child. A scene with no children, or a first child
        // of another class, gives null.
        return loginScene->getChildrenCount() > 0
                   ? dynamic_cast<LoginLayer*>(loginScene->getChildren()->objectAtIndex(0))
                   : nullptr;
    }
    void TearDown() override
    {
        // The kind is a global that tests here change, either directly or by reaching the player
        // load. It goes back to -1 so that the next test does not start with the kind this one
        // ended on.
        currentSceneKind = -1;
        LoginRoadTest::TearDown();
    }
    // Plays the opening timeline to its end.
    void finishIntro() { frames(40); }
    tide::extension::TDControlButton* startButton(LoginLayer* layer) { return findButton(layer, "Start"); }
    // This button is reached by its place in the tree, not by its title, so reordering the
    // layout's children means changing the path here.
    static tide::TDNode* accountButton(LoginLayer* layer) { return nodeAtPath(layer, {5, 1}); }
    LoginSceneLoadData* login() { return LoginSceneLoadData::sharedLoginSceneLoadData(); }
    static BigLoadingLayer* loadingScreen(LoginLayer* layer)
    {
        // nodesUnder visits a parent before its children, so the front one is the first in tree
        // order. Null means no loading screen is up, which updateRuns takes as the end of the
        // update.
        std::vector<BigLoadingLayer*> shown = nodesUnder<BigLoadingLayer>(layer);
        return shown.empty() ? nullptr : shown.front();
    }
    // Steps the frames and gives the first loading screen they showed, retained (the caller
    // releases it), or null. The update talks to the stand-in while the frames step, so it may
    // end within them: the screen is caught as it shows, not looked for afterwards.
    BigLoadingLayer* framesCatchingLoading(LoginLayer* layer, int count)
    {
        BigLoadingLayer* loading = nullptr;
        for (int step = 0; step < count; ++step) {
            frame();
            // The null check in front makes the assignment happen for one screen only, so there is
            // exactly one retain for the caller's one release. The loop still steps all the frames
            // after the catch, so the update may already be over on return.
            if (loading == nullptr && (loading = loadingScreen(layer)) != nullptr) {
                loading->retain();
            }
        }
        return loading;
    }
    // Steps frames until the update has run and the loading screen has gone (bounded by the
    // support's wait).
    bool updateRuns(LoginLayer* layer)
    {
        // A layer that has not shown its loading screen yet meets this condition at once. Call it
        // after framesCatchingLoading has caught one, or it can report an update that never began.
        return tide::test::stepUntil([layer] { return loadingScreen(layer) == nullptr; }, [this] { frame(0.1f); },
                                     "the update to run and its loading screen to go");
    }
};

TEST_F(LoginLayerTest, LoadsWithEveryMemberAndCallbackAndShowsTheStateServerAndVersion)
{
    LoginLayer* layer = openLoginScene();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->unboundNames().empty());
    EXPECT_EQ(layer, LoginLayer::sharedLoginLayer());
    tide::TDLabelTTF* state = labelShowing(layer, "@pop_login_state_1");
    ASSERT_NE(nullptr, state);
    // Full red tells this state from that of a known account, whose label has red 0 and green 200.
    EXPECT_EQ(255, state->getColor().r);
    EXPECT_NE(nullptr, labelShowing(layer, "Saltmarsh Quay"));
    // The expected text is built with the screen's own helper, so this checks only that the label
    // uses it. The helper's rule has its own test, VersionIsMarkedByTheRouterAddress.
    EXPECT_NE(nullptr, labelShowing(layer, loginVersionText(DeviceModule::sharedDeviceModule()->getAppVersion(),
                                                            getDefaultRouterUrl())));
    EXPECT_TRUE(named("ConnectingMark")->isVisible()) << "Start waits for the intro";
    EXPECT_FALSE(named("ReadyMark")->isVisible());
}

TEST_F(LoginLayerTest, TheReadyMarkShowsExactlyWhileStartAnswers)
{
    LoginLayer* layer = openLoginScene();
    ASSERT_NE(layer, nullptr);
    layer->retain();
    tide::plugin::LocalChannelAccountService* channel = tide::plugin::LocalChannelAccountService::sharedLocalService();
    // Without a token, a Start that answers opens the channel's login.
    const auto startAnswers = [&] {
        // The count belongs to a shared service and keeps growing, so only the change across this
        // one press is judged. Views opened at earlier moments do not matter.
        const int shown = channel->loginViewsShown();
        press(startButton(layer));
        return channel->loginViewsShown() > shown;
    };
    // The intro runs half a second of game time.
    const struct {
        const char* when;
        float after;
        bool answers;
    } moments[] = {
        {"loaded", 0.0f, false},
        {"in the intro", 0.4f, false},
        {"the intro over", 0.2f, true},
        {"later", 2.0f, true},
    };
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.when);
        // The steps add up: the checks fall at about 0, 0.4, 0.6 and 2.6 seconds. With the intro
        // ending at 0.5, the second lies just before its end and the third just after it.
        seconds(moment.after);
        EXPECT_EQ(moment.answers, named("ReadyMark")->isVisible());
        EXPECT_EQ(!moment.answers, named("ConnectingMark")->isVisible());
        EXPECT_EQ(moment.answers, startAnswers());
    }

    // Logged in, Start answers no more and the mark goes with it.
    LoginLayer::deliverPlatformToken("tok-ready");
    // With a token delivered, the same press sends the login request where it opened the channel's
    // view before.
    press(startButton(layer));
    ASSERT_TRUE(settle());
    EXPECT_EQ("account.login_cb", calls().at(0).name);
    EXPECT_FALSE(visibleAt(layer, {0, 10, 1}));
    EXPECT_TRUE(visibleAt(layer, {0, 10, 0}));
    layer->release();
}

TEST_F(LoginLayerTest, AKnownAccountShowsGreen)
{
    // The stored account has to be there before the scene opens, since the label is read straight
    // after that with no further step.
    tide::TDUserDefault::sharedUserDefault()->setStringForKey("player_email", "10001");
    LoginLayer* layer = openLoginScene();
    ASSERT_NE(layer, nullptr);
    tide::TDLabelTTF* state = labelShowing(layer, "@pop_login_state_3");
    ASSERT_NE(nullptr, state);
    EXPECT_EQ(200, state->getColor().g);
    EXPECT_EQ(0, state->getColor().r);
}

TEST_F(LoginLayerTest, VersionIsMarkedByTheRouterAddress)
{
    // The third address holds both marks and gives 1.2-beta, so beta has to win over qa. The last
    // holds neither, and its version stays bare.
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
    // The token is what gives the empty call list below its meaning: a Start that answered would
    // send account.login_cb. Without a token it would only open the channel's view, and no call
    // would be logged either way.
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
    EXPECT_NE(nullptr, labelShowing(layer, "@pop_login_state_3"));
    // Settling first gives a request that the token might have set off the time to reach the log.
    // An empty list read straight after the delivery would prove nothing.
    ASSERT_TRUE(settle());
    EXPECT_TRUE(calls().empty());
}

TEST_F(LoginLayerTest, ATokenArrivingWithNoLoginScreenIsKeptForTheNextOne)
{
    {
        LoginLayer* layer = openLoginScene();
        ASSERT_NE(layer, nullptr);
        // The replacement, the frames and the pool drain together let the old layer go. The null
        // shared layer checked after the block is what makes the delivery one that no screen
        // receives.
        director->replaceScene(tide::TDScene::create());
        frames(2);
        drainPool();
    }
    EXPECT_EQ(nullptr, LoginLayer::sharedLoginLayer());
    LoginLayer::deliverPlatformToken("tok-late");
    EXPECT_EQ("tok-late", login()->platformToken);

    // A return to the login empties the login data before its screen shows: the screen still
    // takes the token, so its first Start logs in.
    login()->reset();
    LoginLayer* layer = openLoginScene();
    ASSERT_NE(layer, nullptr);
    // The login data was emptied after the delivery, so the token must also have been held outside
    // that record until this screen took it up.
    EXPECT_EQ("tok-late", login()->platformToken);
    EXPECT_NE(nullptr, labelShowing(layer, "@pop_login_state_3"));
}

TEST_F(LoginLayerTest, ASuccessfulLoginHidesUpdatesAndLeavesForThePlayerLoad)
{
    login()->platformToken = "tok-3";
    LoginLayer* layer = openLoginScene();
    ASSERT_NE(layer, nullptr);
    // The scene flow leaves this screen for the player load within the test, and updateRuns still
    // searches the layer's children by then. The reference is given back on the last line.
    layer->retain();
    finishIntro();
    press(startButton(layer));
    ASSERT_TRUE(settle());
    ASSERT_EQ(1u, calls().size());
    EXPECT_EQ("account.login_cb", calls()[0].name);
    EXPECT_EQ(R"(["pp","tok-3"])", calls()[0].params);
    EXPECT_EQ("10001", login()->uid);
    EXPECT_EQ("demo-game-token", login()->gameToken);
    // The account id is stored under the key that turns the label green at the next opening, as
    // AKnownAccountShowsGreen sets it by hand.
    EXPECT_EQ("10001", tide::TDUserDefault::sharedUserDefault()->getStringForKey("player_email"));

    // Further Start presses are ignored once logged in.
    press(startButton(layer));
    ASSERT_TRUE(settle());
    EXPECT_EQ(1u, calls().size());

    // The hide timeline ends: the server is remembered before the update starts.
    login()->selectedServerId = 2;
    BigLoadingLayer* loading = framesCatchingLoading(layer, 20);
    EXPECT_EQ(2, tide::TDUserDefault::sharedUserDefault()->getIntegerForKey("player_TopServerID"));
    ASSERT_NE(nullptr, loading);

    // The update runs to its end behind the loading screen, then the player load follows.
    EXPECT_TRUE(updateRuns(layer));
    // The loading screen has left the layer by now. Its labels can still be read because
    // framesCatchingLoading retained it.
    EXPECT_EQ("100%", std::string(loading->getPercentageLabel()->getString()));
    EXPECT_EQ("@connect_error_9", std::string(loading->getHintLabel()->getString()));
    loading->release();
    EXPECT_EQ(kSceneKindPlayerLoad, currentSceneKind);
    EXPECT_EQ(server.gameUrl(), login()->gameServiceUrl);
    EXPECT_EQ("game.load", calls()[1].name);
    layer->release();
}

TEST_F(LoginLayerTest, AServerNamingNoGatewayKeepsTheRequestsWhereTheRouterSentThem)
{
    login()->platformToken = "tok-3";
    // This replaces the whole entry that SetUp made for server 2, which did have a gateway. The
    // address expected at the end is therefore the one already in gameServiceUrl before the login.
    JsonCore::Value noGateway{JsonCore::Object()};
    noGateway["server_id"] = JsonCore::Value(2);
    login()->allServers["2"] = noGateway;
    login()->selectedServerId = 2;
    LoginLayer* layer = openLoginScene();
    ASSERT_NE(layer, nullptr);
    layer->retain();
    finishIntro();
    tide::test::LogCapture log;
    press(startButton(layer));
    const bool settled = settle();
    BigLoadingLayer* loading = framesCatchingLoading(layer, 20);
    // The null check comes first because updateRuns would count a loading screen that never showed
    // as an update that has ended.
    const bool updated = loading != nullptr && updateRuns(layer);
    // Read before asserting: what a failed assertion prints is not to be captured.
    const std::string printed = log.text();
    ASSERT_TRUE(settled) << printed;
    ASSERT_NE(nullptr, loading) << printed;
    EXPECT_TRUE(updated);
    loading->release();
    EXPECT_EQ(server.gameUrl(), login()->gameServiceUrl);
    // The player load goes on after it with as many calls as the frames stepped let it make.
    ASSERT_LE(2u, calls().size());
    EXPECT_EQ("game.load", calls()[1].name);
    EXPECT_NE(std::string::npos, printed.find("login: server 2 names no gateway")) << printed;
    layer->release();
}

TEST_F(LoginLayerTest, ARouterReplyWithAnEmptyAddressIsALookupThatFailedAndNothingGoesToNoAddress)
{
    setRouterBaseOverride(server.routerUrl());
    // The first answer gives no address; the lookup asked again gives one.
    setReply("service_gateway", R"([{"code":0,"data":{"url":""}},{"code":0,"data":{"url":"${game_url}"}}])");
    // SetUp has already filled in a working address. Left there, it would make a failed lookup
    // look like one that succeeded.
    login()->gameServiceUrl.clear();
    tide::test::LogCapture log;
    login()->startLoading();
    const bool settled = settle();
    const std::string printed = log.text();
    // A failed ASSERT returns from the test at once, so the override is replaced before the first
    // of them and does not stay for later tests.
    setRouterBaseOverride(std::string());
    ASSERT_TRUE(settled) << printed;
    EXPECT_EQ(server.gameUrl(), login()->gameServiceUrl);
    // calls() keeps only entries of kind "game", so the router lookups have to be counted from the
    // raw log lines.
    unsigned lookups = 0;
    for (const std::string& line : server.logLines()) {
        JsonCore::Value entry;
        entry.loadFromString(line);
        lookups += entry["kind"].getString() == "router" ? 1 : 0;
    }
    EXPECT_EQ(2u, lookups) << "asked again as a lookup that failed";
    ASSERT_FALSE(calls().empty());
    EXPECT_EQ("system.load", calls().front().name) << "sent only once an address came";
    EXPECT_NE(std::string::npos,
              printed.find(R"(replies: service_gateway data "url" is "", an empty text; the reply fails)"))
        << printed;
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
        // The refusal sits in data.error while code stays 0. For error 3 the reply is
        // {"code":0,"data":{"error":3}}, and the screen has to answer with @pop_login_4.
        setReply("account.login_cb", R"({"code":0,"data":{"error":)" + std::to_string(c.error) + "}}");
        press(startButton(layer));
        ASSERT_TRUE(settle());
        if (c.dialog != nullptr) {
            EXPECT_EQ(std::vector<std::string>{c.dialog}, overlay_test::dialogTexts());
            // The dialog is pressed away so that the next round's dialogTexts() holds only its own
            // text and Start can be pressed again.
            EXPECT_TRUE(overlay_test::pressDialog());
        } else {
            // An error with no dialog of its own falls back to a tip that names the request and
            // the number.
            EXPECT_EQ("@connect_error_7(account.login_cb:5)", overlay_test::tipText());
        }
        EXPECT_EQ("", login()->uid);
    }
    // Each press sent again: no refusal counted as a login.
    EXPECT_EQ(5u, calls().size());
}

TEST_F(LoginLayerTest, TheServerListOpensOverTheScreenOnceReady)
{
    LoginLayer* layer = openLoginScene();
    ASSERT_NE(layer, nullptr);
    auto serverLists = [layer] {
        int count = 0;
        // Only the layer's direct children are counted, so the list has to be added to the login
        // layer itself. Ending at one also shows that the press during the intro was dropped, not
        // kept for later.
        for (tide::TDObject* child : *layer->getChildren()) {
            count += dynamic_cast<ChooseServerLayer*>(child) != nullptr ? 1 : 0;
        }
        return count;
    };
    press(nodeAtPath(layer, {5, 2}));
    EXPECT_EQ(0, serverLists());
    finishIntro();
    press(nodeAtPath(layer, {5, 2}));
    EXPECT_EQ(1, serverLists());
}

TEST_F(LoginLayerTest, PlatformResultsKeepTheParametersUpToTheFirstMissingOne)
{
    LoginLayer* layer = openLoginScene();
    ASSERT_NE(layer, nullptr);
    // param2 is left out on purpose. Reading takes "a", stops at the gap and never reaches "c", so
    // the list is {"a"} and no later value moves into an earlier place.
    JsonCore::Value params{JsonCore::Object()};
    params["param1"] = JsonCore::Value("a");
    params["param3"] = JsonCore::Value("c");
    layer->onLoginResult(0, "", params);
    EXPECT_EQ(std::vector<std::string>{"a"}, login()->channelLoginParams);
    // The result code decides what happens to the list: 2 leaves the earlier one as it was, while
    // 7 with the same empty params clears it.
    layer->onLoginResult(2, "", JsonCore::Value());
    EXPECT_EQ(std::vector<std::string>{"a"}, login()->channelLoginParams);
    layer->onLoginResult(7, "", JsonCore::Value());
    EXPECT_TRUE(login()->channelLoginParams.empty());
}

TEST_F(LoginLayerTest, AReplyWithoutAnErrorOrWithoutAnAccountIsARefusalNotALogin)
{
    // Every later request would carry the account: a reply that names none enters nothing.
    const char* const replies[] = {
        R"({"code":0,"data":{"uid":"10001","game_token":"t"}})",
        R"({"code":0,"data":{"error":0,"game_token":"t"}})",
        R"({"code":0,"data":{"error":0,"uid":"10001","game_token":""}})",
    };
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        login()->platformToken = "tok-5";
        LoginLayer* layer = openLoginScene();
        ASSERT_NE(layer, nullptr);
        finishIntro();
        setReply("account.login_cb", reply);
        press(startButton(layer));
        ASSERT_TRUE(settle());
        EXPECT_EQ("", login()->uid);
        EXPECT_EQ("", login()->gameToken);
        // A successful login shows its loading screen within the same 20 frames, so finding none
        // here means that the way out never started.
        frames(20);
        EXPECT_EQ(nullptr, loadingScreen(layer));
    }
}

TEST_F(LoginLayerTest, AReturnToLoginEndsTheJumpTheLastSessionLeftPending)
{
    LinkDataManager* links = LinkDataManager::sharedLinkDataManager();
    tide::TDWeakRef oldSource;
    {
        tide::TDNode* source = tide::TDNode::create();
        // The weak reference watches the node without keeping it alive. Once the pool is drained,
        // only a hold left in the link manager could keep it from expiring.
        oldSource = tide::TDWeakRef(source);
        links->beginLink(source);
    }
    // The request road's return to login switches to the reload kind, which builds this scene.
    currentSceneKind = kSceneKindReload;
    ASSERT_NE(nullptr, openLoginScene());
    // Building the login scene is the only step since beginLink, so the opening itself has to end
    // the pending jump.
    EXPECT_TRUE(links->isEmpty());
    drainPool();
    EXPECT_TRUE(oldSource.expired());

    // The next session's first jump is taken, not turned away.
    tide::TDNode* next = tide::TDNode::create();
    links->beginLink(next);
    EXPECT_EQ(next, links->getSourceNode());
}

TEST_F(LoginLayerTest, TheAccountButtonOpensTheAccountLoginWhereTheChannelShowsNoLoginOfItsOwn)
{
    LoginLayer* layer = openLoginScene();
    ASSERT_NE(layer, nullptr);
    press(accountButton(layer));
    frames(20);
    EXPECT_EQ(nullptr, onScene<AdminiLoginLayer>());  // not before the screen is ready
    finishIntro();
    const int shownBefore = tide::plugin::LocalChannelAccountService::sharedLocalService()->loginViewsShown();
    press(accountButton(layer));
    // Nothing else answers while the screen hides.
    press(startButton(layer));
    frames(20);
    // No token is set, so a Start that answered would have opened one more login view. The
    // unchanged count covers both presses, the account button's and Start's.
    EXPECT_EQ(shownBefore, tide::plugin::LocalChannelAccountService::sharedLocalService()->loginViewsShown());
    EXPECT_NE(nullptr, onScene<AdminiLoginLayer>());
    EXPECT_EQ(nullptr, onScene<LoginLayer>());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(calls().empty());
}

TEST_F(LoginLayerTest, AfterAnAccountLoginStartEntersTheGameWithThatAccount)
{
    // A channel token is present on purpose, so Start has two ways in. The checks at the end show
    // that the account login takes precedence over it.
    login()->platformToken = "tok-6";
    LoginLayer* layer = openLoginScene();
    ASSERT_NE(layer, nullptr);
    finishIntro();
    press(accountButton(layer));
    frames(20);
    AdminiLoginLayer* account = onScene<AdminiLoginLayer>();
    ASSERT_NE(nullptr, account);
    std::vector<GameEditBox*> boxes = editBoxes(account);
    // The boxes are told apart only by the order in which the screen holds them, the e-mail first.
    // The count is asserted before they are indexed.
    ASSERT_EQ(2u, boxes.size());
    boxes[0]->setInputText("mara@harbour.example");
    boxes[1]->setInputText("tide42");
    press(findButton(account, "Log in"));
    ASSERT_TRUE(settle());
    frames(20);
    // The first login layer left the scene when the account screen opened, so the old pointer must
    // not be used again. This is a new layer, and its intro has to finish before Start answers.
    layer = onScene<LoginLayer>();
    ASSERT_NE(nullptr, layer);
    layer->retain();
    finishIntro();
    press(startButton(layer));
    ASSERT_TRUE(settle());
    BigLoadingLayer* loading = framesCatchingLoading(layer, 20);
    // This is an EXPECT with a guarded release, so a missing loading screen does not return early
    // and skip the release of the layer at the end.
    EXPECT_NE(nullptr, loading);
    if (loading != nullptr) {
        loading->release();
    }
    EXPECT_TRUE(updateRuns(layer));
    EXPECT_EQ(kSceneKindPlayerLoad, currentSceneKind);
    EXPECT_EQ("10001", login()->uid);
    // The e-mail account was played: the channel's login was never asked, the e-mail kept.
    const std::vector<std::string> names = callNames();
    EXPECT_EQ(names.end(), std::find(names.begin(), names.end(), "account.login_cb"));
    EXPECT_EQ("account.login", names.front());
    // A channel login would have put the account id 10001 under this key, so the e-mail still
    // being there shows that it was not overwritten.
    EXPECT_EQ("mara@harbour.example", tide::TDUserDefault::sharedUserDefault()->getStringForKey("player_email"));
    layer->release();
}

}  // namespace
