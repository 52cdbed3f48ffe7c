/*
 * Shows the player's equipment as a scrolling grid and changes what the current hero wears, by
 * drag or from the detail box. filterByType picks the items, fillList turns them into cells, and
 * m_cellIndex keeps the key and id behind each position, so a refill must follow a new filter for
 * cells and data to agree. Both ways of wearing meet in equipSlotMap and then sendSlots; taking
 * off builds its map in onDropOnList. Between request and reply, m_activeIndex and
 * m_replacedItemId remember which cells to redraw. The frame's own nodes are held weakly and may
 * be gone at any call.
 */
#include "screens/heroes/HeroEquipmentLayer.h"

#include <string>

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "data/ItemTables.h"
#include "engine/layouts/HGDroppableMenuItemImageLoader.h"
#include "engine/layouts/HGMenu.h"
#include "engine/layouts/HGMenuLoader.h"
#include "engine/layouts/HGVList.h"
#include "engine/render/TDSprite.h"
#include "foundation/Door.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "rules/EquipmentOrder.h"
#include "screens/heroes/HeroEquipmentRules.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/ListBuilders.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/LongPressPopLayer.h"
#include "state/player/PlayerRecord.h"
#include "state/player/ProgressRecordEdits.h"
#include "state/player/RecordReading.h"

using tide::TDNode;

namespace {

// fillList builds rows of this length and cellAt divides by it, so both must go on sharing this
// constant.
constexpr int kPerRow = 4;
// The cell's parts, under its body 0.
constexpr int kBodyTag = 0;
constexpr int kLabelsTag = 0;
// Tags repeat because they count at different depths: the count, name, level and owner parts hang
// under the labels node, while the labels, quality and menu nodes hang under the body.
constexpr int kCountTag = 0;
constexpr int kHeroEquipmentNameTag = 1;
constexpr int kLevelTag = 2;
constexpr int kOwnerTag = 6;
constexpr int kOwnerMarkTag = 7;
constexpr int kQualityTag = 1;
constexpr int kViewMenuTag = 2;
constexpr int kDragMenuTag = 100;
// Texts shrink to stay inside their cell.
constexpr float kCellTextWidth = 96.0f;

// The player's card, or null.
const JsonCore::Value* equipmentCard(int cardId)
{
    // The cards are keyed by their id as text. The pointer returned leads into the player record
    // itself, so look the card up again after a reply instead of keeping it.
    const JsonCore::Object& cards = playerRecord().cards;
    const auto found = cards.find(std::to_string(cardId));
    return found != cards.getEnd() ? &found->second : nullptr;
}

HGMenu* equipmentMenuOf(TDNode* node)
{
    // Only the direct parent is looked at; a node without a parent, or under something other than
    // an HGMenu, gives null, which isDraggingIn takes as "no drag".
    return node != nullptr ? dynamic_cast<HGMenu*>(node->getParent()) : nullptr;
}

bool isDraggingIn(HGMenu* menu)
{
    return menu != nullptr && menu->getDraggedNode() != nullptr;
}

}  // namespace

void HeroEquipmentLayer::bindings(Bindings<HeroEquipmentLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.member("EquipmentListAreaDroppable", &HeroEquipmentLayer::m_listArea);
    b.member("CancelFilterEquipmentButton", &HeroEquipmentLayer::m_cancelFilterButton);
    b.control("CancelFilterEquipmentBtn", &HeroEquipmentLayer::onCancelFilter);
    // makeCell loads each cell with this page as owner, so the buttons inside the cells reach
    // handlers bound here.
    b.cellMenu("ViewItemBtn", &HeroEquipmentLayer::onViewItem);
    // The wear button of the detail box, read with this page as owner.
    b.cellControl("WearEquipmentBtn", &HeroEquipmentLayer::onWearEquipment);
}

void HeroEquipmentLayer::registerLoaders(tide::extension::TDNodeLoaderLibrary* library)
{
    GameLayer::registerLoaders(library);
    // Both loaders have to be in the library before a layout that names these classes is read, or
    // their nodes could not be built as the types the casts below expect.
    library->registerTDNodeLoader("HGMenu", HGMenuLoader::create());
    library->registerTDNodeLoader("HGDroppableMenuItemImage", HGDroppableMenuItemImageLoader::create());
}

void HeroEquipmentLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    setHeroCardId(args().cardId);
    m_listView = HGVList::create();
    m_listView->setContentSize(tide::TDSize(550, 340));
    m_listView->setPosition(tide::TDPoint(40, 50));
    m_listView->setItemSpacing(20);
    m_listView->setClipEnabled(true);
    m_listView->setScrollBar(nullptr);
    // m_listView is a bare pointer, so the list needs a parent that owns it. If the panel is not
    // found, the page itself takes the list.
    if (TDNode* panel = requiredNodeAtPath(HeroEquipmentLayer::kView, this, {0, 1})) {
        panel->addChild(m_listView);
    } else {
        addChild(m_listView);
    }

    if (m_listArea != nullptr) {
        // Only a drop target over the list: it shows nothing.
        m_listArea->setOpacity(0);
        m_listArea->setAcceptHandler(this, dropaccept_selector(HeroEquipmentLayer::onDropOnList));
    }
    // Filter first, then fill: fillList draws whatever m_equipList holds. The hint is hidden last
    // because fillList turns it on each time, and an unfiltered list has no filter to cancel.
    filterByType(0);
    fillList();
    setNodeVisible(m_cancelFilterButton != nullptr ? m_cancelFilterButton->getParent() : nullptr, false);
}

bool HeroEquipmentLayer::tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event)
{
    return true;
}

void HeroEquipmentLayer::workOnFrame(const HeroEquipmentFrameNodes& nodes)
{
    // Weak references: the page neither keeps the frame's nodes alive nor relies on them, and each
    // use checks for null.
    m_frameMarks = tide::TDWeakRef(nodes.slotMarks);
    m_frameDescription = tide::TDWeakRef(nodes.description);
    m_frameSlotsMenu = tide::TDWeakRef(nodes.slotsMenu);
    // Handing over the nodes again replaces the earlier slots. Their order matters, since
    // onDropOnList takes the first entry as slot 1, the second as slot 2 and so on.
    m_frameSlots.clear();
    for (TDNode* slot : nodes.slots) {
        m_frameSlots.emplace_back(slot);
    }
}

HGMenu* HeroEquipmentLayer::frameSlotsMenu() const
{
    return dynamic_cast<HGMenu*>(m_frameSlotsMenu.get());
}

SEL_DropAccept HeroEquipmentLayer::slotAcceptHandler()
{
    return dropaccept_selector(HeroEquipmentLayer::onDropOnSlot);
}

// ---- the list ----

void HeroEquipmentLayer::filterByType(int type)
{
    // The marks are tagged from 1 up by slot type. All are hidden before the chosen one is shown,
    // so type 3 leaves only mark 3 visible and type 0 leaves none. Before workOnFrame has run
    // there are no marks, and only the list below is renewed.
    if (TDNode* boxes = frameSlotMarks()) {
        const int count = static_cast<int>(boxes->getChildrenCount());
        for (int tag = 1; tag <= count; ++tag) {
            setNodeVisible(boxes->getChildByTag(tag), false);
        }
        if (type != 0) {
            setNodeVisible(boxes->getChildByTag(type), true);
        }
    }

    // This changes the data only. Cells already on screen still carry positions of the previous
    // list until fillList runs.
    m_equipList = listEquipment(playerRecord().items, type, HeroEquipmentLayer::kView);
}

void HeroEquipmentLayer::fillList()
{
    // Shown on each fill, even an unfiltered one; callers that show everything hide it again
    // afterwards.
    setNodeVisible(m_cancelFilterButton != nullptr ? m_cancelFilterButton->getParent() : nullptr, true);
    if (m_listView == nullptr) {
        return;
    }
    m_listView->removeAllItems();
    // Positions are numbered anew on each fill. Entries left over from a longer list would let
    // equipSlotMap find an item at a position that no longer has a cell.
    m_cellIndex = JsonCore::Object();
    buildGrid(m_listView, static_cast<int>(m_equipList.getSize()),
              GridShape{kPerRow, tide::TDSize(960, 150), 100.0f, 0.0f}, [this](int p) { return makeCell(p); });
}

