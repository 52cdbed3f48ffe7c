#pragma once

namespace tide {
class TDNode;
}
struct DockRaidTargetRow;

// The two awards of a raid as the raid screens show them: the target row's "base_award" in the
// award node's cell tagged 1 and its "item_award" in the cell tagged 2. A cell is its icon group
// 1 (the picture 0 over the quality frames), its name label 2 and its count label 3 ("x" and the
// number). A picture that does not load shows "item_nothing.jpg" of "item/". Main thread.
void fillRaidAwards(const char* view, tide::TDNode* awardNode, const DockRaidTargetRow& row);
