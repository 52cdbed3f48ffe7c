#pragma once

#include <functional>
#include <string>

#include "engine/core/TDGeometry.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDMenuItemImage.h"
#include "engine/render/TDSprite.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/RecordView.h"

struct RefusedReply;

// The newbie guide's overlay ("99_gaoliang"): one step of a guide at a time over the running
// scene. A "pop" step is a message box with a Next button; a "touch" step a highlighted box
// with a tapping hand and a hint; a "drag" step a source and a target box with a hand moving
// from one towards the other; a "dialog" step a story conversation. Each step done is reported
// to the server ("rguide.step") and the next one shows once the server has confirmed it. While
// the overlay is up only touches that begin inside the highlighted box of a "touch" or "drag"
// step reach the game below. What it decides about a step without a node is in
// GuideStepRules.h.
//
// One overlay at a time, reached through sharedNewbieGuideLayer; the running scene owns it and
// it goes with the scene, the guide's state living on in the armed flags and the player
// record. Every other screen reaches it through GuideDoor (foundation/GuideDoor.h), which
// this library installs. Main thread only.
class NewbieGuideLayer : public GameLayer<NewbieGuideLayer> {
public:
    static constexpr char kLayout[] = "99_gaoliang";
    static void bindings(Bindings<NewbieGuideLayer>& b);

    // The overlay, made on the running scene (z-order 100) when there is none; null when the
    // layout does not load or there is no scene, and every guide operation is then skipped.
    static NewbieGuideLayer* sharedNewbieGuideLayer();
    // The overlay when it is up, else null; never makes one.
    static NewbieGuideLayer* existingLayer();
    // Whether an overlay is up (shown or hidden while it waits for the server).
    static bool isShown();

    NewbieGuideLayer();
    ~NewbieGuideLayer() override;

    // Skipping is not offered: the skip button's holder hides; the hands' resting places are
    // noted.
    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // Claims (and so swallows) every touch but one that begins inside the highlighted box of a
    // "touch" or "drag" step, reading the player's progress again each time.
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // Shows the player's next step of the guide kind, or removes the overlay when the guide is
    // not unfinished. A message box or conversation of an earlier step goes first.
    void showStep(int guideKind);
    // The guided action is done: reports the step on show when the kind is unfinished and
    // armed, else removes the overlay. playVoice says whether the next step may speak.
    void continueGuide(int guideKind, bool playVoice);
    // Runs once when the server confirms the next report, before the progress is stored and the
    // next step shows. Replaces one set before.
    void setStepCallback(std::function<void()> callback);
    // Shows or hides the highlights, the hands and the hints.
    void setButtonsEnabled(bool enabled);
    // Reports the step on show ("rguide.step" with the guide's name and the step's id) and hides
    // the highlights until the reply. On an overlay that has shown no step nothing is sent: the
    // overlay goes and a step callback runs at once, so the work it holds is not lost.
    void requestNextStep();

    // ---- what the guide shows (tests) ----
    int guideKind() const { return m_kind; }
    const std::string& guideName() const { return m_guideName; }
    int progress() const { return m_progress; }
    bool voiceAllowed() const { return m_playVoice; }
    bool hasStepCallback() const { return static_cast<bool>(m_stepCallback); }
    tide::TDNode* getHighLightNode() const { return m_highLightNode; }
    tide::TDSprite* getHighLightSprite() const { return m_highLightSprite; }
    tide::TDNode* getHighLightDragNode() const { return m_highLightDragNode; }
    tide::TDNode* getArrowDirectionNode() const { return m_arrowDirectionNode; }
    tide::extension::TDControlButton* getSkipButton() const { return m_skipButton; }

    // Child tags of the layout: the hands in HighLightNode, the hints in ArrowDirectionNode, the
    // bubble in a hint and the label in a bubble.
    static constexpr int kTappingHandTag = 1;
    static constexpr int kMovingHandTag = 2;
    static constexpr int kTouchHintTag = 1;
    static constexpr int kDragHintTag = 2;
    static constexpr int kBubbleTag = 0;
    static constexpr int kBubbleLabelTag = 0;
    static constexpr int kZOrder = 100;
    // The guide is an overlay, off the screen stack, so no stack row reaches its skip button:
    // it asks for one ahead of the guide's own and of every dialog.
    static constexpr int kSkipButtonPriority = -641;

private:
    void onHighLightClicked(tide::TDObject* sender);
    void onSkipClicked(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onSkipConfirmed(tide::TDObject* dialog);
    void onMessageNext(tide::TDObject* dialog);
    void onStepResponse(GameServiceResponse* response);
    void onStepRefused(const RefusedReply& reply);
    void onReturnToLogin(tide::TDObject* dialog);

    void showMessageStep(const RecordView& step);
    void showTouchStep(const RecordView& touch);
    void showDragStep(const RecordView& drag);
    void showConversationStep(const RecordView& step);
    void closeStepPanel();
    void showHint(int hintTag, const std::string& textKey, const tide::TDPoint& bubbleAt);
    // Takes the overlay off its scene (it goes) when it is the one up.
    void removeOverlay();

    bool m_playVoice = true;
    std::function<void()> m_stepCallback;
    int m_kind = 0;
    std::string m_guideName;
    int m_progress = 0;
    // The message box or conversation of the step on show (a child), while it is up.
    tide::TDWeakRef m_stepPanel;
    tide::TDPoint m_movingHandHome;

    Retained<tide::extension::TDControlButton> m_skipButton;
    Retained<tide::TDMenuItemImage> m_highLightButton;
    Retained<tide::TDSprite> m_highLightSprite;
    Retained<tide::TDNode> m_highLightNode;
    Retained<tide::TDNode> m_highLightDragNode;
    Retained<tide::TDNode> m_arrowDirectionNode;
    Retained<tide::TDLabelTTF> m_upArrowLabel;
    Retained<tide::TDLabelTTF> m_downArrowLabel;
    Retained<tide::TDLabelTTF> m_leftArrowLabel;
    Retained<tide::TDLabelTTF> m_rightArrowLabel;
};
DEFINE_LAYER_LOADER(NewbieGuideLayer);

// Installs the guide as GuideDoor's answer and as the engine lists' "is the guide shown"
// question. The city library does it as the program starts; tests whose resets took it away
// call it again.
void installNewbieGuide();
