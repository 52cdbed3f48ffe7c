#pragma once

#include "engine/render/TDLabelTTF.h"
#include "screens/buildings/BuildingUpgrade.h"
#include "shell/kit/BaseLayers.h"

class GameServiceResponse;

// The tavern's full-window page: level, description, the soldiers one free enlisting brings
// (with the castle's bonus) and the time until it is free again, the upgrade cost or countdown
// with the upgrade and speed-up buttons, and the ways on to paid enlisting and summoning.
// Opened from the tavern's pop-up and from task links. Main thread only.
class TavernInfoLayer : public BuildingHostLayer<TavernInfoLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "04_jiuguan";
    static void bindings(Bindings<TavernInfoLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    const BuildingHostRow& hostRow() const override;

    // The soldiers one free enlisting brings: the row's collect raised by the castle's whole
    // percentage, the fraction dropped. A percentage that is not a number counts as 0.
    static int collectWithBonus(int collect, const std::string& percentage);

private:
    void onFreeEnlist(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onFreeEnlistReply(GameServiceResponse* response);
    void openPaidEnlist(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void openSummoning(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);

    Retained<tide::TDLabelTTF> m_levelLabel;
    Retained<tide::TDLabelTTF> m_collectLabel;
    Retained<tide::TDLabelTTF> m_collectCoolDownLabel;
    Retained<tide::TDLabelTTF> m_costLabel;
    Retained<tide::TDLabelTTF> m_coolDownLabel;
    Retained<tide::TDLabelTTF> m_descLabel;
    CountdownBinder* m_freeEnlist = nullptr;  // a child; borrowed
    // The soldiers when the last free enlisting was sent: the reply's gain is counted from it.
    int m_soldiersBeforeEnlist = 0;
};
DEFINE_LAYER_LOADER(TavernInfoLayer);
