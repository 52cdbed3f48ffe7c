#pragma once

#include <string>

#include "engine/core/TDTypes.h"

namespace tide {
class TDNode;
}  // namespace tide

// How a price is shown against what the player holds, and the quality frame beside a cost's
// picture. Every screen that asks for resources, cards, scrolls or parts writes its cost here,
// never with its own colours or its own frame loop:
//
//     const bool enough = showHaveNeed(countLabel, ownedScrolls, neededScrolls);  // "2/5" in red
//     colourCost(priceLabel, playerRecord().copper >= price, cost_colours::kWhite);
//     showQualityFrame(nodeAtPath(cell, {1}), itemQuality);
//
// A short cost is red; the colour of an enough one is the screen's (yellow unless it says
// otherwise). The text and colour rules need no GL. Null nodes are passed over. Main thread.

namespace cost_colours {
inline constexpr tide::tdColor3B kShort{255, 160, 140};
inline constexpr tide::tdColor3B kYellow{255, 255, 0};
inline constexpr tide::tdColor3B kWhite{255, 255, 255};
}  // namespace cost_colours

// Whether what the player holds covers the need.
constexpr bool costCovered(int have, int need)
{
    return have >= need;
}

// "have/need", for example "2/5".
std::string haveNeedText(int have, int need);

// The colour of a cost: kShort when not enough, else the enough colour.
tide::tdColor3B costColour(bool enough, const tide::tdColor3B& enoughColour = cost_colours::kYellow);

// Writes prefix + "have/need" on the label in the cost's colour; whether have covers need.
bool showHaveNeed(tide::TDNode* label, int have, int need, const tide::tdColor3B& enoughColour = cost_colours::kYellow,
                  const std::string& prefix = "");

// Colours a label that shows only the price (an amount, a level) by whether it is met.
void colourCost(tide::TDNode* label, bool enough, const tide::tdColor3B& enoughColour = cost_colours::kYellow);

// Of the frame group's children tagged 1 to kTopQuality, shows the quality's own and hides the
// others. Quality 0 (or one without a frame) hides them all: the way to clear a reused cell.
// Children of other tags (the picture at 0, a name) are left alone.
void showQualityFrame(tide::TDNode* frames, int quality);
