#pragma once

#include <string>

#include "engine/core/TDNode.h"

// The line-up's card views, as its card list and its board both draw them: a small card view
// ("99_card_small") whose body holds the status marks and the drag slot's menu. Main thread.
namespace lineup_cells {

// Paths of a card view: its body, and the drag slot's menu in the body.
constexpr int kBody = 0;
constexpr int kSlotMenu = 100;
// The leader's mark among the status marks.
constexpr int kLeaderMark = 99;

// Hides every status mark of the view (the leader's too).
void hideMarks(tide::TDNode* view);
// A card cell's mark of the status (none for 0) and its drag slot index, off while marked.
void markCell(tide::TDNode* cell, int index, int status);
// A card's small picture, centred on the slot; the "nothing" picture for a key the card table
// lacks.
tide::TDNode* cardPicture(const std::string& cardKey, tide::TDNode* slot);

}  // namespace lineup_cells
