#pragma once

#include "engine/render/TDLabelTTF.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

// The settings page over the city's main interface, opened by the player card (and by the
// game masters' feedback on its way back): the music and sound switches, which act at once and
// are remembered for later runs, the version line ("<version>--<user id>"), and the ways to the
// gift-code screen (unless the configuration switches it off), to the feedback screen and to
// the channel platform's user centre. Main thread only.
class SettingLayer : public GameLayer<SettingLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "41_shezhi";

    static void bindings(Bindings<SettingLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

    // False from the feedback screen's opening until this page closes: the feedback button
    // then does nothing.
    bool isGmScreenAllowed() const { return m_gmScreenAllowed; }

    // The feedback screen has come in: this page gives way to it.
    void onGmScreenShown();

private:
    void onMusic(tide::TDObject* sender);
    void onSound(tide::TDObject* sender);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void openGiftCode(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void openGmQuestion(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void openUserCenter(tide::TDObject* sender, tide::extension::TDControlEvent event);

    // A switch picture: child 0 while on, child 1 while off.
    static void showSwitch(tide::TDNode* node, bool on);

    Retained<tide::TDNode> m_musicNode;
    Retained<tide::TDNode> m_soundNode;
    Retained<tide::TDLabelTTF> m_versionLabel;
    Retained<tide::TDNode> m_exitNode;
    // The gift-code button's holder, shown only while the codes are switched on.
    Retained<tide::TDNode> m_giftCodeNode;
    // The feedback screen's timelines while it comes in; borrowed (its layout keeps them).
    tide::extension::TDBAnimationManager* m_gmTimelines = nullptr;
    bool m_gmScreenAllowed = true;
};
DEFINE_LAYER_LOADER(SettingLayer);
