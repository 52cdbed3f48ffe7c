#pragma once

#include "engine/render/TDLabelTTF.h"
#include "screens/buildings/DockPanel.h"

// The dock's pop-up beside the dock on the city map, inside the map's pop-up frame: the
// upgrade's cost or time left with its two buttons, the plunder's cool-down or its collect
// button, and the way on to the dock page. Main thread only.
class PopDockLayer : public DockPanelLayer<PopDockLayer, ScreenLayer> {
public:
    static constexpr char kLayout[] = "00_pop_matou";
    static constexpr DockFlowStyle kFlow = kDockPopupFlow;
    static void bindings(Bindings<PopDockLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    const BuildingHostRow& hostRow() const override;
    // The plunder's cooling or ready group, and the dock guide's marker on the ready one.
    void showPlunder();

    void openRaidTargets(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void openRaidEncounter(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void openDockInfo(tide::TDObject* sender, tide::extension::TDControlEvent event);

private:
    Retained<tide::TDLabelTTF> m_upgradeCooldownLabel;
    Retained<tide::TDLabelTTF> m_upgradeCostLabel;
    Retained<tide::TDLabelTTF> m_plunderCooldownLabel;
    Retained<tide::TDLabelTTF> m_plunderCopperLabel;
    Retained<tide::TDLabelTTF> m_raidCooldownLabel;
    Retained<tide::TDLabelTTF> m_raidRewardLabel;
};
DEFINE_LAYER_LOADER(PopDockLayer);
