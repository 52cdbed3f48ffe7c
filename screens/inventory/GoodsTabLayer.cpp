/*
 * Builds one shop tab from a goods table, keeps its prices and balances current and sends its
 * purchases. Loading makes one cell per unlocked row and tags it with its index; m_goodsKeyByIndex
 * turns that tag back into a goods key for taps and price updates. m_newPrices lies over the
 * table's prices: the price reply and the purchase replies write it, and applyNewPrices copies it
 * into the cells. A purchase runs from onBuy, which checks room and balance, to onBuyReply, which
 * updates labels and prices and shows the tips. Screen::kShop selects the table and the price
 * rule.
 */
#include "screens/inventory/GoodsTabLayer.h"

#include <vector>

#include "base/TDLog.h"
#include "data/ItemTables.h"
#include "data/ShopTables.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/platform/device/DeviceModule.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDMenuItem.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "screens/inventory/EquipmentGoodsLayer.h"
#include "screens/inventory/PropertyGoodsLayer.h"
#include "shell/kit/Checks.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/AwardCells.h"
#include "shell/views/CostCell.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

constexpr char kGoodsCellLayout[] = "11_shangdian_wupin";
// The menu of the goods icon's button: its press also opens the detail box.
constexpr int kIconMenuTag = 7;
// The equipment goods whose price rises with every purchase.
constexpr int kRisingCostType = 3;

// A short balance: copper, gold and rum say so; cash stops without a word.
const std::vector<Shortfall> kShopShortfalls = {{"copper", {RefusalShow::Dialog, "@no_resource_15"}},
                                                {"gold", {RefusalShow::Dialog, "@no_resource_16"}},
                                                {"rum", {RefusalShow::Dialog, "@no_resource_18"}},
                                                {"cash", {RefusalShow::Quiet}}};

// Cell paths, from the cell's root.
namespace cell {
// A path names child tags from the cell downward: {0, 6, 0} is the child tagged 0, its child
// tagged 6 and that one's child tagged 0.
constexpr std::initializer_list<int> kPicture = {0, 0, 0};
constexpr std::initializer_list<int> kAmount = {0, 6, 0};
constexpr std::initializer_list<int> kGoodsTabBuyButton = {0, 3, 0};
constexpr std::initializer_list<int> kGoodsTabRowButton = {0, 4, 0};
// The middle step is the menu that kIconMenuTag names, so the two numbers must change together.
constexpr std::initializer_list<int> kIconButton = {0, 7, 0};
}  // namespace cell

// The goods rows of a shop in key order.
std::vector<const ShopGoodsRow*> goodsRows(GoodsShop shop)
{
    // The pointers are borrowed from the table's own holders; the vector owns no row.
    std::vector<const ShopGoodsRow*> rows;
    if (shop == GoodsShop::Props) {
        for (const auto& [key, row] : Shop1Table) {
            rows.push_back(row.get());
        }
    } else {
        for (const auto& [key, row] : Shop3Table) {
            rows.push_back(row.get());
        }
    }
    return rows;
}

// The casts bring both lookups to the common row type, which the conditional needs to have a
// single type. Callers test the result for null before they use it.
const ShopGoodsRow* goodsRow(GoodsShop shop, const std::string& key)
{
    return shop == GoodsShop::Props ? static_cast<const ShopGoodsRow*>(Shop1Table.find(key))
                                    : static_cast<const ShopGoodsRow*>(Shop3Table.find(key));
}

// The cost before anything in m_newPrices is laid over it. A row's price holds the amount under
// "num" and the currency under "type".
int tableCost(const ShopGoodsRow& row)
{
    return RecordView(row.price)["num"].asInt();
}

// The decimal index a button or cell stands for.
std::string goodsIndexKey(int index)
{
    return std::to_string(index);
}

}  // namespace

template <typename Screen>
void GoodsTabLayer<Screen>::bindings(Bindings<Screen>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.template member<tide::TDLabelTTF>("DesLabel", &GoodsTabLayer::m_des);
    b.template member<tide::TDLabelTTF>("CopperLabel", &GoodsTabLayer::m_copper);
    b.template member<tide::TDLabelTTF>("RumLabel", &GoodsTabLayer::m_rum);
    b.template member<tide::TDLabelTTF>("GoldLabel", &GoodsTabLayer::m_gold);
    b.template member<tide::TDLabelTTF>("CashLabel", &GoodsTabLayer::m_cash);
    b.menu("ViewGoodsDes", &GoodsTabLayer::onViewGoodsDescription);
    b.control("BuyBtn", &GoodsTabLayer::onBuy);
}

