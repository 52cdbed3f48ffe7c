/*
 * Sells goods for honour in two steps: the player chooses a goods in the list, then sets a count
 * in the exchange pop-up and confirms. onViewGoods keeps the chosen index and key; openExchange
 * takes that row into selectedGoods, from which the price, the limit and the purchase are worked
 * out. onEnsureExchange checks honour and room before it sends the request, and onBuyReply renews
 * the limit and the honour, hands a result to the opener and closes the pop-up. While the pop-up
 * is open the shop beneath it is disabled.
 */
#include "screens/pvp/HighLadderShopLayer.h"

#include <vector>

#include "base/TDLog.h"
#include "data/MatchTables.h"
#include "engine/core/TDDirector.h"
#include "engine/layouts/HGHList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDMenuItem.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "screens/pvp/LadderRules.h"
#include "shell/kit/AwardRoomCheck.h"
#include "shell/kit/Checks.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/ListBuilders.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/PopupSlot.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/AwardCells.h"
#include "state/player/PlayerRecord.h"

namespace {

const tide::TDPoint kGoodsListPosition(125, 60);
const tide::TDSize kGoodsListSize(720, 200);
constexpr float kGoodsSpacing = 10;
constexpr BuildPace kGoodsPace{4, 0.0f, false};

// A goods cell, under its child 0: the price, the limit, the picture over its quality marks, the
// amount, the menu of its button and the mark of the goods chosen.
constexpr int kGoodsBodyTag = 0;
constexpr int kGoodsPriceTag = 0;
constexpr int kGoodsLimitTag = 1;
constexpr int kGoodsPictureTag = 2;
constexpr int kGoodsAmountTag = 3;
// Its button has tag 0 until makeCell gives it the cell's index.
constexpr int kGoodsMenuTag = 4;
constexpr int kGoodsSelectionTag = 5;

// What checkBalance shows when the honour falls short; onBuyReply uses the same text for the
// server's code 1.
const std::vector<Shortfall> kHonourShopShortfall = {{"honor", {RefusalShow::Tip, "@match_no_honor"}}};

// Looked up afresh at each call, so a limit drawn after a purchase comes from the record as it
// stands then.
RecordView ladderShopInfo()
{
    return RecordView(playerRecord().modules)["match"]["shop_info"];
}

RecordView ladderGoodsRow(const std::string& goodsKey)
{
    return RecordView(MatchShopTable)[goodsKey];
}

// A goods' picture is named by its row ("icon"): among the cards for a card, the items for an
// item or a resource, nowhere for an award of no known kind.
AwardLook ladderGoodsLook(const RecordView& row)
{
    AwardLook look;
    look.kind = classifyAwardType(row["award"]["type"].asText());
    const char* folder = look.kind == kAwardKindCard                                      ? "char/"
                         : look.kind == kAwardKindItem || look.kind == kAwardKindResource ? "item/"
                                                                                          : nullptr;
    // Without a folder the picture stays empty, while the kind and the quality are still set for
    // showAwardLook.
    if (folder != nullptr) {
        look.picture = resolveResourcePath(row["icon"].asText(), folder);
    }
    look.quality = row["quality"].asInt();
    return look;
}

// The shop with its exchange pop-up opened once, as the player meets it.
tide::TDNode* openHighLadderShopFixture(tide::TDNode* parent)
{
    HighLadderShopLayer* shop = openScreen<HighLadderShopLayer>(parent);
    if (shop != nullptr) {
        shop->openExchange();
        shop->closeExchange();
    }
    return shop;
}

}  // namespace

