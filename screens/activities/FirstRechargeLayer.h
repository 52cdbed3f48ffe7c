#pragma once

#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ReplyTable.h"

class HGHList;

// The first-recharge reward ("25_xin_shouchong"), opened from the city's function menu: the
// awards of the operations table's first action, claimed once when "first_deposit" says the
// server has made them claimable, under the player's cash and the VIP header of the recharge
// rewards. The claim checks that the awards fit the bags (the storehouse first). The VIP
// button opens the VIP screen over this one; a screen closing over it refreshes it. Main thread.
class FirstRechargeLayer : public GameLayer<FirstRechargeLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "25_xin_shouchong";
    static void bindings(Bindings<FirstRechargeLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

    // The header, the awards and the claim's state afresh from the record.
    void refresh();

protected:
    // A purchase on the VIP screen over it may change what it shows.
    void onUncovered() override { refresh(); }

private:
    void onShowVip(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClaim(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onViewAward(tide::TDObject* sender);
    void onClaimed(GameServiceResponse* response);
    void onAlreadyClaimed(const RefusedReply& reply);

    void fillRewardList();
    void showClaimedLook();

    HGHList* m_rewardList = nullptr;  // a child of the layout's holder
};
DEFINE_LAYER_LOADER(FirstRechargeLayer);
