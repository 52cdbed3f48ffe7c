/*
 * Sells the goods of one timed encounter and reports back to the opener when it closes. The
 * encounter is kept in a member, from which the goods rows, the countdown and the request
 * parameters are all read. Each loaded row gets an index, used as the tag of the row and its
 * buttons and as the key to its goods; taps and purchase replies find their goods through it. A
 * refresh replaces the offer and rebuilds the rows, which starts the indexes and the bought count
 * anew. Closing by hand and running out of time hand over different results.
 */
#include "screens/social/EncounterShopLayer.h"

#include <string>
#include <utility>
#include <vector>

#include "base/TDLog.h"
#include "data/EncounterTables.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/platform/device/DeviceModule.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "screens/social/SeaEventNodes.h"
#include "screens/social/SeaEventRules.h"
#include "shell/kit/Checks.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TimeBinders.h"
#include "shell/kit/TouchPriority.h"
#include "shell/views/AwardCells.h"
#include "state/player/PlayerRecord.h"
#include "state/player/RecordReading.h"

using tide::TDNode;

namespace {

// Under a goods row's root (the loaded node's child 0): the price panel 1 (name 0/0, price 0/1,
// description 0/2, currency icon 0/3), the buy button 3/0 and its twin 3/1, the tap areas over
// the row 4/0 and over the icon 7/0, and the sold group 5 (for sale 0, the sold mark 1).
namespace goods_row {
constexpr std::initializer_list<int> kPricePanel = {0, 1};
constexpr std::initializer_list<int> kName = {0, 1, 0, 0};
constexpr std::initializer_list<int> kPrice = {0, 1, 0, 1};
constexpr std::initializer_list<int> kDescription = {0, 1, 0, 2};
constexpr std::initializer_list<int> kCurrencyIcon = {0, 1, 0, 3};
constexpr std::initializer_list<int> kBuyButton = {0, 3, 0};
constexpr std::initializer_list<int> kBuyTwin = {0, 3, 1};
constexpr std::initializer_list<int> kRowTapArea = {0, 4, 0};
constexpr std::initializer_list<int> kIconTapArea = {0, 7, 0};
// The group itself stays visible on every row; only its two children are swapped when the goods
// are sold.
constexpr std::initializer_list<int> kSoldGroup = {0, 5};
constexpr float kTextSize = 18;
constexpr float kTextWidth = 320;
}  // namespace goods_row

// Whatever price the refresh shows, this much cash lets it through to the server.
constexpr int kRefreshCash = 21;

// The goods' cost type picks the refusal, so each currency has its own dialog text.
const std::vector<Shortfall> kGoodsShortfalls = {{"copper", {RefusalShow::Dialog, "@no_resource_15"}},
                                                 {"gold", {RefusalShow::Dialog, "@no_resource_16"}},
                                                 {"cash", {RefusalShow::Dialog, "@evolve_1"}},
                                                 {"rum", {RefusalShow::Dialog, "@no_resource_18"}}};
const std::vector<Shortfall> kRefreshShortfall = {{"cash", {RefusalShow::Dialog, "@evolve_1"}}};

// Finds the table row of a goods key. An unknown key gives a null view, which callers can still
// read from; makeGoodsRow() logs that case.
RecordView goodsRow(const std::string& goodsKey)
{
    return RecordView(EncounterShopsTable)[goodsKey];
}

// Skips the lookup for an empty key, so an award without a name or description shows nothing.
std::string textOrEmpty(const std::string& key)
{
    return key.empty() ? std::string() : lookUpText(key);
}

}  // namespace

void EncounterShopLayer::bindings(Bindings<EncounterShopLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.member("ShopCDTimeLabel", &EncounterShopLayer::m_shopCDTimeLabel);
    b.member("DesLabel", &EncounterShopLayer::m_desLabel);
    b.member("CopperLabel", &EncounterShopLayer::m_copperLabel);
    b.member("RumLabel", &EncounterShopLayer::m_rumLabel);
    b.member("GoldLabel", &EncounterShopLayer::m_goldLabel);
    b.member("CashLabel", &EncounterShopLayer::m_cashLabel);
    b.member("CloseButton", &EncounterShopLayer::m_closeButton);
    b.member("RefreshButton", &EncounterShopLayer::m_refreshButton);
    b.path("GoodsPanel", {0});
    b.path("RefreshPriceLabel", {2, 0});
    b.path("ShopMark", {1, 1});
    b.control("CloseBtn", &EncounterShopLayer::onClose);
    b.control("RefreshBtn", &EncounterShopLayer::onRefresh);
    // The buy and view buttons sit in the goods rows, not in the screen's own layout. They reach
    // these handlers because makeGoodsRow() loads each row with this screen as its owner.
    b.cellControl("BuyBtn", &EncounterShopLayer::onBuy);
    b.cellMenu("ViewGoodsDes", &EncounterShopLayer::onViewGoods);
}

