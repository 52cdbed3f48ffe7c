#pragma once

#include "engine/render/TDLabelTTF.h"
#include "screens/buildings/BuildingUpgrade.h"

// The market's pop-up beside the market on the city map, inside the map's pop-up frame: the
// upgrade cost or countdown and whether rum can be bought now or when, with the upgrade and
// speed-up buttons and the ways on to the rum market and the market page. Main thread only.
class PopBlackMarketLayer : public BuildingHostLayer<PopBlackMarketLayer, ScreenLayer> {
public:
    static constexpr char kLayout[] = "00_heishi";
    static void bindings(Bindings<PopBlackMarketLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    const BuildingHostRow& hostRow() const override;

private:
    void openRumMarket(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void openMarketInfo(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onGainInformation(tide::TDObject* sender, tide::extension::TDControlEvent event);

    Retained<tide::TDLabelTTF> m_costLabel;
    Retained<tide::TDLabelTTF> m_coolDownLabel;
    Retained<tide::TDLabelTTF> m_rumCoolDownLabel;
};
DEFINE_LAYER_LOADER(PopBlackMarketLayer);