template <typename Screen>
void GoodsTabLayer<Screen>::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    buildList();
    const std::vector<const ShopGoodsRow*> rows = goodsRows(Screen::kShop);
    // The first row describes the tab, listed or not; an empty table leaves the text empty.
    if (!rows.empty()) {
        describe(*rows.front());
    }
    refreshCurrencyLabels();
}

template <typename Screen>
void GoodsTabLayer<Screen>::onEnterTransitionDidFinish()
{
    GameLayer<Screen>::onEnterTransitionDidFinish();
    // The callback can run again when the tab is entered anew. The flag is set before sending, so
    // one instance asks once, even if the reply is refused.
    if (!m_pricesAsked) {
        m_pricesAsked = true;
        this->sendRequest("shop.get_new_price", JsonCore::Array(), &GoodsTabLayer::onPricesReply);
    }
}

// Reads the player's record afresh and keeps no copy, so it has to be called after each change of
// balance. onBuyReply does so once a purchase is accepted.
template <typename Screen>
void GoodsTabLayer<Screen>::refreshCurrencyLabels()
{
    const PlayerRecord& player = playerRecord();
    showCurrencyAmount(m_copper, "copper", std::to_string(player.copper));
    showCurrencyAmount(m_rum, "rum", std::to_string(player.rum));
    showCurrencyAmount(m_gold, "gold", std::to_string(player.gold));
    showCurrencyAmount(m_cash, "cash", std::to_string(player.cash));
}

template <typename Screen>
void GoodsTabLayer<Screen>::buildList()
{
    HGVList* list = HGVList::create();
    // Without a list m_list stays null. The methods that run later test it before use.
    if (list == nullptr) {
        return;
    }
    list->setContentSize(tide::TDSize(620, 480));
    list->setPosition(tide::TDPoint(20, 50));
    list->setItemSpacing(0);
    list->setClipEnabled(true);
    list->setScrollBar(nullptr);
    // If the layout lacks the holder, the list hangs on the tab itself, so the goods still appear.
    TDNode* holder = requiredNodeAtPath(Screen::kView, this, {0});
    (holder != nullptr ? holder : this)->addChild(list);
    m_list = list;

    const int level = playerRecord().level;
    // Counts the cells made, not the rows read. With player level 5 and rows unlocking at 1, 9 and
    // 3, the first row gets index 0, the second is skipped and the third gets index 1.
    int index = 0;
    for (const ShopGoodsRow* row : goodsRows(Screen::kShop)) {
        if (row->unlocklevel > level) {
            continue;
        }
        if (TDNode* goods = makeCell(*row, index)) {
            list->addItem(goods);
            ++index;
        }
    }
}

