#pragma once

#include "engine/render/TDLabelTTF.h"
#include "screens/buildings/BuildingUpgrade.h"

// The laboratory's pop-up beside the lab on the city map, inside the map's pop-up frame: the
// next level's copper cost or, while an upgrade cools down, the time left, with the upgrade and
// speed-up buttons, the laboratory guide's marker, and the ways on to the research screen and the
// laboratory page. Main thread only.
class PopLabLayer : public BuildingHostLayer<PopLabLayer, ScreenLayer> {
public:
    static constexpr char kLayout[] = "00_pop_yanjiusuo";
    static void bindings(Bindings<PopLabLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    const BuildingHostRow& hostRow() const override;

private:
    void openLabResearch(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void openTroopLevelUp(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void openLabInfo(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onSpeedUpButton(tide::TDObject* sender, tide::extension::TDControlEvent event);
    // Screens go on the main interface in place of the pop-up; outside a frame nothing opens.
    OpenOptions inPlace();

    Retained<tide::TDLabelTTF> m_coolDownLabel;
    Retained<tide::TDLabelTTF> m_costLabel;
    Retained<tide::TDLabelTTF> m_studyLabel;
};
DEFINE_LAYER_LOADER(PopLabLayer);