// Prepares the shop in a fixed order: the encounter is stored first because the rows and the
// countdown read it, and the list is created before rebuildGoodsList() so that the rows have
// somewhere to go.
void EncounterShopLayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    encounter = args().encounter;
    // Needed only at closing, where it helps decide whether the opener asks for the encounter list
    // again.
    justMet = args().justFound;
    armAndShowGuideIfUnfinished(GuideKind::kGuide19);

    goodsList = HGVList::create();
    if (goodsList != nullptr) {
        goodsList->setContentSize(tide::TDSize(620, 480));
        goodsList->setItemSpacing(0);
        goodsList->setPosition(tide::TDPoint(40, 45));
        goodsList->setClipEnabled(true);
        goodsList->setScrollBar(nullptr);
        // If the panel is not found, the list goes on the layer itself, so the goods can still be
        // bought.
        if (TDNode* panel = pathNode("GoodsPanel")) {
            panel->addChild(goodsList);
        } else {
            addChild(goodsList);
        }
    }
    setNodeVisible(pathNode("ShopMark"), false);
    updateCurrencyLabels();
    rebuildGoodsList();

    CountdownOptions options;
    options.threshold = 1;
    options.atEnd = CountdownEnd::Stop;
    options.onEnded = [this] { onTimeUp(); };
    // Reads the end time from the stored encounter. A refresh replaces only the "list" member, so
    // it does not lengthen the time.
    countdown = CountdownBinder::attach(
        this, m_shopCDTimeLabel, [this] { return RecordView(encounter)["cd_end"].asInt(); }, options);
}

bool EncounterShopLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    return true;
}

// Reads the amounts from the live player record. Nothing here follows that record by itself, so
// the reply handlers call this again after a purchase and after a refresh.
void EncounterShopLayer::updateCurrencyLabels()
{
    const PlayerRecord& player = playerRecord();
    setNodeText(m_copperLabel, std::to_string(player.copper));
    setNodeText(m_rumLabel, std::to_string(player.rum));
    setNodeText(m_goldLabel, std::to_string(player.gold));
    setNodeText(m_cashLabel, std::to_string(player.cash));
    // The refresh price lives in the goods table too, under a row and a member that are both
    // called "break_cost".
    setNodeText(pathNode("RefreshPriceLabel"),
                "X" + RecordView(EncounterShopsTable)["break_cost"]["break_cost"].asText());
}

// Builds the rows from the stored encounter's list and resets everything counted from them. It
// runs at opening and after each refresh, so no state of the former offer may survive it.
void EncounterShopLayer::rebuildGoodsList()
{
    const JsonCore::Array& list = RecordView(encounter)["list"].asArray();
    goodsCount = static_cast<int>(list.getSize());
    boughtCount = 0;
    // Old keys must go, or an index beyond a shorter new offer would still lead to goods no longer
    // sold.
    goodsKeyByIndex.clear();
    if (goodsList != nullptr) {
        goodsList->removeAllItems();
    }
    // Only loaded rows take an index: a row's tag finds its goods key.
    int index = 0;
    for (auto it = list.getBegin(); it != list.getEnd(); ++it) {
        const JsonCore::Value& entry = *it;
        const std::string goodsKey = sea_rules::entryKeyOf(entry);
        // An entry without a readable key cannot be bought, so it gets no row and uses up no
        // index: if the second of three entries is skipped, the third takes index 1.
        if (goodsKey.empty()) {
            tide::logMessage("%s: a goods entry of %u members is left out", kView, RecordView(entry).size());
            continue;
        }
        TDNode* row = makeGoodsRow(index, goodsKey, sea_rules::isSoldEntry(entry));
        if (row == nullptr) {
            continue;
        }
        if (sea_rules::isSoldEntry(entry)) {
            // Goods already sold on arrival count as bought, so reopening a partly emptied shop
            // does not start from zero.
            ++boughtCount;
        }
        if (goodsList != nullptr) {
            goodsList->addItem(row);
        }
        ++index;
    }
}

