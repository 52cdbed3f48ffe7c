#pragma once

#include "engine/core/TDNode.h"
#include "engine/layouts/TDBSelectorResolver.h"
#include "screens/buildings/LabRules.h"

// The lab's troop level-up cost: the resource's amount and icon, and the one extra need (spare
// cards or scrolls) as have/need, yellow when enough and red when short, with its picture and
// the button that opens where it is found. Fills the three holders of the lab's layout.
struct LabTroopCostNodes {
    tide::TDNode* base = nullptr;     // the amount (child 0) and the icon (child 1)
    tide::TDNode* cards = nullptr;    // the small card view (child 0) and the card's name (child 1)
    tide::TDNode* scrolls = nullptr;  // the item cell (child 0, 0)
};

class LabTroopCostCell {
public:
    // Shows the cost of a troop below its last level; the source buttons call selector on target.
    static void show(const LabTroopCostNodes& nodes, const LabRules::TroopCost& cost, tide::TDObject* target,
                     tide::extension::SEL_MenuHandler selector);
};
