#pragma once

#include <string>
#include <vector>

#include "json/JsonValue.h"

// The alliance's rules, read from the friend list, the player's VIP level, the claimed ally
// awards ("union_award_info": ally uid -> {"level": [...], "vip": [...]}) and the ally table
// ("num_config" slot rows {"index", "vip_lv"}; "lv_awards" and "vip_awards" rows {"index",
// "unlocklv", "award"}, all values text). Kept apart from the ally tab and its pop-ups so that a
// test reaches them without a layout. Nothing here keeps what it reads. Main thread.
namespace ally_rules {

// ---- the ally tab's slots ----

enum class AllySlotState {
    // The player's VIP level is below the slot's.
    Locked,
    // Open, without an ally.
    Empty,
    // Holds an ally.
    Occupied,
};

struct AllySlot {
    // The slot's place: index k counting from 0, in its row and column.
    int index = 0;
    int row = 0;
    int column = 0;
    AllySlotState state = AllySlotState::Empty;
    // The slot row's "vip_lv" text (what a locked slot shows).
    std::string vipNeeded;
    // The index of its ally in the friend list; -1 for no ally.
    int allyIndex = -1;
};

struct AllySlotPlan {
    int rows = 0;
    int columns = 0;
    std::vector<AllySlot> slots;
};

// The slots of the tab: with n slot rows (3 or more), n / 3 rows of n / 2 columns filled row
// by row, as long as slot rows remain (a shape holding more places than rows leaves the rest
// empty). Fewer than 3 rows: no slot. The allies ("status" 1, "ustatus" 1) fill the open slots
// in list order, slot k taking the k-th ally; invitations never take a slot.
AllySlotPlan planAllySlots(const JsonCore::Array& slotRows, const JsonCore::Array& friends, int vip);

// The ally awards still to take for the ally: the level awards its level has reached plus the
// VIP awards its VIP level has reached, less those already taken for its uid. Below 1 the gift
// box shows nothing.
int countAllyGifts(const JsonCore::Value& ally, const JsonCore::Object& unionAwardInfo,
                   const JsonCore::Object& allyTable);

// ---- the ally request pop-up ----

// The two lists of the pop-up.
enum AllyRequestMode {
    // The friends the player may invite (every friend but those who invited the player).
    kAllyRequestCandidates = 1,
    // The friends who invited the player.
    kAllyRequestInvitations = 2,
};

// Copies of the friends ("status" 1) the mode lists, in list order.
JsonCore::Array requestRows(const JsonCore::Array& friends, int mode);

// What a request row shows for its friend's "ustatus".
struct RequestRowLook {
    // The mark of the player's pending invitation.
    bool invitedMark = false;
    // The accept and refuse buttons.
    bool answerButtons = false;
    // The invite group, its button and its state nodes 1, 2 and 3.
    bool inviteGroup = false;
    bool inviteButton = true;
    bool inviteNode1 = false;
    bool allyMark = false;
    bool withdrawNode3 = false;
};
RequestRowLook requestRowLook(int allyStatus);

// Gives the first entry of the list whose uid is uid the "ustatus" value; whether there was one.
bool setAllyStatus(JsonCore::Array& list, const std::string& uid, int value);

// ---- the ally award pop-up ----

// An award row of a member's gift packs.
struct AwardProgress {
    // The member's level (or VIP level) and the row's "unlocklv".
    int current = 0;
    int needed = 0;
    // The bar's share, 0 to 1: current / needed, full at and above the unlock level (and for
    // an unlock level of 0 or less, which any member has reached).
    float barShare = 0.0f;
    bool claimed = false;
    // Not reached yet: the claim button is disabled.
    bool locked = false;
};
AwardProgress awardProgress(const JsonCore::Value& member, const JsonCore::Value& awardRow, const std::string& tab,
                            const JsonCore::Array& claimedIndexes);

}  // namespace ally_rules
