#pragma once

#include <initializer_list>
#include <string>

#include "json/JsonValue.h"

namespace tide {
class TDNode;
}

// What the friends screen and its pop-ups do alike with the nodes of their layouts.

// The tag of the node's n-th ancestor (1: its parent), or -1 when the chain ends first: how a
// button inside a row or card finds the row's index.
int ancestorTag(tide::TDNode* node, int generations);

// The sprite shows the small picture of the card key's row ("char/"), or the empty card when
// the table lacks the key or the picture does not load.
void showPortraitOf(const char* view, tide::TDNode* sprite, const std::string& cardKey);

// Fills the small card head (the card head's tree with a VIP label at 1/4) that stands for a
// player on the friends screen's cards and ally slots, from a friend entry: the portrait and
// quality frame of its "card_key", its "level", and "VIP" with its "vip" from VIP 1 (hidden
// below); the head's decorations 1/mark of hiddenMarks are hidden. A card key the table lacks
// leaves the head as the layout has it, and false.
bool fillFriendHead(const char* view, tide::TDNode* head, const JsonCore::Value& entry,
                    std::initializer_list<int> hiddenMarks);
