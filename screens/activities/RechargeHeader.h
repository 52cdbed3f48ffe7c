#pragma once

#include <functional>

#include "shell/kit/GameLayer.h"

// The head both recharge screens ("25_xin_chongzhi", "25_xin_shouchong") show on the same tag
// paths of their layouts, which the layouts' contract fixes: the player's cash and the VIP block
// (the VIP button's group and the block with the VIP level, the amount still to recharge, the
// next level and the bar: its back, whose size is the full bar, its fill, the total and the total
// asked). Each screen names the paths in its table with bindPaths; the header reaches them by
// those names. A missing node is passed over. Main thread.
namespace recharge_header {

// Names the header's paths in a recharge screen's bindings table.
template <typename Screen>
void bindPaths(Bindings<Screen>& b)
{
    b.path("CashLabel", {0, 1, 0});
    b.path("VipButtonGroup", {0, 2});
    b.path("VipBlock", {0, 3});
    b.path("VipLevelLabel", {0, 3, 0});
    b.path("VipStillNeededLabel", {0, 3, 1});
    b.path("NextVipLevelLabel", {0, 3, 2});
    b.path("VipBarBack", {0, 3, 3, 0});
    b.path("VipBarFill", {0, 3, 3, 1});
    b.path("VipTotalLabel", {0, 3, 3, 2});
    b.path("NextVipTotalLabel", {0, 3, 3, 4});
}

namespace detail {
// The screen's node of a name bindPaths gave, or null.
using NodeOfName = std::function<tide::TDNode*(const char* name)>;
void refresh(const NodeOfName& nodeOf);
void showVipBlockBySwitch(const NodeOfName& nodeOf);
}  // namespace detail

// The cash and the VIP block from the live record and the VIP table.
template <typename Screen>
void refresh(Screen* screen)
{
    detail::refresh([screen](const char* name) { return screen->pathNode(name); });
}

// Shows the VIP block (the button's group and the block) only while the "vip_switch" of the
// config table is "1".
template <typename Screen>
void showVipBlockBySwitch(Screen* screen)
{
    detail::showVipBlockBySwitch([screen](const char* name) { return screen->pathNode(name); });
}

// Opens the VIP screen over the recharge screen.
void openVipScreenOver(tide::TDNode* screen);

}  // namespace recharge_header
