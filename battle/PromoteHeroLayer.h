#pragma once

#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

// The advice after a lost chapter fight ("12_zhanbaitishi"): five ways to a stronger army,
// each an entry with an open and a locked form: card summoning, card development, the smithy,
// the troops (the hero frame on its troop page) and the laboratory. An open entry's button
// replaces the pop-up by that screen on the chapter screen; a locked one's tells the level that
// unlocks it. Taps beside the buttons do nothing. When it goes, the battle record goes with it.
// Main thread.
class PromoteHeroLayer : public GameLayer<PromoteHeroLayer, PopBaseLayer> {
public:
    static constexpr char kLayout[] = "12_zhanbaitishi";
    static void bindings(Bindings<PromoteHeroLayer>& b);

    // The forms of an entry (children of the entry node) and their button (a child of a form).
    static constexpr int kOpenForm = 0;
    static constexpr int kLockedForm = 1;
    static constexpr int kFormButton = 0;

    // Empties the battle load data's record.
    ~PromoteHeroLayer() override;

    // Shows each entry's open or locked form from the player's buildings and level.
    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // Claims every touch and does nothing with it.
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // "CloseBtn": removes the pop-up.
    void close(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void openCardSummon(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void openCardDevelop(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void openSmithy(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void openTroops(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void openLab(tide::TDObject* sender, tide::extension::TDControlEvent event);

    // What an entry's button opens (defined with the five entries).
    struct Feature;

private:
    void openFeature(tide::TDNode* entry, const Feature& feature);

    Retained<tide::TDNode> summonEntry;
    Retained<tide::TDNode> developEntry;
    Retained<tide::TDNode> smithyEntry;
    Retained<tide::TDNode> troopEntry;
    Retained<tide::TDNode> labEntry;
};
DEFINE_LAYER_LOADER(PromoteHeroLayer);