// Loads and fills one row, then ties it to its goods through the index. When the layout does not
// load, it returns before the key is stored, so the caller can give the same index to the next
// entry.
TDNode* EncounterShopLayer::makeGoodsRow(int index, const std::string& goodsKey, bool sold)
{
    TDNode* row =
        loadTdbiNode(kGoodsRowLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (row == nullptr) {
        return nullptr;
    }
    const RecordView item = goodsRow(goodsKey);
    // Only logged: the row is still built, with its fields read from the null view.
    if (item.isNull()) {
        tide::logMessage("%s: no goods \"%s\" in the encounter shop table", kView, goodsKey.c_str());
    }
    const JsonCore::Value award(item["award"].asObject());
    const AwardLook look = fillShopGoodsAward(kView, row, award);

    setVisibleAtPath(row, goods_row::kPricePanel, true);
    auto* name = nodeAtPath<tide::TDLabelTTF>(row, goods_row::kName);
    if (name != nullptr) {
        name->setFontSize(goods_row::kTextSize);
    }
    setNodeText(name, textOrEmpty(look.nameKey));
    // The fit comes after both the font size and the text, since each changes the width.
    fitNodeWidth(name, goods_row::kTextWidth);
    setNodeText(nodeAtPath(row, goods_row::kPrice), std::to_string(item["cost"]["num"].asInt()));
    auto* description = nodeAtPath<tide::TDLabelTTF>(row, goods_row::kDescription);
    if (description != nullptr) {
        description->setFontSize(goods_row::kTextSize);
    }
    setNodeText(description, sea_rules::wrapGoodsDescription(textOrEmpty(look.descKey)));
    // A long description shrinks to its place beside the buy button.
    fitNodeWidth(description, goods_row::kTextWidth);
    const std::string costType = item["cost"]["type"].asText();
    // Only resource costs have a currency icon to look up; for another cost type the layout's
    // picture stays.
    if (classifyAwardType(costType) == kAwardKindResource) {
        showPictureOn(nodeAtPath(row, goods_row::kCurrencyIcon), currencyIconPath(costType, CurrencyIcon::Small),
                      std::string());
    }

    setVisibleAtPath(row, goods_row::kBuyTwin, false);
    setVisibleAtPath(row, goods_row::kSoldGroup, true);
    // Both tap areas (the row's and the icon's) open the goods' detail by the row's index.
    for (std::initializer_list<int> tapArea : {goods_row::kRowTapArea, goods_row::kIconTapArea}) {
        if (TDNode* area = nodeAtPath(row, tapArea)) {
            area->setTag(index);
        }
    }
    if (TDNode* buy = nodeAtPath(row, goods_row::kBuyButton)) {
        buy->setTag(index);
    }
    // onBuyReply() finds the row in the list by this tag.
    row->setTag(index);
    // From here on, a tag leads back to the goods: index 1 is stored as "1" and gives the second
    // loaded row's key.
    goodsKeyByIndex[std::to_string(index)] = JsonCore::Value(goodsKey);
    // Comes last, so that the sold look is not overwritten by the setup above.
    if (sold) {
        markSold(row, index);
    }
    return row;
}

// Gives a row its sold look, both for goods that arrive sold and for those just bought. The row is
// not removed, so the indexes of the other rows stay valid.
void EncounterShopLayer::markSold(TDNode* row, int index)
{
    if (auto* buy = nodeAtPath<tide::extension::TDControl>(row, {0, 3, index})) {
        buy->setEnabled(false);
    }
    setVisibleAtPath(row, {0, 5, 0}, false);
    setVisibleAtPath(row, {0, 5, 1}, true);
}

// Turns a tapped node into its goods key through the node's tag. A sender that is no node, or a
// tag without a stored key, gives an empty string and a log line, and the callers stop there.
std::string EncounterShopLayer::goodsKeyOf(tide::TDObject* sender)
{
    auto* node = dynamic_cast<TDNode*>(sender);
    const std::string goodsKey =
        node != nullptr ? RecordView(goodsKeyByIndex)[std::to_string(node->getTag())].asText() : std::string();
    if (goodsKey.empty()) {
        tide::logMessage("%s: no goods row %d", kView, node != nullptr ? node->getTag() : -1);
    }
    return goodsKey;
}

void EncounterShopLayer::onViewGoods(tide::TDObject* sender)
{
    // A tap that belongs to a scroll of the list must not open the detail box.
    if (goodsList != nullptr && goodsList->hasMoved()) {
        return;
    }
    const std::string goodsKey = goodsKeyOf(sender);
    if (goodsKey.empty()) {
        return;
    }
    JsonCore::Array awards;
    awards.pushBack(JsonCore::Value(goodsRow(goodsKey)["award"].asObject()));
    // The cast cannot give null here: goodsKeyOf() returns a key only for a sender that is a node.
    openAwardDetail(kView, this, sender, awards, dynamic_cast<TDNode*>(sender)->getTag());
}

// Checks a purchase locally before asking the server, in this order: the list has not been
// scrolled, the goods are known, the bag has room, the balance suffices. The first check that
// fails ends the attempt without a request.
void EncounterShopLayer::onBuy(tide::TDObject* sender, tide::extension::TDControlEvent /*event*/)
{
    if (goodsList != nullptr && goodsList->hasMoved()) {
        return;
    }
    const std::string goodsKey = goodsKeyOf(sender);
    if (goodsKey.empty()) {
        return;
    }
    // Remembers the row for onBuyReply(), which marks it sold. As above, a found key means the
    // sender is a node.
    pendingIndex = dynamic_cast<TDNode*>(sender)->getTag();
    const RecordView item = goodsRow(goodsKey);
    const AwardKind kind = classifyAwardType(item["award"]["type"].asText());
    // Cards and items are checked against different bags, each for one place whatever the award's
    // amount. Other kinds of award skip both checks.
    if (kind == kAwardKindCard && !checkBagRoom(Bag::Cards, 1, {RefusalShow::Tip, "@encounter_shop_pop_2"}, this)) {
        return;
    }
    if (kind == kAwardKindItem && !checkBagRoom(Bag::Items, 1, {RefusalShow::Tip, "@encounter_shop_pop_1"}, this)) {
        return;
    }
    if (!checkBalance(item["cost"]["type"].asText(), item["cost"]["num"].asInt(), kGoodsShortfalls, this)) {
        return;
    }
    // The server expects the event id first and the goods key after it.
    JsonCore::Array params = eventParams();
    params.pushBack(JsonCore::Value(goodsKey));
    sendRequest("rencounter.secrect_buy", params, &EncounterShopLayer::onBuyReply);
}

// Completes a purchase the server has accepted: refreshes the amounts, marks the row sold, records
// the purchase and names the goods in a tip. The table lists no results of its own, so a refusal
// gets no text from this screen.
void EncounterShopLayer::onBuyReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<EncounterShopLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    updateCurrencyLabels();
    const int index = pendingIndex;
    pendingIndex = 0;
    TDNode* row = goodsList != nullptr ? goodsList->getContainer()->getChildByTag(index) : nullptr;
    markSold(row, index);
    // Keeps the count that onClose() compares with the size of the offer.
    ++boughtCount;

    // The key is still found by index because a sold row keeps its entry in goodsKeyByIndex.
    const RecordView item = goodsRow(RecordView(goodsKeyByIndex)[std::to_string(index)].asText());
    const RecordView award = item["award"];
    DeviceModule::sharedDeviceModule()->trackItemPurchase(award["key"].asText(), "item", award["num"].asInt(),
                                                          item["cost"]["num"].asInt(), item["cost"]["type"].asText());
    const AwardLook look = awardLookOf(kView, JsonCore::Value(award.asObject()));
    showTip(lookUpText("@pop_wareroom_shop_10", {textOrEmpty(look.nameKey)}));
}

