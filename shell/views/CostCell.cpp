/*
 * Turns an amount held and an amount needed into a text, a colour and a yes or no: showHaveNeed
 * compares once, and the colour it sets and the answer it returns come from that one result.
 */
#include "shell/views/CostCell.h"

#include "engine/core/TDNode.h"
#include "shell/kit/NodePaths.h"
#include "shell/views/AwardCells.h"

std::string haveNeedText(int have, int need)
{
    return std::to_string(have) + "/" + std::to_string(need);
}

tide::tdColor3B costColour(bool enough, const tide::tdColor3B& enoughColour)
{
    return enough ? enoughColour : cost_colours::kShort;
}

bool showHaveNeed(tide::TDNode* label, int have, int need, const tide::tdColor3B& enoughColour,
                  const std::string& prefix)
{
    // Holding exactly the need is enough: 5 of 5 takes enoughColour, 4 of 5 takes kShort.
    const bool enough = costCovered(have, need);
    setNodeText(label, prefix + haveNeedText(have, need));
    setNodeColor(label, costColour(enough, enoughColour));
    return enough;
}

void colourCost(tide::TDNode* label, bool enough, const tide::tdColor3B& enoughColour)
{
    setNodeColor(label, costColour(enough, enoughColour));
}

void showQualityFrame(tide::TDNode* frames, int quality)
{
    if (frames == nullptr) {
        return;
    }
    for (int tag = 1; tag <= kTopQuality; ++tag) {
        setNodeVisible(frames->getChildByTag(tag), tag == quality);
    }
}
