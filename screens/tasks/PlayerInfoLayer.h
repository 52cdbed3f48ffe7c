#pragma once

#include "engine/render/TDLabelBMFont.h"
#include "engine/render/TDLabelTTF.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

// The player card ("25_vip_gerenxinxi", over the city): the main card's head, name, level, VIP
// level, fight power, resources, the line-up's hit points, energy and compass with the times to
// the next point and to a full compass, the ladder win rate and rank, experience, the card level
// cap, the user id, and the three summon slots with their cost items and free summons. Built
// once from the record; only the timers and, after a "game.hello" asked for by a due compass
// point, the compass follow it. Leads to the settings and the VIP screen. Main thread.
class PlayerInfoLayer : public GameLayer<PlayerInfoLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "25_vip_gerenxinxi";
    static void bindings(Bindings<PlayerInfoLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

private:
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void openSettings(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void openVip(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void requestCompassRefresh();
    void onCompassRefreshResponse(GameServiceResponse* response);

    void showHead();
    void showInfoLines();
    void showSummonSlots();
    void showCompass();

    Retained<tide::TDNode> m_headNode;
    Retained<tide::TDNode> m_cardsGroup1;
    Retained<tide::TDNode> m_cardsGroup2;
    Retained<tide::TDNode> m_cardsGroup3;
    Retained<tide::TDLabelTTF> m_nameLabel;
    Retained<tide::TDLabelTTF> m_levelLabel;
    Retained<tide::TDLabelBMFont> m_vipLevelLabel;
    Retained<tide::TDLabelTTF> m_fightPowerLabel;
    Retained<tide::TDLabelTTF> m_copperLabel;
    Retained<tide::TDLabelTTF> m_rumLabel;
    Retained<tide::TDLabelTTF> m_cashLabel;
    Retained<tide::TDLabelTTF> m_manaLabel;
    Retained<tide::TDLabelTTF> m_hpLabel;
    Retained<tide::TDLabelTTF> m_energyLabel;
    Retained<tide::TDLabelTTF> m_compassLabel;
    Retained<tide::TDLabelTTF> m_compassRecoverLabel;
    Retained<tide::TDLabelTTF> m_compassFullLabel;
    Retained<tide::TDLabelTTF> m_winRateLabel;
    Retained<tide::TDLabelTTF> m_rankingLabel;
    Retained<tide::TDLabelTTF> m_battleNameLabel;
    Retained<tide::TDLabelTTF> m_fightValueLabel;
    Retained<tide::TDLabelTTF> m_levelValueLabel;
    Retained<tide::TDLabelTTF> m_experienceLabel;
    Retained<tide::TDLabelTTF> m_cardLevelCapLabel;
    Retained<tide::TDLabelTTF> m_userIdLabel;
    Retained<tide::TDNode> m_summonSlot1;
    Retained<tide::TDNode> m_summonSlot2;
    Retained<tide::TDNode> m_summonSlot3;
    // Its two nodes show with the VIP switch.
    Retained<tide::TDNode> m_vipEntryNode;
};
DEFINE_LAYER_LOADER(PlayerInfoLayer);
