#pragma once

#include <string>
#include <vector>

#include "json/JsonValue.h"

// What the recharge screens show of the player record and the VIP table, computed without a
// screen so each rule reads and tests on its own: the VIP header, the first recharge's state
// and the levels of the accumulated recharge and spending activities. Nothing here inserts into
// what it reads. Main thread.

// The VIP header: the level, the next one and how far the recharged total has come towards it.
struct VipProgress {
    int level = 0;      // the VIP level shown, at most 10
    int nextLevel = 0;  // the next level shown, at most 10
    int total = 0;      // recharged so far
    int nextTotal = 0;  // the total the next level asks; 0 past the table's last level
    int stillNeeded = 0;
    // The bar's share of its full width: total / nextTotal, not capped; 1 past the last level.
    float barShare = 1.0f;
};

// From the VIP level, the recharged total and the VIP table (its row v asks "exp" for level v).
VipProgress vipProgressOf(int vip, int total, const JsonCore::Array& vipTable);

// The first recharge's award, as "first_deposit" tells it.
enum class FirstRechargeState {
    AsLaidOut,  // neither claimable nor claimed (or a negative cash): the layout's first look
    Claimable,
    Claimed,
};

// The "cash" of "first_deposit": an integer as it is, a text by the number it starts with
// ("30 gems" counts 30), 0 for the empty text and anything else.
int firstRechargeCashOf(const JsonCore::Object& firstDeposit);
FirstRechargeState firstRechargeStateOf(const JsonCore::Object& firstDeposit);
// Whether the claim is sent at all: status 1 with a cash of 0 sends nothing.
bool firstRechargeClaimSendable(const JsonCore::Object& firstDeposit);

// One level of an accumulated recharge or spending activity ("recharge", "consume").
enum class LevelState { NotReached, Claimable, Claimed };

struct AccumulatedLevel {
    std::string key;  // as "item_list" holds it
    int level = 0;    // the key's number
    LevelState state = LevelState::NotReached;
};

// The levels of "item_list" by their number (so "10" follows "9"): reached at most "now_level";
// a reached level is claimed when "gain_info" holds 1 for it or nothing at all.
std::vector<AccumulatedLevel> accumulatedLevelsOf(const JsonCore::Object& activity);

// The text of the activity's progress: the all-reached text once "item_list" holds no level
// after "now_level", else the progress text with {0} the amount still needed ("next_req_num"),
// {1} the "value" and {2} the number of the next level.
std::string accumulatedProgressText(const JsonCore::Object& activity, const char* progressKey,
                                    const char* allReachedKey);

// "starttime", "-" and "endtime" joined: an activity's window as the screens show it.
std::string activityWindowText(const JsonCore::Object& activity);
