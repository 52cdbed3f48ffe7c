/*
 * Writes the cash and the VIP figures into a recharge screen's nodes, which it reaches through a
 * lookup function, so one compiled body serves screens of different types. The numbers come from
 * vipProgressOf and are only laid out here. Nothing is kept between calls, so a change of the
 * record shows after the next refresh.
 */
#include "screens/activities/RechargeHeader.h"

#include <string>

#include "data/ConfigTable.h"
#include "data/VipTables.h"
#include "engine/render/TDSprite.h"
#include "screens/activities/RechargeRules.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"

namespace recharge_header {

void detail::refresh(const NodeOfName& nodeOf)
{
    const PlayerRecord& player = playerRecord();
    const VipProgress progress = vipProgressOf(player.vip, player.rechargeCash, VipTable);
    setNodeText(nodeOf("VipStillNeededLabel"), std::to_string(progress.stillNeeded));
    tide::TDNode* barBack = nodeOf("VipBarBack");
    // The cast gives null both for a missing node and for one that is not a sprite; either way the
    // bar is left alone and the labels are still written.
    auto* bar = dynamic_cast<tide::TDSprite*>(nodeOf("VipBarFill"));
    if (barBack != nullptr && bar != nullptr) {
        // The full size is read from the back, because the fill's own rectangle is what the
        // previous refresh cut: a back 200 wide and a share of 0.25 give a fill 50 wide.
        const tide::TDSize full = barBack->getContentSize();
        bar->setTextureRect(tide::TDRect(0, 0, full.width * progress.barShare, full.height));
    }
    setNodeText(nodeOf("VipTotalLabel"), std::to_string(progress.total));
    setNodeText(nodeOf("NextVipTotalLabel"), std::to_string(progress.nextTotal));
    setNodeText(nodeOf("VipLevelLabel"), std::to_string(progress.level));
    setNodeText(nodeOf("NextVipLevelLabel"), std::to_string(progress.nextLevel));
    setNodeText(nodeOf("CashLabel"), std::to_string(player.cash));
}

void detail::showVipBlockBySwitch(const NodeOfName& nodeOf)
{
    const bool shown = RecordView(ConfigTable)["vip_switch"].asText() == "1";
    setNodeVisible(nodeOf("VipButtonGroup"), shown);
    setNodeVisible(nodeOf("VipBlock"), shown);
}

void openVipScreenOver(tide::TDNode* screen)
{
    // The VIP screen stands over the recharge screen, which refreshes once it is uncovered.
    JsonCore::Object args;
    args["overPopup"] = true;
    openNamed("VipLayer", screen, JsonCore::Value(args));
}

}  // namespace recharge_header