TDNode* HeroEquipmentLayer::makeCell(int position)
{
    TDNode* cell =
        loadTdbiNode(kCellLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    // A cell that fails to load also gets no entry in m_cellIndex, so later lookups at that
    // position find nothing and stop.
    if (cell == nullptr) {
        return nullptr;
    }
    cell->setContentSize(tide::TDSize(100, 150));
    fillCell(cell, position);
    return cell;
}

void HeroEquipmentLayer::fillCell(TDNode* cell, int position)
{
    const JsonCore::Value& entry = m_equipList[static_cast<unsigned>(position)];
    const RecordView item(entry);
    const std::string key = item["key"].asText();
    const RecordView row = RecordView(ItemTable)[key];

    TDNode* labels = requiredNodeAtPath(HeroEquipmentLayer::kView, cell, {kBodyTag, kLabelsTag});
    TDNode* name = nodeAtPath(labels, {kHeroEquipmentNameTag});
    setNodeText(name, lookUpText(row["name"].asText()));
    fitNodeWidth(name, kCellTextWidth);
    const int count = item["num"].asInt();
    setNodeText(nodeAtPath(labels, {kCountTag}), HeroEquipmentRules::countText(count));
    setNodeText(nodeAtPath(labels, {kLevelTag}), HeroEquipmentRules::levelText(item["level"].asInt()));
    // Only the child tagged with the item's quality is switched on; the others stay as the layout
    // loaded them. Filling a used cell with another item would therefore leave the old quality
    // showing.
    setVisibleAtPath(cell, {kBodyTag, kQualityTag, row["quality"].asInt()}, true);

    // The button is found by its loaded tag 0 and then retagged with the list position, which
    // onViewItem reads back. A second search by tag 0 would miss it in every cell but the first.
    TDNode* viewButton = requiredNodeAtPath(HeroEquipmentLayer::kView, cell, {kBodyTag, kViewMenuTag, 0});
    if (viewButton != nullptr) {
        viewButton->setTag(position);
    }

    // The icon holder is retagged in the same way. onDropOnSlot reads the tag to know which item
    // was dragged, and updateCell uses the position as the last step of its path.
    auto* holder =
        requiredNodeAtPath<HGDroppableMenuItemImage>(HeroEquipmentLayer::kView, cell, {kBodyTag, kDragMenuTag, 0});
    if (holder != nullptr) {
        const std::string fallback = resolveResourcePath("item_nothing.jpg", "item/");
        const std::string file = resolveResourcePath(row["icon"].asText(), "item/");
        showPictureOn(holder, file, fallback);
        tide::TDSprite* icon = tide::TDSprite::create();
        showPictureOn(icon, file, fallback);
        // Half the holder's width and height puts the icon at its centre.
        icon->setPosition(tide::TDPoint(holder->getContentSize().width / 2, holder->getContentSize().height / 2));
        holder->setContent(icon);
        holder->setTag(position);
    }

    // The owner as the cell was loaded, its template filled; an unknown owner stays as loaded.
    TDNode* owner = nodeAtPath(labels, {kOwnerTag});
    // Ids below 1 mean that nobody wears the item. An id whose card the player lacks is treated
    // alike: label and mark are both hidden.
    const int ownerId = item["rcard_id"].asInt();
    const JsonCore::Value* ownerCard = ownerId >= 1 ? equipmentCard(ownerId) : nullptr;
    if (ownerCard == nullptr) {
        setNodeVisible(owner, false);
        setVisibleAtPath(labels, {kOwnerMarkTag}, false);
    } else if (const CardRow* ownerRow = CardTable.find(RecordView(*ownerCard)["key"].asText())) {
        // The label's loaded text serves as the template for the name. Once filled in, the
        // template is gone from the label, which is why showOwnerOnCell fetches it from the text
        // table instead.
        auto* ownerLabel = dynamic_cast<tide::TDLabelTTF*>(owner);
        std::string text = ownerLabel != nullptr ? ownerLabel->getString() : std::string();
        formatPlaceholders(text, {lookUpText(ownerRow->name)});
        setNodeText(owner, text);
        fitNodeWidth(owner, kCellTextWidth);
        setNodeVisible(owner, true);
        setVisibleAtPath(labels, {kOwnerMarkTag}, true);
    } else {
        tide::logMessage("%s: no card row for the owner %d of item %d", HeroEquipmentLayer::kView, ownerId,
                         item["id"].asInt());
    }
    if (holder != nullptr) {
        holder->setEnabled(true);
    }

    // The entry keeps what a later change needs: the key leads to the item's slot type, the id
    // goes into the slot map. It is written last, under the position as text.
    JsonCore::Value index{JsonCore::Object()};
    index["key"] = key;
    index["id"] = item["id"].asInt();
    m_cellIndex[std::to_string(position)] = index;
}

TDNode* HeroEquipmentLayer::cellAt(int position) const
{
    if (m_listView == nullptr || position < 0) {
        return nullptr;
    }
    // The path is row, then column: with four to a row, position 6 is row 1, column 2. Negative
    // positions were turned away above, so the -1 of positionOfItem ends up as null.
    return nodeAtPath(m_listView->getContainer(), {position / kPerRow, position % kPerRow});
}

void HeroEquipmentLayer::refreshCardValues()
{
    const JsonCore::Value* card = equipmentCard(heroCardId());
    auto* description = static_cast<TDNode*>(m_frameDescription.get());
    // Without the hero's card or the frame's description the old values stay on screen.
    if (card == nullptr || description == nullptr) {
        return;
    }
    TDNode* rows = requiredNodeAtPath(HeroEquipmentLayer::kView, description, {20});
    const std::vector<std::string> texts = HeroEquipmentRules::valueTexts(*card);
    // Row tags start at 1 while the texts start at 0, so row 1 shows texts[0], the attack.
    // Children 0 and 1 of a row both get the same text.
    for (int row = 1; row <= static_cast<int>(texts.size()); ++row) {
        setNodeText(nodeAtPath(rows, {row, 0}), texts[row - 1]);
        setNodeText(nodeAtPath(rows, {row, 1}), texts[row - 1]);
    }
}

bool HeroEquipmentLayer::isDragging()
{
    // A drag can start in three places: the menu holding the list's drop area, the frame's slots,
    // or the menu inside any cell. Each cell has its own menu, so the whole grid is walked until
    // one reports a dragged node.
    if (isDraggingIn(equipmentMenuOf(m_listArea))) {
        return true;
    }
    if (isDraggingIn(frameSlotsMenu())) {
        return true;
    }
    if (m_listView == nullptr || m_listView->getContainer()->getChildren() == nullptr) {
        return false;
    }
    for (tide::TDObject* rowObject : *m_listView->getContainer()->getChildren()) {
        auto* row = static_cast<TDNode*>(rowObject);
        // The child array can be null, so it is checked before the loop goes through it.
        if (row->getChildren() == nullptr) {
            continue;
        }
        for (tide::TDObject* cell : *row->getChildren()) {
            if (isDraggingIn(nodeAtPath<HGMenu>(static_cast<TDNode*>(cell), {kBodyTag, kDragMenuTag}))) {
                return true;
            }
        }
    }
    return false;
}

// ---- equipping ----

bool HeroEquipmentLayer::equipSlotMap(int position, JsonCore::Value& slots)
{
    // The position is resolved through m_cellIndex, the record of what the cells show. On either
    // failure below, the caller's slots value is left untouched.
    const RecordView entry = RecordView(m_cellIndex)[std::to_string(position)];
    if (entry.isNull()) {
        tide::logMessage("%s: no item at list position %d; nothing sent", HeroEquipmentLayer::kView, position);
        return false;
    }
    const JsonCore::Value* card = equipmentCard(heroCardId());
    if (card == nullptr) {
        tide::logMessage("%s: the player has no card %d to equip; nothing sent", HeroEquipmentLayer::kView,
                         heroCardId());
        return false;
    }
    // The slot comes from the item's type in the table, not from where the icon was dropped: a
    // type 2 item let go over slot 4 still goes into slot 2.
    const int slot = RecordView(ItemTable)[entry["key"].asText()]["type"].asInt();
    HeroEquipmentRules::SlotChange change = HeroEquipmentRules::wear(*card, entry["id"].asInt(), slot);
    slots = change.slots;
    // The replaced id is kept for the reply, when the cell of the item put out of its slot must be
    // redrawn too.
    if (HeroEquipmentRules::isSlot(slot)) {
        m_replacedItemId = change.replacedItemId;
    } else {
        tide::logMessage("%s: item '%s' fits no slot (type %d); its slot map goes unchanged", HeroEquipmentLayer::kView,
                         entry["key"].asText().c_str(), slot);
    }
    return true;
}

void HeroEquipmentLayer::sendSlots(const JsonCore::Value& slots,
                                   void (HeroEquipmentLayer::*handler)(GameServiceResponse*))
{
    // The card id goes first and the whole slot map second. keepSentMapIfToldWrongly reads the
    // request back by these positions, so a change of order must be made in both.
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(heroCardId()));
    params.pushBack(slots);
    sendRequest("rcard.set_equip", params, handler);
}

