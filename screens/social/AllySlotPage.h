#pragma once

#include "json/JsonValue.h"

namespace tide {
class TDNode;
class TDObject;
}  // namespace tide

// The ally tab's page: a node of 960 x 440 (tag 0) holding a slot per row of the ally table's
// "num_config" (locked below its VIP level, open, or holding an ally with his gift box), laid
// out as ally_rules::planAllySlots says. The slot and gift layouts are read with owner as their
// owner, which receives their buttons ("ViewAllyItemBtn" on an open slot, "ViewAwardtemBtn" on a
// gift box, tagged with its slot's index). slotUids is emptied and then maps each gift box's
// slot index, as decimal text, to its ally's uid. Reads the live player record and the ally
// table. Main thread.
tide::TDNode* buildAllySlotPage(tide::TDObject* owner, JsonCore::Object& slotUids);
