#pragma once

#include <string>

namespace tide {
class TDNode;
}

// What the sea-event screens (the sea-monster tab, the fight and its records, the encounter shop
// and superior) do alike with their nodes and tables.

// An integer of the sea-monster table's "config" (0 when absent).
int seaMonsterConfig(const char* key);

// The shown name of a card table row; "" for an empty key or a card the table lacks (logged).
std::string tableCardName(const char* view, const std::string& cardKey);

// A small card view showing the table's card at a level; a card the table lacks shows the
// view's fallback picture.
void showTableCard(tide::TDNode* view, const std::string& cardKey, int level);

// A hit-point bar: its texture cut from the right to the share of hp in maxHp of its width.
void showHitPointBar(tide::TDNode* bar, int hp, int maxHp);