// The buttons of the goods cells and of the pop-up are bound through cellMenu and cellControl, the
// shop's own through control. The strings are names the layouts use, so their odd spellings have
// to stay as they are.
void HighLadderShopLayer::bindings(Bindings<HighLadderShopLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.member("HonourCountLabel", &HighLadderShopLayer::HonourCountLabel);
    b.member("GoodsDesLabel", &HighLadderShopLayer::GoodsDesLabel);
    b.member("CloseButton", &HighLadderShopLayer::CloseButton);
    b.member("ExchangeHonourButton", &HighLadderShopLayer::ExchangeHonourButton);
    b.member("GoodsNameLabel", &HighLadderShopLayer::GoodsNameLabel);
    b.member("GoodsNumLabel", &HighLadderShopLayer::GoodsNumLabel);
    b.member("CostHonourNumLabel", &HighLadderShopLayer::CostHonourNumLabel);
    b.member("SetSetGoodsCountsButton", &HighLadderShopLayer::SetSetGoodsCountsButton);
    b.member("ClosePopLayerButton", &HighLadderShopLayer::ClosePopLayerButton);
    b.member("EnsureExchangeButton", &HighLadderShopLayer::EnsureExchangeButton);
    b.member("CanncelExchangeButton", &HighLadderShopLayer::CanncelExchangeButton);
    b.cellMenu("ViewGoodsBtn", &HighLadderShopLayer::onViewGoods);
    b.cellMenu("SetGoodsCountsBtn", &HighLadderShopLayer::onSetGoodsCount);
    b.control("CloseBtn", &HighLadderShopLayer::onClose);
    b.control("ExchangeHonourBtn", &HighLadderShopLayer::onExchangeHonour);
    b.cellControl("ClosePopLayerBtn", &HighLadderShopLayer::onClosePopLayer);
    b.cellControl("EnsureExchangeBtn", &HighLadderShopLayer::onEnsureExchange);
    b.cellControl("CanncelExchangeBtn", &HighLadderShopLayer::onCancelExchange);
}

void HighLadderShopLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    setNodeText(HonourCountLabel.get(), std::to_string(playerRecord().honor));
    // Attached before the first cell is built, because makeCell asks it whether the pop-up is
    // open.
    exchange = PopupSlot::attach(this);

    goodsList = HGHList::create();
    if (goodsList == nullptr) {
        tide::logMessage("%s: the goods list cannot be made", kView);
        return;
    }
    goodsList->setPosition(kGoodsListPosition);
    goodsList->setContentSize(kGoodsListSize);
    goodsList->setClipEnabled(true);
    goodsList->setItemSpacing(kGoodsSpacing);
    addChild(goodsList);

    // Numbers the goods in table order, with the index as a text key. Six rows would give the keys
    // "0" to "5" and leave index at 6, which is the count the builder is started with.
    int index = 0;
    for (auto it = MatchShopTable.getBegin(); it != MatchShopTable.getEnd(); ++it, ++index) {
        goodsKeys[std::to_string(index)] = JsonCore::Value(it->first);
    }
    // Cells can still be arriving after the player has chosen another goods or opened the pop-up,
    // so makeCell looks at both states for itself.
    cells = IncrementalBuilder::attach(
        this, [this](int i) { return makeCell(i); }, [this](tide::TDNode* cell, int) { goodsList->addItem(cell); },
        kGoodsPace);
    if (cells != nullptr) {
        cells->start(index);
    }
    // Without a sender this chooses index 0, so a goods is selected and described before the first
    // tap.
    onViewGoods(nullptr);
}

bool HighLadderShopLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    return true;
}

// ---- the goods ----

