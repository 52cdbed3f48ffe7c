#pragma once

#include "engine/render/TDLabelTTF.h"
#include "screens/buildings/BuildingUpgrade.h"
#include "shell/kit/BaseLayers.h"

// The castle's full-window page over the city: the castle's level (the player's), its
// description, what the next level costs in copper or, while an upgrade cools down, the time
// left, with the upgrade and speed-up buttons. Opened from the castle's pop-up and from task
// links. Main thread only.
class CastleInfoLayer : public BuildingHostLayer<CastleInfoLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "05_chuanzhangzhijia";
    static void bindings(Bindings<CastleInfoLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    const BuildingHostRow& hostRow() const override;

private:
    void onPositionButton(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);

    Retained<tide::TDLabelTTF> m_levelLabel;
    Retained<tide::TDLabelTTF> m_costLabel;
    Retained<tide::TDLabelTTF> m_coolDownLabel;
    Retained<tide::TDLabelTTF> m_descLabel;
};
DEFINE_LAYER_LOADER(CastleInfoLayer);
