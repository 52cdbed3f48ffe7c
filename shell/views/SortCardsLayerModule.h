#pragma once

#include <string>

#include "json/JsonValue.h"
#include "shell/kit/GameLayer.h"

class HGVList;

// The order every card list sorts by: the kind last chosen in any screen's sort menu (0 at
// start, kept for the whole run, not saved).
extern int cardSortKind;

// The sort menu of the screens that list the player's cards ("99_kapai_paixu"): eleven
// buttons in a small scrolling list (a one-column grid of the kit's, row k holding kind k's
// button), each bound by the layout to its owner's "SortCardsBtnCallBack". The screen keeps
// the module hidden as its child and shows it from its own sort button; a pick sorts the
// screen's card array in place, calls the owner back and hides the menu. A tap outside the
// buttons only closes it. The list and the buttons take touches at the sort menu's rows of
// TouchPriority. Main thread.
//
// Kinds (the button with tag k picks kind k): 0 "ind" highest first; then "quality",
// "level", "might", "leadership", "wisdom", each lowest first (odd kinds) and highest first
// (even kinds). A card without the key counts 0 for it; cards of equal keys keep their order.
class SortCardsLayerModule : public GameLayer<SortCardsLayerModule> {
public:
    static constexpr char kLayout[] = "99_kapai_paixu";
    static void bindings(Bindings<SortCardsLayerModule>& b);

    // Loads the module, hidden, as a child of the screen; its buttons call the owner's
    // "SortCardsBtnCallBack" and every sort calls the owner's selector (the owner is the
    // screen itself when null, or a helper of it such as a card strip). Null when there is no
    // screen or the layout cannot be read (logged).
    static SortCardsLayerModule* attachTo(tide::TDNode* screen, tide::TDObject* owner, tide::SEL_CallFuncN onSorted);

    void setSortCallback(tide::TDObject* target, tide::SEL_CallFuncN selector);
    // The screen's array of card objects, borrowed: it must stay valid while the module may
    // sort. Each card is also recorded by the decimal text of its "id".
    void setCards(JsonCore::Array* cards);
    // Sorts the array by the kind (-1 keeps cardSortKind), calls the callback, hides the menu.
    void sortCards(int kind);
    // What a screen's "SortCardsBtnCallBack" does: nothing for a press that ended a drag of
    // the list; otherwise the pressed button's tag (-1 without a sender) sorts the cards.
    void handleSortButton(tide::TDObject* sender, JsonCore::Array* cards);
    // True when a goes before b under cardSortKind.
    static bool compareCards(const JsonCore::Value& a, const JsonCore::Value& b);
    // The card key that a sort kind reads; "" for a kind out of range.
    static const char* sortKeyOf(int kind);

    HGVList* getList() const { return m_list; }
    const JsonCore::Object& getCardsById() const { return m_cardsById; }

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // While shown, a touch that reaches the module closes it and goes no further.
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;
    // The list shows and hides with the menu: hidden, it takes no touches from the screen under
    // it either.
    void setVisible(bool visible) override;

private:
    JsonCore::Array m_sortRows;
    JsonCore::Object m_cardsById;
    JsonCore::Array* m_cards = nullptr;  // borrowed from the screen
    HGVList* m_list = nullptr;           // a child
    tide::TDObject* m_callbackTarget = nullptr;
    tide::SEL_CallFuncN m_callback = nullptr;
};
DEFINE_LAYER_LOADER(SortCardsLayerModule);
