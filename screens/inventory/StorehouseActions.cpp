// The storehouse's actions on the selected item: use (opening boxes, alone or with their keys),
// sell, strengthen at the smithy, and buying more cells from the grid's last cell.
#include <algorithm>
#include <vector>

#include "base/TDLog.h"
#include "data/ItemTables.h"
#include "data/ItemUnlockTables.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/platform/device/DeviceModule.h"
#include "engine/render/TDLabelTTF.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "screens/inventory/ShoppeBGLayer.h"
#include "screens/inventory/StorehouseLayer.h"
#include "screens/inventory/StorehouseRules.h"
#include "shell/kit/Checks.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/SceneKind.h"

using tide::TDNode;

namespace {

// The use button opens the pop-up only when two or more boxes can be opened, so a start of 1 lies
// within the range there.
constexpr int kInitialOpenCount = 1;
// The quality marks of the count pop-up stand for qualities 3 to 5.
constexpr int kFirstMarkedQuality = 3;
// openCountPopup turns a quality into a child index by taking the first marked quality away: 3
// gives child 0, 4 gives 1 and 5 gives 2. A change of either bound needs matching marks in the
// layout.
constexpr int kLastMarkedQuality = 5;

// A box of resources tips each of up to this many; more are listed in the box's contents.
constexpr unsigned kMostAwardTips = 3;

// The key that opens only the newcomer's box has a dialog of its own.
constexpr char kNewcomerKey[] = "pack_key_1_1";

// The currencies an unlock step may cost, and what a short balance shows.
const std::vector<Shortfall> kUnlockShortfalls = {{"copper", {RefusalShow::Dialog, "@no_resource_22"}},
                                                  {"cash", {RefusalShow::Dialog, "@no_resource_27"}},
                                                  {"gold", {RefusalShow::Dialog, "@no_resource_23"}},
                                                  {"rum", {RefusalShow::Dialog, "@no_resource_26"}}};

RecordView itemRow(const std::string& key)
{
    return RecordView(ItemTable)[key];
}

// Runs once for each reply, not once for each box: the reported count is 1 even when the request
// asked for several.
void reportUse(const RecordView& row)
{
    DeviceModule::sharedDeviceModule()->trackItemUse(lookUpText(row["name"].asText()), "item", 1, "Storehouse");
    playSoundEffect("sound_019.mp3", false);
}

}  // namespace

// ---- use ----

void StorehouseLayer::onUseItem(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    // Everything here hangs on m_selectedItemKey, which selectCell sets. The rules class sorts the
    // item into a case first; only the two opening cases get past the switch, to the room checks
    // and then to a request, the pop-up or the offer of the shop.
    const RecordView row = itemRow(m_selectedItemKey);
    const StorehouseRules::Use use = StorehouseRules::useOf(m_selectedItemKey);
    switch (use) {
        case StorehouseRules::Use::Nothing:
            return;
        case StorehouseRules::Use::Tip:
            showTip(lookUpText(StorehouseRules::useTipOf(row["item_type"].asInt(), m_selectedItemKey)));
            return;
        // The log line gives both the item and the partner it names, so the faulty table entry can
        // be found. The player only sees a tip.
        case StorehouseRules::Use::UnknownPartner:
            tide::logMessage("%s: %s names the item '%s', which the item table lacks", kView, m_selectedItemKey.c_str(),
                             StorehouseRules::partnerOf(m_selectedItemKey).c_str());
            showTip(lookUpText("@pop_wareroom_12"));
            return;
        case StorehouseRules::Use::OpenBox:
        case StorehouseRules::Use::OpenWithPartner:
            break;
    }
    // What the contents take: a key's are those of the box it opens.
    const RecordView box = row["item_type"].asInt() == StorehouseRules::kKey
                               ? itemRow(StorehouseRules::partnerOf(m_selectedItemKey))
                               : row;
    // The item room is checked first, and a failure there skips the card check, so at most one
    // refusal is shown. Nothing has been sent or stored yet when either check returns.
    if (!checkBagRoom(Bag::Items, box["wareroom_num"].asInt(), {RefusalShow::Tip, "@pop_wareroom_12"}) ||
        !checkBagRoom(Bag::Cards, box["bag_num"].asInt(), {RefusalShow::Tip, "@pop_bag_10"})) {
        return;
    }
    // The selection can change before the reply comes, as an item change rebuilds the grid and
    // selects again. The reply handlers therefore read this copy and not m_selectedItemKey.
    m_openingItemKey = m_selectedItemKey;
    if (use == StorehouseRules::Use::OpenBox) {
        // Must come before the request: the item change that follows an opening rebuilds the grid,
        // and onItemsChanged then puts this position back.
        keepScrollPosition();
        JsonCore::Array params;
        params.pushBack(JsonCore::Value(m_selectedItemId));
        sendRequest("ritem.open_box", params, &StorehouseLayer::onOpenBoxReply);
        return;
    }
    // Counted from the box and key lists that classifyItems filled at the last item change. A
    // result of 1 is sent at once, 3 opens the pop-up with 3 as its limit, and 0 leads to the
    // missing partner's message.
    m_openableCount = StorehouseRules::openableKeyBoxes(m_selectedItemKey, m_typeLists[StorehouseRules::kBoxList],
                                                        m_typeLists[StorehouseRules::kKeyList]);
    if (m_openableCount == 1) {
        sendOpenKeyBox(1);
    } else if (m_openableCount >= 2) {
        openCountPopup();
    } else {
        showMissingPartner(row);
    }
}

