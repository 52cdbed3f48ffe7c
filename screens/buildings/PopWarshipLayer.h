#pragma once

#include "engine/render/TDLabelTTF.h"
#include "shell/kit/GameLayer.h"

class PlayerRecord;

// The warship's pop-up beside the ship on the city map, inside the map's pop-up frame: the
// gates to the arena, the island offers and the dock raid, each open or locked by the
// player's level, with the raid followed live (searching, under way with its countdown, an
// encounter waiting, an award to collect). Main thread only.
class PopWarshipLayer : public GameLayer<PopWarshipLayer, ScreenLayer> {
public:
    static constexpr char kLayout[] = "00_pop_haidaochuan";
    static void bindings(Bindings<PopWarshipLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

    // The raid's group for the dock record now, every second.
    void refreshRaidState();

    void openArena(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void showArenaLocked(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void openExpCopperOffers(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void showIslandLocked(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void showRaidLocked(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void openRaidTargets(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void openRaidEncounter(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void gainRaidAward(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onGainRaidReply(GameServiceResponse* response);

    int remainingRaidSeconds = 0;

private:
    Retained<tide::TDLabelTTF> m_raidCooldownLabel;
    const PlayerRecord* m_playerRecord = nullptr;  // the live record, not owned
};
DEFINE_LAYER_LOADER(PopWarshipLayer);
