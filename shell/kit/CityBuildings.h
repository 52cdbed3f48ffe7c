#pragma once

#include <string>

#include "shell/kit/RecordView.h"

class PlayerRecord;

namespace tide {
class TDNode;
class TDObject;
}  // namespace tide

// The harbour city's buildings as every screen of the city and its buildings names them, and
// what the building screens share with the city map: the level-up result, the placing of the
// screens they open and of a pop-up beside what was tapped. Main thread only.

// The buildings by index: the first seven are the buildings requests and tables name by key;
// the city map numbers its warship and its two entrances on.
enum BuildingIndex {
    kBuildingCastle = 0,
    kBuildingTavern = 1,
    kBuildingDock = 2,
    kBuildingTower = 3,
    kBuildingSmithy = 4,
    kBuildingLab = 5,
    kBuildingMarket = 6,
    kBuildingWarship = 7,
    kBuildingMatch = 8,
    kBuildingPower = 9,
};

// The building's record ("castle", "tavern", ...) for the indices 0 to 6; a null view for any
// other (the warship and the entrances have none).
RecordView buildingRecord(int index, const PlayerRecord& record);

// "castle", "tavern", "dock", "tower", "smithy", "lab", "market" for the indices 0 to 6; "" for
// any other.
std::string buildingKeyOf(int index);

// Opens the level-up result ("BuildingPromotionLayer") of the building of that index after its
// level rose, handing it the building's key ("buildingKey"; "" for an index outside 0 to 6, and
// the result still opens): the result goes on the running scene's interface layer (the scene
// itself without one), and its sound plays. Nothing when the result does not load (logged by
// the catalogue).
void showBuildingPromotion(int index);

// Moves the node, keeping its anchor, the least needed on each axis for its bounding box to lie
// inside the window. A node wider (taller) than the window ends flush with its right (top) edge.
void keepNodeInsideWindow(tide::TDNode* node);
