#pragma once

#include <string>

#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDMenuItem.h"
#include "engine/render/TDSprite.h"
#include "json/JsonValue.h"
#include "screens/heroes/HeroPage.h"
#include "screens/heroes/TroopRules.h"
#include "shell/kit/GameLayer.h"

// The hero frame's troop page ("08_yingxiong_bingzhong_new"): the troop the current hero
// leads, its values at this level and the next, the cost of the next level ("rtroop.upgrade_level"),
// and, at the troop's maximum, the troop of its line it can change into with the cost of that
// change ("rtroop.degree"), after which the before/after pop-up opens. The next troop can be
// previewed at level 0. Shortfalls are told before anything is sent: a missing scroll or item
// offers the item-source pop-up ("DropLinkLayer"), a missing currency the shop ("ShoppeLayer")
// or a tip. Works on the frame's hero (HeroCardPage, handed in its Args). What it decides
// without a node is in TroopRules.h. Main thread.
class HeroTroopLayer : public GameLayer<HeroTroopLayer>, public HeroTroopPage {
public:
    static constexpr char kLayout[] = "08_yingxiong_bingzhong_new";
    // The hero shown first.
    using Args = HeroPageArgs;
    static void bindings(Bindings<HeroTroopLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // Shows the current troop, then the level-up guide when it is unfinished.
    void onEnterTransitionDidFinish() override;
    // Claims every touch that reaches the page's row.
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // The current troop marked and, unless a level-up is pending or animating, redrawn.
    void showCurrentTroop() override;
    // The frame hands over the page's own timelines ("shengji" plays after a level-up).
    void setAnimationManager(tide::extension::TDBAnimationManager* manager) override { m_animationManager = manager; }

    // Redraws the whole page for the current hero; nothing for a card the player lacks.
    void refreshTroop();

    // Whether a redraw may run now (false from a level-up's request to the end of its timeline).
    bool isRefreshAllowed() const { return m_refreshAllowed; }
    const std::string& getNextTroopKey() const { return m_nextTroopKey; }

private:
    void onCurrTroopItem(tide::TDObject* sender);
    void onNextTroopItem(tide::TDObject* sender);
    void onEvoluteTroop(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onUpgradeTroopLevel(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onItemsValueChange(tide::TDObject* object);
    void onUpgradeLevelResponse(GameServiceResponse* response);
    void onDegreeResponse(GameServiceResponse* response);
    void onUpgradeAnimationDone();
    void openItemSource(tide::TDObject* sender);
    void openShop(tide::TDObject* sender);

    bool currentTroopShown() const;
    void updateNextTroop();
    void updateUpgradeCost(const std::string& troopKey);
    void updateEvolveReadiness();
    void startBlink(tide::TDNode* node);

    tide::extension::TDBAnimationManager* m_animationManager = nullptr;  // borrowed
    JsonCore::Value m_heroCard;
    std::string m_currentTroopKey;
    std::string m_nextTroopKey;
    JsonCore::Array m_evolveCosts;
    // The next level of the troop drawn (troop_rules::levelUpCostOf).
    troop_rules::LevelUpCost m_levelUpCost;
    std::string m_itemSourceKey;
    bool m_baseCostEnough = false;
    bool m_scrollEnough = false;
    bool m_refreshAllowed = true;

    Retained<tide::TDLabelTTF> m_troopNameLabel;
    Retained<tide::TDLabelTTF> m_troopSkillLabel;
    Retained<tide::TDLabelTTF> m_troopDescLabel;
    Retained<tide::TDLabelTTF> m_currLvLabel;
    Retained<tide::TDLabelTTF> m_nextLvLabel;
    Retained<tide::TDLabelTTF> m_atkLabel;
    Retained<tide::TDLabelTTF> m_nextAtkLabel;
    Retained<tide::TDLabelTTF> m_defLabel;
    Retained<tide::TDLabelTTF> m_nextDefLabel;
    Retained<tide::TDLabelTTF> m_spdLabel;
    Retained<tide::TDLabelTTF> m_nextSpdLabel;
    Retained<tide::TDLabelTTF> m_maxLvLabel;
    Retained<tide::TDNode> m_maxLvHideNode;
    Retained<tide::TDNode> m_noUpTroopHideNode;
    Retained<tide::TDSprite> m_troopPic;
    Retained<tide::TDSprite> m_troopUpPic;
    Retained<tide::extension::TDControlButton> m_evoluteButton;
    Retained<tide::extension::TDControlButton> m_upLvButton;
    Retained<tide::TDNode> m_scrollCostNode;
    Retained<tide::TDNode> m_baseCostNode;
    Retained<tide::TDNode> m_levelUpEnableNode;
    Retained<tide::TDNode> m_levelUpDisableNode;
    Retained<tide::TDMenuItemImage> m_currTroopItem;
    Retained<tide::TDMenuItemImage> m_nextTroopItem;
    Retained<tide::TDSprite> m_currMarker;
    Retained<tide::TDSprite> m_nextMarker;
    Retained<tide::TDLabelTTF> m_heroTroopNameLabel;
    Retained<tide::TDLabelTTF> m_evoluteResNameLabel;
    Retained<tide::TDLabelTTF> m_evoluteResNumLabel;
    Retained<tide::TDLabelTTF> m_maxLvNumLabel;
    Retained<tide::TDNode> m_arrowNode;
    Retained<tide::TDNode> m_enableEvoluteNode;
    Retained<tide::TDNode> m_levelUpButtonNode;
};
DEFINE_LAYER_LOADER(HeroTroopLayer);
