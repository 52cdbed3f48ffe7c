#pragma once

#include <string>
#include <vector>

#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDSprite.h"
#include "screens/cards/SummonSlots.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ScreenResult.h"

// What a draw shows over the summon screen: the summoning effect, then the drawn card (the
// one-card layout) or the ten drawn cards (the ten-card layout), read from the record's new
// cards. A tap skips the one-card effect to its result; once the show is over a tap outside the
// buttons closes the layer. From the result the player opens a card's information, shares a
// picture of it, or draws again through the summon screen. The summon screen hands it the slot
// drawn and which layout it is read from in its Args. During the main guide's scripted draw the
// guide's card is shown instead. Main thread.
class LotteryCardsAnimationLayer : public GameLayer<LotteryCardsAnimationLayer>,
                                   public HandsResult<summon_slots::DrawAsked> {
public:
    static constexpr char kLayout[] = "06_chouka_danzhang_fx";
    struct Args {
        // The summon slot drawn: its price and free draws show beside the draw-again buttons.
        std::string slotKey;
        // Read from the ten-card layout (kTenCardLayout), else from the one-card one.
        bool tenCards = false;
        static void fields(ArgFields<Args>& f)
        {
            f.field("slotKey", &Args::slotKey);
            f.field("tenCards", &Args::tenCards);
        }
    };
    static constexpr char kOneCardLayout[] = "06_chouka_danzhang_fx";
    static constexpr char kTenCardLayout[] = "06_chouka_shizhang";
    // The summoning effect's files under "res/anim/".
    static constexpr char kEffectSheet[] = "fx_chouka.sprites";
    static constexpr char kEffectAnimation[] = "fx_chouka.hanims";
    static constexpr int kEffectTag = 100;
    static constexpr int kMaxCards = 10;
    static void bindings(Bindings<LotteryCardsAnimationLayer>& b);

    // The draw sound, stopped when the player skips the effect.
    void setSoundId(int id) { m_soundId = id; }

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    void onEnterTransitionDidFinish() override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    void onSequenceCompleted();
    void skipToResult();
    // Free draws ready on the chosen slot ("slot_2" counts one).
    int freeDrawsLeft() const;

    bool isFinished() const { return m_finished; }
    bool isResultShown() const { return m_resultShown; }
    bool isGuideDraw() const { return m_guideDraw; }
    // The keys of the ten-card layout's cards, in the order shown.
    const std::vector<std::string>& getDrawnCardKeys() const { return m_drawnCardKeys; }

    void onViewCard(tide::TDObject* sender);
    void onShare(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onDrawOneAgain(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onDrawTenAgain(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onFreeDrawAgain(tide::TDObject* sender, tide::extension::TDControlEvent event);

private:
    void showNextDrawCost();
    // Fills a panel of the one-card layout (the effect's and the result's are filled alike).
    void fillSingleCard(tide::TDNode* panel);
    void layoutTenCards();
    void showDrawCounter(tide::TDNode* panel);
    // The effect sprite of the summoning files, or null (logged) when they do not load.
    tide::TDNode* makeEffect(const char* animationName, const char* nextAnimation);
    // The new cards' ids, at most ten.
    std::vector<std::string> newCardIds() const;
    void drawAgain(bool ten);

    // The layout's own timelines, taken as the layer enters: one of the two, as its Args say.
    tide::extension::TDBAnimationManager* m_singleManager = nullptr;
    tide::extension::TDBAnimationManager* m_tenManager = nullptr;
    Retained<tide::extension::TDControlButton> m_ensureButton;
    Retained<tide::TDSprite> m_ensureSprite;
    Retained<tide::extension::TDControlButton> m_multipleButton;
    bool m_resultShown = false;
    bool m_skipping = false;
    std::vector<std::string> m_drawnCardKeys;
    bool m_guideDraw = false;
    bool m_finished = false;
    int m_soundId = -1;
};
DEFINE_LAYER_LOADER(LotteryCardsAnimationLayer);