tide::TDNode* HighLadderShopLayer::makeCell(int index)
{
    // The same mapping from index to key that onViewGoods uses, so a cell and the choice made by
    // its button mean the same goods.
    const std::string key = RecordView(goodsKeys)[std::to_string(index)].asText();
    tide::TDNode* cell =
        loadTdbiNode(kCellLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (cell == nullptr) {
        return nullptr;
    }
    const RecordView row = ladderGoodsRow(key);
    tide::TDNode* body = requiredNodeAtPath(kView, cell, {kGoodsBodyTag});
    showAwardLook(kView, requiredNodeAtPath(kView, body, {kGoodsPictureTag}), ladderGoodsLook(row),
                  AwardFallback::ItemNothing);
    setNodeText(requiredNodeAtPath(kView, body, {kGoodsAmountTag}), std::to_string(row["award"]["num"].asInt()));
    setNodeText(requiredNodeAtPath(kView, body, {kGoodsPriceTag}), std::to_string(row["cost"]["num"].asInt()));
    showLimit(cell, key);
    tide::TDNode* menu = requiredNodeAtPath(kView, body, {kGoodsMenuTag});
    // The button is looked up under tag 0 only here, and then takes the index as its tag.
    // onViewGoods reads that tag as the choice, and setShopEnabled finds the button by it: in the
    // cell with index 3 it is found under 3 and no longer under 0.
    if (auto* button = dynamic_cast<tide::TDMenuItem*>(requiredNodeAtPath(kView, menu, {0}))) {
        button->setTag(index);
        // A cell built while the exchange is open rests with the others.
        button->setEnabled(exchange == nullptr || !exchange->isOpen());
    }
    // A cell built after a choice marks itself here; those already in the list are marked by
    // onViewGoods.
    setVisibleAtPath(body, {kGoodsSelectionTag}, index == selectedIndex);
    return cell;
}

// Writes the limit from the row's type and the number remaining. Goods that the shop information
// does not list keep the text their layout came with. Used both for a new cell and for refreshing
// one after a purchase.
void HighLadderShopLayer::showLimit(tide::TDNode* cell, const std::string& goodsKey)
{
    const RecordView info = ladderShopInfo();
    if (info[goodsKey].isNull()) {
        return;
    }
    setNodeText(requiredNodeAtPath(kView, cell, {kGoodsBodyTag, kGoodsLimitTag}),
                ladder_rules::goodsLimitText(ladderGoodsRow(goodsKey)["type"].asInt(),
                                             ladder_rules::remainingOf(info, goodsKey)));
}

void HighLadderShopLayer::onViewGoods(tide::TDObject* sender)
{
    // The end of a drag along the goods is no choice.
    if (sender != nullptr && goodsList != nullptr && goodsList->hasMoved()) {
        return;
    }
    // A null sender and one that is no node both end up as index 0.
    auto* button = dynamic_cast<tide::TDNode*>(sender);
    selectedIndex = button != nullptr ? button->getTag() : 0;
    if (goodsList != nullptr) {
        if (tide::TDArray* shown = goodsList->getContainer()->getChildren()) {
            // Goes through all the cells, so the mark leaves the former choice in the same pass
            // that sets the new one.
            for (tide::TDObject* object : *shown) {
                auto* cell = static_cast<tide::TDNode*>(object);
                setVisibleAtPath(cell, {kGoodsBodyTag, kGoodsSelectionTag}, cell->getTag() == selectedIndex);
            }
        }
    }
    selectedGoodsKey = RecordView(goodsKeys)[std::to_string(selectedIndex)].asText();
    const RecordView row = ladderGoodsRow(selectedGoodsKey);
    if (!row.isNull()) {
        // The row holds a text key, so the line break marks can be replaced only after the lookup.
        std::string description = lookUpText(row["desc"].asText());
        replaceLineBreakMarks(description);
        setNodeText(GoodsDesLabel.get(), description);
    }
}

void HighLadderShopLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

// ---- the exchange ----

void HighLadderShopLayer::onExchangeHonour(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    openExchange();
}

// Opens the pop-up for the goods chosen last. If the slot gives no node the shop is left untouched
// and enabled; otherwise the count goes back to 0, so one from an earlier opening does not carry
// over.
void HighLadderShopLayer::openExchange()
{
    if (exchange == nullptr || exchange->open(kExchangeLayout) == nullptr) {
        return;
    }
    exchangeCount = 0;
    setShopEnabled(false);
    const RecordView row = ladderGoodsRow(selectedGoodsKey);
    if (!row.isNull()) {
        // Set before showExchangeCount, which takes the price from it. The later steps also read
        // the goods key and the award type from this row.
        selectedGoods = MatchShopTable[selectedGoodsKey];
        setNodeText(GoodsNameLabel.get(), lookUpText(row["name"].asText()));
    }
    // The count starts at nothing, and shows so.
    showExchangeCount();
}

void HighLadderShopLayer::onClosePopLayer(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeExchange();
}

void HighLadderShopLayer::onCancelExchange(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeExchange();
}

// The common way out for the close button, the cancel button and a finished purchase, so the shop
// is enabled again on each of them. The count is left alone here and reset at the next opening.
void HighLadderShopLayer::closeExchange()
{
    if (exchange != nullptr) {
        exchange->close();
    }
    setShopEnabled(true);
}

// The shop rests under the exchange pop-up: its buttons, its list and its goods.
void HighLadderShopLayer::setShopEnabled(bool enabled)
{
    for (tide::extension::TDControlButton* button : {CloseButton.get(), ExchangeHonourButton.get()}) {
        if (button != nullptr) {
            button->setEnabled(enabled);
        }
    }
    if (goodsList == nullptr) {
        return;
    }
    // The list's own switch is not relied on for the goods buttons, which are set one by one
    // below.
    goodsList->setTouchEnabled(enabled);
    if (tide::TDArray* shown = goodsList->getContainer()->getChildren()) {
        for (tide::TDObject* object : *shown) {
            // The goods button is tagged with its cell's index.
            auto* cell = static_cast<tide::TDNode*>(object);
            if (auto* item = nodeAtPath<tide::TDMenuItem>(cell, {kGoodsBodyTag, kGoodsMenuTag, cell->getTag()})) {
                item->setEnabled(enabled);
            }
        }
    }
}

void HighLadderShopLayer::onSetGoodsCount(tide::TDObject* sender)
{
    auto* button = dynamic_cast<tide::TDNode*>(sender);
    if (button == nullptr) {
        return;
    }
    // The limit is looked up again at each press, for the goods the pop-up was opened on.
    const int limit = ladder_rules::remainingOf(ladderShopInfo(), RecordView(selectedGoods)["key"].asText());
    // The button's tag says which step was pressed; the new count follows from it, the present
    // count and the limit.
    exchangeCount = ladder_rules::steppedExchangeCount(exchangeCount, button->getTag(), limit);
    showExchangeCount();
}

// Shows the count beside the total price, the unit price times the count: at 50 honour each a
// count of 3 shows 150, and the starting count of 0 shows 0.
void HighLadderShopLayer::showExchangeCount()
{
    setNodeText(GoodsNumLabel.get(), std::to_string(exchangeCount));
    setNodeText(CostHonourNumLabel.get(),
                std::to_string(RecordView(selectedGoods)["cost"]["num"].asInt() * exchangeCount));
}

void HighLadderShopLayer::onEnsureExchange(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // With nothing chosen no request is sent, and the pop-up stays open.
    if (exchangeCount <= 0) {
        return;
    }
    const RecordView goods(selectedGoods);
    // The honour is checked first, against the total and not the unit price. The room is checked
    // only if the honour suffices, so a player short of both meets one refusal. Either refusal
    // ends the method before the request and leaves the pop-up and its count as they are.
    if (!checkBalance("honor", goods["cost"]["num"].asInt() * exchangeCount, kHonourShopShortfall, this) ||
        !checkBagSpace(goods["award"]["type"].asText())) {
        return;
    }
    // The order matters: the key stands at 0 and the count at 1, and onBuyReply reads both back
    // from these places.
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(goods["key"].asText()));
    params.pushBack(JsonCore::Value(exchangeCount));
    sendRequest("rmatch.buy", params, &HighLadderShopLayer::onBuyReply);
}

