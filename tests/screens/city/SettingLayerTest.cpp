// The settings on their built layout, opened over the main interface as the player card opens
// them: the switches and their stored values, the music of the scene kind, the version line, the
// gift code, the feedback screen and the user centre.
#include "screens/city/SettingLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ConfigTable.h"
#include "engine/core/TDUserDefault.h"
#include "engine/core/TDWeakRef.h"
#include "engine/platform/audio/TideAudioEngine.h"
#include "engine/platform/device/DeviceModule.h"
#include "engine/platform/plugin/ChannelAccountService.h"
#include "net/LoginState.h"
#include "tests/screens/city/MainInterfaceTestSupport.h"

namespace {

using city_test::MainInterfaceTest;
using Names = std::vector<std::string>;

// Notes whether the channel platform's user centre was asked for.
class RecordingAccountService : public tide::plugin::ChannelAccountService {
public:
    void setDelegate(tide::plugin::ChannelAccountDelegate* /*delegate*/) override {}
    void setAppIdAndKey(int /*appId*/, const std::string& /*appKey*/) override {}
    void setLoggingEnabled(bool /*enabled*/) override {}
    void setLongConnection(bool /*keep*/) override {}
    void setShowLoginAfterLogout(bool /*show*/) override {}
    void checkGameUpdate() override {}
    void setAllowedOrientations(unsigned /*orientations*/) override {}
    void showLoginView() override {}
    void showUserCenter() override { ++userCentres; }
    void requestSecurityInfo() override {}
    int userCentres = 0;
};

class SettingLayerTest : public MainInterfaceTest {
protected:
    void TearDown() override
    {
        tide::plugin::setChannelAccountService(nullptr);
        stopBackgroundMusic();
        MainInterfaceTest::TearDown();
    }

    // The settings as the player card opens them: loaded with the card as owner, added over the
    // main interface.
    SettingLayer* openSettings()
    {
        if (m_interface == nullptr) {
            m_interface = openInterface();
        }
        m_card = city_test::StandInScreen::create("PlayerInfoLayer");
        m_interface->addChild(m_card);
        tide::TDNode* settings = loadNamed("SettingLayer", m_card);
        if (settings == nullptr || !placeScreen(settings, m_interface, OpenOptions())) {
            ADD_FAILURE() << "the settings did not open";
            return nullptr;
        }
        frame();
        return dynamic_cast<SettingLayer*>(settings);
    }
    static int stored(const char* key) { return tide::TDUserDefault::sharedUserDefault()->getIntegerForKey(key); }
    static bool showsOn(const char* member)
    {
        tide::TDNode* node = named(member);
        return nodeAtPath(node, {0})->isVisible() && !nodeAtPath(node, {1})->isVisible();
    }

