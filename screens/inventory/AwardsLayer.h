#pragma once

#include <string>
#include <vector>

#include "engine/core/TDWeakRef.h"
#include "engine/render/TDLabelTTF.h"
#include "json/JsonValue.h"
#include "shell/kit/GameLayer.h"

class HGVList;

// The bag's award box ("10_beibao_jiangli", loaded by the bag frame as "AwardsLayer"): the
// awards the server keeps for the player, four to a row in the byte-wise order of their ids,
// the selected one described, and claimed one at a time ("rplayer.get_award"). A card or item
// award waits for room in its bag. It rebuilds only on loading and after its own claims; the
// selection stays on the same place, clamped to the list. Main thread.
class AwardsLayer : public GameLayer<AwardsLayer> {
public:
    static constexpr char kLayout[] = "10_beibao_jiangli";
    static void bindings(Bindings<AwardsLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

    HGVList* awardList() const { return m_list; }
    int selectedAwardId() const { return m_selectedAwardId; }
    int selectedIndex() const { return m_selectedIndex; }
    int savedScrollY() const { return m_savedScrollY; }

private:
    void buildAwardList();
    tide::TDNode* makeAwardCell(const JsonCore::Value& award, int index);
    // A cell's button, unless the touch dragged the grid.
    void onViewAwardButton(tide::TDObject* sender);
    void onViewAward(tide::TDObject* sender);
    void describeAward(const JsonCore::Value& award);
    // The award at the index in the box's key order, or null.
    const JsonCore::Value* awardAt(int index) const;
    void onClaimAward(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClaimAwardReply(GameServiceResponse* response);
    void showClaimedAwardTip();

    Retained<tide::TDLabelTTF> m_itemDesc;
    Retained<tide::TDLabelTTF> m_middleDes1;
    Retained<tide::TDLabelTTF> m_middleDes2;
    Retained<tide::TDLabelTTF> m_middleDes3;
    Retained<tide::TDLabelTTF> m_middleDes4;
    Retained<tide::TDNode> m_equipOwn;
    Retained<tide::TDLabelTTF> m_propertyDesc;

    HGVList* m_list = nullptr;  // a child
    tide::TDWeakRef m_selectedButton;
    tide::TDWeakRef m_describeButton;
    // The awards as the last build found them, and their ids in key order (a cell's index).
    JsonCore::Object m_awards;
    std::vector<std::string> m_awardIds;
    int m_selectedAwardId = 0;
    JsonCore::Value m_claimedAward;
    int m_savedScrollY = 0;
    int m_selectedIndex = 0;
};
DEFINE_LAYER_LOADER(AwardsLayer);
