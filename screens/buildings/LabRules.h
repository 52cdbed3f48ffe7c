#pragma once

#include <string>
#include <vector>

#include "data/TroopTables.h"
#include "shell/kit/Checks.h"
#include "shell/kit/RecordView.h"

// The laboratory's rules over the player record and the tables, apart from any node: what a
// research costs and needs, what buys off its cool-down, which troops are locked and what a
// troop's next level asks. Both tabs of the lab screen read them here, so a rule changes in one
// place. Main thread only.
class LabRules {
public:
    // The laboratory's level.
    static int labLevel();

    // ---- research ----
    // How many researches the player has.
    static int researchCount();
    // The level of research index (0-based); 0, logged, outside the player's list.
    static int researchLevelAt(int index);
    // The level rows of research index (never inserts).
    static RecordView researchRows(int index);
    // The next level shown: one past lv, held at the research's last row.
    static int nextLevelOf(const RecordView& rows, int lv);
    // The laboratory level the next level of research index needs.
    static int researchNeedLevel(int index);
    // Locked on the list: never studied and the laboratory below the next level's need.
    static bool researchLocked(int index);
    // The cash that buys off the seconds left: one unit per "jumpcdcost" seconds, at least 1. A
    // rate of 0 or less counts as 1, so a bad table never divides by zero.
    static int clearCooldownPrice(int seconds);
    // The text key that refuses studying research index now ("@pop_lab_2": the laboratory's
    // level, "@no_resource_6": the copper), or "" when it may be asked for.
    static std::string researchRefusal(int index);

    // ---- troops ----
    // The troop row of the key, or an empty row (no texts, zero values) when the table has none.
    static const TroopRow& troopRowOf(const std::string& key);
    static RecordView troopLevelRow(const std::string& key);
    static int troopLevel(const std::string& key);
    // A troop opens once the troop before it has reached that troop's "op_next_lv".
    static bool troopLocked(const TroopRow& troop);
    // Whether the troop key is one the troop opens next.
    static bool opensNext(const TroopRow& troop, const std::string& key);
    // The need of a per-level list at level lv; a level past the list's end needs none.
    static int needAtLevel(const RecordView& list, int lv);
    // The player's cards of the key that may be spent: level 1 and not in use.
    static int spareCardCount(const std::string& cardKey);

    // What a troop's next level asks: a resource, and at most one extra need (spare cards before
    // scrolls).
    enum class ExtraNeed { None, Cards, Scrolls };
    struct TroopCost {
        bool maxed = false;       // at its last level: nothing more to pay
        std::string kind;         // the resource: "rum", "copper", "gold", "cash", "compass", "mana"
        int amount = 0;           // "upgradenum" x (level + 1)
        std::string icon;         // the resource's icon file, "" for a kind without one
        ExtraNeed extra = ExtraNeed::None;
        std::string extraKey;     // the card's or the scroll's key
        int have = 0;
        int need = 0;
        bool extraSufficient() const { return have >= need; }
    };
    static TroopCost troopCost(const std::string& troopKey);
    // The tips shown when the player is short of a troop cost's resource.
    static const std::vector<Shortfall>& troopCostShortfalls();
};