    MainInterfaceLayer* m_interface = nullptr;
    city_test::StandInScreen* m_card = nullptr;
};

TEST_F(SettingLayerTest, TheSwitchesActAtOnceAndAreRememberedForLaterRuns)
{
    SettingLayer* settings = openSettings();
    ASSERT_NE(nullptr, settings);
    EXPECT_EQ(Names{}, deadControls(settings));
    EXPECT_TRUE(showsOn("MusicNode"));
    EXPECT_TRUE(showsOn("SoundNode"));

    // Music off in the city, then on again: the city's track, looping, from its start.
    currentSceneKind = kSceneKindMainCity;
    playBackgroundMusic("bg/gmu_001.mp3", true);
    ASSERT_TRUE(press("MusicItem"));
    EXPECT_EQ(0, musicSwitch);
    EXPECT_FALSE(showsOn("MusicNode"));
    EXPECT_EQ(100, stored("MusicOpenStatus"));
    EXPECT_EQ("", currentMusicName);
    EXPECT_FALSE(TideAudio::AudioEngine::sharedEngine()->isBackgroundMusicPlaying());
    ASSERT_TRUE(press("MusicItem"));
    EXPECT_EQ(1, musicSwitch);
    EXPECT_TRUE(showsOn("MusicNode"));
    EXPECT_EQ(101, stored("MusicOpenStatus"));
    EXPECT_EQ("bg/gmu_001.mp3", currentMusicName);
    EXPECT_TRUE(TideAudio::AudioEngine::sharedEngine()->isBackgroundMusicPlaying());

    // The track follows the scene kind being shown.
    struct Case {
        int sceneKind;
        const char* music;
    };
    for (const Case& c : {Case{kSceneKindBattle, "bg/gmu_003.mp3"}, Case{kSceneKindChapter, "bg/gmu_002.mp3"},
                          Case{kSceneKindMainCity, "bg/gmu_001.mp3"}}) {
        SCOPED_TRACE(c.sceneKind);
        currentSceneKind = c.sceneKind;
        press("MusicItem");
        press("MusicItem");
        EXPECT_EQ(c.music, currentMusicName);
    }

    // Sound off: later effects are silent; the stored value is 100, then 101 again.
    ASSERT_TRUE(press("SoundItem"));
    EXPECT_EQ(0, soundEffectSwitch);
    EXPECT_FALSE(showsOn("SoundNode"));
    EXPECT_EQ(100, stored("SoundOpenStatus"));
    EXPECT_EQ(0u, playSoundEffect("sound_008.mp3", false));

    // The next run reads what was stored.
    tide::TDUserDefault::purgeSharedUserDefault();
    musicSwitch = 1;
    soundEffectSwitch = 1;
    loadSoundSwitches();
    EXPECT_EQ(1, musicSwitch);
    EXPECT_EQ(0, soundEffectSwitch);

    // Opened again, the page shows the switches as they are.
    ASSERT_TRUE(press("SettingCloseBtn"));
    EXPECT_EQ(nullptr, findOpenScreen("SettingLayer", m_interface));
    openSettings();
    EXPECT_TRUE(showsOn("MusicNode"));
    EXPECT_FALSE(showsOn("SoundNode"));
    press("SoundItem");
    EXPECT_EQ(101, stored("SoundOpenStatus"));
}

TEST_F(SettingLayerTest, TheVersionLineTheAccountFaceAndTheGiftCodeByTheConfiguration)
{
    loginState()->uid = "u1001";
    struct Case {
        const char* what;
        const char* cdkeySwitch;  // null: no entry
        bool shown;
    };
    const Case cases[] = {{"switched off", "0", false}, {"switched on", "1", true}, {"no entry", nullptr, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigTable = JsonCore::Object();
        if (c.cdkeySwitch != nullptr) {
            ConfigTable["cdkey_switch"] = c.cdkeySwitch;
        }
        SettingLayer* settings = openSettings();
        ASSERT_NE(nullptr, settings);
        EXPECT_EQ(DeviceModule::sharedDeviceModule()->getAppVersion() + "--u1001", shownText("VersionLabel"));
        EXPECT_FALSE(nodeAtPath(named("ExitNode"), {0})->isVisible());
        EXPECT_TRUE(nodeAtPath(named("ExitNode"), {1})->isVisible());
        EXPECT_EQ(c.shown, named("GiftCodeNode")->isVisible());
        if (c.shown) {
            // The gift code comes in over the settings, which stay.
            opened.openings.clear();
            ASSERT_TRUE(press("CreateProTeamBtn"));
            ASSERT_EQ(Names{"GiftPackExchangeLayer"}, opened.names());
            EXPECT_EQ(m_interface, opened.openings[0].owner);
            EXPECT_EQ(m_interface, opened.openings[0].screen->getParent());
            EXPECT_EQ("in", opened.openings[0].standIn->timeline());
            EXPECT_EQ(m_interface, settings->getParent());
            opened.openings[0].screen->removeFromParentAndCleanup(true);
        }
        settings->removeFromParentAndCleanup(true);
    }
}

TEST_F(SettingLayerTest, TheFeedbackOpensOnceAndTheSettingsGiveWayWhenItHasComeIn)
{
    SettingLayer* settings = openSettings();
    ASSERT_NE(nullptr, settings);
    tide::TDWeakRef alive(settings);

    // Refused: the page stays and the button still works.
    opened.refused = {"GmQuestionLayer"};
    ASSERT_TRUE(press("HelpBtn"));
    EXPECT_TRUE(settings->isGmScreenAllowed());
    opened.refused.clear();
    opened.openings.clear();

    // Two taps while it comes in: one feedback screen.
    ASSERT_TRUE(press("HelpBtn"));
    ASSERT_TRUE(press("HelpBtn"));
    ASSERT_EQ(Names{"GmQuestionLayer"}, opened.names());
    const city_test::Opening& feedback = opened.openings[0];
    EXPECT_EQ(m_interface, feedback.owner);
    EXPECT_EQ(m_interface, feedback.screen->getParent());
    EXPECT_NE(nullptr, feedback.standIn->takenTimelines);
    EXPECT_EQ("in", feedback.standIn->timeline());
    EXPECT_FALSE(settings->isGmScreenAllowed());
    EXPECT_EQ(m_interface, settings->getParent()) << "under the feedback while it comes in";

    seconds(0.3f);
    EXPECT_EQ(nullptr, findOpenScreen("SettingLayer", m_interface));
    drainPool();
    EXPECT_TRUE(alive.expired()) << "the feedback's timelines let the page go";
    EXPECT_EQ(m_interface, feedback.screen->getParent());
}

TEST_F(SettingLayerTest, TheAccountButtonOpensTheChannelsUserCentre)
{
    RecordingAccountService service;
    tide::plugin::setChannelAccountService(&service);
    ASSERT_NE(nullptr, openSettings());
    ASSERT_TRUE(press("ExitGameBtn"));
    EXPECT_EQ(1, service.userCentres);
}

}  // namespace
