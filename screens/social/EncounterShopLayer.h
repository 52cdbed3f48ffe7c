#pragma once

#include <string>

#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "json/JsonValue.h"
#include "screens/social/EncounterArgs.h"
#include "shell/common/ScreenResults.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenResult.h"

class CountdownBinder;
class HGVList;

// The secret shop met at sea ("40_qiyu_smsd"): the encounter's goods, each bought once, with
// its award, description, count and price; the player's copper, rum, gold and cash; the time
// left; and a refresh of the whole offer for cash. The chapter interface opens it as its child
// with the encounter ({"cd_end", "list", "event_id"}) and whether a battle has just met it;
// closing (or the end of its time, which closes it) hands the chapter back its encounter timer
// and, when needed, a fresh encounter list. Swallows every touch. Main thread.
class EncounterShopLayer : public GameLayer<EncounterShopLayer>, public HandsResult<EncounterOutcome> {
public:
    static constexpr char kLayout[] = "40_qiyu_smsd";
    static constexpr char kGoodsRowLayout[] = "11_shangdian_wupin";
    using Args = EncounterArgs;
    static void bindings(Bindings<EncounterShopLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

private:
    void updateCurrencyLabels();
    void rebuildGoodsList();
    tide::TDNode* makeGoodsRow(int index, const std::string& goodsKey, bool sold);
    static void markSold(tide::TDNode* row, int index);
    // The goods key of a row's button or tap area; "" (logged) for none.
    std::string goodsKeyOf(tide::TDObject* sender);
    void onViewGoods(tide::TDObject* sender);
    void onBuy(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onBuyReply(GameServiceResponse* response);
    void onRefresh(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onRefreshReply(GameServiceResponse* response);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onTimeUp();
    JsonCore::Array eventParams() const;

    JsonCore::Object encounter;
    bool justMet = true;
    HGVList* goodsList = nullptr;  // a child of the screen's goods panel
    // Row index as decimal text -> goods key, filled by each rebuild.
    JsonCore::Object goodsKeyByIndex;
    int pendingIndex = 0;
    int goodsCount = 0;
    int boughtCount = 0;
    CountdownBinder* countdown = nullptr;  // a hidden child of the screen

    Retained<tide::TDLabelTTF> m_shopCDTimeLabel;
    Retained<tide::TDLabelTTF> m_desLabel;
    Retained<tide::TDLabelTTF> m_copperLabel;
    Retained<tide::TDLabelTTF> m_rumLabel;
    Retained<tide::TDLabelTTF> m_goldLabel;
    Retained<tide::TDLabelTTF> m_cashLabel;
    Retained<tide::extension::TDControlButton> m_closeButton;
    Retained<tide::extension::TDControlButton> m_refreshButton;
};
DEFINE_LAYER_LOADER(EncounterShopLayer);
