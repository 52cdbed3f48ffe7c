/*
 * Turns the player record into a grid in two stages: classifyItems deals the items into sorted
 * type lists, and showTab joins one tab's lists into m_shownItems, from which cells are made as
 * their rows come into view. Item changes, tab taps and bought cells all pass through showTab. The
 * selection is an index; the cell made for it records its button, so the grid is built before
 * selectCell runs. A button's tag carries the index back on a tap, and selectCell then sets the id
 * and key that the actions work on.
 */
#include "screens/inventory/StorehouseLayer.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "data/ItemTables.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "foundation/TextLookup.h"
#include "screens/inventory/ItemDescriptionLines.h"
#include "shell/kit/ListBuilders.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/OnDemandList.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/AwardCells.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

// Four cells of 100 x 150 to a row, 5 points apart, on rows of 960 x 155.
const GridShape kStorehouseGrid{4, tide::TDSize(960, 155), 105};
// The width is also the limit to which fillItemCell shrinks a long item name.
const tide::TDSize kCellSize(100, 150);
// The wearer's name lies over the icon.
constexpr float kIconWidth = 94;
// Compared with the item_type of the item's table row; only items of this type show a level in the
// cell and attribute lines in the description.
constexpr int kStorehouseEquipmentType = 1;

// Cell paths, from the cell's root.
namespace cell {
// Labels, icon and button all hang under the body, so hiding the body hides the whole item at
// once.
constexpr std::initializer_list<int> kBody = {0};
constexpr std::initializer_list<int> kLabels = {0, 0};
constexpr std::initializer_list<int> kStorehouseLevel = {0, 0, 2};
constexpr std::initializer_list<int> kWornBy = {0, 0, 6};
constexpr std::initializer_list<int> kWornMark = {0, 0, 7};
constexpr std::initializer_list<int> kIcon = {0, 1};
constexpr std::initializer_list<int> kButton = {0, 2, 0};
// A sibling of the body, not a child, so it is shown or hidden on its own.
constexpr std::initializer_list<int> kUnlockMark = {1};
}  // namespace cell

// The record's items and cards are looked up by their id as text: 42 becomes "42".
std::string storeIndexKey(int index)
{
    return std::to_string(index);
}

// The highlight of a cell, from its button (under the cell body: button, menu, body).
TDNode* tabHighlightOf(TDNode* button)
{
    // Two parents up from the button is the cell body, and {0, 5} from there is the sixth child of
    // the labels. A null button passes through as null, which happens when the selected cell's row
    // has not been made.
    TDNode* menu = button != nullptr ? button->getParent() : nullptr;
    return nodeAtPath(menu != nullptr ? menu->getParent() : nullptr, {0, 5});
}

}  // namespace

// The names must match the layouts letter for letter, odd spellings such as "SelecEquipSprite" and
// "CanncelExchangeBtn" included. They serve more than one layout, since the cells and the count
// pop-up are loaded with the storehouse as owner too. Menu handlers get the sender alone, control
// handlers the event as well.
void StorehouseLayer::bindings(Bindings<StorehouseLayer>& b)
{
    b.member("SelectAllSprite", &StorehouseLayer::m_selectAll);
    b.member("SelecEquipSprite", &StorehouseLayer::m_selectEquip);
    b.member("SelectpropertySprite", &StorehouseLayer::m_selectProperty);
    b.member("SelectOtherSprite", &StorehouseLayer::m_selectOther);
    b.member("UpperDesLabel", &StorehouseLayer::m_upperDes);
    b.member("MiddleDesLabel_1", &StorehouseLayer::m_middleDes1);
    b.member("MiddleDesLabel_2", &StorehouseLayer::m_middleDes2);
    b.member("MiddleDesLabel_3", &StorehouseLayer::m_middleDes3);
    b.member("MiddleDesLabel_4", &StorehouseLayer::m_middleDes4);
    b.member("UnderDesLabel", &StorehouseLayer::m_underDes);
    b.member("EquipOwnDescNode", &StorehouseLayer::m_equipOwnDesc);
    b.member("TabsMenu", &StorehouseLayer::m_tabsMenu);
    b.member("UseItemButton", &StorehouseLayer::m_useButton);
    b.member("SellItemButton", &StorehouseLayer::m_sellButton);
    b.member("StrengthenItemButton", &StorehouseLayer::m_strengthenButton);
    b.member("GoodsNumLabel", &StorehouseLayer::m_goodsNum);
    b.member("ClosePopLayerButton", &StorehouseLayer::m_closePopButton);
    b.member("EnsureExchangeButton", &StorehouseLayer::m_ensureButton);
    b.member("CanncelExchangeButton", &StorehouseLayer::m_cancelButton);
    b.menu("AllItemsBtn", &StorehouseLayer::showAllItems);
    b.menu("EquipmentBtn", &StorehouseLayer::showEquipment);
    b.menu("PropertyBtn", &StorehouseLayer::showProperties);
    b.menu("OtherItemsBtn", &StorehouseLayer::showOtherItems);
    b.menu("ViewItemBtn", &StorehouseLayer::onViewItemButton);
    b.menu("SetGoodsCountsBtn", &StorehouseLayer::onSetGoodsCount);
    b.control("UseItemBtn", &StorehouseLayer::onUseItem);
    b.control("SellItem", &StorehouseLayer::onSellItem);
    b.control("StrengthenItem", &StorehouseLayer::onStrengthenItem);
    b.control("ClosePopLayerBtn", &StorehouseLayer::onClosePopLayer);
    b.control("EnsureExchangeBtn", &StorehouseLayer::confirmOpenKeyBoxes);
    b.control("CanncelExchangeBtn", &StorehouseLayer::onCancelExchange);
    // Ties every item change to a full rebuild, so the actions need not refresh the grid after a
    // sale or an opening themselves.
    b.observe("items_value_change", &StorehouseLayer::onItemsChanged);
}

void StorehouseLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    // The list is made in code and not bound from the layout, so the other methods test m_list for
    // null before using it.
    m_list = HGVList::create();
    if (m_list != nullptr) {
        // A height of 310 shows two rows of 155. Four cells at steps of 105 take 3 x 105 + 100 =
        // 415 of the 550 points in width.
        m_list->setContentSize(tide::TDSize(550, 310));
        m_list->setPosition(tide::TDPoint(195, 200));
        m_list->setClipEnabled(true);
        m_list->setScrollBar(nullptr);
        addChild(m_list);
    }
    // The first fill uses the same way as later changes. It must follow the creation of the list,
    // as the builders make no cells without one.
    onItemsChanged(nullptr);
}

// The pop-up's own buttons are not among these, so they go on taking taps while the rest is held.
// openCountPopup and closeCountPopup call this as a pair.
void StorehouseLayer::setStorehouseEnabled(bool enabled)
{
    for (tide::extension::TDControlButton* button : {m_useButton.get(), m_sellButton.get(), m_strengthenButton.get()}) {
        if (button != nullptr) {
            button->setEnabled(enabled);
        }
    }
    if (m_tabsMenu != nullptr) {
        m_tabsMenu->setEnabled(enabled);
    }
    if (m_list != nullptr) {
        m_list->setTouchEnabled(enabled);
    }
}

void StorehouseLayer::onExit()
{
    // Closing enables the storehouse's controls again, so it is done before the base class takes
    // the screen down.
    closeCountPopup();
    GameLayer::onExit();
}

void StorehouseLayer::onItemsChanged(tide::TDObject* object)
{
    // The lists must be fresh before showTab reads them. The null sender tells showTab to keep the
    // selected index instead of going back to the first cell.
    classifyItems();
    showTab(m_currentTab, nullptr);
    if (m_list == nullptr) {
        return;
    }
    // The All tab keeps any position kept; the others only when the grid can scroll.
    TDNode* container = m_list->getContainer();
    const bool scrolls = container->getContentSize().height > m_list->getContentSize().height;
    // On the All tab a kept position of 0 counts as none kept, and the grid stays where the
    // rebuild put it. The other tabs leave the position alone while their content fits the view,
    // where there is nothing to scroll.
    if (m_currentTab == kTabAll ? m_savedScrollY != 0 : scrolls) {
        container->setPositionY(static_cast<float>(m_savedScrollY));
        fillGrid();
    }
}

