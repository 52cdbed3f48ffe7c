#pragma once

#include <string>
#include <vector>

#include "json/JsonValue.h"
#include "shell/kit/Checks.h"
#include "shell/kit/RecordView.h"

// What the troop page decides without a node: what the next level of a troop costs, which
// troop of its line comes next and at what cost, whether the player holds enough of each, and
// how a shortfall in a currency is told. Reads the troop list table and the player's holdings;
// draws and sends nothing. Main thread.
namespace troop_rules {

// A currency a troop may cost: its small icon, and what a shortfall tells for a level (a
// dialog whose Ok opens the shop, or a tip) and for a change of troop (always a tip).
struct TroopCurrency {
    const char* type;
    const char* icon;
    Refusal levelShort;
    const char* degreeTip;
};
// The currency of the type; null for one a troop never costs.
const TroopCurrency* troopCurrency(const std::string& type);
// The shortfall answers of the currencies, for a level and for a change of troop.
const std::vector<Shortfall>& levelShortfalls();
const std::vector<Shortfall>& degreeShortfalls();

// A troop currency the player holds less than amount of. False for another type, and for one
// the record keeps no amount of (the server decides).
bool currencyShort(const std::string& type, int amount);

// The next level of a troop at level, from its level row ("maxlv", "upgradenum",
// "upgradecardnumtype", "upgradescroll", "upgradescrollnum").
struct LevelUpCost {
    // The troop stands at its maximum: there is no next level (what follows is still read, as
    // a press of the button checks it).
    bool atMax = false;
    // upgradenum x (level + 1) of the currency.
    std::string currency;
    int amount = 0;
    // The scrolls the level takes; none (0) past the end of the row's list or without a scroll.
    std::string scroll;
    int scrolls = 0;
};
LevelUpCost levelUpCostOf(const RecordView& levelRow, int level);

// The level-up button's "ready" mark: only for a level that takes scrolls, with enough of
// them and of the currency.
bool readyMarkShown(const LevelUpCost& cost, bool currencyEnough, bool scrollsEnough);

// The troop that follows currentTroop in the line (a card row's "troop_list"), and what the
// change costs; an empty key at the end of the line or for a troop the line lacks.
struct NextTroop {
    std::string key;
    JsonCore::Array costs;
};
NextTroop nextTroopOf(const std::string& troopList, const std::string& currentTroop);

// A cost ({"type", "key", "num"}) the player holds less of: an item counted over its stacks,
// a currency by currencyShort.
bool costShort(const RecordView& cost);
// Whether a currency cost shows as enough: a troop currency the player is not short of; a
// type no troop costs only when nothing of it is asked.
bool currencyCostShownEnough(const std::string& type, int needed);
// Whether the player holds every cost of a change of troop.
bool changeAffordable(const JsonCore::Array& costs);

}  // namespace troop_rules
