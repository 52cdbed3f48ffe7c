#pragma once

#include <string>
#include <vector>

#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "json/JsonValue.h"
#include "shell/kit/GameLayer.h"

class CountdownBinder;
class HGVList;

// The conjure tower's exchange: the mana-exchange rows in file order, four to a row, those the
// tower's level has not reached locked with the level that unlocks them. The chosen card's
// detail opens beside it; the exchange buys it with mana ("rtower.exchage"). The list can be
// renewed for cash ("rtower.refurbish"); after a renewal the time to the next one counts down
// and, once passed, the renewal at expiry is asked for ("rtower.expire_refurbish"). Modal over
// its opener; main thread.
class ManaAwardLayer : public GameLayer<ManaAwardLayer> {
public:
    static constexpr char kLayout[] = "06_zhaohuan_duihuan";
    static constexpr char kItemLayout[] = "06_zhaohuan_duihuan_item";
    static void bindings(Bindings<ManaAwardLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

    const std::vector<tide::TDNode*>& itemCells() const { return m_itemCells; }
    const std::string& selectedKey() const { return m_selectedKey; }
    HGVList* awardList() const { return m_awardList; }

    void onChooseItem(tide::TDObject* sender);
    void onExchange(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onRefresh(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onExchangeReply(GameServiceResponse* response);
    void onRefreshReply(GameServiceResponse* response);

private:
    void fillExchangeList();
    tide::TDNode* makeItem(int index, const JsonCore::Array& all, int groups);
    void showMana();

    Retained<tide::TDLabelTTF> m_manaValueLabel;
    Retained<tide::TDLabelTTF> m_costCashLabel;
    Retained<tide::TDLabelTTF> m_leftTimeLabel;
    Retained<tide::TDNode> m_cardsNode;
    Retained<tide::extension::TDControlButton> m_closeButton;
    Retained<tide::extension::TDControlButton> m_manaExchangeButton;
    Retained<tide::extension::TDControlButton> m_manaRefreshButton;

    std::vector<tide::TDNode*> m_itemCells;  // in the list
    JsonCore::Object m_itemKeys;
    std::string m_selectedKey;
    int m_selectedIndex = -1;
    HGVList* m_awardList = nullptr;            // a child
    CountdownBinder* m_renewal = nullptr;      // a child, once a renewal reply came
    std::string m_exchangedKey;
};
DEFINE_LAYER_LOADER(ManaAwardLayer);
