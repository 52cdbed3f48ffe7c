#pragma once

#include <string>

#include "engine/core/TDArray.h"
#include "engine/layouts/HGHList.h"
#include "engine/layouts/HGVList.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "screens/buildings/LabRules.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/TimeBinders.h"

class GameServiceResponse;
class TabFrame;

// The laboratory's work screen over the city: the player's technologies in rows of four, the
// chosen one's level now and next with its copper cost, time and the laboratory level it needs,
// the research request, and the running research cool-down with its cash speed-up. Its troop
// tab shows each initial troop as a figure over its family's tree, the chosen troop's values
// now and next, and the level-up with its cost in a resource and spare cards or scrolls. It
// takes every touch until closed. The rules both tabs follow are LabRules; the frame is here,
// each tab's page in its own file (LabResearchTab.cpp, LabTroopTab.cpp) and the troop cost's
// cell in LabTroopCostCell. Main thread only.
class LabLayer : public GameLayer<LabLayer> {
public:
    static constexpr char kLayout[] = "13_yanjiusuo_mianban_new";
    static constexpr int kResearchTab = 1;
    static constexpr int kTroopTab = 2;
    struct Args {
        // The entry the player came by: kResearchTab or kTroopTab. The screen opens on its
        // research tab whichever it was.
        int tab = kResearchTab;
        static void fields(ArgFields<Args>& f) { f.field("tab", &Args::tab); }
    };
    static void bindings(Bindings<LabLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    void onEnterTransitionDidFinish() override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;
    // Run once, 0.1 s after a tree was shown: its troops are registered, then filled one a frame.
    void update(float dt) override;

private:
    // The two tabs' pages are the layout's; each tab's button chooses it.
    void makeTabs();
    void showResearchTab(tide::TDObject* sender, tide::extension::TDControlEvent event);
    // Each time the research tab comes up: the cool-down and a fresh list.
    void showResearchPage();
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
    void makeLists();

    // ---- troop tab ----
    void showTroopTab(tide::TDObject* sender, tide::extension::TDControlEvent event);
    // Built the first time the troop tab comes up; later visits find it as it was left.
    void showTroopPage();
    void fillInitialTroopList();
    void onInitialTroopClicked(tide::TDObject* sender);
    void showTroopTree();
    void collectTreeItems(tide::TDNode* node);
    void registerTreeItem(const std::string& key, tide::TDNode* item);
    void fillNextTreeItem(float dt);
    // The tapped tree troop (null: the one selected) into the detail.
    void onTreeTroopClicked(tide::TDObject* sender);
    void showTroopDetail(const std::string& key);
    void showTroopStats();
    void refreshAfterTroopLevelUp();
    void refreshNextTroopLocks(tide::TDNode* node);
    void refreshTroopCost(tide::TDObject* object);
    void showTroopRequirement(const TroopRow& row);
    void requestTroopLevelUp(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onTroopLevelUpResponse(GameServiceResponse* response);
    void openItemSource(tide::TDObject* sender);
    // The selected troop's key ("" when none).
    std::string selectedTroopKey() const;

    int speedUpCost = 0;
    int selectedResearchIndex = 0;
    int cooldownSeconds = 0;
    HGVList* researchList = nullptr;           // a child of the list holder
    tide::TDNode* selectedResearchItem = nullptr;  // an item of researchList
    tide::TDNode* previousResearchItem = nullptr;  // an item of researchList

    tide::TDNode* highlightedInitialTroopItem = nullptr;  // a menu item of initialTroopList
    tide::TDNode* selectedInitialTroopItem = nullptr;     // a menu item of initialTroopList
    tide::TDNode* previousTreeItem = nullptr;             // a menu item of the tree
    tide::TDNode* selectedTreeItem = nullptr;             // a menu item of the tree; its tag is the troop key
    HGHList* initialTroopList = nullptr;                  // a child of its holder
    HGVList* troopTreeList = nullptr;                     // a child of its holder
    Retained<tide::TDArray> pendingTreeItems;             // tree items still to fill, first in front
    std::string requiredItemKey;  // the card or scroll the panel shows, for the item source

    TabFrame* m_tabs = nullptr;                 // a child; borrowed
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
    Retained<tide::TDSprite> m_troopSelectSprite;
    Retained<tide::TDNode> m_troopTabNode;
    Retained<tide::TDNode> m_initTroopListNode;
    Retained<tide::TDNode> m_troopTreeListNode;
    Retained<tide::TDNode> m_troopButton;
    Retained<tide::TDNode> m_troopUpLvButton;
    Retained<tide::TDLabelTTF> m_troopNameLabel;
    Retained<tide::TDSprite> m_troopPicSprite;
    Retained<tide::TDLabelTTF> m_troopSkillLabel;
    Retained<tide::TDLabelTTF> m_troopDescLabel;
    Retained<tide::TDLabelTTF> m_troopCurrLvLabel;
    Retained<tide::TDLabelTTF> m_troopNextLvLabel;
    Retained<tide::TDLabelTTF> m_troopAtkLabel;
    Retained<tide::TDLabelTTF> m_troopNextAtkLabel;
    Retained<tide::TDLabelTTF> m_troopDefLabel;
    Retained<tide::TDLabelTTF> m_troopNextDefLabel;
    Retained<tide::TDLabelTTF> m_troopSpdLabel;
    Retained<tide::TDLabelTTF> m_troopNextSpdLabel;
    Retained<tide::TDNode> m_maxLvHideNode;
    Retained<tide::TDLabelTTF> m_maxLvLabel;
    Retained<tide::TDNode> m_needScrollNode;
    Retained<tide::TDNode> m_needCardNode;
    Retained<tide::TDNode> m_baseResNode;
    Retained<tide::TDNode> m_levelUpEnableNode;
    Retained<tide::TDNode> m_levelUpDisableNode;
};
DEFINE_LAYER_LOADER(LabLayer);
