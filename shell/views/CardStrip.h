#pragma once

#include <functional>

#include "engine/core/TDGeometry.h"
#include "engine/layouts/HGHList.h"
#include "engine/layouts/TDBSelectorResolver.h"
#include "json/JsonValue.h"
#include "shell/kit/Retained.h"

class SortCardsLayerModule;

// The row of small cards the card screens pick a card from (the hero frame, the troop tab, the
// material strips, the island fight): a horizontal list of "99_card_small_no_drag" cells, cell
// i showing element i of the screen's card array. The strip reads its cells with itself as
// owner and answers their button ("ViewHeroBtn") and the sort menu's buttons
// ("SortCardsBtnCallBack") itself, so a screen only hears the card chosen:
//
//     m_strip = CardStrip::attachTo(this, CardStripLook{{160, 0}, {800, 120}, 5, -46, -45});
//     m_strip->attachSortMenu(10);
//     m_strip->setOnCardTapped([this](int index) { showCard(m_strip->cardIdAt(index)); });
//     m_strip->setCards(heroCards);
//
// Each cell and its button carry the card's index in the array (a cell that does not load
// leaves its index unused, the others keep theirs). A press that ends a drag of the strip picks
// nothing. Sorting reorders the strip's copy of the array and rebuilds the cells; the marks
// start hidden after every build. Main thread.
struct CardStripLook {
    tide::TDPoint position;
    tide::TDSize size;
    float spacing = 5.0f;
    // The strip's own touch handler (drags), and then the cells' menus, from TouchPriority or
    // the screen's rows of it.
    int listPriority = 0;
    int buttonPriority = 0;
    // The cell layout, a tree of the small card's (null: "99_card_small_no_drag").
    const char* cellLayout = nullptr;
};

class CardStrip : public HGHList, public tide::extension::TDBSelectorResolver {
public:
    // A strip laid out as look says, clipped, added to the screen; null after a log line
    // without a screen.
    static CardStrip* attachTo(tide::TDNode* screen, const CardStripLook& look);

    ~CardStrip() override;
    // Closing the strip closes its sort menu too.
    void cleanup() override;

    // The cards (copies of card objects with their "id"), in display order; rebuilds the cells.
    void setCards(const JsonCore::Array& cards);
    const JsonCore::Array& getCards() const { return m_cards; }
    // The "id" of the card at the index; 0 out of range.
    int cardIdAt(int index) const;
    // The cell showing the card at the index, or null (out of range, or its cell did not load).
    tide::TDNode* cellAt(int index);

    // Called with the index of the card whose cell was tapped (the screen may close inside).
    void setOnCardTapped(std::function<void(int index)> onTapped) { m_onTapped = std::move(onTapped); }
    // Called for each cell once it is filled and tagged, before it joins the strip (a screen's
    // own parts of its cell layout).
    void setOnCellBuilt(std::function<void(tide::TDNode* cell, int index)> onBuilt)
    {
        m_onCellBuilt = std::move(onBuilt);
    }
    // The selection mark on the cell of the index only (none for an index without a cell).
    void markCell(int index);
    // The selection mark on the cells showing the card id only.
    void markCardId(int cardId);

    // Loads the sort menu (hidden) onto the strip's screen at z; its buttons sort this strip.
    // The menu, or null (logged) when the strip is on no screen or the layout does not load.
    SortCardsLayerModule* attachSortMenu(int zOrder);
    SortCardsLayerModule* getSortMenu() const { return m_sortMenu; }
    // Shows the hidden menu, hides the shown one.
    void toggleSortMenu();
    // Sorts the cards by kind (-1: the kind last chosen anywhere) and rebuilds; without a sort
    // menu, logged and nothing changes.
    void sortCards(int kind);
    // Called after every sort, the cells rebuilt.
    void setOnSorted(std::function<void()> onSorted) { m_onSorted = std::move(onSorted); }
    // Where a sort takes the cards from, afresh, before it orders them (the record may have
    // changed since the cells were built); without one a sort orders the cards it holds.
    void setCardSource(std::function<JsonCore::Array()> source) { m_cardSource = std::move(source); }

    // The cells' "ViewHeroBtn" and the sort menu's "SortCardsBtnCallBack"; nothing else.
    tide::extension::SEL_MenuHandler resolveMenuItemSelector(tide::TDObject* target, const char* name) override;
    tide::extension::SEL_TDControlHandler resolveControlSelector(tide::TDObject* target, const char* name) override;

private:
    CardStrip() = default;
    void rebuild();
    void onCardButton(tide::TDObject* sender);
    void onSortButton(tide::TDObject* sender);
    void onSorted(tide::TDNode* menu);
    void takeFreshCards();
    void showMarks(const std::function<bool(int index)>& marked);

    JsonCore::Array m_cards;
    CardStripLook m_look;
    Retained<SortCardsLayerModule> m_sortMenu;
    std::function<void(int index)> m_onTapped;
    std::function<void()> m_onSorted;
    std::function<JsonCore::Array()> m_cardSource;
    std::function<void(tide::TDNode* cell, int index)> m_onCellBuilt;
};
