// The storehouse's actions on the selected item: use (opening boxes, alone or with their keys),
// sell, strengthen at the smithy, and buying more cells from the grid's last cell.
#include <algorithm>
#include <vector>

#include "data/ItemTables.h"
#include "data/ItemUnlockTables.h"
#include "engine/base/TDLog.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDTouchDispatcher.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/platform/device/DeviceModule.h"
#include "engine/render/TDLabelTTF.h"
#include "screens/inventory/PlayerGoodsBGLayer.h"
#include "screens/inventory/ShoppeBGLayer.h"
#include "screens/inventory/StorehouseLayer.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/ScreenGlobals.h"
#include "foundation/TextLookup.h"
#include "shell/kit/Checks.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/SceneKind.h"

using tide::TDNode;

namespace {

constexpr char kStorehouseActionsView[] = "storehouse";
// Most key boxes one request opens.
constexpr int kMaxOpenCount = 50;
constexpr int kInitialOpenCount = 1;
// The count pop-up holds every touch its buttons leave, ahead of the grid's cells.
constexpr int kCountPopupPriority = 0;
constexpr int kCountPopupButtonPriority = -1;
// The quality marks of the count pop-up stand for qualities 3 to 5.
constexpr int kFirstMarkedQuality = 3;
constexpr int kLastMarkedQuality = 5;

enum ItemType { kEquipment = 1, kMaterial = 2, kBox = 3, kScroll = 4, kPack = 5, kToken = 6, kKey = 7 };

// The key that opens only the newcomer's box has a dialog of its own.
constexpr char kNewcomerKey[] = "pack_key_1_1";

// The currencies an unlock step may cost, and what a short balance shows.
const std::vector<Shortfall> kUnlockShortfalls = {{"copper", {RefusalShow::Dialog, "@no_resource_22"}},
                                                  {"cash", {RefusalShow::Dialog, "@no_resource_27"}},
                                                  {"gold", {RefusalShow::Dialog, "@no_resource_23"}},
                                                  {"rum", {RefusalShow::Dialog, "@no_resource_26"}}};

// What using an item that does nothing else says.
const char* useTipOf(int itemType, const std::string& key)
{
    switch (itemType) {
        case kEquipment:
            return "@pop_wareroom_9";
        case kMaterial:
            return key == "windbottle" ? "@pop_wareroom_13"
                   : key == "medal_4"  ? "@pop_wareroom_14"
                                       : "@pop_wareroom_11";
        case kScroll:
            return "@pop_wareroom_10";
        case kPack:
            return "@pop_wareroom_8";
        case kToken:
            return "@pop_wareroom_15";
        default:
            return nullptr;
    }
}

RecordView itemRow(const std::string& key)
{
    return RecordView(ItemTable)[key];
}

// The sum of "num" over the entries of the list with that key.
int heldCount(const JsonCore::Array& list, const std::string& key)
{
    int count = 0;
    for (auto it = list.getBegin(); it != list.getEnd(); ++it) {
        if (RecordView(*it)["key"].asText() == key) {
            count += RecordView(*it)["num"].asInt();
        }
    }
    return count;
}

tide::TDTouchDispatcher* touchDispatcher()
{
    tide::TDDirector* director = tide::TDDirector::peekSharedDirector();
    return director != nullptr ? director->getTouchDispatcher() : nullptr;
}

void reportUse(const RecordView& row)
{
    DeviceModule::sharedDeviceModule()->trackItemUse(lookUpText(row["name"].asText()), "item", 1, "Storehouse");
    playSoundEffect("sound_019.mp3", false);
}

}  // namespace

// ---- use ----