// Returns null before it records anything, so a cell that fails to load leaves no gap in
// m_goodsKeyByIndex or m_awards. The index passed in must equal the number of cells made so far,
// because the award is appended and not placed by index.
template <typename Screen>
TDNode* GoodsTabLayer<Screen>::makeCell(const ShopGoodsRow& row, int index)
{
    TDNode* goods = loadTdbiNode(kGoodsCellLayout, this,
                                 tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (goods == nullptr) {
        return nullptr;
    }
    const RecordView award(row.sale);
    showPictureOn(requiredNodeAtPath(Screen::kView, goods, cell::kPicture), resolveResourcePath(row.icon, "item/"),
                  resolveResourcePath("item_nothing.jpg", "item/"));
    // The frame's quality belongs to the item that is sold, so it is looked up in ItemTable by the
    // award's key and not read from the shop row.
    showQualityFrame(nodeAtPath(goods, {0, 0}), RecordView(ItemTable)[award["key"].asText()]["quality"].asInt());
    setNodeText(requiredNodeAtPath(Screen::kView, goods, cell::kAmount), award["num"].asText());

    // One of two faces: with a second description line or without.
    const int face = row.hasDesc2 ? 1 : 2;
    setVisibleAtPath(goods, {0, 1}, row.hasDesc2);
    setVisibleAtPath(goods, {0, 2}, !row.hasDesc2);
    // Under the chosen face, slot 0 is the name and slot 1 the price. A second description takes
    // slot 2 and moves the currency picture from 2 to 3. applyNewPrices relies on the price
    // staying in slot 1 of both faces.
    TDNode* lines = requiredNodeAtPath(Screen::kView, goods, {0, face, 0});
    setNodeText(nodeAtPath(lines, {0}), lookUpText(row.name));
    setNodeText(nodeAtPath(lines, {1}), RecordView(row.price)["num"].asText());
    if (row.hasDesc2) {
        setNodeText(nodeAtPath(lines, {2}), lookUpText(row.desc2));
    }
    const std::string currency = RecordView(row.price)["type"].asText();
    if (classifyAwardType(currency) == kAwardKindResource) {
        // Other costs keep the layout's picture.
        showPictureOn(nodeAtPath(lines, {row.hasDesc2 ? 3 : 2}), currencyIconPath(currency, CurrencyIcon::Small), "");
    }

    // The index is stored as text because it is the key of a JSON object; applyNewPrices converts
    // it back to a number.
    m_goodsKeyByIndex[goodsIndexKey(index)] = JsonCore::Value(row.key);
    // Appended in index order, so entry n is what the cell tagged n sells.
    m_awards.pushBack(row.sale);
    goods->setTag(index);
    // All three buttons carry the cell's index, so goodsKeyOf can serve whichever was pressed. The
    // new tag replaces the one the path found the button by: in the cell with index 3 these paths
    // no longer lead to the buttons, so look them up before this loop. The menu around the icon's
    // button keeps its own tag.
    for (std::initializer_list<int> path : {cell::kGoodsTabBuyButton, cell::kGoodsTabRowButton, cell::kIconButton}) {
        TDNode* button = requiredNodeAtPath(Screen::kView, goods, path);
        if (button == nullptr) {
            continue;
        }
        button->setTag(index);
    }
    return goods;
}

template <typename Screen>
void GoodsTabLayer<Screen>::applyNewPrices()
{
    if (m_list == nullptr) {
        return;
    }
    // Walks the listed cells rather than the prices, so a price for goods the player has not
    // unlocked stays in m_newPrices without a cell to write to. A cell without a new price keeps
    // its text.
    for (auto it = m_goodsKeyByIndex.getBegin(); it != m_goodsKeyByIndex.getEnd(); ++it) {
        auto price = m_newPrices.find(it->second.getString());
        if (price == m_newPrices.getEnd()) {
            continue;
        }
        TDNode* goods = m_list->getContainer()->getChildByTag(std::stoi(it->first));
        // makeCell leaves one of the two faces visible, so visibility tells which one holds the
        // price the player sees.
        TDNode* face = nodeAtPath(goods, {0, 1});
        if (face == nullptr || !face->isVisible()) {
            face = nodeAtPath(goods, {0, 2});
        }
        setNodeText(nodeAtPath(face, {0, 1}), std::to_string(price->second.getInt()));
    }
}

template <typename Screen>
std::string GoodsTabLayer<Screen>::goodsKeyOf(tide::TDObject* sender) const
{
    auto* button = dynamic_cast<TDNode*>(sender);
    // A sender that is no node takes the same way out as an unlisted tag, and is logged as -1.
    auto found =
        button != nullptr ? m_goodsKeyByIndex.find(goodsIndexKey(button->getTag())) : m_goodsKeyByIndex.getEnd();
    if (found == m_goodsKeyByIndex.getEnd()) {
        tide::logMessage("%s: no goods listed at tag %d", Screen::kView, button != nullptr ? button->getTag() : -1);
        return "";
    }
    return found->second.getString();
}

template <typename Screen>
void GoodsTabLayer<Screen>::describe(const ShopGoodsRow& row)
{
    std::string text = lookUpText(row.desc1);
    if (Screen::kShop == GoodsShop::Equipment) {
        replaceLineBreakMarks(text);
    }
    setNodeText(m_des, text);
}

template <typename Screen>
void GoodsTabLayer<Screen>::onViewGoodsDescription(tide::TDObject* sender)
{
    // Once the list has moved, the press counts as scrolling and not as a tap. onBuy has the same
    // guard, so a drag that starts on a buy button sends no purchase.
    if (m_list != nullptr && m_list->hasMoved()) {
        return;
    }
    const ShopGoodsRow* row = goodsRow(Screen::kShop, goodsKeyOf(sender));
    if (row == nullptr) {
        return;
    }
    describe(*row);
    auto* item = dynamic_cast<TDNode*>(sender);
    // Each accepted press changes the description, but the detail box opens only for a sender that
    // sits directly in the icon's menu.
    if (item != nullptr && item->getParent() != nullptr && item->getParent()->getTag() == kIconMenuTag) {
        openAwardDetail(Screen::kView, this, sender, m_awards);
    }
}

template <typename Screen>
void GoodsTabLayer<Screen>::onBuy(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    if (m_list != nullptr && m_list->hasMoved()) {
        return;
    }
    // Room, goods and balance are checked in this order, and the first that fails ends the
    // purchase before a request is sent.
    if (!checkBagRoom(Bag::Items, 1, {RefusalShow::Tip, "@pop_wareroom_shop_12"})) {
        return;
    }
    const std::string key = goodsKeyOf(sender);
    const ShopGoodsRow* row = goodsRow(Screen::kShop, key);
    if (row == nullptr) {
        return;
    }
    // Kept for onBuyReply, which names these goods in the props tip and falls back on them when
    // the response carries no request.
    m_currentGoodsKey = key;
    const std::string currency = RecordView(row->price)["type"].asText();
    int price = tableCost(*row);
    // The props tab checks the price it shows; the equipment tab the table's.
    if (Screen::kShop == GoodsShop::Props) {
        // With 20 in the table and 25 in m_newPrices, 25 is checked and tracked; without an entry
        // the table's 20 stands.
        auto risen = m_newPrices.find(key);
        if (risen != m_newPrices.getEnd()) {
            price = risen->second.getInt();
        }
    }
    if (!checkBalance(currency, price, kShopShortfalls, this)) {
        return;
    }
    JsonCore::Array params;
    // The key must stay the first parameter, because onBuyReply reads it back from position 0 to
    // learn which goods the reply is about.
    params.pushBack(JsonCore::Value(key));
    this->sendRequest("shop.sbuy", params, &GoodsTabLayer::onBuyReply);
    DeviceModule::sharedDeviceModule()->trackItemPurchase(lookUpText(row->name), "item", 1, price, currency);
    playSoundEffect("sound_017.mp3", false);
}

template <typename Screen>
void GoodsTabLayer<Screen>::onPricesReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<Screen>();
    if (replies.accept(response, static_cast<Screen*>(this))) {
        // Replaces the whole map instead of merging, so goods absent from the reply are priced by
        // the table in later lookups. A refused reply leaves the map as it was.
        m_newPrices = RecordView(replyData(response))["new_price_list"].asObject();
    }
    if (m_newPrices.getSize() != 0) {
        applyNewPrices();
    }
}

