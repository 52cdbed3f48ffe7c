#pragma once

#include <string>

#include "json/JsonValue.h"
#include "shell/kit/RecordView.h"

// The hero frame's pages, by the tab that shows them. Skill has no page: its button is hidden.
enum class HeroTab : int { Attribute = 0, Equipment = 1, Troop = 2, Skill = 3, Love = 4, Biography = 5 };

// What the hero frame decides without a node: which cards its strip lists and in which order,
// the page it opens on, what a tab being chosen turns on and off, and the card count it shows.
// Reads nothing but its arguments. Main thread.
namespace hero_frame {

// The player's hero cards (type 1) as the strip shows them: those standing in the line-up
// (status 2) first, each group in the order of the ids as text. Copies.
JsonCore::Array stripCards(const JsonCore::Object& cards);

// The page the frame opens on: the troops for HeroTab::Troop, else the attributes (known is
// false for a number that names no page the opener may ask for).
struct StartPage {
    HeroTab tab = HeroTab::Attribute;
    bool known = true;
};
StartPage startPageOf(int startTab);

// Whether the troop button's "new" mark shows when the frame opens on the attributes: the
// troops are open to the player's level and their level-up guide is unfinished.
bool troopMarkShown(int playerLevel, int troopUnlockLevel, bool troopGuideUnfinished);

// What choosing a tab turns on and off around the pages.
struct TabLook {
    // The big card's icon tips answer taps (not on the troop page, whose row lies over them).
    bool iconTipsEnabled = true;
    // The five slots take taps and drops (the equipment page only); the equipped item's tip
    // button shows while they do not.
    bool slotsEnabled = false;
    // The item detail beside the slots stays up (the equipment page only).
    bool keepsItemDetail = false;
};
TabLook tabLookOf(HeroTab tab);

// "cards/most" as the frame's counter shows it.
std::string cardCountText(unsigned cards, int most);

// The id of the item the card (a player card entry) wears in the slot (1 to 5); 0 for none.
int equippedItemOf(const RecordView& card, int slot);

}  // namespace hero_frame
