#pragma once

#include "engine/render/TDLabelTTF.h"
#include "screens/buildings/BuildingUpgrade.h"

// The conjure tower's pop-up beside the tower on the city map, inside the map's pop-up frame:
// the upgrade cost or countdown in one label with the upgrade and speed-up buttons, the way on
// to the tower page, and mana fostering, open from its unlock level on. Main thread only.
class PopConjureTowerLayer : public BuildingHostLayer<PopConjureTowerLayer, ScreenLayer> {
public:
    static constexpr char kLayout[] = "00_pop_zhaohuanta";
    static void bindings(Bindings<PopConjureTowerLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    const BuildingHostRow& hostRow() const override;

private:
    void openTowerInfo(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void openManaFoster(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onManaLocked(tide::TDObject* sender, tide::extension::TDControlEvent event);

    Retained<tide::TDLabelTTF> m_costOrCoolDownLabel;
};
DEFINE_LAYER_LOADER(PopConjureTowerLayer);
