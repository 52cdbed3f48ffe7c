#pragma once

#include <vector>
#include "engine/layouts/HGDroppableMenuItemImage.h"

#include "engine/core/TDWeakRef.h"
#include "engine/layouts/TDControlButton.h"
#include "json/JsonValue.h"
#include "screens/heroes/HeroPage.h"
#include "shell/kit/GameLayer.h"

class HGVList;

// The hero frame's equipment page ("08_yingxiong_zhuangbei"): the player's equipment four to
// a row ("99_item_small" cells, best quality first), all of it or the items of one slot. An
// item is worn by dragging its icon onto any of the frame's five slots (it goes into the slot
// of its own type) or with the wear button of its detail box, and taken off by dragging it
// from a slot back onto the list. Every change is one "rcard.set_equip" with the card's whole
// slot map; nothing moves until the reply, which updates only the two cells concerned. Works on
// the frame's hero (HeroCardPage, handed in its Args); sends nothing for a card the player
// lacks. It works on the frame's slots, marks and description handed to it when the
// frame opens it (HeroEquipmentFrameNodes); the rules are HeroEquipmentRules. Main thread.
class HeroEquipmentLayer : public GameLayer<HeroEquipmentLayer>, public HeroEquipmentPage {
public:
    static constexpr char kLayout[] = "08_yingxiong_zhuangbei";
    // The hero shown first.
    using Args = HeroPageArgs;
    static constexpr char kCellLayout[] = "99_item_small";
    // Where the detail box stands among the page's children.
    static constexpr int kDetailTag = 1001;
    static void bindings(Bindings<HeroEquipmentLayer>& b);
    // The page's layout and its cells hold drag-and-drop menus.
    static void registerLoaders(tide::extension::TDNodeLoaderLibrary* library);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // Claims every touch that reaches the page's row, also while the page is hidden.
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // ---- what the frame calls ----
    void workOnFrame(const HeroEquipmentFrameNodes& nodes) override;
    void refreshCardValues() override;
    // Keeps the equipment of the slot (0: all) in the list's order and marks the frame's box of
    // that slot; fillList shows it.
    void filterByType(int type) override;
    void fillFilteredList() override { fillList(); }
    bool isDragging() override;
    SEL_DropAccept slotAcceptHandler() override;

    // Rebuilds the list's cells from the kept equipment; shows the filter hint.
    void fillList();

    // The drop handlers: they never take the node (it goes back where it came from); the reply
    // brings the change.
    bool onDropOnSlot(HGDroppable* source, tide::TDNode* node, HGDroppable* target);
    bool onDropOnList(HGDroppable* source, tide::TDNode* node, HGDroppable* target);

    const JsonCore::Array& getEquipList() const { return m_equipList; }
    HGVList* getList() const { return m_listView; }
    // The cell of the list position, or null.
    tide::TDNode* cellAt(int position) const;

private:
    void onViewItem(tide::TDObject* sender);
    void onCancelFilter(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onWearEquipment(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onEquipResponse(GameServiceResponse* response);
    void onUnequipResponse(GameServiceResponse* response);

    // The frame's nodes, or null while they are gone (or were never handed over).
    tide::TDNode* frameSlotMarks() const { return static_cast<tide::TDNode*>(m_frameMarks.get()); }
    HGMenu* frameSlotsMenu() const;
    tide::TDNode* makeCell(int position);
    void fillCell(tide::TDNode* cell, int position);
    // Builds the slot map with the item at the list position in its own slot; false (nothing
    // to send) for a position without an item or a card the player lacks.
    bool equipSlotMap(int position, JsonCore::Value& slots);
    void sendSlots(const JsonCore::Value& slots, void (HeroEquipmentLayer::*handler)(GameServiceResponse*));
    // A reply's success: the card's values, and the cells of the items concerned.
    bool acceptReply(GameServiceResponse* response);
    // A slot map the reply told that the record could not take whole: the record keeps the map
    // sent, as the server does.
    void keepSentMapIfToldWrongly(GameServiceResponse* response);
    void updateCell(int position);
    void showOwnerOnCell(int cardId, tide::TDNode* cell);

    JsonCore::Array m_equipList;
    tide::TDWeakRef m_frameMarks;
    tide::TDWeakRef m_frameDescription;
    tide::TDWeakRef m_frameSlotsMenu;
    std::vector<tide::TDWeakRef> m_frameSlots;
    Retained<tide::extension::TDControlButton> m_cancelFilterButton;
    Retained<HGDroppableMenuItemImage> m_listArea;
    int m_replacedItemId = 0;
    int m_activeIndex = -1;
    HGVList* m_listView = nullptr;  // a child
    JsonCore::Object m_cellIndex;
};
DEFINE_LAYER_LOADER(HeroEquipmentLayer);
