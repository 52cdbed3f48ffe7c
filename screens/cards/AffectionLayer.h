#pragma once

#include "engine/layouts/TDControlButton.h"
#include "json/JsonValue.h"
#include "screens/cards/DevelopPages.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ReplyTable.h"

class HGVList;

// The affection screen ("33_qingyi"), opened by the line-up as its child: the player's
// affection slots, where heroes off the line-up can stand ("rcard.friendship"), and for each
// hero of the saved line-up its affections, lit while the hero's level reaches the
// affection's and one of its partner heroes stands in the line-up or a slot. After a slot
// changes, the affections that switched on or off pop up, those switched on first. A hero
// goes into a slot through the card picker ("ChooseCardLayer", mode 3); no two heroes of one
// role stand in the line-up and the slots together. Modal. Main thread.
class AffectionLayer : public GameLayer<AffectionLayer> {
public:
    static constexpr char kLayout[] = "33_qingyi";
    static void bindings(Bindings<AffectionLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // Claims every touch: nothing under the screen reacts.
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // The picker's choice for the selected slot; refused when its role is taken.
    void onCardPicked(const CardPicked& picked);
    void onCardChosen(int cardId);

    int getSelectedSlot() const { return m_selectedSlot; }
    // Hero index text -> its affections {"love", "Unlocklv", "cf_key", "lock_state"}.
    const JsonCore::Object& getAffections() const { return m_affections; }
    // The affections that switched on the last drawing.
    const JsonCore::Array& getChangeList() const { return m_changes; }
    HGVList* getList() const { return m_list; }

private:
    void drawSlots();
    void collectAffections();
    void drawAffections();
    // An entry for the affection, or null when it is not one between heroes.
    static JsonCore::Value makeAffectionEntry(const std::string& key, int level);
    bool isPartnerPresent(const std::string& cardKey) const;
    void setSlotHighlight(int slot, bool visible);
    void openCardPicker();

    void onCheckItem(tide::TDObject* sender);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onUpdate(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onDebus(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void sendFriendship(int cardId);
    void onFriendshipReply(GameServiceResponse* response);
    void onSlotClosed(const RefusedReply& reply);

    JsonCore::Array m_heroIds;
    JsonCore::Object m_affections;
    JsonCore::Array m_changes;
    int m_selectedSlot = 0;
    HGVList* m_list = nullptr;  // a child

    Retained<tide::TDNode> m_slots;
    Retained<tide::extension::TDControlButton> m_closeButton;
    Retained<tide::extension::TDControlButton> m_updateButton;
    Retained<tide::extension::TDControlButton> m_debusButton;
};
DEFINE_LAYER_LOADER(AffectionLayer);
