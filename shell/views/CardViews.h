#pragma once

#include <string>

#include "json/JsonValue.h"

namespace tide {
class TDNode;
}

// The two standard pictures of a card, filled into a tree the screen loaded itself: the big
// card ("99_card_big", or any layout with its tag tree) and the small card
// ("99_card_small_no_drag"). They create no nodes: they find the layout's nodes by tag path,
// replace the portrait's frame, set texts and switch nodes on and off; positions, fonts and
// colours stay the layout's. A missing card row, player card or tag node leaves its part
// empty (the "nothing" picture, "") after one log line. Main thread.

// The layouts the views are usually loaded from.
constexpr char kBigCardLayout[] = "99_card_big";
constexpr char kSmallCardLayout[] = "99_card_small_no_drag";

// cardId > 0: the player's card of that id, whose key is written into cardKey; otherwise the
// card table's row of cardKey.
void fillBigCardView(tide::TDNode* node, int cardId, std::string& cardKey);
// A card object that is not (or not yet) the player's: its "might", "leadership", "wisdom",
// "level" and "tp" with the portrait, quality, name and rank of cardKey's row. No marks.
void fillBigCardViewWithData(tide::TDNode* node, const std::string& cardKey, const JsonCore::Value& card);
// Rewrites only the two level labels of a big card.
void setBigCardLevel(tide::TDNode* node, int level);
// The same meaning of cardId and cardKey as fillBigCardView.
void fillSmallCardView(tide::TDNode* node, int cardId, std::string& cardKey);
