#pragma once

#include <string>

#include "engine/layouts/HGVList.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/TimeBinders.h"

class GameServiceResponse;

// The laboratory's work screen over the city: the player's technologies in rows of four, the
// chosen one's level now and next with its copper cost, time and the laboratory level it needs,
// the research request, and the running research cool-down with its cash speed-up. It takes
// every touch until closed. Main thread only.
class LabLayer : public GameLayer<LabLayer> {
public:
    static constexpr char kLayout[] = "13_yanjiusuo_mianban_new";
    static constexpr char kView[] = "LabLayer";
    static void bindings(Bindings<LabLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    void onEnterTransitionDidFinish() override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

private:
    void showResearchTab(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void fillResearchList();
    tide::TDNode* makeResearchItem(int index);
    // The research of the tapped item (null: the one selected) into the detail.
    void showResearchDetail(tide::TDObject* item);
    void refreshResearchCooldown();
    void requestResearch(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onResearchResponse(GameServiceResponse* response);
    void confirmClearCooldown(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void requestClearCooldown(tide::TDObject* dialog);
    void onClearCooldownResponse(GameServiceResponse* response);
    void onCloseClicked(tide::TDObject* sender, tide::extension::TDControlEvent event);

    int researchCopperCost = 0;
    int speedUpCost = 0;
    int researchNeedLabLevel = 0;
    int selectedResearchIndex = 0;
    int cooldownSeconds = 0;
    HGVList* researchList = nullptr;           // a child of the list holder
    tide::TDNode* selectedResearchItem = nullptr;  // an item of researchList
    tide::TDNode* previousResearchItem = nullptr;  // an item of researchList

    CooldownGroupBinder* m_cooldown = nullptr;  // a child; borrowed
    CountdownBinder* m_price = nullptr;         // a child; borrowed
    Retained<tide::TDNode> m_researchNode;
    Retained<tide::TDNode> m_researchSpeedUpNode;
    Retained<tide::TDLabelTTF> m_nameLabel;
    Retained<tide::TDLabelTTF> m_desLabel;
    Retained<tide::TDLabelTTF> m_curLvDesLabel;
    Retained<tide::TDLabelTTF> m_nextLvLabel;
    Retained<tide::TDLabelTTF> m_curLevelLabel;
    Retained<tide::TDLabelTTF> m_nextLevelLabel;
    Retained<tide::TDLabelTTF> m_needLabLevelLabel;
    Retained<tide::TDLabelTTF> m_copperCostLabel;
    Retained<tide::TDLabelTTF> m_costTimeLabel;
    Retained<tide::TDLabelTTF> m_cooldownLabel;
    Retained<tide::TDLabelTTF> m_speedUpCostLabel;
    Retained<tide::TDSprite> m_skillSelectSprite;
    Retained<tide::TDNode> m_skillTabNode;
    Retained<tide::TDNode> m_skillListNode;
    Retained<tide::TDNode> m_skillButton;
    Retained<tide::TDNode> m_researchButton;
    Retained<tide::TDNode> m_speedButton;
    Retained<tide::TDNode> m_closeButton;
};
DEFINE_LAYER_LOADER(LabLayer);
