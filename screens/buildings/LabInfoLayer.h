#pragma once

#include "engine/render/TDLabelTTF.h"
#include "screens/buildings/BuildingUpgrade.h"
#include "shell/kit/BaseLayers.h"

// The laboratory's full-window page over the city: its level and description, the next level's
// copper cost or the upgrade's time left, the running research cool-down, the upgrade and
// speed-up buttons and the way to the research screen. Opened from the lab's pop-up and from
// task links. Main thread only.
class LabInfoLayer : public BuildingHostLayer<LabInfoLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "13_yanjiusuo";
    static void bindings(Bindings<LabInfoLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    const BuildingHostRow& hostRow() const override;

private:
    void openLabResearch(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onCloseButton(tide::TDObject* sender, tide::extension::TDControlEvent event);

    Retained<tide::TDLabelTTF> m_coolDownLabel;
    Retained<tide::TDLabelTTF> m_costLabel;
    Retained<tide::TDLabelTTF> m_researchLabel;
    Retained<tide::TDLabelTTF> m_levelLabel;
    Retained<tide::TDLabelTTF> m_descLabel;
};
DEFINE_LAYER_LOADER(LabInfoLayer);