// Sends the selected item's id, be it the box or the key, and then the count. It is called with 1
// when there is no choice to make, and with the chosen count from the pop-up.
void StorehouseLayer::sendOpenKeyBox(int count)
{
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(m_selectedItemId));
    params.pushBack(JsonCore::Value(count));
    sendRequest("ritem.open_key_box", params, &StorehouseLayer::onOpenKeyBoxReply);
}

// Reached when no pair of box and key can be opened. The newcomer's key ends in a plain dialog
// with no way to the shop; any other item gets a question whose confirmation runs openShop.
void StorehouseLayer::showMissingPartner(const RecordView& row)
{
    const int type = row["item_type"].asInt();
    if (type == StorehouseRules::kKey && m_selectedItemKey == kNewcomerKey) {
        showDialog(lookUpText("@storehouse_0"), this);
        return;
    }
    // The quality number is part of the text key: quality 4 looks up "@storehouse_4". The text
    // found fills the slot in the question below.
    const std::string quality = lookUpText("@storehouse_" + std::to_string(row["quality"].asInt()));
    showConfirm(lookUpText(type == StorehouseRules::kBox ? "@storehouse_2" : "@storehouse_1", {quality}), this,
                callfuncO_selector(StorehouseLayer::openShop));
}

void StorehouseLayer::openShop(tide::TDObject* dialog)
{
    openScreen<ShoppeBGLayer>(this);
}

// ---- the count pop-up ----

