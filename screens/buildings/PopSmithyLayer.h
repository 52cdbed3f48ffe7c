#pragma once

#include "engine/render/TDLabelTTF.h"
#include "screens/buildings/BuildingUpgrade.h"

// The smithy's pop-up beside the smithy on the city map, inside the map's pop-up frame: what the
// next level costs in copper or, while an upgrade cools down, the time left, with the upgrade
// and speed-up buttons; the ways into the smithy frame on its forge or artifact tab (the
// artifact entry locked below its level) and on to the smithy's page; the guide markers of the
// forge and of artifact combining. Main thread only.
class PopSmithyLayer : public BuildingHostLayer<PopSmithyLayer, ScreenLayer> {
public:
    static constexpr char kLayout[] = "00_pop_tiejiangpu";
    static void bindings(Bindings<PopSmithyLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    const BuildingHostRow& hostRow() const override;

    // Whether the player holds any equipment (an item whose row has item type 1).
    static bool holdsEquipment();

private:
    void openForge(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void openCombine(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onForgeCoolingButton(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void openSmithyInfo(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void showCombineLocked(tide::TDObject* sender, tide::extension::TDControlEvent event);
    // Screens go on the main interface in place of the pop-up; nothing outside the pop-up frame.
    OpenOptions inPlace();
    void openSmithyFrame(int combineTab);

    Retained<tide::TDLabelTTF> m_coolDownLabel;
    Retained<tide::TDLabelTTF> m_costLabel;
};
DEFINE_LAYER_LOADER(PopSmithyLayer);