template <typename Screen>
void GoodsTabLayer<Screen>::onBuyReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<Screen>();
    if (!replies.accept(response, static_cast<Screen*>(this))) {
        return;
    }
    refreshCurrencyLabels();
    // The player may have tapped other goods before this reply came, which changes
    // m_currentGoodsKey. The key in the reply's own request still names the goods whose price has
    // to change.
    GameServiceRequest* request = response->getRequest();
    const std::string key =
        request != nullptr ? RecordView(request->getParams()).at(0).asText() : std::string(m_currentGoodsKey);
    const RecordView data(replyData(response));
    if (Screen::kShop == GoodsShop::Props) {
        // A reply without a next price leaves the price in force as it is.
        if (!data["next_price"].isNull()) {
            m_newPrices[key] = JsonCore::Value(data["next_price"].asInt());
            applyNewPrices();
        }
        const ShopGoodsRow* bought = goodsRow(Screen::kShop, m_currentGoodsKey);
        showTip(lookUpText("@pop_wareroom_shop_10", {bought != nullptr ? lookUpText(bought->name) : std::string()}));
        return;
    }
    if (const ShopGoodsRow* row = goodsRow(Screen::kShop, key); row != nullptr && row->cost_type == kRisingCostType) {
        // Each purchase adds one table cost to the price in force. For a table cost of 100 with no
        // new price yet, the first purchase stores 100 + 100 = 200 and the second 200 + 100 = 300.
        auto shown = m_newPrices.find(key);
        const int base = shown != m_newPrices.getEnd() ? shown->second.getInt() : tableCost(*row);
        m_newPrices[key] = JsonCore::Value(base + tableCost(*row));
        applyNewPrices();
    }
    // What is bought comes as the notice's items, in every shop but the props' (which reads none).
    const RecordView gained = RecordView(response->getNotice()).required("items");
    for (auto it = gained.asObject().getBegin(); it != gained.asObject().getEnd(); ++it) {
        if (it->second.isNull()) {
            continue;  // a stack used up, not a purchase
        }
        const std::string itemKey = gained[it->first]["key"].asText();
        showTip(lookUpText("@pop_wareroom_shop_10", {lookUpText(RecordView(ItemTable)[itemKey]["name"].asText())}));
    }
}

// The member bodies are visible in this file alone, and the tabs' headers declare these
// instantiations extern. A further goods tab needs its own line here, or its users will not link.
template class GoodsTabLayer<PropertyGoodsLayer>;
template class GoodsTabLayer<EquipmentGoodsLayer>;

REGISTER_SCREEN(PropertyGoodsLayer, nullptr);
REGISTER_SCREEN(EquipmentGoodsLayer, nullptr);
