#pragma once

#include "engine/layouts/TDControlButton.h"
#include "json/JsonValue.h"
#include "screens/cards/DevelopPages.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ScreenResult.h"
#include "shell/views/PagedCardGrid.h"

class SortCardsLayerModule;

// The card picker: the player's hero cards that fit a mode, as big cards in pages of eight
// (two rows of four) built one page a frame, re-sortable, over whatever opened it. The opener
// opens the picker ("ChooseCardLayer") for its result (CardPicked) with the mode in its Args; a
// tap hands the card to the opener:
//
// | mode | lists | a tap |
// |---|---|---|
// | 0 | heroes below their max level, status not 4 | the opener (a RebuildingPage) rebuilds itself, the picker with it; guide 3 goes on |
// | 1 | heroes at their evolution level that can evolve | the same; guide 10 goes on |
// | 2 | as mode 0 | the opener (the transfer page) drops its material and refreshes; the picker closes |
// | 3 | free heroes, not superior | the opener (the affection screen) takes the card; the picker closes |
// | 4 | free, unlocked heroes, not superior | asks, then sells the card for mana ("rcard.deal") |
//
// In modes 0 to 3 a picker whose opener hears nothing (opened for no result, or gone) stays
// open after a log line.
//
// Any other mode lists nothing. The picker is modal: it takes every touch while it is up.
// Main thread.
class ChooseCardLayer : public GameLayer<ChooseCardLayer>, public HandsResult<CardPicked> {
public:
    static constexpr char kLayout[] = "15_hecheng_kapai";
    struct Args {
        // Which cards are listed and what a tap does (the table above).
        int mode = 0;
        static void fields(ArgFields<Args>& f) { f.field("mode", &Args::mode); }
    };
    static void bindings(Bindings<ChooseCardLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

    // The cards listed (copies of the player's card objects), in display order.
    const JsonCore::Array& getCards() const { return m_cards; }
    HGHList* getList() const { return m_grid; }
    SortCardsLayerModule* getSortMenu() const { return m_sortMenu; }

    // The layout's buttons: a card (its tag is its index in the cards), a sort kind, the close
    // and sort buttons.
    void onCardTapped(tide::TDObject* sender);
    void applySort(tide::TDObject* sender);
    void close(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void toggleSortMenu(tide::TDObject* sender, tide::extension::TDControlEvent event);
    // The sale's Ok and its reply.
    void onSellConfirmed(tide::TDObject* dialog);
    void onSellReply(GameServiceResponse* response);

private:
    // The player's cards that fit the mode, in id order.
    void filterCards();
    // Starts building the pages unless a build is under way.
    void rebuildCardList(tide::TDNode* sortMenu);
    // With the evolution guide running, twins of one hero go side by side at the front.
    void pairSameKeyCards();
    // Hands the card to the opener in the modes that hand it over (logged when none hears it).
    void handToOpener(int mode, int cardId);

    Retained<tide::TDNode> m_zeroCardNode;
    Retained<tide::extension::TDControlButton> m_sortButton;
    Retained<tide::extension::TDControlButton> m_closeButton;

    JsonCore::Array m_cards;
    PagedCardGrid* m_grid = nullptr;             // a child
    SortCardsLayerModule* m_sortMenu = nullptr;  // a child
    int m_manaBeforeSale = 0;
    // The card tapped last in the selling mode, the one its sale's Ok sells.
    int m_saleCardId = -1;
};
DEFINE_LAYER_LOADER(ChooseCardLayer);
