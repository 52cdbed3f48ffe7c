#pragma once

// What the conjure tower's pop-up and page share. Main thread only.
namespace tower {

// The player level from which mana fostering opens ("magic" in the menu unlock table).
int manaUnlockLevel();
// Whether the player has reached it.
bool isManaOpen();

}  // namespace tower
