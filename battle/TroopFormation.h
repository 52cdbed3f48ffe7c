#pragma once

#include <vector>

// The troop a hero unit leads on the battlefield, from the unit table: how many soldiers,
// how large the unit is drawn and where each soldier stands. Main thread.

// A troop never has more soldiers than there are soldier depths to draw them at.
constexpr int kMaxTroopSize = 5;

struct SoldierOffset {
    int x = 0;
    int y = 0;
};

struct TroopFormation {
    int size = 0;                        // soldiers, 0 to kMaxTroopSize
    float scale = 1.0f;                  // the unit's node scale; the table's "scale" when above 0
    std::vector<SoldierOffset> offsets;  // exactly size entries, in the table's points
};

// The formation of a unit of the side in a battle of the type: the unit table's entry named
// by its "default", or "3" for the opponent of a sea-monster battle. A missing entry gives an
// empty troop, more soldiers than kMaxTroopSize are cut, and soldiers without an offset stand
// at (0, 0); each of these is logged.
TroopFormation troopFormationFor(int battleType, int side);

// The z-order of the soldier of that index (below kMaxTroopSize) within its unit: the front
// soldier is drawn between the two pairs behind it.
int soldierZOrder(int index);
