/*
 * Fills the settings page when its layout loads and answers its buttons. The two switches live in
 * globals outside the page, so a tap reads the global, stores the opposite value and redraws the
 * pair of pictures from it. The feedback button has a sequence to keep: openGmQuestion opens the
 * other screen and hangs onGmScreenShown on the end of its "in" timeline, and that callback closes
 * this page. m_gmScreenAllowed blocks a second opening in the meantime.
 */
#include "screens/city/SettingLayer.h"

#include <string>

#include "base/TDLog.h"
#include "data/ConfigTable.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "engine/platform/device/DeviceModule.h"
#include "engine/platform/plugin/ProtocolDynamic.h"
#include "engine/render/TDLabelTTF.h"
#include "foundation/GameSound.h"
#include "net/LoginState.h"
#include "shell/common/ChannelPlugin.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/scene/SceneKind.h"

namespace {

constexpr char kGiftCode[] = "GiftPackExchangeLayer";
constexpr char kGmQuestion[] = "GmQuestionLayer";

// The music of the scene kind being shown.
const char* sceneMusic(int sceneKind)
{
    // Scene kinds other than battle and main city share the default track, so a new kind still
    // gets music without a case here.
    switch (sceneKind) {
        case kSceneKindBattle:
            return "bg/gmu_003.mp3";
        case kSceneKindMainCity:
            return "bg/gmu_001.mp3";
        default:
            return "bg/gmu_002.mp3";
    }
}

}  // namespace

void SettingLayer::bindings(Bindings<SettingLayer>& b)
{
    b.member("MusicNode", &SettingLayer::m_musicNode);
    b.member("SoundNode", &SettingLayer::m_soundNode);
    b.member("VersionLabel", &SettingLayer::m_versionLabel);
    b.member("ExitNode", &SettingLayer::m_exitNode);
    b.member("GiftCodeNode", &SettingLayer::m_giftCodeNode);
    b.menu("MusicItem", &SettingLayer::onMusic);
    b.menu("SoundItem", &SettingLayer::onSound);
    b.control("SettingCloseBtn", &SettingLayer::onClose);
    b.control("CreateProTeamBtn", &SettingLayer::openGiftCode);
    b.control("HelpBtn", &SettingLayer::openGmQuestion);
    b.control("ExitGameBtn", &SettingLayer::openUserCenter);
}

void SettingLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    setNodeText(m_versionLabel.get(), DeviceModule::sharedDeviceModule()->getAppVersion() + "--" + loginState()->uid);
    showSwitch(m_musicNode.get(), musicSwitch != 0);
    showSwitch(m_soundNode.get(), soundEffectSwitch != 0);
    // Only the text "0" hides the gift-code button; any other value of cdkey_switch leaves it
    // shown.
    const bool giftCodes = RecordView(ConfigTable)["cdkey_switch"].asText() != "0";
    setNodeVisible(m_giftCodeNode.get(), giftCodes);
    setVisibleAtPath(m_exitNode.get(), {0}, false);
    setVisibleAtPath(m_exitNode.get(), {1}, true);
}

void SettingLayer::showSwitch(tide::TDNode* node, bool on)
{
    setVisibleAtPath(node, {0}, on);
    setVisibleAtPath(node, {1}, !on);
}

void SettingLayer::onMusic(tide::TDObject* /*sender*/)
{
    // The new state is the opposite of the stored one: a musicSwitch of 0 gives true, any other
    // value gives false.
    const bool on = musicSwitch == 0;
    setMusicSwitch(on);
    showSwitch(m_musicNode.get(), on);
    if (on) {
        // The track is chosen afresh from the current scene kind, so nothing has to be remembered
        // from the time the music was stopped.
        playBackgroundMusic(sceneMusic(currentSceneKind), true);
    } else {
        stopBackgroundMusic();
    }
}

void SettingLayer::onSound(tide::TDObject* /*sender*/)
{
    // Only later effects hear the switch: none is started or stopped now.
    const bool on = soundEffectSwitch == 0;
    setSoundEffectSwitch(on);
    showSwitch(m_soundNode.get(), on);
}

void SettingLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    m_gmScreenAllowed = true;
    closeNow();
}

void SettingLayer::openGiftCode(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    openNamed(kGiftCode, nullptr, ScreenArgs(), OpenOptions().on(ScreenPlace::OnSceneInterface).withTimeline("in"));
}

void SettingLayer::openGmQuestion(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (!m_gmScreenAllowed) {
        return;
    }
    tide::TDNode* feedback =
        openNamed(kGmQuestion, nullptr, ScreenArgs(), OpenOptions().on(ScreenPlace::OnSceneInterface));
    // Without a screen the method leaves before m_gmScreenAllowed is cleared, so the button can be
    // tried again.
    if (feedback == nullptr) {
        return;
    }
    m_gmTimelines = layoutTimelines(feedback);
    if (m_gmTimelines != nullptr) {
        if (auto* taker = dynamic_cast<AnimationManagerTaker*>(feedback)) {
            taker->setAnimationManager(m_gmTimelines);
        }
        // This page gives way once the feedback has come in; without an "in" it stays under it.
        m_gmTimelines->setAnimationCompletedCallback(this,
                                                     static_cast<tide::SEL_CallFunc>(&SettingLayer::onGmScreenShown));
        // The callback is already set when the sequence starts, so the end of even a very short
        // one is reported.
        m_gmTimelines->runAnimationsForSequenceNamed("in");
    }
    m_gmScreenAllowed = false;
}

void SettingLayer::onGmScreenShown()
{
    if (m_gmTimelines != nullptr) {
        // The callback is cleared while the borrowed pointer is still held; afterwards the
        // timelines no longer refer to this page, which closes next.
        m_gmTimelines->setAnimationCompletedCallback(nullptr, nullptr);
        m_gmTimelines = nullptr;
    }
    closeNow();
}

void SettingLayer::openUserCenter(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (tide::plugin::ProtocolDynamic* plugin = channelLoginPlugin()) {
        plugin->enterUserCenter();
    } else {
        tide::logMessage("%s: no channel login plug-in; no user centre to open", kView);
    }
}

REGISTER_SCREEN(SettingLayer, nullptr);
