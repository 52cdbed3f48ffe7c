#pragma once

#include "engine/render/TDLabelTTF.h"
#include "screens/buildings/BuildingUpgrade.h"
#include "shell/kit/BaseLayers.h"

// The market's full-window page: level, description, the upgrade cost or countdown with the
// upgrade and speed-up buttons, and whether rum can be bought now or when, with the way on to
// the rum market. Opened from the market's pop-up and from task links. Main thread only.
class MarketInfoLayer : public BuildingHostLayer<MarketInfoLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "14_heishi_xinxi";
    static void bindings(Bindings<MarketInfoLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    const BuildingHostRow& hostRow() const override;

private:
    void openRumMarket(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onGainInformation(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    // Once rum can be bought the waiting note goes for good.
    void hideRumNoteWhenReady();

    Retained<tide::TDLabelTTF> m_levelLabel;
    Retained<tide::TDLabelTTF> m_descLabel;
    Retained<tide::TDLabelTTF> m_costLabel;
    Retained<tide::TDLabelTTF> m_coolDownLabel;
    Retained<tide::TDLabelTTF> m_rumCoolDownLabel;
    CooldownGroupBinder* m_rumCooldown = nullptr;  // a child; borrowed
    RefreshBinder* m_rumNote = nullptr;            // a child; borrowed
};
DEFINE_LAYER_LOADER(MarketInfoLayer);
