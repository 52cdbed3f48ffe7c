#pragma once

#include "json/JsonValue.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ScreenResult.h"

class HGVList;

// The smithy frame's artifact page: every artifact the combination table knows, seven to a
// row, masked while the player lacks its parts; a tap opens its merge pop-up
// (SmithyWillCombineLayer). After a merge it hands SmithyCurrencySpent to its opener (the smithy
// frame shows its currencies again). Main thread only.
struct SmithyCurrencySpent {};
struct CombinationChanged;
class SmithyCombineLayer : public GameLayer<SmithyCombineLayer, SecondZOrderBaseLayer>,
                           public HandsResult<SmithyCurrencySpent> {
public:
    static constexpr char kLayout[] = "07_shenqizuhe";
    static void bindings(Bindings<SmithyCombineLayer>& b);

    // Item type of an artifact part.
    static constexpr int kPartItemType = 4;
    // The player's parts: part key to the item record of that key (a later record of the same
    // key wins).
    static JsonCore::Object collectOwnedParts();
    // Whether the owned parts make the combination: as many owned part keys as it has parts,
    // and every part owned in its number.
    static bool isCombinable(const JsonCore::Value& combination, const JsonCore::Object& owned);
    // The combination at that position in key order; null past the end.
    static JsonCore::Value combinationAt(int index);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

    // Rebuilds the states and the list (the pop-up calls it as the items change and as it
    // closes).
    void refreshArtifacts();
    void onArtifactTapped(tide::TDObject* sender);

    // One per combination in key order: 1 makeable, 0 not.
    const JsonCore::Array& states() const { return m_states; }

private:
    // What the merge pop-up it opened changed.
    void onCombinationChanged(const CombinationChanged& changed);
    void fillArtifactList();

    HGVList* m_list = nullptr;  // a child of the page
    JsonCore::Array m_states;
    JsonCore::Object m_ownedParts;
};
DEFINE_LAYER_LOADER(SmithyCombineLayer);
