#pragma once

#include "engine/render/TDLabelTTF.h"
#include "screens/buildings/BuildingUpgrade.h"

// The castle's pop-up beside the castle on the city map, inside the map's pop-up frame: what
// the next level costs in copper or, while an upgrade cools down, the time left, with the
// upgrade and speed-up buttons, and the ways on to the player card and the castle page. Its
// upgrade is also the castle's one-tap upgrade from the map. Main thread only.
class PopCastleLayer : public BuildingHostLayer<PopCastleLayer, ScreenLayer> {
public:
    static constexpr char kLayout[] = "00_pop_chuanzhangzhijia";
    static void bindings(Bindings<PopCastleLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    const BuildingHostRow& hostRow() const override;

private:
    void openPlayerInfo(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void openCastleInfo(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onPositionButton(tide::TDObject* sender, tide::extension::TDControlEvent event);
    // Opens the page of that name on the main interface in place of the pop-up; nothing
    // outside the pop-up frame.
    void openPageInPlace(const char* name);

    Retained<tide::TDLabelTTF> m_coolDownLabel;
    Retained<tide::TDLabelTTF> m_costLabel;
};
DEFINE_LAYER_LOADER(PopCastleLayer);
