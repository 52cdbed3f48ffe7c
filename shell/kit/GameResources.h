#pragma once

#include <optional>
#include <string>

#include "engine/core/TDTypes.h"

namespace tide {
class TDNode;
}
struct CardRow;

// What screens show of the tables and the player's holdings, with the fallbacks they share:
// pictures that do not load, rows that are missing and currencies the record does not keep
// read as the fallback or empty after one log line, never as a failure. Reads the live player
// record (playerRecord(), shell/kit/RecordView.h). Main thread.
//
//     showPictureOn(icon, resolveResourcePath(row.icon, "item/"), resolveResourcePath("item_nothing.jpg", "item/"));
//     const int scrolls = firstStackCount("scroll_3");       // what a troop's level-up asks
//     if (std::optional<int> rum = currencyBalance("rum")) { ... }
//     const TroopValues next = troopValuesAt("10101", level + 1);

// ---- pictures ----

// The node shows the picture of the file (a full path, the whole image), or else the
// fallback's: a sprite as its display frame, a menu item as its normal image. True when either
// could be read; false, with the node left as it was, when neither loads or the node is of
// neither kind. An empty or folder-only file goes straight to the fallback; an empty fallback
// keeps the node's own picture when the file does not load.
bool showPictureOn(tide::TDNode* node, const std::string& file, const std::string& fallback);

// The text colours by card or item quality, 0 to 6.
extern const tide::tdColor3B qualityColors[7];
// The colour of a quality, clamped into 0 to 6 (bad table data must not read past the table).
tide::tdColor3B qualityColor(int quality);

// ---- table rows ----

// The card row of the key, or an empty row (no pictures, no name, zero values) after a log
// line naming the view.
const CardRow& cardRowOrEmpty(const char* view, const std::string& key);

// ---- the player's holdings ----

// The "num" of the first of the player's items (in id order) whose "key" is itemKey; 0 when
// the player has none. How a single stack (scrolls for a troop) is counted.
int firstStackCount(const std::string& itemKey);
// The sum of "num" over all the player's items whose "key" is itemKey; 0 when none. How
// materials, medals and costs in items are counted.
int ownedItemCount(const std::string& itemKey);

// The player's amount of a currency type: "copper", "gold", "rum", "cash", "compass", "mana",
// "energy", "honor". Empty for a type the record keeps no amount of (the caller then checks
// nothing).
std::optional<int> currencyBalance(const std::string& type);
// What num of the currency adds to the player's amount now, as the server pays it: num, but a
// value with a maximum beside it ("compass", "energy", "hp") fills only up to that maximum
// (nothing when it is there or past it). Any other type gains num; num below 1 gains nothing.
int currencyGain(const std::string& type, int num);

// The size of a currency's small icon: the item resource table's "iconx30" or "iconx50".
enum class CurrencyIcon { Small, Large };
// The full path of the currency's small icon under "game_common/"; "" (after a log line) when
// the resource table has no icon of that size for the type.
std::string currencyIconPath(const std::string& type, CurrencyIcon size);

// The currency's short name, as the player reads it beside an amount: the text of the name the
// resource table gives the type ("medal_1": "@medal_1"), else of "@res_" and the type
// ("@res_copper" gives "Copper"); the type itself, after a log line, when the text map has
// neither.
std::string currencyName(const std::string& type);

// Shows an amount of the currency on its label (a top bar's or a purse's) and names the currency
// there: a small caption of currencyName(type) just above the amount's left end, in the label's
// colour, made the first time and renamed after.
//
//     showCurrencyAmount(m_copper, "copper", std::to_string(player.copper));
//
// A null label does nothing; one that is not a system-font label shows the amount unnamed, after
// a log line.
void showCurrencyAmount(tide::TDNode* amountLabel, const std::string& type, const std::string& amount);
// The name showCurrencyAmount wrote over an amount; "" when it wrote none (or for a null label).
std::string currencyCaptionOf(tide::TDNode* amountLabel);

// Marks the currency of an amount (a cost, a reward) beside its label, whose text stays as it
// is: the currency's small emblem (currencyIconPath), as tall as a line of the label, just past
// the amount's last figure, or before its first on a right-aligned label. A currency the
// resource table has no emblem for is named there instead (currencyName), in the label's font
// and colour. Call it again when the amount's text changes: the mark follows it. An empty type
// takes the mark away.
//
//     setNodeText(m_costLabel, std::to_string(cost));
//     markCurrency(m_costLabel, "copper");
//
// A null label does nothing; a name cannot be written beside a label that is not a system-font
// one (logged).
void markCurrency(tide::TDNode* amountLabel, const std::string& type);

// The same mark from a picture (its full path) or, when none is given or it does not load, a
// text; neither takes the mark away. What markCurrency and the award counts stand on.
void markAmount(tide::TDNode* amountLabel, const std::string& picture, const std::string& text);

// What the mark beside an amount shows: the full path of its picture, or the text written there;
// "" without a mark (or for a null label).
std::string amountMarkOf(tide::TDNode* amountLabel);

// ---- troops ----

// A troop's values at a troop level: the troop's base plus its gain per level times the level.
struct TroopValues {
    int attack = 0;
    int defence = 0;
    int speed = 0;
};
// The values of the troop (its key) at level. A troop without a row reads 0 for its base, one
// without a level-up row 0 for its gains; either is logged.
TroopValues troopValuesAt(const std::string& troopKey, int level);
