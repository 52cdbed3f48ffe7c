#pragma once

#include <string>

#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDMenuItem.h"
#include "engine/render/TDSprite.h"
#include "json/JsonValue.h"
#include "shell/common/ScreenResults.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenResult.h"

class CountdownBinder;

// The card box encounter ("40_qiyu_kapai"): five boxes shown face up, shuffled face down by the
// "donghua" timeline, then turned one at a time, each turn paid at the next price of the
// encounter box table and decided by the server. A countdown closes it when the encounter
// leaves. The chapter interface opens it as its child with the encounter ({"event_id", "cd_end",
// "list"}) and whether it was met right after a battle. Main thread.
class EncounterBoxLayer : public GameLayer<EncounterBoxLayer>, public HandsResult<EncounterOutcome> {
public:
    static constexpr char kLayout[] = "40_qiyu_kapai";
    static constexpr int kCardCount = 5;
    struct Args {
        JsonCore::Object encounter;
        bool justFound = true;
        static void fields(ArgFields<Args>& f)
        {
            f.field("encounter", &Args::encounter);
            f.field("just_found", &Args::justFound);
        }
    };

    static void bindings(Bindings<EncounterBoxLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    void onEnterTransitionDidFinish() override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    void onTurnCard(tide::TDObject* sender);
    void onShuffle(tide::TDObject* sender);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);

    int getTurnCount() const { return turnCount; }
    bool isReady() const { return ready; }

private:
    void playShuffle(float dt);
    void onShuffleDone();
    void updateCostAndTurnedCard();
    void showCardFace(int card, const std::string& boxKey);
    void showCardDetail(int card, tide::TDObject* sender);
    void onTurnCardReply(GameServiceResponse* response);
    void onCountdownEnded();
    // The box key of the list entry of a card (1-5); "" when the list holds none.
    std::string boxKeyOf(int card) const;

    JsonCore::Object encounter;
    int turnCount = 0;
    int remainingSeconds = 0;
    int turnedCard = 0;
    std::string turnedBoxKey;
    bool justFound = true;
    int cardTurned[kCardCount + 1] = {0, 0, 0, 0, 0, 0};  // by card number; 0 unused
    // Face down after the shuffle, its box read soundly: a card that may be turned.
    bool cardOffered[kCardCount + 1] = {false, false, false, false, false, false};
    bool ready = false;
    bool shuffled = false;
    bool previewed = false;
    CountdownBinder* countdown = nullptr;  // a hidden child of the screen

    // The cards 1 to 5: each its back 0, its face 1 (icon group 1: picture 0, quality frames,
    // name 10) and its menu 2.
    Retained<tide::TDNode> m_cards;
    Retained<tide::TDNode> m_shuffleMenu;
    Retained<tide::TDMenuItem> m_shuffleButton;
    Retained<tide::TDLabelTTF> m_boxDisappearTimeLabel;
    Retained<tide::TDLabelTTF> m_consumeNumberLabel;
    Retained<tide::TDLabelTTF> m_consumeLabel;
    Retained<tide::TDSprite> m_consumeIconSprite;
    Retained<tide::extension::TDControlButton> m_closeButton;
};
DEFINE_LAYER_LOADER(EncounterBoxLayer);