void StorehouseLayer::onUseItem(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    const RecordView row = itemRow(m_selectedItemKey);
    if (row.isNull()) {
        return;
    }
    const int type = row["item_type"].asInt();
    if (const char* tip = useTipOf(type, m_selectedItemKey)) {
        showTip(lookUpText(tip));
        return;
    }
    const std::string partnerKey = row["pack_key"].asText();
    const bool withKey = type == kKey || (type == kBox && !partnerKey.empty());
    // A box or key naming an item the tables lack cannot be opened: its room is unknown.
    if (withKey && itemRow(partnerKey).isNull()) {
        tide::logMessage("%s: %s names the item '%s', which the item table lacks", kStorehouseActionsView,
                         m_selectedItemKey.c_str(), partnerKey.c_str());
        showTip(lookUpText("@pop_wareroom_12"));
        return;
    }
    // What the contents take: a key's are those of the box it opens.
    const RecordView box = type == kKey ? itemRow(partnerKey) : row;
    if (!checkBagRoom(Bag::Items, box["wareroom_num"].asInt(), {RefusalShow::Tip, "@pop_wareroom_12"}) ||
        !checkBagRoom(Bag::Cards, box["bag_num"].asInt(), {RefusalShow::Tip, "@pop_bag_10"})) {
        return;
    }
    if (type == kBox && !withKey) {
        keepScrollPosition();
        m_openingItemKey = m_selectedItemKey;
        JsonCore::Array params;
        params.pushBack(JsonCore::Value(m_selectedItemId));
        sendRequest("ritem.open_box", params, &StorehouseLayer::onOpenBoxReply);
        return;
    }
    if (!withKey) {
        return;
    }
    m_openingItemKey = m_selectedItemKey;
    m_openableCount = countOpenableKeyBoxes(row);
    if (m_openableCount == 1) {
        sendOpenKeyBox(1);
    } else if (m_openableCount >= 2) {
        openCountPopup();
    } else {
        showMissingPartner(row);
    }
}

int StorehouseLayer::countOpenableKeyBoxes(const RecordView& row) const
{
    const JsonCore::Array& boxes = m_typeLists[2];
    const JsonCore::Array& keys = m_typeLists[5];
    const std::string partnerKey = row["pack_key"].asText();
    const bool isKey = row["item_type"].asInt() == kKey;
    const int keyCount = heldCount(keys, isKey ? m_selectedItemKey : partnerKey);
    const int boxCount = heldCount(boxes, isKey ? partnerKey : m_selectedItemKey);
    return std::min({keyCount, boxCount, kMaxOpenCount});
}

void StorehouseLayer::sendOpenKeyBox(int count)
{
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(m_selectedItemId));
    params.pushBack(JsonCore::Value(count));
    sendRequest("ritem.open_key_box", params, &StorehouseLayer::onOpenKeyBoxReply);
}

void StorehouseLayer::showMissingPartner(const RecordView& row)
{
    const int type = row["item_type"].asInt();
    if (type == kKey && m_selectedItemKey == kNewcomerKey) {
        showDialog(lookUpText("@storehouse_0"), this);
        return;
    }
    const std::string quality = lookUpText("@storehouse_" + std::to_string(row["quality"].asInt()));
    showConfirm(lookUpText(type == kBox ? "@storehouse_2" : "@storehouse_1", {quality}), this,
                callfuncO_selector(StorehouseLayer::openShop));
}

void StorehouseLayer::openShop(tide::TDObject* dialog)
{
    openScreen<ShoppeBGLayer>(this);
}

// ---- the count pop-up ----

