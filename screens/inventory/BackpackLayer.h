#pragma once

#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "json/JsonValue.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"
#include "shell/views/PagedCardGrid.h"

class SortCardsLayerModule;
struct BagCardChange;

// The bag's card tab ("10_beibao_xinxi", loaded by the bag frame as "BackpackLayer"): every card
// the player holds as half-size big cards, eight to a page, one page built per frame, in the
// order picked in the sort menu (kind 0 on opening); the count against the bag's capacity; the
// price of the next card slot and its purchase ("rplayer.unlock_bag"). A tapped card opens its
// detail (CardAttributeLayer) over the tab. The cards are a snapshot of the record, taken on
// opening, on a sort and after a sale; the detail changes its entries in place. Main thread.
class BackpackLayer : public GameLayer<BackpackLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "10_beibao_xinxi";
    static void bindings(Bindings<BackpackLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // Any touch no button or list took closes the sort menu.
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // Takes the player's cards again and sorts them by the sender's tag (a sort button), or by
    // kind 0 without a sender; the pages are rebuilt from the first card.
    void sortCards(tide::TDObject* sender);
    // Empties the pages and builds them again from the cards, one page a frame.
    void rebuildCells(tide::TDNode* sender = nullptr);
    // The card count against the capacity and the next slot's price.
    void refreshBagInfo();

    // The cards shown, in order; the detail walks and changes them.
    JsonCore::Array& cards() { return m_cards; }
    tide::TDLabelTTF* cardNumLabel() const { return m_cardNum; }
    HGHList* getList() const { return m_grid; }
    SortCardsLayerModule* getSortMenu() const { return m_sortMenu; }

private:
    // What the card detail it opened changed.
    void onCardChanged(const BagCardChange& change);
    void toggleSortMenu(tide::TDObject* sender);
    void onViewCard(tide::TDObject* sender);
    void onUnlockBag(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onUnlockBagConfirmed(tide::TDObject* dialog);
    void onUnlockBagReply(GameServiceResponse* response);

    Retained<tide::TDLabelTTF> m_cardNum;
    Retained<tide::TDSprite> m_unlockResIcon;
    Retained<tide::TDLabelTTF> m_unlockResNum;

    JsonCore::Array m_cards;
    PagedCardGrid* m_grid = nullptr;             // a child
    SortCardsLayerModule* m_sortMenu = nullptr;  // a child
};
DEFINE_LAYER_LOADER(BackpackLayer);
