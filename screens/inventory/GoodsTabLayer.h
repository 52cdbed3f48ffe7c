#pragma once

#include <string>

#include "engine/render/TDLabelTTF.h"
#include "json/JsonValue.h"
#include "shell/kit/GameLayer.h"

class HGVList;
struct ShopGoodsRow;

// Which goods a tab of the shop sells.
enum class GoodsShop {
    // Shop1Table; the server's prices rule, and a purchase may report the next one.
    Props,
    // Shop3Table; the table's price is checked, and goods of cost type 3 show a price that rises
    // with every purchase.
    Equipment,
};

// A goods tab of the shop (PropertyGoodsLayer, EquipmentGoodsLayer): one cell per goods row the
// player's level unlocks, each with its price (the table's, replaced by the server's), a buy
// button (one unit per tap) and the goods' description; the player's four currencies. The two
// tabs are this one design; Screen::kShop says which goods. The list is built once when the
// layout loads and never rebuilt: purchases change prices and balances only. The prices are
// asked for once the tab is in place. Main thread.
template <typename Screen>
class GoodsTabLayer : public GameLayer<Screen> {
public:
    static void bindings(Bindings<Screen>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // The first time the tab is in place it asks the server for the current prices.
    void onEnterTransitionDidFinish() override;

    // Copper, rum, gold and cash as the player holds them now.
    void refreshCurrencyLabels();

    // The goods list (a child of the tab's node tagged 0), null before the layout loaded.
    HGVList* goodsList() const { return m_list; }
    // The goods key of each listed cell by its decimal index.
    const JsonCore::Object& goodsKeyByIndex() const { return m_goodsKeyByIndex; }
    // The prices that replace the table's, by goods key.
    const JsonCore::Object& newPrices() const { return m_newPrices; }

private:
    void onViewGoodsDescription(tide::TDObject* sender);
    void onBuy(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onPricesReply(GameServiceResponse* response);
    void onBuyReply(GameServiceResponse* response);

    void buildList();
    tide::TDNode* makeCell(const ShopGoodsRow& row, int index);
    // Writes the new prices into the listed cells.
    void applyNewPrices();
    // The goods key of a tapped cell's button, "" (logged) when the tag lists nothing.
    std::string goodsKeyOf(tide::TDObject* sender) const;
    void describe(const ShopGoodsRow& row);

    Retained<tide::TDLabelTTF> m_des;
    Retained<tide::TDLabelTTF> m_copper;
    Retained<tide::TDLabelTTF> m_rum;
    Retained<tide::TDLabelTTF> m_gold;
    Retained<tide::TDLabelTTF> m_cash;
    // A child of the tab's node tagged 0.
    HGVList* m_list = nullptr;
    JsonCore::Object m_goodsKeyByIndex;
    JsonCore::Object m_newPrices;
    // What one purchase of each listed cell gives, by index: for the detail box.
    JsonCore::Array m_awards;
    // The goods of the last purchase sent (the props tab's tip names it).
    std::string m_currentGoodsKey;
    bool m_pricesAsked = false;
};