bool HeroEquipmentLayer::onDropOnSlot(HGDroppable* source, TDNode* node, HGDroppable* target)
{
    if (source == target) {
        return false;
    }
    auto* sourceNode = dynamic_cast<TDNode*>(source);
    HGMenu* slotsMenu = frameSlotsMenu();
    // A drag that began in the frame's own slots is ignored here, since its tag is not a list
    // position.
    if (sourceNode == nullptr || (slotsMenu != nullptr && sourceNode->getParent() == slotsMenu)) {
        return false;
    }
    // Set before sending, because onEquipResponse uses it to find the cell of the newly worn item.
    m_activeIndex = sourceNode->getTag();
    JsonCore::Value slots;
    if (equipSlotMap(m_activeIndex, slots)) {
        sendSlots(slots, &HeroEquipmentLayer::onEquipResponse);
    }
    return false;
}

void HeroEquipmentLayer::onWearEquipment(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    JsonCore::Value slots;
    const bool ready = equipSlotMap(m_activeIndex, slots);
    // The detail box closes whether or not a map could be built; only the sending depends on
    // ready.
    removeChildByTag(kDetailTag, true);
    if (ready) {
        sendSlots(slots, &HeroEquipmentLayer::onEquipResponse);
    }
}

bool HeroEquipmentLayer::onDropOnList(HGDroppable* source, TDNode* node, HGDroppable* target)
{
    if (source == target) {
        return false;
    }
    HGMenu* slotsMenu = frameSlotsMenu();
    auto* sourceNode = dynamic_cast<TDNode*>(source);
    // Only icons from the frame's slots can be taken off. An icon of the list dropped back on the
    // list ends here.
    if (slotsMenu == nullptr || sourceNode == nullptr || sourceNode->getParent() != slotsMenu) {
        return false;
    }
    int slot = 0;
    // The slot number is the node's place in m_frameSlots plus one, so a match at index 2 means
    // slot 3. A slot whose node is gone reads as null and cannot match; 0 stays when none does.
    for (std::size_t candidate = 0; candidate < m_frameSlots.size(); ++candidate) {
        if (m_frameSlots[candidate].get() == sourceNode) {
            slot = static_cast<int>(candidate) + 1;
        }
    }
    const JsonCore::Value* card = equipmentCard(heroCardId());
    if (slot == 0 || card == nullptr) {
        tide::logMessage("%s: nothing to take off (slot %d, card %d)", HeroEquipmentLayer::kView, slot, heroCardId());
        return false;
    }
    const HeroEquipmentRules::SlotChange change = HeroEquipmentRules::takeOff(*card, slot);
    m_replacedItemId = change.replacedItemId;
    sendSlots(change.slots, &HeroEquipmentLayer::onUnequipResponse);
    return false;
}

