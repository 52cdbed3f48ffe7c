#pragma once

#include "engine/render/TDLabelTTF.h"
#include "screens/buildings/BuildingUpgrade.h"
#include "shell/kit/BaseLayers.h"

// The smithy's full-window page over the city: its level and description, what the next level
// costs in copper or, while an upgrade cools down, the time left, with the upgrade and speed-up
// buttons, and the ways into the smithy frame on its forge or artifact tab. Opened from the
// smithy's pop-up and from task links. Main thread only.
class SmithyInfoLayer : public BuildingHostLayer<SmithyInfoLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "07_tiejiangpu";
    static void bindings(Bindings<SmithyInfoLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    const BuildingHostRow& hostRow() const override;

private:
    void onCloseButton(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void openForge(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void openCombine(tide::TDObject* sender, tide::extension::TDControlEvent event);
    // Opens the smithy frame on the main interface in place of this page.
    void openFrame(int combineTab);

    Retained<tide::TDLabelTTF> m_costLabel;
    Retained<tide::TDLabelTTF> m_coolDownLabel;
    Retained<tide::TDLabelTTF> m_levelLabel;
    Retained<tide::TDLabelTTF> m_descLabel;
    Retained<tide::TDNode> m_upLevelNode;
    Retained<tide::TDNode> m_speedNode;
};
DEFINE_LAYER_LOADER(SmithyInfoLayer);