// The check is given the award's type alone; the number being bought plays no part in it.
bool HighLadderShopLayer::checkBagSpace(const std::string& awardType)
{
    return checkRoomForAward(awardType, this,
                             {{RefusalShow::Dialog, "@pop_mana_3"}, {RefusalShow::Dialog, "@pop_mana_2"}});
}

void HighLadderShopLayer::onBuyReply(GameServiceResponse* response)
{
    // After a refused reply the pop-up stays open, with the goods and the count unchanged.
    static const auto replies = ReplyTable<HighLadderShopLayer>().tip(1, "@match_no_honor");
    if (!replies.accept(response, this)) {
        return;
    }
    // The tip names what was really sent, read from the request and not from the present choice
    // and count.
    const JsonCore::Array& sent = response->getRequest()->getParams();
    const RecordView bought = ladderGoodsRow(RecordView(sent).at(0).asText());
    showTip(lookUpText(bought["name"].asText()) + " x " + std::to_string(RecordView(sent).at(1).asInt()));

    const std::string key = RecordView(selectedGoods)["key"].asText();
    const JsonCore::Object& indexes = goodsKeys;
    // goodsKeys leads from index to key, so the cell is found by searching the values and turning
    // the text index back into a number: the entry "4" leads to the child tagged 4.
    for (auto it = indexes.getBegin(); it != indexes.getEnd(); ++it) {
        if (RecordView(it->second).asText() == key && goodsList != nullptr) {
            showLimit(goodsList->getContainer()->getChildByTag(std::stoi(it->first)), key);
        }
    }
    setNodeText(HonourCountLabel.get(), std::to_string(playerRecord().honor));
    // Only the pop-up closes after this, not the shop. The hall receives the result in
    // onHonourExchanged and renews its own label, so each further purchase has to hand one over as
    // well.
    handResult(HonourExchanged{});
    closeExchange();
}

REGISTER_SCREEN(HighLadderShopLayer, openHighLadderShopFixture);