bool HeroEquipmentLayer::acceptReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<HeroEquipmentLayer>();
    // On a refused reply the handlers stop here, with no sound played and no cell redrawn.
    if (!replies.accept(response, this)) {
        return false;
    }
    // The slot map is put right first, so that whatever reads the record afterwards, including the
    // next change, starts from the map that was sent.
    keepSentMapIfToldWrongly(response);
    playSoundEffect("sound_017.mp3", false);
    refreshCardValues();
    return true;
}

void HeroEquipmentLayer::keepSentMapIfToldWrongly(GameServiceResponse* response)
{
    const GameServiceRequest* request = response->getRequest();
    // Both parameters are needed below, so a request with fewer than two, or whose first is no
    // integer, is left alone before they are read.
    if (request == nullptr || request->getParams().getSize() < 2 || !request->getParams()[0].isInteger()) {
        return;
    }
    const int cardId = request->getParams()[0].getInt();
    using record_reading::memberOf;
    const JsonCore::Value& card = memberOf(memberOf(response->getNotice(), "cards"), std::to_string(cardId));
    // A map told that did not read, or read as another than the one sent: the server holds the
    // map sent, which the next change must send on.
    const JsonCore::Value& told = memberOf(card, "equiped_items");
    // The key's presence is tested apart from its value: a reply that does not mention the map
    // changes nothing here, while one that tells null counts as wrong. If {"2": 57} was sent and
    // {"2": 31} comes back, the record keeps {"2": 57}.
    if (record_reading::hasKey(card, "equiped_items") &&
        (told.isNull() || !PlayerRecord::isSlotMap(told) || !(told == request->getParams()[1]))) {
        progress_record::keepSentSlotMap(cardId, request->getParams()[1]);
    }
}

void HeroEquipmentLayer::onEquipResponse(GameServiceResponse* response)
{
    // This comes before the reply is checked, so the guide call is made for a refused change as
    // well.
    continueGuideIfUnfinished(GuideKind::kEquip);
    if (!acceptReply(response)) {
        return;
    }
    // Two cells can change: the item now worn and the one it replaced. If the slot was empty, or
    // the replaced item is filtered out of the list, its position is -1 and updateCell does
    // nothing.
    updateCell(m_activeIndex);
    updateCell(HeroEquipmentRules::positionOfItem(m_cellIndex, m_replacedItemId));
}

