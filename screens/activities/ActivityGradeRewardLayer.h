#pragma once

#include <string>
#include <vector>

#include "shell/kit/GameLayer.h"

class HGVList;
namespace tide {
class TDLabelTTF;
}

// The level rewards ("77_huodong_05", a pop-up on the activity board): every level reward not
// yet claimed, two to a row in the byte order of the levels, each with its one to three awards
// and a claim button once the player's level has reached it (a mark before). A claim rebuilds
// the list without the level; a refused claim says nothing. Gold and cash show as they were
// on opening. Main thread.
class ActivityGradeRewardLayer : public GameLayer<ActivityGradeRewardLayer> {
public:
    static constexpr char kLayout[] = "77_huodong_05";
    static constexpr char kCellLayout[] = "77_huodong_05_item";
    static void bindings(Bindings<ActivityGradeRewardLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // The levels listed, in their order (those the level table has a goal for).
    const std::vector<std::string>& listedLevels() const { return m_levels; }

private:
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClaim(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onViewAward(tide::TDObject* sender);
    void onClaimResponse(GameServiceResponse* response);

    void buildLevelList();
    tide::TDNode* makeLevelCell(int index);

    Retained<tide::TDLabelTTF> m_goldLabel;
    Retained<tide::TDLabelTTF> m_cashLabel;
    HGVList* m_list = nullptr;  // a child of the body
    std::vector<std::string> m_levels;
};
DEFINE_LAYER_LOADER(ActivityGradeRewardLayer);