void EncounterShopLayer::onRefresh(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (!checkBalance("cash", kRefreshCash, kRefreshShortfall, this)) {
        return;
    }
    // Only the event id is sent; the new offer comes back in the reply.
    sendRequest("rencounter.encounter_refresh", eventParams(), &EncounterShopLayer::onRefreshReply);
}

void EncounterShopLayer::onRefreshReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<EncounterShopLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    updateCurrencyLabels();
    // A new offer for the same time, its states read as declared.
    encounter["list"] = JsonCore::Value(RecordView(replyData(response))["list"].asArray());
    rebuildGoodsList();
}

void EncounterShopLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // The first value tells the opener whether to ask for the encounter list again, worked out
    // from how the shop was met and how many of its goods are bought.
    handResult(EncounterOutcome{sea_rules::shopCloseAsksForList(justMet, boughtCount, goodsCount), true, false});
    closeNow();
}

// Closes the shop when the countdown ends. The opener is told to ask for the list in every case,
// whatever was bought, because the encounter has run out.
void EncounterShopLayer::onTimeUp()
{
    handResult(EncounterOutcome{true, false, false});
    closeNow();
}

// Starts the parameters shared by the purchase and the refresh. It returns a new array on each
// call, so onBuy() can append the goods key without affecting a later refresh.
JsonCore::Array EncounterShopLayer::eventParams() const
{
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(RecordView(encounter)["event_id"].asText()));
    return params;
}

namespace {
// A shop of the demo's goods, one sold, met from the encounter list.
TDNode* openEncounterShopFixture(TDNode* parent)
{
    EncounterShopLayer::Args args;
    args.encounter["event_id"] = JsonCore::Value("9101");
    // The end is a moment in time, not a duration: one hour after the current second.
    args.encounter["cd_end"] = JsonCore::Value(getCurrentSeconds() + 3600);
    JsonCore::Array list;
    for (const char* key : {"secret_1", "secret_2", "secret_3"}) {
        JsonCore::Value entry;
        // State 3 marks goods as sold and 0 as for sale. With "secret_2" sold, the rebuild counts
        // 1 bought of 3 and marks the row at index 1.
        entry[key] = JsonCore::Value(std::string(key) == "secret_2" ? 3 : 0);
        list.pushBack(entry);
    }
    args.encounter["list"] = JsonCore::Value(list);
    args.justFound = false;
    return openScreen<EncounterShopLayer>(parent, args);
}
}  // namespace

REGISTER_SCREEN(EncounterShopLayer, openEncounterShopFixture);
