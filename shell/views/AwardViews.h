#pragma once

#include "engine/core/TDNode.h"
#include "shell/views/AwardCells.h"

// What the battle screens called before the award cells (AwardCells.h) took their place; it
// goes once they fill their cells with fillItemCell and showAwardLook.

// The icon sprite shows the look ("item_nothing.jpg" when it does not load) and its sibling
// frame tagged with the quality is shown.
inline void showAwardIcon(const char* view, tide::TDNode* icon, const AwardLook& look)
{
    showAwardLook(view, icon != nullptr ? icon->getParent() : nullptr, look, AwardFallback::ItemNothing);
}
