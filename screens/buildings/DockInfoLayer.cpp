/*
 * Shows the dock's level, upgrade state and waiting plunder, and routes its buttons. Loading takes
 * the record, writes the fixed labels, then attaches two refreshes: the base's upgrade cool-down
 * and the dock panel's plunder, which calls back into showPlunder each second. Collecting plunder
 * and raid awards runs in the panel base with this page's flow style; only the target list and
 * closing are handled here.
 */
#include "screens/buildings/DockInfoLayer.h"

#include <string>

#include "screens/buildings/DockRaid.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "shell/kit/CityBuildings.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"

void DockInfoLayer::bindings(Bindings<DockInfoLayer>& b)
{
    b.member("DocklvLabel", &DockInfoLayer::m_levelLabel);
    b.member("DockUpLvCDLabel", &DockInfoLayer::m_upgradeCooldownLabel);
    b.member("DockUpLvCostLabel", &DockInfoLayer::m_upgradeCostLabel);
    b.member("DockPlunderCDLabel", &DockInfoLayer::m_plunderCooldownLabel);
    b.member("DockPlunderCopperLabel", &DockInfoLayer::m_plunderCopperLabel);
    b.member("DockRaidCDLabel", &DockInfoLayer::m_raidCooldownLabel);
    b.member("DocBuildingDescLabel", &DockInfoLayer::m_descLabel);
    // Under the content: the upgrade's idle and cool-down groups.
    b.path("IdleGroup", {kDockContentTag, 1});
    // Tags 1 and 2 belong to the upgrade; the panel's refresh hides tags 4 to 7 under the same
    // content node, so a group meant to stay visible must not take one of those.
    b.path("CoolingGroup", {kDockContentTag, 2});
    b.control("CloseBtn", &DockInfoLayer::onCloseButton);
    bindUpgradeButtons(b, *findBuildingHost("DockInfoLayer"));
    b.control("DockInfoPlunderBtn", &DockInfoLayer::gainPlunder);
    b.control("DockInfoRaidFreeBtn", &DockInfoLayer::openRaidTargets);
    b.control("DockInfoRaidAwardBtn", &DockInfoLayer::gainRaidAward);
    b.control("DockInfoRaidMeatWithEnemyBtn", &DockInfoLayer::onMeetEnemyButton);
}

const BuildingHostRow& DockInfoLayer::hostRow() const
{
    static const BuildingHostRow& row = *findBuildingHost("DockInfoLayer");
    return row;
}

void DockInfoLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    // Sets playerRecord, which the dock view on the next line reads and without which the plunder
    // refresh would return at once.
    loadUpgradeInfo();
    const RecordView dock(playerRecord->dock);
    setNodeText(m_levelLabel.get(), std::to_string(dock["lv"].asInt()));
    setNodeText(m_descLabel.get(), lookUpText("@dock_desc", {}));
    // The amount is read once, on loading; only the plunder's countdown is refreshed afterwards.
    // The key's capital C is part of the name looked up.
    setNodeText(m_plunderCopperLabel.get(), std::to_string(dock["plunder_Copper"].asInt()));
    markCurrency(m_plunderCopperLabel.get(), "copper");
    attachUpgradeCooldown(CooldownNodes{pathNode("IdleGroup"), pathNode("CoolingGroup"), m_upgradeCostLabel.get(),
                                        m_upgradeCooldownLabel.get()});
    attachPlunderRefresh();
}

void DockInfoLayer::showPlunder()
{
    // An end time already past gives a negative count, so -5 is shown as 0 while 1 is shown as it
    // is. Zero on the label is also when plunderMayGo stops refusing, as it refuses from 1 second
    // up.
    setNodeText(m_plunderCooldownLabel.get(),
                formatCountdown(remainingPlunderSeconds < 1 ? 0 : remainingPlunderSeconds));
}

void DockInfoLayer::openRaidTargets(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // The page goes in favour of the target list.
    openNamed("DockChooseTargetLayer", nullptr, ScreenArgs(), OpenOptions().on(ScreenPlace::ReplacingCaller, this));
}

void DockInfoLayer::onMeetEnemyButton(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/) {}

void DockInfoLayer::onCloseButton(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

REGISTER_SCREEN(DockInfoLayer, nullptr);
