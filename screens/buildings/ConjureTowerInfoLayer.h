#pragma once

#include "engine/render/TDLabelTTF.h"
#include "screens/buildings/BuildingUpgrade.h"
#include "shell/kit/BaseLayers.h"

// The conjure tower's full-window page: level, description, the next level's cost, the cost or
// the upgrade countdown with the upgrade and speed-up buttons, and mana fostering, open from
// its unlock level on. Opened from the tower's pop-up and from task links. Main thread only.
class ConjureTowerInfoLayer : public BuildingHostLayer<ConjureTowerInfoLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "06_zhaohuanta_xinxi";
    static void bindings(Bindings<ConjureTowerInfoLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    const BuildingHostRow& hostRow() const override;

private:
    void openManaFoster(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    // The player's level may reach the unlock level while the page is open.
    void refreshManaGroups();

    Retained<tide::TDLabelTTF> m_levelLabel;
    Retained<tide::TDLabelTTF> m_coolDownLabel;
    Retained<tide::TDLabelTTF> m_costLabel;
    Retained<tide::TDLabelTTF> m_descLabel;
};
DEFINE_LAYER_LOADER(ConjureTowerInfoLayer);
