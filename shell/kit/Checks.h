#pragma once

#include <string>
#include <vector>

#include "engine/core/TDObject.h"

// The checks a screen runs before it sends a request: enough of a currency, room in a bag, a
// function unlocked by the player's level. Each passes quietly or tells the player why not, as
// the screen's table says, through the overlays (shell/kit/Overlays.h), and answers whether
// to go on. They read the live player record. Main thread.
//
//     if (!checkBalance(cost["type"].asText(), price, kCommonShortfalls, this)) return;
//     if (!checkBagRoom(Bag::Items, box["wareroom_num"].asInt(), {RefusalShow::Tip, "@pop_wareroom_12"})) return;
//     if (!checkUnlocked(menuUnlockLevel("troop_lvup"), "@castle_unlock14")) return;

// How a failed check tells the player.
enum class RefusalShow {
    Dialog,   // the message box with the text and its Close button
    Tip,      // a floating tip
    Confirm,  // the message box with Ok and Cancel; Ok runs the asking screen's handler
    Quiet,    // nothing: the check only stops the screen
};

// A failed check's answer: how, and the text key (unused when Quiet).
struct Refusal {
    RefusalShow show = RefusalShow::Quiet;
    const char* key = nullptr;
};

// Tells the player: the text of the refusal's key with {0}, {1}... taken from values. A
// dialog hides the asking screen's edit boxes while it is up; Confirm's Ok calls
// (asking->*onOk)(dialog). A Dialog, Tip or Confirm without a key shows nothing, after a log
// line.
void refuse(const Refusal& refusal, const std::vector<std::string>& values = {}, tide::TDObject* asking = nullptr,
            tide::SEL_CallFuncO onOk = nullptr);

// ---- balance ----

// The answer to a short balance of one currency ("copper", "gold", "rum", "cash", "compass",
// "mana", ...).
struct Shortfall {
    const char* currency;
    Refusal refusal;
};

// The shortfall dialogs the shop, the card bag and the storehouse share: copper
// "@no_resource_15", gold "@no_resource_16", cash "@no_resource_17", rum "@no_resource_18".
extern const std::vector<Shortfall> kCommonShortfalls;

// True when the player holds at least price of the currency (an equal balance is enough), or
// when shortfalls does not list the currency (no check: the server decides). Otherwise the
// currency's refusal is shown and false. A listed currency the player record keeps no amount
// of is logged and passes.
bool checkBalance(const std::string& currency, int price, const std::vector<Shortfall>& shortfalls,
                  tide::TDObject* asking = nullptr, tide::SEL_CallFuncO onOk = nullptr);

// ---- room in a bag ----

// The storehouse (the player's items against "max_item_count") and the card bag (the
// player's cards against "max_card_count").
enum class Bag { Items, Cards };

// True when the bag can take cells more entries: entries + cells <= capacity. With cells 1
// this is the "bag is full" rule (entries at capacity or above refuse); with the cells a box's
// contents take, the room rule of opening it. Otherwise the refusal is shown and false.
// Negative cells count as 0.
bool checkBagRoom(Bag bag, int cells, const Refusal& refusal, tide::TDObject* asking = nullptr);

// ---- unlocks ----

// The player's level at which a menu function opens ("train", "troop_lvup", "artifact", ...),
// and at which a building opens ("tower", "smithy", "lab", ...). A key without a row is logged
// and reads 0 (open).
int menuUnlockLevel(const std::string& key);
int buildingUnlockLevel(const std::string& key);

// True when the player's level has reached level; otherwise the floating tip of tipKey (a
// "@castle_unlock" variant) with the level as {0}, and false.
bool checkUnlocked(int level, const char* tipKey = "@castle_unlock");
