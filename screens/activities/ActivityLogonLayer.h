#pragma once

#include <array>

#include "json/JsonValue.h"
#include "shell/kit/GameLayer.h"

class RecordView;

namespace tide {
class TDLabelTTF;
}

// The login card turn ("77_huodong_01"): nine cards face down, the login day (1 to 3) and
// the turns left. A face-down card spends a turn: the server says what it holds and it turns
// over; when the server also tells what the others held, they are filled in, all nine turn a
// second later and half a second after that the won cards are marked apart from the rest.
// Cards won before stay face up, and a face-up card shows its award's detail. Each card keeps
// its place by its number; a card that did not load is left out of every flip and mark. Opened
// by the activity board, by the city at start-up and after the start-up notices. Main thread.
class ActivityLogonLayer : public GameLayer<ActivityLogonLayer> {
public:
    static constexpr char kLayout[] = "77_huodong_01";
    static constexpr char kCardLayout[] = "77_huodong_01_item";
    static constexpr int kCardCount = 9;
    static void bindings(Bindings<ActivityLogonLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // The cards, once.
    void onEnter() override;
    // The first marking of the cards won before.
    void onEnterTransitionDidFinish() override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;
    // Closing stops the flips waiting on the cards' timelines.
    void cleanup() override;

    // The card of that number (1 to 9), or null when it did not load.
    tide::TDNode* cardNode(int number) const;
    // Whether the card is face up, and whether the player has won it.
    bool isFaceUp(int number) const;
    bool isWon(int number) const;

private:
    struct Card {
        tide::TDNode* node = nullptr;  // a child of the screen; null when its layout did not load
        tide::extension::TDBAnimationManager* timelines = nullptr;  // the card's own, held by it
        bool faceUp = false;
        bool won = false;
        JsonCore::Value award;  // what it shows once revealed
    };

    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onCardSelected(tide::TDObject* sender);
    void onTurnCardResponse(GameServiceResponse* response);
    void onCardFlipped(tide::TDObject* cardNode, tide::TDObject* unused);
    void flipAllCards(float dt);
    void markCards(float dt);

    void showTurnsLeft(int turns);
    void buildCards();
    // The award a card shows (a view of the reply in hand, or of the record), kept for its detail.
    void revealCard(int number, const RecordView& award);
    void flipCard(int number);
    Card* cardAt(int number);
    const Card* cardAt(int number) const;

    Retained<tide::TDLabelTTF> m_messageLabel;
    Retained<tide::TDLabelTTF> m_countLabel;
    std::array<Card, kCardCount> m_cards;
    int m_pendingCard = 0;
    bool m_cardsBuilt = false;
    bool m_firstMarkingPending = true;
};
DEFINE_LAYER_LOADER(ActivityLogonLayer);