void StorehouseLayer::openCountPopup()
{
    closeCountPopup();
    TDNode* popup = loadTdbiNode(kCountPopupLayout, this,
                                 tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (popup == nullptr) {
        return;
    }
    m_countPopup = tide::TDWeakRef(popup);
    for (TDNode* button : {static_cast<TDNode*>(m_closePopButton.get()), static_cast<TDNode*>(m_ensureButton.get()),
                           static_cast<TDNode*>(m_cancelButton.get())}) {
        setNodeTouchPriority(button, kCountPopupButtonPriority);
    }
    const int quality = itemRow(m_selectedItemKey)["quality"].asInt();
    if (quality >= kFirstMarkedQuality && quality <= kLastMarkedQuality) {
        setVisibleAtPath(popup, {0, 1, quality - kFirstMarkedQuality}, true);
    }
    // Ahead of the grid and the tabs; the pop-up's own buttons come later and so go first.
    if (tide::TDTouchDispatcher* dispatcher = touchDispatcher()) {
        dispatcher->addTargetedDelegate(this, kCountPopupPriority, true);
    }
    m_openCount = kInitialOpenCount;
    setNodeText(m_goodsNum, std::to_string(m_openCount));
    setVisibleAtPath(popup, {0, 0}, false);
    setVisibleAtPath(popup, {0, 1}, true);
    addChild(popup);
}

void StorehouseLayer::closeCountPopup()
{
    auto* popup = static_cast<TDNode*>(m_countPopup.get());
    if (popup == nullptr) {
        return;
    }
    popup->removeFromParentAndCleanup(true);
    m_countPopup.reset();
    m_openCount = 0;
    if (tide::TDTouchDispatcher* dispatcher = touchDispatcher()) {
        dispatcher->removeDelegate(this);
    }
}

void StorehouseLayer::onSetGoodsCount(tide::TDObject* sender)
{
    auto* button = dynamic_cast<TDNode*>(sender);
    if (button == nullptr || countPopup() == nullptr) {
        return;
    }
    switch (button->getTag()) {
        case 0:
            m_openCount = m_openCount < 11 ? 1 : m_openCount - 10;
            break;
        case 1:
            if (m_openCount >= 2) {
                --m_openCount;
            }
            break;
        case 2:
            if (m_openCount < m_openableCount) {
                ++m_openCount;
            }
            break;
        case 3:
            m_openCount = std::min(m_openCount + 10, m_openableCount);
            break;
        default:
            break;
    }
    setNodeText(m_goodsNum, std::to_string(m_openCount));
}

void StorehouseLayer::confirmOpenKeyBoxes(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    if (countPopup() == nullptr) {
        return;
    }
    sendOpenKeyBox(m_openCount);
    closeCountPopup();
}

void StorehouseLayer::onClosePopLayer(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    closeCountPopup();
}

void StorehouseLayer::onCancelExchange(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    closeCountPopup();
}

// ---- the opening replies ----

void StorehouseLayer::onOpenBoxReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<StorehouseLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    const RecordView row = itemRow(m_openingItemKey);
    reportUse(row);
    if (row["wareroom_num"].asInt() + row["bag_num"].asInt() != 0) {
        showBoxContents();
        return;
    }
    // A box whose contents take no room gives a few resources: one tip each, the last first.
    const JsonCore::Array& awards = playerRecord().lastAwards;
    const unsigned count = awards.getSize();
    if (count == 0 || count > 3) {
        return;
    }
    for (unsigned i = count; i-- > 0;) {
        const RecordView award(awards[i]);
        showTip(
            lookUpText("@pop_award_3", {lookUpText("@" + award["type"].asText() + "_name"), award["num"].asText()}));
    }
}

void StorehouseLayer::onOpenKeyBoxReply(GameServiceResponse* response)
{
    // The key is spent on the server's side whatever the answer: the use is reported.
    reportUse(itemRow(m_openingItemKey));
    static const auto replies = ReplyTable<StorehouseLayer>();
    if (replies.accept(response, this)) {
        showBoxContents();
    }
}

void StorehouseLayer::showBoxContents()
{
    screenGlobals().session.boxContentsMode = 0;
    openNamed("ShowPackGoodsLayer", this, ScreenArgs(), OpenOptions().withTimeline("in"));
}

// ---- sell ----

void StorehouseLayer::onSellItem(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    const RecordView item = RecordView(playerRecord().items)[std::to_string(m_selectedItemId)];
    if (item.isNull()) {
        return;
    }
    if (item["rcard_id"].asInt() >= 1) {
        showTip(lookUpText("@pop_wareroom_4"));
        return;
    }
    const int num = item["num"].asInt();
    const std::string worth = std::to_string(static_cast<long long>(num) * item["sale_copper"].asInt());
    const std::string name = lookUpText(itemRow(item["key"].asText())["name"].asText());
    showConfirm(lookUpText("@pop_wareroom_2", {worth, name, std::to_string(num)}), this,
                callfuncO_selector(StorehouseLayer::confirmSellItem));
}