void HeroEquipmentLayer::onUnequipResponse(GameServiceResponse* response)
{
    if (!acceptReply(response)) {
        return;
    }
    updateCell(HeroEquipmentRules::positionOfItem(m_cellIndex, m_replacedItemId));
}

void HeroEquipmentLayer::updateCell(int position)
{
    TDNode* cell = cellAt(position);
    const RecordView entry = RecordView(m_cellIndex)[std::to_string(position)];
    if (cell == nullptr || entry.isNull()) {
        return;
    }
    const int itemId = entry["id"].asInt();
    // The owner is read from the player record by item id, not from m_equipList, which still holds
    // the entries of the last filterByType.
    showOwnerOnCell(RecordView(playerRecord().items)[std::to_string(itemId)]["rcard_id"].asInt(), cell);
    // The last step is the position because fillCell retagged the holder with it.
    if (auto* holder = nodeAtPath<HGDroppableMenuItemImage>(cell, {kBodyTag, kDragMenuTag, position})) {
        holder->setEnabled(true);
    }
}

void HeroEquipmentLayer::showOwnerOnCell(int cardId, TDNode* cell)
{
    TDNode* owner = nodeAtPath(cell, {kBodyTag, kLabelsTag, kOwnerTag});
    TDNode* mark = nodeAtPath(cell, {kBodyTag, kLabelsTag, kOwnerMarkTag});
    std::string text = lookUpText("@card_name_on_Euqip");
    const JsonCore::Value* card = cardId >= 1 ? equipmentCard(cardId) : nullptr;
    if (card == nullptr) {
        // With no owner, the unfilled template goes back into the hidden label, so no former
        // owner's name remains in it.
        setNodeVisible(owner, false);
        setNodeVisible(mark, false);
        setNodeText(owner, text);
        return;
    }
    const CardRow* row = CardTable.find(RecordView(*card)["key"].asText());
    // When the owner's card has no table row there is no name to show, so the cell keeps its
    // present look and only the log tells of it.
    if (row == nullptr) {
        tide::logMessage("%s: no card row for the owner %d", HeroEquipmentLayer::kView, cardId);
        return;
    }
    formatPlaceholders(text, {lookUpText(row->name)});
    setNodeText(owner, text);
    fitNodeWidth(owner, kCellTextWidth);
    setNodeVisible(owner, true);
    setNodeVisible(mark, true);
}

// ---- buttons ----

void HeroEquipmentLayer::onViewItem(tide::TDObject* sender)
{
    auto* button = dynamic_cast<TDNode*>(sender);
    // A touch that scrolled the list also ends on a button; hasMoved keeps it from opening the
    // detail box.
    if (button == nullptr || (m_listView != nullptr && m_listView->hasMoved())) {
        return;
    }
    const int position = button->getTag();
    if (position < 0 || static_cast<unsigned>(position) >= m_equipList.getSize()) {
        return;
    }
    // Remembered for the box's wear button, whose handler takes the item from this index.
    m_activeIndex = position;
    const RecordView entry(m_equipList[static_cast<unsigned>(position)]);
    // No box opens for an item without a table row, nor while the equip guide is armed.
    if (ItemTable.find(entry["key"].asText()) == ItemTable.getEnd() || door<GuideDoor>()->isArmed(GuideKind::kEquip)) {
        return;
    }
    LongPressPopLayer* popup = LongPressPopLayer::show(this);
    if (popup == nullptr) {
        return;
    }
    popup->placeBeside(button, 0);
    std::string key;
    popup->showEquipmentDetail(entry["id"].asInt(), key);
}

void HeroEquipmentLayer::onCancelFilter(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    // The order matters: the full list is chosen, then drawn, and the hint that fillList shows is
    // hidden last.
    filterByType(0);
    fillList();
    setNodeVisible(m_cancelFilterButton != nullptr ? m_cancelFilterButton->getParent() : nullptr, false);
}

namespace {

// The page alone for the first hero of the demo, at the origin as the frame keeps it.
TDNode* openEquipmentFixture(TDNode* parent)
{
    return openScreen<HeroEquipmentLayer>(parent, HeroEquipmentLayer::Args{1});
}

}  // namespace

REGISTER_SCREEN(HeroEquipmentLayer, openEquipmentFixture);
