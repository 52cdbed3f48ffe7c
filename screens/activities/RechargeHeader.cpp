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

void refresh(const char* view, tide::TDNode* screen)
{
    const PlayerRecord& player = playerRecord();
    const VipProgress progress = vipProgressOf(player.vip, player.rechargeCash, VipTable);
    setNodeText(requiredNodeAtPath(view, screen, {0, 3, 1}), std::to_string(progress.stillNeeded));
    tide::TDNode* barBack = requiredNodeAtPath(view, screen, {0, 3, 3, 0});
    auto* bar = requiredNodeAtPath<tide::TDSprite>(view, screen, {0, 3, 3, 1});
    if (barBack != nullptr && bar != nullptr) {
        const tide::TDSize full = barBack->getContentSize();
        bar->setTextureRect(tide::TDRect(0, 0, full.width * progress.barShare, full.height));
    }
    setNodeText(requiredNodeAtPath(view, screen, {0, 3, 3, 2}), std::to_string(progress.total));
    setNodeText(requiredNodeAtPath(view, screen, {0, 3, 3, 4}), std::to_string(progress.nextTotal));
    setNodeText(requiredNodeAtPath(view, screen, {0, 3, 0}), std::to_string(progress.level));
    setNodeText(requiredNodeAtPath(view, screen, {0, 3, 2}), std::to_string(progress.nextLevel));
    setNodeText(requiredNodeAtPath(view, screen, {0, 1, 0}), std::to_string(player.cash));
}

void showVipBlockBySwitch(tide::TDNode* screen)
{
    const bool shown = RecordView(ConfigTable)["vip_switch"].asText() == "1";
    setVisibleAtPath(screen, {0, 2}, shown);
    setVisibleAtPath(screen, {0, 3}, shown);
}

void openVipScreenOver(tide::TDNode* screen)
{
    // The VIP screen stands over the recharge screen, which refreshes once it is uncovered.
    JsonCore::Object args;
    args["overPopup"] = true;
    openNamed("VipLayer", screen, JsonCore::Value(args));
}

}  // namespace recharge_header
