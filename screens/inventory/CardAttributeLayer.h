#pragma once

#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "json/JsonValue.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ScreenResult.h"

// What the card detail hands back to the card bag that opened it.
struct BagCardChange {
    enum class What {
        // The server locked or unlocked the card (cardId).
        Locked,
        Unlocked,
        // The card was sold: the bag lists the rest again.
        Sold,
        // The detail closed: the bag redraws its cells.
        Closed,
    };
    What what = What::Closed;
    int cardId = 0;
};

// One card of the card bag in full ("10_beibao_kapian"), opened by the bag over itself on the
// card its opener names: the big card with its name, level, cap,
// description and state mark; stepping through the bag's order without wrapping; locking,
// unlocking and selling for copper. A card held on an island, in an affection, in the arena
// or the line-up, or a superior card refuses a lock or a sale with a tip and sends nothing.
// It works on the bag's cards as handed over and hands each change back to the bag
// (BagCardChange), so lock changes show on the bag's cells when it closes. Modal while it is
// up. Main thread.
class CardAttributeLayer : public GameLayer<CardAttributeLayer>, public HandsResult<BagCardChange> {
public:
    static constexpr char kLayout[] = "10_beibao_kapian";
    struct Args {
        // The card shown first; the screen then keeps its own.
        int cardId = 0;
        // The bag's cards in its order (copies of the player's card objects).
        JsonCore::Array cards;
        static void fields(ArgFields<Args>& f)
        {
            f.field("cardId", &Args::cardId);
            f.field("cards", &Args::cards);
        }
    };
    static void bindings(Bindings<CardAttributeLayer>& b);

    // What an action on a card is refused with, or nullptr when it is allowed.
    enum Action { kLock = 0, kSell = 1 };
    static const char* refusalOf(const JsonCore::Value& card, Action action);
    // The state mark shown for a card (0 to 4), or -1 for none.
    static int stateMarkOf(const JsonCore::Value& card);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    void onEnterTransitionDidFinish() override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // Fills the screen from the current card.
    void showCard();
    // The index of the current card in the bag's order, -1 for none.
    int currentIndex() const { return m_current; }

private:
    void onPreviousCard(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onNextCard(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onLockCard(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onUnlockCard(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onSellCard(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onSellConfirmed(tide::TDObject* dialog);
    void onLockReply(GameServiceResponse* response);
    void onUnlockReply(GameServiceResponse* response);
    void onSellReply(GameServiceResponse* response);
    // False, with the tip, when the action is refused.
    bool checkActionBlocked(Action action);
    void stepTo(int index);
    void showLockState(bool locked);
    JsonCore::Value* currentCard();

    // The bag's cards as handed over, kept in step with the changes handed back.
    JsonCore::Array m_cards;
    Retained<tide::TDLabelTTF> m_name;
    Retained<tide::TDLabelTTF> m_level;
    Retained<tide::TDLabelTTF> m_maxLevel;
    Retained<tide::TDLabelTTF> m_canEvo;
    Retained<tide::TDLabelTTF> m_desc;
    Retained<tide::TDNode> m_cardNode;
    Retained<tide::TDNode> m_statusNode;
    Retained<tide::extension::TDControlButton> m_unlockButton;
    Retained<tide::extension::TDControlButton> m_lockButton;
    Retained<tide::extension::TDControlButton> m_sellButton;
    Retained<tide::extension::TDControlButton> m_previousButton;
    Retained<tide::extension::TDControlButton> m_nextButton;
    Retained<tide::extension::TDControlButton> m_closeButton;

    // The card shown: the opener's first, then the one stepped to.
    int m_cardId = 0;
    int m_current = -1;
};
DEFINE_LAYER_LOADER(CardAttributeLayer);
