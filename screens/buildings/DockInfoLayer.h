#pragma once

#include "engine/render/TDLabelTTF.h"
#include "screens/buildings/DockPanel.h"
#include "shell/kit/BaseLayers.h"

// The dock's full-window page over the city: its level and description, what the next level
// costs in copper or the upgrade's time left, the plunder's copper and cool-down with its
// collect button. Opened from the dock's pop-up and from task links. Main thread only.
class DockInfoLayer : public DockPanelLayer<DockInfoLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "03_matou";
    static constexpr DockFlowStyle kFlow = kDockPageFlow;
    static void bindings(Bindings<DockInfoLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    const BuildingHostRow& hostRow() const override;
    // The plunder's countdown, held at zero once it is in.
    void showPlunder();

    void openRaidTargets(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onMeetEnemyButton(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onCloseButton(tide::TDObject* sender, tide::extension::TDControlEvent event);

private:
    Retained<tide::TDLabelTTF> m_levelLabel;
    Retained<tide::TDLabelTTF> m_upgradeCooldownLabel;
    Retained<tide::TDLabelTTF> m_upgradeCostLabel;
    Retained<tide::TDLabelTTF> m_plunderCooldownLabel;
    Retained<tide::TDLabelTTF> m_plunderCopperLabel;
    Retained<tide::TDLabelTTF> m_raidCooldownLabel;
    Retained<tide::TDLabelTTF> m_descLabel;
};
DEFINE_LAYER_LOADER(DockInfoLayer);