void StorehouseLayer::classifyItems()
{
    // Emptied first, since the whole record is dealt out again below and the items would otherwise
    // be listed twice.
    for (JsonCore::Array& list : m_typeLists) {
        list = JsonCore::Array();
    }
    const JsonCore::Object& items = playerRecord().items;
    for (auto it = items.getBegin(); it != items.getEnd(); ++it) {
        const RecordView row = RecordView(ItemTable)[RecordView(it->second)["key"].asText()];
        // An item whose key the table lacks goes into no list, so no tab shows it.
        if (row.isNull()) {
            continue;
        }
        const int list = StorehouseRules::typeListOf(row["item_type"].asInt());
        // A negative list number means the type belongs to no list; using it as an index would
        // reach outside the array.
        if (list >= 0) {
            m_typeLists[list].pushBack(it->second);
        }
    }
    for (JsonCore::Array& list : m_typeLists) {
        // Each item's key is read once: comparing items by reading two keys each time walks
        // items the caches no longer hold, n log n times over in a long bag.
        std::vector<std::pair<std::string, unsigned>> keyed;
        keyed.reserve(list.getSize());
        for (unsigned i = 0; i < list.getSize(); ++i) {
            keyed.emplace_back(RecordView(list[i])["key"].asText(), i);
        }
        // By key, then by place: items of one key keep their order.
        std::sort(keyed.begin(), keyed.end());
        JsonCore::Array sorted;
        for (const auto& [key, index] : keyed) {
            // Each index occurs once in the sorted pairs, so no item is moved from twice, and the
            // emptied list is replaced right after.
            sorted.pushBack(std::move(list[index]));
        }
        list = std::move(sorted);
    }
}

// The four tab handlers differ only in the tab they name. Passing the sender on makes a tap start
// at the first cell, even on the tab already shown.
void StorehouseLayer::showAllItems(tide::TDObject* sender)
{
    showTab(kTabAll, sender);
}

void StorehouseLayer::showEquipment(tide::TDObject* sender)
{
    showTab(kTabEquipment, sender);
}

void StorehouseLayer::showProperties(tide::TDObject* sender)
{
    showTab(kTabProperty, sender);
}

void StorehouseLayer::showOtherItems(tide::TDObject* sender)
{
    showTab(kTabOther, sender);
}

void StorehouseLayer::showTab(int tab, tide::TDObject* sender)
{
    // Indexed by tab id, so the order must follow StorehouseTab.
    tide::TDSprite* marks[] = {m_selectAll, m_selectEquip, m_selectProperty, m_selectOther};
    for (int i = 0; i < 4; ++i) {
        setNodeVisible(marks[i], i == tab);
    }
    m_currentTab = tab;
    // The cells are about to be made anew. fillItemCell sets the reference again if the selected
    // cell is among those made at once; otherwise it stays empty.
    m_selectedButton.reset();

    JsonCore::Array items;
    // The items appear list by list in the order listsOfTab gives, each list sorted by key within
    // itself.
    for (int list : StorehouseRules::listsOfTab(tab)) {
        for (auto it = m_typeLists[list].getBegin(); it != m_typeLists[list].getEnd(); ++it) {
            items.pushBack(*it);
        }
    }
    if (sender != nullptr) {
        m_selectedIndex = 0;
    }
    const int count = static_cast<int>(items.getSize());
    // After the last of 8 items is sold, index 7 is out of range for the 7 left and becomes 6.
    // With no items it becomes -1, which selects nothing.
    if (m_selectedIndex < 0 || m_selectedIndex >= count) {
        m_selectedIndex = count - 1;
    }
    // Must be set before the grid is built: the cell makers read m_shownItems, also later when
    // more rows come into view.
    m_shownItems = std::move(items);
    if (tab == kTabAll) {
        buildAllItemsList();
    } else {
        buildItemList();
    }

    // The selected item is described whether or not its cell is in view.
    if (m_selectedIndex >= 0 && m_selectedIndex < m_filledCells) {
        // The button is null when the selected row is out of view; selectCell then only describes
        // the item, and the highlight comes when the cell is made.
        selectCell(m_selectedIndex, static_cast<TDNode*>(m_selectedButton.get()));
    } else {
        setNodeText(m_upperDes, "");
        setNodeText(m_underDes, "");
        // Nothing is selected: no attribute lines of an item no longer there.
        setNodeVisible(m_equipOwnDesc, false);
    }
}

