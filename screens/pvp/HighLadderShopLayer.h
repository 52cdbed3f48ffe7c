#pragma once

#include <string>

#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDMenu.h"
#include "json/JsonValue.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ScreenResult.h"

class GameServiceResponse;
class HGHList;
class IncrementalBuilder;
class PopupSlot;

// The honour shop over the ladder hall: the goods of the ladder shop table in a sideways list,
// each with its picture, quality, amount, honour price and how many the player may still buy
// (the ladder module's "shop_info"); a tapped goods is marked and described. The exchange button
// opens the exchange pop-up on the goods chosen (the first at opening), where four steps set a
// count up to what may still be bought; the shop checks the honour and a free place for a card
// or an item before it sends "rmatch.buy", and after the purchase tells what was bought,
// refreshes the goods' limit and the honour here, and hands HonourExchanged to its opener (the
// hall shows the honour left). While the pop-up is open the shop's own buttons and list rest.
// Main thread only.
struct HonourExchanged {};
class HighLadderShopLayer : public GameLayer<HighLadderShopLayer>, public HandsResult<HonourExchanged> {
public:
    static constexpr char kLayout[] = "39_tianti_shangdian";
    static constexpr char kCellLayout[] = "39_tianti_wupinfudong";
    static constexpr char kExchangeLayout[] = "39_tianti_duihuan";

    static void bindings(Bindings<HighLadderShopLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // The exchange pop-up on the goods chosen, with the count at 0; and its closing.
    void openExchange();
    void closeExchange();

private:
    void onViewGoods(tide::TDObject* sender);
    void onSetGoodsCount(tide::TDObject* sender);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onExchangeHonour(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClosePopLayer(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onEnsureExchange(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onCancelExchange(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onBuyReply(GameServiceResponse* response);

    // The goods cell of the index, filled; null when its layout did not load.
    tide::TDNode* makeCell(int index);
    // The cell's limit label, when "shop_info" lists the goods.
    void showLimit(tide::TDNode* cell, const std::string& goodsKey);
    // Free room for the award's kind: a card in the card bag, an item in the storehouse.
    bool checkBagSpace(const std::string& awardType);
    void showExchangeCount();
    // The shop's buttons, list and goods: at rest under the exchange pop-up.
    void setShopEnabled(bool enabled);

    HGHList* goodsList = nullptr;
    // Goods cells, built a few a frame; a child.
    IncrementalBuilder* cells = nullptr;
    // The exchange pop-up's place; a child.
    PopupSlot* exchange = nullptr;
    // The cells' indexes in decimal ("0", "1" ...) to their goods keys, in the table's key order.
    JsonCore::Object goodsKeys;
    // The cell marked as chosen.
    int selectedIndex = 0;
    std::string selectedGoodsKey;
    // The goods in the exchange pop-up, and the count set there.
    JsonCore::Value selectedGoods;
    int exchangeCount = 0;

    Retained<tide::TDLabelTTF> HonourCountLabel;
    Retained<tide::TDLabelTTF> GoodsDesLabel;
    Retained<tide::extension::TDControlButton> CloseButton;
    Retained<tide::extension::TDControlButton> ExchangeHonourButton;
    // The exchange pop-up's, bound each time it opens.
    Retained<tide::TDLabelTTF> GoodsNameLabel;
    Retained<tide::TDLabelTTF> GoodsNumLabel;
    Retained<tide::TDLabelTTF> CostHonourNumLabel;
    Retained<tide::TDMenu> SetSetGoodsCountsButton;
    Retained<tide::extension::TDControlButton> ClosePopLayerButton;
    Retained<tide::extension::TDControlButton> EnsureExchangeButton;
    Retained<tide::extension::TDControlButton> CanncelExchangeButton;
};
DEFINE_LAYER_LOADER(HighLadderShopLayer);
