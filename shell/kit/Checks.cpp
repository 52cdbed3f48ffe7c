/*
 * Answers whether a request may go ahead by comparing the player record with a price, a number of
 * bag cells or a level. A check that fails passes its refusal to refuse, which looks up the text
 * and picks the overlay, then returns false. Missing data, such as an unlisted currency or an
 * unlock key without a row, lets the player through instead of blocking.
 */
#include "shell/kit/Checks.h"

#include <optional>

#include "base/TDLog.h"
#include "data/GuideTables.h"
#include "foundation/TextLookup.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"

const std::vector<Shortfall> kCommonShortfalls = {
    {"copper", {RefusalShow::Dialog, "@no_resource_15"}},
    {"gold", {RefusalShow::Dialog, "@no_resource_16"}},
    {"cash", {RefusalShow::Dialog, "@no_resource_17"}},
    {"rum", {RefusalShow::Dialog, "@no_resource_18"}},
};

void refuse(const Refusal& refusal, const std::vector<std::string>& values, tide::TDObject* asking,
            tide::SEL_CallFuncO onOk)
{
    // Quiet is handled before the key test, since such a refusal needs no key and should not be
    // logged.
    if (refusal.show == RefusalShow::Quiet) {
        return;
    }
    if (refusal.key == nullptr || refusal.key[0] == '\0') {
        tide::logMessage("checks: a refusal without a text key; nothing is shown");
        return;
    }
    const std::string text = lookUpText(refusal.key, values);
    switch (refusal.show) {
        case RefusalShow::Dialog:
            showDialog(text, asking);
            break;
        case RefusalShow::Tip:
            showTip(text);
            break;
        case RefusalShow::Confirm:
            showConfirm(text, asking, onOk);
            break;
        case RefusalShow::Quiet:
            break;
    }
}

bool checkBalance(const std::string& currency, int price, const std::vector<Shortfall>& shortfalls,
                  tide::TDObject* asking, tide::SEL_CallFuncO onOk)
{
    // The first row that matches the currency decides; later rows for the same currency are not
    // reached.
    for (const Shortfall& shortfall : shortfalls) {
        if (currency != shortfall.currency) {
            continue;
        }
        const std::optional<int> balance = currencyBalance(currency);
        if (!balance.has_value()) {
            tide::logMessage("checks: the player record keeps no \"%s\" to check a price of %d against",
                             currency.c_str(), price);
            return true;
        }
        // With a price of 100, a balance of 100 passes and 99 shows the refusal.
        if (*balance >= price) {
            return true;
        }
        refuse(shortfall.refusal, {}, asking, onOk);
        return false;
    }
    return true;
}

bool checkBagRoom(Bag bag, int cells, const Refusal& refusal, tide::TDObject* asking)
{
    const PlayerRecord& player = playerRecord();
    // The sum is made in long long, so a large cell count cannot overflow it. With 48 entries and
    // a capacity of 50, 2 cells pass and 3 are refused; a bag already above its capacity refuses
    // even 0 cells.
    const long long entries = bag == Bag::Items ? player.items.getSize() : player.cards.getSize();
    const long long capacity = bag == Bag::Items ? player.maxItemCount : player.maxCardCount;
    const long long needed = cells > 0 ? cells : 0;
    if (entries + needed <= capacity) {
        return true;
    }
    refuse(refusal, {}, asking);
    return false;
}

namespace {

// A missing row gives 0, which checkUnlocked lets any player of level 0 or above pass.
int unlockLevel(const RecordView& table, const char* tableName, const std::string& key)
{
    const RecordView level = table[key];
    if (level.isNull()) {
        tide::logMessage("checks: %s has no \"%s\"; it counts as open", tableName, key.c_str());
        return 0;
    }
    return level.asInt();
}

}  // namespace

int menuUnlockLevel(const std::string& key)
{
    return unlockLevel(RecordView(MenuUnlockTable), "the menu unlock table", key);
}

int buildingUnlockLevel(const std::string& key)
{
    return unlockLevel(RecordView(BuildingUnlockTable), "the building unlock table", key);
}

bool checkUnlocked(int level, const char* tipKey)
{
    if (playerRecord().level >= level) {
        return true;
    }
    // The level is the only value passed, so a tip text can use {0} and no higher placeholder.
    refuse({RefusalShow::Tip, tipKey}, {std::to_string(level)});
    return false;
}
