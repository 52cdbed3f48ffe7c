/*
 * Answers what a troop's next level or next form costs and whether the player can pay. The
 * currency table below drives most of it: the shortfall lists are built from it, and a type it
 * lacks counts as never short. The callers chain the rest: a level row goes through levelUpCostOf
 * to readyMarkShown, while nextTroopOf yields a cost list that changeAffordable tests entry by
 * entry through costShort.
 */
#include "screens/heroes/TroopRules.h"

#include <optional>

#include "data/TroopTables.h"
#include "foundation/GameUtils.h"
#include "shell/kit/GameResources.h"

namespace troop_rules {

namespace {

// Found by exact match on the first field. Where the level shortfall is a tip (gold, mana), both
// shortfalls share one text key; the Confirm rows use a separate key for a change of troop.
const TroopCurrency kTroopCurrencies[] = {
    {"rum", "resource_rumx30.png", {RefusalShow::Confirm, "@no_resource_11"}, "@no_resource_26"},
    {"copper", "resource_copperx30.png", {RefusalShow::Confirm, "@no_resource_10"}, "@no_resource_25"},
    {"gold", "resource_goldx30.png", {RefusalShow::Tip, "@no_resource_28"}, "@no_resource_28"},
    {"cash", "zuanshi.png", {RefusalShow::Confirm, "@no_resource_9"}, "@no_resource_27"},
    {"compass", "resource_compassx30.png", {RefusalShow::Confirm, "@no_resource_40"}, "@no_resource_33"},
    {"mana", "resource_manax30.png", {RefusalShow::Tip, "@no_resource_34"}, "@no_resource_34"},
};

}  // namespace

const TroopCurrency* troopCurrency(const std::string& type)
{
    for (const TroopCurrency& currency : kTroopCurrencies) {
        if (type == currency.type) {
            return &currency;
        }
    }
    return nullptr;
}

// Built on the first call and kept for the whole run, so the returned reference stays valid.
const std::vector<Shortfall>& levelShortfalls()
{
    static const std::vector<Shortfall> shortfalls = [] {
        std::vector<Shortfall> list;
        for (const TroopCurrency& currency : kTroopCurrencies) {
            list.push_back(Shortfall{currency.type, currency.levelShort});
        }
        return list;
    }();
    return shortfalls;
}

const std::vector<Shortfall>& degreeShortfalls()
{
    static const std::vector<Shortfall> shortfalls = [] {
        std::vector<Shortfall> list;
        for (const TroopCurrency& currency : kTroopCurrencies) {
            list.push_back(Shortfall{currency.type, {RefusalShow::Tip, currency.degreeTip}});
        }
        return list;
    }();
    return shortfalls;
}

bool currencyShort(const std::string& type, int amount)
{
    if (troopCurrency(type) == nullptr) {
        return false;
    }
    const std::optional<int> balance = currencyBalance(type);
    return balance.has_value() && *balance < amount;
}

// With upgradenum 50 at level 3, the amount is 50 x 4 = 200 and the scroll count is entry 3 of the
// list.
LevelUpCost levelUpCostOf(const RecordView& levelRow, int level)
{
    LevelUpCost cost;
    cost.atMax = levelRow["maxlv"].asInt() <= level;
    cost.currency = levelRow["upgradecardnumtype"].asText();
    cost.amount = levelRow["upgradenum"].asInt() * (level + 1);
    // A level below 0 reads past the list's start: no scroll either.
    const int scrolls = level >= 0 ? levelRow["upgradescrollnum"].at(static_cast<unsigned>(level)).asInt() : 0;
    const std::string scroll = levelRow["upgradescroll"].asText();
    // Key and count are set together or not at all, so a nonzero scrolls always comes with a
    // scroll key.
    if (scrolls != 0 && !scroll.empty()) {
        cost.scroll = scroll;
        cost.scrolls = scrolls;
    }
    return cost;
}

bool readyMarkShown(const LevelUpCost& cost, bool currencyEnough, bool scrollsEnough)
{
    return !cost.atMax && cost.scrolls != 0 && currencyEnough && scrollsEnough;
}

NextTroop nextTroopOf(const std::string& troopList, const std::string& currentTroop)
{
    NextTroop next;
    const RecordView step = RecordView(TroopListTable)[troopList]["troop_list"][currentTroop];
    if (step.isNull()) {
        return next;
    }
    next.key = step["next_troop"].asText();
    next.costs = step["cost_list"].asArray();
    return next;
}

bool costShort(const RecordView& cost)
{
    const std::string type = cost["type"].asText();
    const int needed = cost["num"].asInt();
    // Items are looked up by "key", everything else by "type"; a type that is neither item nor
    // troop currency is therefore not short.
    return classifyAwardType(type) == kAwardKindItem ? ownedItemCount(cost["key"].asText()) < needed
                                                     : currencyShort(type, needed);
}

bool currencyCostShownEnough(const std::string& type, int needed)
{
    return troopCurrency(type) != nullptr ? !currencyShort(type, needed) : needed <= 0;
}

// An empty list is affordable, and nextTroopOf returns one at the end of a line, so its key has to
// be checked separately.
bool changeAffordable(const JsonCore::Array& costs)
{
    for (unsigned i = 0; i < costs.getSize(); ++i) {
        if (costShort(costs[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace troop_rules