// The storehouse is the owner, so the cell's button is bound to onViewItemButton. If the layout
// does not load, the result is null and both grid builders pass that on.
TDNode* StorehouseLayer::loadCell()
{
    TDNode* cell =
        loadTdbiNode(kItemCellLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (cell != nullptr) {
        cell->setContentSize(kCellSize);
    }
    return cell;
}

void StorehouseLayer::buildAllItemsList()
{
    const int capacity = playerRecord().maxItemCount;
    // Set to 0 before the early returns, so showTab then finds no cell to select and clears the
    // description.
    m_filledCells = 0;
    if (m_list == nullptr) {
        return;
    }
    if (capacity < 0) {
        showGrid(m_list, 0, kStorehouseGrid, [](int) -> TDNode* { return nullptr; });
        return;
    }
    // With 25 items and a capacity of 20, only the first 20 get a cell on this tab.
    m_filledCells = std::min(capacity, static_cast<int>(m_shownItems.getSize()));
    // The items, the empty cells up to the capacity, and one more: the cell that buys room.
    // Only the rows in view are made: a storehouse of thousands of cells opens at once.
    showGrid(m_list, capacity + 1, kStorehouseGrid, [this, capacity](int index) -> TDNode* {
        // Runs whenever a row is made, which may be long after this method has returned. The items
        // are read through the members at that moment, while the capacity is the value held from
        // the build.
        TDNode* cell = loadCell();
        if (cell == nullptr) {
            return nullptr;
        }
        // With a capacity of 20 and 12 items, cells 0 to 11 show items, 12 to 19 are empty and 20
        // is the one that buys room.
        if (index < m_filledCells) {
            setVisibleAtPath(cell, cell::kBody, true);
            fillItemCell(cell, m_shownItems[static_cast<unsigned>(index)], index);
        } else if (index < capacity) {
            setVisibleAtPath(cell, cell::kBody, false);
        } else {
            setVisibleAtPath(cell, cell::kBody, true);
            // The body stays visible here because the button lies under it; only the labels and
            // the icon are hidden.
            setVisibleAtPath(cell, cell::kLabels, false);
            setVisibleAtPath(cell, cell::kIcon, false);
            if (TDNode* button = requiredNodeAtPath(kView, cell, cell::kButton)) {
                // The tag is one more than the cell's own index: at a capacity of 20 the cell is
                // number 20 and its tag 21. onViewItem tests for exactly this value, so the two
                // must change together.
                button->setTag(capacity + 1);
            }
            setVisibleAtPath(cell, cell::kUnlockMark, true);
        }
        return cell;
    });
}

void StorehouseLayer::buildItemList()
{
    // The filter tabs have neither empty cells nor the unlock cell, and their number of cells does
    // not depend on the capacity.
    m_filledCells = static_cast<int>(m_shownItems.getSize());
    if (m_list == nullptr) {
        return;
    }
    showGrid(m_list, m_filledCells, kStorehouseGrid, [this](int index) -> TDNode* {
        TDNode* cell = loadCell();
        if (cell != nullptr) {
            fillItemCell(cell, m_shownItems[static_cast<unsigned>(index)], index);
        }
        return cell;
    });
}

void StorehouseLayer::fillItemCell(TDNode* cell, const JsonCore::Value& item, int index)
{
    // The global function of the same name fills what item cells have in common. This method then
    // adds what is particular to the storehouse: the fitted name, the wearer, the level, and the
    // button's tag and highlight.
    const RecordView stored(item);
    const std::string key = stored["key"].asText();
    const RecordView row = RecordView(ItemTable)[key];
    ::fillItemCell(kView, cell, item, item_cell_styles::kStorehouse);
    // A long name shrinks to its cell rather than run into the next.
    fitNodeWidth(nodeAtPath(cell, {0, 0, 1}), kCellSize.width);

    // Who wears it: a card the player still holds, named by the card table.
    const int cardId = stored["rcard_id"].asInt();
    const RecordView wearer = RecordView(playerRecord().cards)[storeIndexKey(cardId)];
    // The pointer stays null unless the id is at least 1, the player holds that card and the card
    // table knows its key. One null then hides both the name and the mark below.
    const CardRow* card = cardId >= 1 && !wearer.isNull() ? CardTable.find(wearer["key"].asText()) : nullptr;
    if (card != nullptr) {
        setNodeText(nodeAtPath(cell, cell::kWornBy), lookUpText("@card_name_on_Euqip", {lookUpText(card->name)}));
        fitNodeWidth(nodeAtPath(cell, cell::kWornBy), kIconWidth);
    }
    setVisibleAtPath(cell, cell::kWornBy, card != nullptr);
    setVisibleAtPath(cell, cell::kWornMark, card != nullptr);

    const bool equipment = row["item_type"].asInt() == kStorehouseEquipmentType;
    if (equipment) {
        setNodeText(nodeAtPath(cell, cell::kStorehouseLevel), "Lv." + std::to_string(stored["level"].asInt()));
    }
    setVisibleAtPath(cell, cell::kStorehouseLevel, equipment);

    if (TDNode* button = requiredNodeAtPath(kView, cell, cell::kButton)) {
        // The tag is how a tap finds its item: onViewItem reads it back as the index into
        // m_shownItems.
        button->setTag(index);
        // The selected cell shows it again whenever it comes into view.
        if (index == m_selectedIndex) {
            // Recorded so that selectCell can put out this highlight when another cell is chosen.
            m_selectedButton = tide::TDWeakRef(button);
            setNodeVisible(tabHighlightOf(button), true);
        }
    }
}

void StorehouseLayer::onViewItemButton(tide::TDObject* sender)
{
    // The grid's cells rest under the count pop-up.
    if ((m_list != nullptr && m_list->hasMoved()) || countPopup() != nullptr) {
        return;
    }
    onViewItem(sender);
}

void StorehouseLayer::onViewItem(tide::TDObject* sender)
{
    auto* button = dynamic_cast<TDNode*>(sender);
    if (button == nullptr) {
        return;
    }
    // Stored before the unlock cell is told apart, so a tap there leaves an index past the items
    // until the next showTab corrects it. The selected id and key stay those of the item chosen
    // before.
    m_selectedIndex = button->getTag();
    if (m_selectedIndex == playerRecord().maxItemCount + 1) {
        promptUnlockStorage();
        return;
    }
    selectCell(m_selectedIndex, button);
}

void StorehouseLayer::selectCell(int index, TDNode* button)
{
    m_selectedIndex = index;
    // The old highlight goes out before the reference is replaced, or its button could no longer
    // be found. When both are the same button, it goes off and on again and ends lit.
    setNodeVisible(tabHighlightOf(static_cast<TDNode*>(m_selectedButton.get())), false);
    m_selectedButton = tide::TDWeakRef(button);
    setNodeVisible(tabHighlightOf(button), true);

    // An empty cell describes nothing.
    const RecordView entry =
        index < m_filledCells ? RecordView(m_shownItems).at(static_cast<unsigned>(index)) : RecordView();
    // Id and key are always set together from the same entry, so the actions never pair one item's
    // id with another's key.
    m_selectedItemId = entry["id"].asInt();
    m_selectedItemKey = entry["key"].asText();
    describeItem(m_selectedItemKey, m_selectedItemId);
}

void StorehouseLayer::describeItem(const std::string& key, int id)
{
    const RecordView row = RecordView(ItemTable)[key];
    setNodeText(m_upperDes, lookUpText(row["desc"].asText()));
    EquipmentLabels lines;
    lines.block = m_equipOwnDesc;
    lines.mainLine = m_middleDes1;
    lines.extraLines[0] = m_middleDes2;
    lines.extraLines[1] = m_middleDes3;
    lines.extraLines[2] = m_middleDes4;
    lines.skills = m_underDes;
    // Items that are not equipment keep only the description text; the attribute block and the
    // skills label are left to hideEquipmentLines.
    if (row["item_type"].asInt() != kStorehouseEquipmentType) {
        hideEquipmentLines(lines);
        return;
    }
    const PlayerRecord& player = playerRecord();
    // The table row is the same for all items of one key, while level and the like belong to the
    // piece the player holds, so that is fetched by id.
    const RecordView item = RecordView(player.items)[storeIndexKey(id)];
    showEquipmentLines(lines, row, heldAttributeLine(row, item, RecordView(player.smithy)["lv"].asInt()));
}

void StorehouseLayer::fillGrid()
{
    if (OnDemandList* grid = m_list != nullptr ? OnDemandList::attachTo(m_list) : nullptr) {
        grid->fill();
    }
}

void StorehouseLayer::keepScrollPosition()
{
    if (m_list != nullptr) {
        // The fraction is dropped: -312.5 is kept as -312. onItemsChanged reads the value when the
        // grid has been rebuilt.
        m_savedScrollY = static_cast<int>(m_list->getContainer()->getPositionY());
    }
}

TDNode* StorehouseLayer::countPopup() const
{
    // The reference is set only in openCountPopup, and to a node, so the cast holds. It also
    // serves as the test of whether a pop-up is up.
    return static_cast<TDNode*>(m_countPopup.get());
}

namespace {

// The storehouse as the bag shows it; its count pop-up opened and closed once, so that the
// names that pop-up binds are checked with the rest.
TDNode* openStorehouseFixture(TDNode* parent)
{
    StorehouseLayer* storehouse = openScreen<StorehouseLayer>(parent);
    if (storehouse != nullptr) {
        storehouse->openCountPopup();
        storehouse->closeCountPopup();
    }
    return storehouse;
}

}  // namespace

REGISTER_SCREEN(StorehouseLayer, openStorehouseFixture);
