#pragma once

#include "shell/kit/GameLayer.h"
#include "state/player/ActivityClaims.h"

class PopupSlot;
namespace tide {
class TDLabelTTF;
}

// The witch ("77_huodong_02", a pop-up on the activity board): her noon and night windows
// with their times and where each stands (not yet open, open, claimed, over), followed on the
// clock every second; a claim in an open window, answered with what it adds to the player
// (her award, up to the maximum of a value that has one). Gold and cash show as they were on
// opening. Main thread.
class ActivityTiaWitchLayer : public GameLayer<ActivityTiaWitchLayer> {
public:
    static constexpr char kLayout[] = "77_huodong_02";
    static constexpr char kAmountLayout[] = "77_huodong_02_tanchu";
    static void bindings(Bindings<ActivityTiaWitchLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;
    // A tap no button took closes the answer.
    void tdTouchEnded(tide::TDTouch* touch, tide::TDEvent* event) override;

    // The phase from the clock, and both windows shown by it.
    void refreshPhase();

private:
    // The noon window (0) or the night window (1).
    enum Window { kNoon = 0, kNight = 1 };

    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onNoonObtain(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onNightObtain(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onWitchAwardResponse(GameServiceResponse* response);

    void fillWindows();
    void claim(Window window);

    Retained<tide::TDLabelTTF> m_detailLabel;
    Retained<tide::TDLabelTTF> m_goldLabel;
    Retained<tide::TDLabelTTF> m_cashLabel;
    WitchPhase m_phase = WitchPhase::Over;
    // The claim on its way: its window and what it adds, from the record as it was sent.
    Window m_claimedWindow = kNoon;
    int m_claimGain = 0;
    PopupSlot* m_answer = nullptr;  // a child
};
DEFINE_NAMED_LAYER_LOADER(ActivityTiaWitchLayer, "TiaWitchLayer");
