#pragma once

#include "engine/render/TDLabelTTF.h"
#include "screens/buildings/BuildingUpgrade.h"

// The dock's pop-up beside the dock on the city map, inside the map's pop-up frame: the
// upgrade's cost or time left with its two buttons, the plunder's cool-down or its collect
// button, and the way on to the dock page. Main thread only.
class PopDockLayer : public BuildingHostLayer<PopDockLayer, ScreenLayer> {
public:
    static constexpr char kLayout[] = "00_pop_matou";
    static constexpr char kView[] = "PopDockLayer";
    static void bindings(Bindings<PopDockLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    void onEnter() override;
    const BuildingHostRow& hostRow() const override;

    // The plunder's groups and guide marker, and the hidden raid groups, every second.
    void refreshCooldowns(float dt = 0);

    void gainPlunder(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onGainPlunderReply(GameServiceResponse* response);
    void gainRaidAward(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onGainRaidReply(GameServiceResponse* response);
    void openRaidTargets(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void openRaidEncounter(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void openDockInfo(tide::TDObject* sender, tide::extension::TDControlEvent event);

    int remainingPlunderSeconds = 0;
    int copperBeforePlunder = 0;

private:
    Retained<tide::TDLabelTTF> m_upgradeCooldownLabel;
    Retained<tide::TDLabelTTF> m_upgradeCostLabel;
    Retained<tide::TDLabelTTF> m_plunderCooldownLabel;
    Retained<tide::TDLabelTTF> m_plunderCopperLabel;
    Retained<tide::TDLabelTTF> m_raidCooldownLabel;
    Retained<tide::TDLabelTTF> m_raidRewardLabel;
};
DEFINE_LAYER_LOADER(PopDockLayer);
