#pragma once

#include <map>
#include <vector>
#include <string>

#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "json/JsonValue.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/Retained.h"
#include "shell/kit/ScreenResult.h"

class GameServiceResponse;

// The merge pop-up over the smithy's artifact page: the chosen artifact with its properties and its parts, each
// owned against needed; the merge ("ritem.merge_equip") once every part is there, the bag has
// room and the copper suffices; a part's button opens where it can be found. It follows the
// player's items. A tap outside its buttons closes it, except after a merge, when only its OK
// does. It hands its opener (the artifact page) what changed: the parts, and a merge's spending.
// Main thread only.
struct CombinationChanged {
    // A merge went through (the frame's currencies moved); else the player's parts changed.
    bool merged = false;
};
class SmithyWillCombineLayer : public GameLayer<SmithyWillCombineLayer, PopBaseLayer>,
                               public HandsResult<CombinationChanged> {
public:
    static constexpr char kLayout[] = "07_shenqi_hecheng";
    struct Args {
        // The artifact's place among the combinations.
        int artifactIndex = 0;
        static void fields(ArgFields<Args>& f) { f.field("artifactIndex", &Args::artifactIndex); }
    };
    static void bindings(Bindings<SmithyWillCombineLayer>& b);

    // The slots the parts of a combination of that many parts take, in part order.
    static std::vector<int> slotsForPartCount(int count);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    void onEnter() override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    bool isClosable() const { return m_closable; }
    bool allPartsSufficient() const { return m_allPartsSufficient; }

private:
    void onItemsChanged(tide::TDObject* notice);
    void fillPartSlots();
    void onArtCombine(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onMergeReply(GameServiceResponse* response);
    void onPartItem(tide::TDObject* sender);
    void onCertain(tide::TDObject* sender, tide::extension::TDControlEvent event);
    // Refreshes the artifact page under the pop-up and closes it.
    void closePopup();
    void refreshPage();
    tide::TDNode* slotNode(int slot) const;
    tide::TDNode* bottomNode(int slot) const;

    Retained<tide::TDLabelTTF> m_basePropertyLabel;
    Retained<tide::TDLabelTTF> m_propertyLabel;
    Retained<tide::TDLabelTTF> m_special1, m_special2, m_special3;
    Retained<tide::TDLabelTTF> m_specialValue1, m_specialValue2, m_specialValue3;
    Retained<tide::TDLabelTTF> m_firstSkillLabel;
    Retained<tide::TDLabelTTF> m_secondSkillLabel;
    Retained<tide::TDLabelTTF> m_nameLabel;
    Retained<tide::TDSprite> m_artSprite;
    Retained<tide::TDSprite> m_maskSprite;
    Retained<tide::TDNode> m_slot0, m_slot1, m_slot2, m_slot3, m_slot4;
    Retained<tide::TDNode> m_bottom0, m_bottom1, m_bottom2, m_bottom3, m_bottom4;

    JsonCore::Value m_combination;
    JsonCore::Object m_ownedParts;
    std::map<int, std::string> m_partKeyBySlot;
    bool m_closable = true;
    bool m_allPartsSufficient = true;
};
DEFINE_LAYER_LOADER(SmithyWillCombineLayer);
