#pragma once

namespace tide {
class TDNode;
}

// The head both recharge screens ("25_xin_chongzhi", "25_xin_shouchong") show on the same tag
// paths of their layouts: the player's cash (0/1/0) and the VIP block (0/2, 0/3) with the VIP
// level 0/3/0, the amount still to recharge 0/3/1, the next level 0/3/2 and the bar 0/3/3 (its
// full width the size of 0/3/3/0, the fill 0/3/3/1, the total 0/3/3/2 and the total asked
// 0/3/3/4). Missing nodes are passed over after a log line naming the view. Main thread.
namespace recharge_header {

// The cash and the VIP block from the live record and the VIP table.
void refresh(const char* view, tide::TDNode* screen);
// Shows the VIP block (0/2 and 0/3) only while the "vip_switch" of the config table is "1".
void showVipBlockBySwitch(tide::TDNode* screen);
// Opens the VIP screen over the recharge screen.
void openVipScreenOver(tide::TDNode* screen);

}  // namespace recharge_header