void StorehouseLayer::openCountPopup()
{
    // A pop-up still up is closed first, so there are never two. Closing also enables the
    // storehouse again, so it has to come before the disabling further down.
    closeCountPopup();
    // Loading with the storehouse as owner binds m_goodsNum and the pop-up's buttons, so the count
    // can be written only after this. If the load fails, the return comes before anything is
    // disabled and the storehouse stays usable.
    TDNode* popup = loadTdbiNode(kCountPopupLayout, this,
                                 tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (popup == nullptr) {
        return;
    }
    m_countPopup = tide::TDWeakRef(popup);
    const int quality = itemRow(m_selectedItemKey)["quality"].asInt();
    // Quality 4 shows child 4 - 3 = 1 of the node at {0, 1}. A quality outside 3 to 5 shows no
    // mark, as its index would fall outside the three marks.
    if (quality >= kFirstMarkedQuality && quality <= kLastMarkedQuality) {
        setVisibleAtPath(popup, {0, 1, quality - kFirstMarkedQuality}, true);
    }
    // The grid, the tabs and the actions rest under the pop-up.
    setStorehouseEnabled(false);
    m_openCount = kInitialOpenCount;
    setNodeText(m_goodsNum, std::to_string(m_openCount));
    // The quality marks lie under {0, 1}, so that branch must be the visible one; its neighbour
    // {0, 0} is not used here.
    setVisibleAtPath(popup, {0, 0}, false);
    setVisibleAtPath(popup, {0, 1}, true);
    addChild(popup);
}

// Confirming, cancelling, the close button, a reopening and onExit all end here. With no pop-up up
// it returns before touching the buttons or the count, so calling it twice does no harm.
void StorehouseLayer::closeCountPopup()
{
    auto* popup = static_cast<TDNode*>(m_countPopup.get());
    if (popup == nullptr) {
        return;
    }
    popup->removeFromParentAndCleanup(true);
    m_countPopup.reset();
    // The count is lost here, so a caller that still needs it must read it before closing.
    m_openCount = 0;
    setStorehouseEnabled(true);
}

void StorehouseLayer::onSetGoodsCount(tide::TDObject* sender)
{
    auto* button = dynamic_cast<TDNode*>(sender);
    if (button == nullptr || countPopup() == nullptr) {
        return;
    }
    // The tapped button's tag tells steppedCount which step to take, and m_openableCount is handed
    // over as the limit. All the step buttons can thus share this one handler.
    m_openCount = StorehouseRules::steppedCount(m_openCount, button->getTag(), m_openableCount);
    setNodeText(m_goodsNum, std::to_string(m_openCount));
}

void StorehouseLayer::confirmOpenKeyBoxes(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    if (countPopup() == nullptr) {
        return;
    }
    // Sent before the pop-up closes, because closeCountPopup sets m_openCount to 0. The check
    // above also makes a second tap, after the pop-up has gone, send nothing.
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
    // Built at the first reply and kept for later ones, so it must hold nothing that belongs to
    // one storehouse.
    static const auto replies = ReplyTable<StorehouseLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    // A plain box is reported only after its reply was accepted, unlike a key box below.
    const RecordView row = itemRow(m_openingItemKey);
    reportUse(row);
    // The two room figures tell whether the box holds items or cards: 2 and 0 add up to 2 and the
    // contents screen opens, 0 and 0 lead on to the tips.
    if (row["wareroom_num"].asInt() + row["bag_num"].asInt() != 0) {
        showBoxContents();
        return;
    }
    // A box whose contents take no room gives a few resources: one tip each, the last first.
    // More than three would be tips over tips, or none at all: they are listed as any box's are.
    const JsonCore::Array& awards = playerRecord().lastAwards;
    const unsigned count = awards.getSize();
    if (count > kMostAwardTips) {
        showBoxContents();
        return;
    }
    // The test compares before it decrements, so the unsigned index never serves wrapped: a count
    // of 3 visits 2, 1 and 0, and a count of 0 visits nothing.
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
    if (!replies.accept(response, this)) {
        return;
    }
    // Key boxes always go to the contents screen; the short way with tips is for plain boxes only.
    showBoxContents();
}

// Only a mode is handed over. The awards themselves are not among the arguments.
void StorehouseLayer::showBoxContents()
{
    JsonCore::Object args;
    args["mode"] = 0;
    openNamed("ShowPackGoodsLayer", this, JsonCore::Value(args), OpenOptions().withTimeline("in"));
}

// ---- sell ----

void StorehouseLayer::onSellItem(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    // Looked up in the player record by id, so an item that has left it since the grid was built
    // ends the sale quietly.
    const RecordView item = RecordView(playerRecord().items)[std::to_string(m_selectedItemId)];
    if (item.isNull()) {
        return;
    }
    // An item with a card's id is worn by that card and is refused before any price is shown.
    if (item["rcard_id"].asInt() >= 1) {
        showTip(lookUpText("@pop_wareroom_4"));
        return;
    }
    const int num = item["num"].asInt();
    // The whole stack is sold, and the product is taken in 64 bits: 50,000 pieces at 50,000 copper
    // make 2,500,000,000, more than a 32-bit int holds.
    const std::string worth = std::to_string(static_cast<long long>(num) * item["sale_copper"].asInt());
    const std::string name = lookUpText(itemRow(item["key"].asText())["name"].asText());
    showConfirm(lookUpText("@pop_wareroom_2", {worth, name, std::to_string(num)}), this,
                callfuncO_selector(StorehouseLayer::confirmSellItem));
}

// The record may have changed while the question was open, so the item is looked up again and
// nothing is sent if it has gone.
void StorehouseLayer::confirmSellItem(tide::TDObject* dialog)
{
    auto found = playerRecord().items.find(std::to_string(m_selectedItemId));
    if (found == playerRecord().items.getEnd()) {
        return;
    }
    keepScrollPosition();
    // The sold item may already be out of the record when the reply is handled. Its key, number
    // and price for the closing tip come from this copy.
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
    // The order of the checks decides what the player reads: a missing smithy is named first, then
    // a selected item that is not equipment, and only then does the scene matter.
    if (!playerRecord().hasSmithy) {
        showDialog(lookUpText("@pop_wareroom_1"), this);
        return;
    }
    if (itemRow(m_selectedItemKey)["item_type"].asInt() != StorehouseRules::kEquipment) {
        showTip(lookUpText("@pop_wareroom_7"));
        return;
    }
    // The bag closes for the smithy, taking this storehouse with it; away from the city and
    // the chapters there is no smithy to show.
    if (currentSceneKind != kSceneKindMainCity && currentSceneKind != kSceneKindChapter) {
        handResult(StorehouseLeaves{});
        return;
    }
    JsonCore::Object args;
    args["combineTab"] = 0;
    args["preselectedItemId"] = m_selectedItemId;
    openNamed("SmithyBGLayer", nullptr, JsonCore::Value(args), OpenOptions().on(ScreenPlace::ClosingCallerFrame, this));
}

// ---- more cells ----

void StorehouseLayer::promptUnlockStorage()
{
    // Steps are keyed from 1 by their number as text. With 2 steps done the next is row "3"; if
    // the table has only 2 rows, the dialog says so instead of offering a purchase.
    const int done = playerRecord().unlockItemCount;
    const RecordView step = RecordView(ItemUnlockTable)[std::to_string(done + 1)];
    if (static_cast<int>(ItemUnlockTable.getSize()) < done + 1 || step.isNull()) {
        showDialog(lookUpText("@pop_wareroom_6"), this);
        return;
    }
    const std::string type = step["type"].asText();
    // Only a resource has its name looked up; for another kind of cost the name in the question
    // stays blank.
    const std::string costName = classifyAwardType(type) == kAwardKindResource
                                     ? lookUpText(RecordView(ItemResourcesTable)[type]["name"].asText())
                                     : std::string();
    showConfirm(lookUpText("@pop_wareroom_3", {step["num"].asText(), costName}), this,
                callfuncO_selector(StorehouseLayer::confirmUnlockStorage));
}

void StorehouseLayer::confirmUnlockStorage(tide::TDObject* dialog)
{
    // The step is worked out again from the record instead of being carried over from the
    // question, so it fits the count at the moment of confirming.
    const RecordView step = RecordView(ItemUnlockTable)[std::to_string(playerRecord().unlockItemCount + 1)];
    if (step.isNull()) {
        return;
    }
    // A short balance stops here with the dialog that kUnlockShortfalls gives for the currency,
    // and no request is sent.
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
    // The tap on the unlock cell left m_selectedIndex at that cell's tag, past the items. showTab
    // brings it back to the last item while it rebuilds the grid with the new capacity.
    showTab(kTabAll, nullptr);
    if (m_list == nullptr) {
        return;
    }
    // The grid's end, with the new cells and the next unlock cell, comes into view.
    TDNode* container = m_list->getContainer();
    // The rise is the part of the content that does not fit the view: six rows of 155 make 930,
    // and less the view's 310 that is 620.
    const int rise =
        static_cast<int>(container->getContentSize().height) - static_cast<int>(m_list->getContentSize().height);
    container->setPositionY(container->getPositionY() + static_cast<float>(rise));
    // Moving the container by code does not make the rows that come into view, so they are made
    // here.
    fillGrid();
}
