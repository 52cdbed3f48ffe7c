#pragma once

#include <array>
#include <string>

#include "engine/core/TDWeakRef.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDMenu.h"
#include "engine/render/TDSprite.h"
#include "json/JsonValue.h"
#include "screens/inventory/StorehouseRules.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ScreenResult.h"

class HGVList;
class RecordView;

// The bag's storehouse tab ("10_cangku_xinxi", loaded by the bag frame as "StorehouseLayer"):
// the player's items in a grid of four to a row under four filter tabs, the selected item
// described, and the actions on it: use (opening boxes, with their keys several at once), sell,
// strengthen at the smithy, and, on the All tab's last cell, buying more cells. The grid is
// rebuilt from the player record on every item change, also while the tab is hidden; the
// selection survives a rebuild by its index, and the scroll position kept before a sale or a
// box opening is put back. Away from the city and the chapters, strengthening hands
// StorehouseLeaves back to the bag that opened it, which closes. Main thread.
struct StorehouseLeaves {};
class StorehouseLayer : public GameLayer<StorehouseLayer>, public HandsResult<StorehouseLeaves> {
public:
    static constexpr char kLayout[] = "10_cangku_xinxi";
    // The key-box count pop-up, read with the storehouse as owner.
    static constexpr char kCountPopupLayout[] = "39_tianti_duihuan";
    static void bindings(Bindings<StorehouseLayer>& b);

    // The filter tabs.
    enum StorehouseTab { kTabAll = 0, kTabEquipment = 1, kTabProperty = 2, kTabOther = 3 };

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // The count pop-up (and its hold on the touches) goes with the screen.
    void onExit() override;

    // Sorts the player's items again and rebuilds the current tab ("items_value_change").
    void onItemsChanged(tide::TDObject* object);

    // The count pop-up for opening key boxes of the selected item, at a count of 1; while it
    // is up the grid, the tabs and the actions rest. Nothing when the layout does not load.
    void openCountPopup();
    // Closes it; nothing when none is up.
    void closeCountPopup();

    HGVList* itemList() const { return m_list; }
    int currentTab() const { return m_currentTab; }
    int selectedIndex() const { return m_selectedIndex; }
    int selectedItemId() const { return m_selectedItemId; }
    const std::string& selectedItemKey() const { return m_selectedItemKey; }
    int savedScrollY() const { return m_savedScrollY; }
    // The count pop-up while it is up, else null.
    tide::TDNode* countPopup() const;
    int openCount() const { return m_openCount; }
    int openableCount() const { return m_openableCount; }

private:
    // ---- the list (StorehouseLayer.cpp) ----
    void showAllItems(tide::TDObject* sender);
    void showEquipment(tide::TDObject* sender);
    void showProperties(tide::TDObject* sender);
    void showOtherItems(tide::TDObject* sender);
    // Shows a filter tab; a sender (a tab button) selects its first cell.
    void showTab(int tab, tide::TDObject* sender);
    void classifyItems();
    // The shown items' grid, its rows made as they come into view.
    void buildAllItemsList();
    void buildItemList();
    // Makes the rows in view at once, after the grid was scrolled by code.
    void fillGrid();
    tide::TDNode* loadCell();
    void fillItemCell(tide::TDNode* cell, const JsonCore::Value& item, int index);
    // A cell's button, unless the touch dragged the grid.
    void onViewItemButton(tide::TDObject* sender);
    void onViewItem(tide::TDObject* sender);
    // Highlights the cell (its button, when made) and describes its item.
    void selectCell(int index, tide::TDNode* button);
    void describeItem(const std::string& key, int id);
    void keepScrollPosition();

    // ---- the actions (StorehouseActions.cpp) ----
    void onUseItem(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onSellItem(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onStrengthenItem(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onSetGoodsCount(tide::TDObject* sender);
    void confirmOpenKeyBoxes(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClosePopLayer(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onCancelExchange(tide::TDObject* sender, tide::extension::TDControlEvent event);
    // The grid, the filter tabs and the action buttons take taps, or rest under the count pop-up.
    void setStorehouseEnabled(bool enabled);
    void showMissingPartner(const RecordView& row);
    void openShop(tide::TDObject* dialog);
    void confirmSellItem(tide::TDObject* dialog);
    void promptUnlockStorage();
    void confirmUnlockStorage(tide::TDObject* dialog);
    void sendOpenKeyBox(int count);
    void showBoxContents();
    void onOpenBoxReply(GameServiceResponse* response);
    void onOpenKeyBoxReply(GameServiceResponse* response);
    void onSellReply(GameServiceResponse* response);
    void onUnlockStorageReply(GameServiceResponse* response);

    Retained<tide::TDSprite> m_selectAll;
    Retained<tide::TDSprite> m_selectEquip;
    Retained<tide::TDSprite> m_selectProperty;
    Retained<tide::TDSprite> m_selectOther;
    Retained<tide::TDLabelTTF> m_upperDes;
    Retained<tide::TDLabelTTF> m_middleDes1;
    Retained<tide::TDLabelTTF> m_middleDes2;
    Retained<tide::TDLabelTTF> m_middleDes3;
    Retained<tide::TDLabelTTF> m_middleDes4;
    Retained<tide::TDLabelTTF> m_underDes;
    Retained<tide::TDNode> m_equipOwnDesc;
    Retained<tide::TDMenu> m_tabsMenu;
    Retained<tide::extension::TDControlButton> m_useButton;
    Retained<tide::extension::TDControlButton> m_sellButton;
    Retained<tide::extension::TDControlButton> m_strengthenButton;
    // Bound when the count pop-up loads.
    Retained<tide::TDLabelTTF> m_goodsNum;
    Retained<tide::extension::TDControlButton> m_closePopButton;
    Retained<tide::extension::TDControlButton> m_ensureButton;
    Retained<tide::extension::TDControlButton> m_cancelButton;

    // A child of the storehouse.
    HGVList* m_list = nullptr;
    // The cell button highlighted, while its row is made.
    tide::TDWeakRef m_selectedButton;
    // The items of the current tab, by cell index; the first m_filledCells cells show them.
    JsonCore::Array m_shownItems;
    int m_filledCells = 0;
    int m_selectedItemId = 0;
    std::string m_selectedItemKey;
    // The box or key of the last opening sent, for its reply.
    std::string m_openingItemKey;
    int m_currentTab = kTabAll;
    // A copy of the item of the last sale sent, for its reply.
    JsonCore::Value m_soldItem;
    // The player's items by type list (StorehouseRules::typeListOf).
    std::array<JsonCore::Array, StorehouseRules::kTypeLists> m_typeLists;
    int m_savedScrollY = 0;
    int m_selectedIndex = 0;
    tide::TDWeakRef m_countPopup;
    int m_openCount = 0;
    int m_openableCount = 0;
};
DEFINE_LAYER_LOADER(StorehouseLayer);
