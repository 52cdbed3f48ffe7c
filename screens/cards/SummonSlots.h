#pragma once

#include <string>

namespace tide {
class TDNode;
}
struct SummonRow;

// What the summoning screens read of a summon slot: the player's free-draw state in the record's
// "free_slot_info" (by slot key: "num" used this period, "free" per period, "cd" end time of the
// cool-down, and for "slot_4" "times" drawn) and the slot's row. A missing entry reads as none
// used, no cool-down and no "times". Reads the live player record. Main thread.
namespace summon_slots {

// The slot drawn one card or ten at a time, the one whose draw counter is shown.
constexpr char kCountedSlot[] = "slot_4";
// The slot paid with an item; its free badge shows "1" and it has no ten-card draw.
constexpr char kItemSlot[] = "slot_2";
// The summoning medal: what "slot_2" costs and what keeps the city's summon mark up.
constexpr char kMedalKey[] = "medal_1";

// What the one-or-ten choice and the draw animation hand back to the summon screen: a draw of
// one card, or of ten.
struct DrawAsked {
    bool ten = false;
};

struct FreeState {
    bool present = false;  // the slot has an entry in "free_slot_info"
    int used = 0;
    int free = 0;
    int secondsLeft = 0;  // until "cd"; 0 or below once the cool-down is over
    int times = 0;
};
FreeState freeStateOf(const std::string& slotKey);

// The row's free draws per period, which the player's entry replaces when there is one.
int freePerPeriod(const SummonRow& row, const FreeState& state);

// A free draw the server would grant now: an entry with "num" below "free" and its cool-down
// over. A slot without an entry never draws for free.
bool isFreeDrawAvailable(const std::string& slotKey);

// The number on a free-draws badge: free - used while some are left and the cool-down is over
// (below one second), else 0.
int shownFreeDraws(const FreeState& state);

// The draw counter of "slot_4" after times draws: the coming draw is times + 1, and draws 1, 4,
// 10 and every multiple of 10 after that are marked. badge: the coming draw is marked; else
// digit (1 to 9) is how many draws come before the next marked one. Nothing for a negative
// times.
struct DrawCounter {
    bool badge = false;
    int digit = 0;
};
DrawCounter drawCounterFor(int times);

// Shows the counter of "slot_4" on its nodes: badge, and the group whose children 1 to 9 are
// the digits. Every node is hidden first; missing nodes are passed over.
void showDrawCounter(tide::TDNode* badge, tide::TDNode* group, int times);

// A price's icon on the sprite: the resource table's "iconx30" (or "iconx50" when large) of the
// key, from "game_common/"; "item_nothing.jpg" there when it has none or it does not load.
void showCostIcon(tide::TDNode* sprite, const std::string& resourceKey, bool large);

}  // namespace summon_slots