void StorehouseLayer::confirmSellItem(tide::TDObject* dialog)
{
    auto found = playerRecord().items.find(std::to_string(m_selectedItemId));
    if (found == playerRecord().items.getEnd()) {
        return;
    }
    keepScrollPosition();
    m_soldItem = found->second;
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(m_selectedItemId));
    sendRequest("ritem.sale", params, &StorehouseLayer::onSellReply);
}

void StorehouseLayer::onSellReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<StorehouseLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    const RecordView sold(m_soldItem);
    const int num = sold["num"].asInt();
    showTip(lookUpText("@pop_wareroom_shop_11",
                       {lookUpText(itemRow(sold["key"].asText())["name"].asText()), std::to_string(num),
                        std::to_string(static_cast<long long>(num) * sold["sale_copper"].asInt())}));
    playSoundEffect("sound_015.mp3", false);
}

// ---- strengthen ----

void StorehouseLayer::onStrengthenItem(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    if (!playerRecord().hasSmithy) {
        showDialog(lookUpText("@pop_wareroom_1"), this);
        return;
    }
    if (itemRow(m_selectedItemKey)["item_type"].asInt() != kEquipment) {
        showTip(lookUpText("@pop_wareroom_7"));
        return;
    }
    screenGlobals().mainCity.smithyOpensOnCombineTab = 0;
    screenGlobals().mainCity.smithyPreselectedItemId = m_selectedItemId;
    TDNode* smithy = loadNamed("SmithyBGLayer", this);
    // The bag closes for the smithy, and this storehouse with it: held to the end.
    retain();
    if (smithy != nullptr) {
        smithy->retain();
    }
    if (auto* frame = dynamic_cast<PlayerGoodsBGLayer*>(getParent())) {
        frame->closeNow();
    }
    if (smithy != nullptr) {
        if (currentSceneKind == kSceneKindMainCity || currentSceneKind == kSceneKindChapter) {
            placeScreen(smithy, nullptr, OpenOptions().on(ScreenPlace::OnSceneInterface));
        }
        smithy->release();
    }
    release();
}

// ---- more cells ----

void StorehouseLayer::promptUnlockStorage()
{
    const int done = playerRecord().unlockItemCount;
    const RecordView step = RecordView(ItemUnlockTable)[std::to_string(done + 1)];
    if (static_cast<int>(ItemUnlockTable.getSize()) < done + 1 || step.isNull()) {
        showDialog(lookUpText("@pop_wareroom_6"), this);
        return;
    }
    const std::string type = step["type"].asText();
    const std::string costName = classifyAwardType(type) == kAwardKindResource
                                     ? lookUpText(RecordView(ItemResourcesTable)[type]["name"].asText())
                                     : std::string();
    showConfirm(lookUpText("@pop_wareroom_3", {step["num"].asText(), costName}), this,
                callfuncO_selector(StorehouseLayer::confirmUnlockStorage));
}

void StorehouseLayer::confirmUnlockStorage(tide::TDObject* dialog)
{
    const RecordView step = RecordView(ItemUnlockTable)[std::to_string(playerRecord().unlockItemCount + 1)];
    if (step.isNull()) {
        return;
    }
    if (!checkBalance(step["type"].asText(), step["num"].asInt(), kUnlockShortfalls, this)) {
        return;
    }
    sendRequest("rplayer.unlock_storage", JsonCore::Array(), &StorehouseLayer::onUnlockStorageReply);
}

void StorehouseLayer::onUnlockStorageReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<StorehouseLayer>().tip(3, "@pop_noresources");
    if (!replies.accept(response, this)) {
        return;
    }
    showTab(kTabAll, nullptr);
    if (m_list == nullptr) {
        return;
    }
    // The grid's end, with the new cells and the next unlock cell, comes into view.
    TDNode* container = m_list->getContainer();
    const int rise =
        static_cast<int>(container->getContentSize().height) - static_cast<int>(m_list->getContentSize().height);
    container->setPositionY(container->getPositionY() + static_cast<float>(rise));
}
