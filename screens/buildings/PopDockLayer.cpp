/*
 * Runs the dock's pop-up, which has an upgrade part and a plunder part. Loading fills the upgrade,
 * attaches its cool-down and then starts the plunder refresh that comes from the base class.
 * showPlunder() redraws the plunder from the seconds left and keeps nothing between calls, so it
 * can be repeated freely. The raid screens and the dock page go through dock_flows, which opens
 * them by name in place of the pop-up.
 */
#include "screens/buildings/PopDockLayer.h"

#include "screens/buildings/DockRaid.h"
#include "foundation/Door.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "shell/kit/Checks.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"

namespace {
// On its own, as the map would show it beside the dock: centred in the window.
tide::TDNode* openPopDockFixture(tide::TDNode* parent)
{
    PopDockLayer* popup = openScreen<PopDockLayer>(parent);
    if (popup != nullptr) {
        popup->setPosition(480, 320);
    }
    return popup;
}

// Touches the node only when its visibility really differs, so a repeated refresh leaves an
// unchanged group alone. A null node is skipped.
void showOnChange(tide::TDNode* node, bool visible)
{
    if (node != nullptr && node->isVisible() != visible) {
        node->setVisible(visible);
    }
}
}  // namespace

void PopDockLayer::bindings(Bindings<PopDockLayer>& b)
{
    b.member("DockUpLvCDLabel", &PopDockLayer::m_upgradeCooldownLabel);
    b.member("DockUpLvCostLabel", &PopDockLayer::m_upgradeCostLabel);
    b.member("DockPlunderCDLabel", &PopDockLayer::m_plunderCooldownLabel);
    b.member("DockPlunderCopperLabel", &PopDockLayer::m_plunderCopperLabel);
    b.member("DockRaidCDLabel", &PopDockLayer::m_raidCooldownLabel);
    b.member("DockRaidRewardLabel", &PopDockLayer::m_raidRewardLabel);
    // Under the content: the upgrade's idle and cool-down groups, the plunder's cooling and
    // ready groups, the ready one with the dock guide's marker.
    b.path("IdleGroup", {kDockContentTag, 0});
    b.path("CoolingGroup", {kDockContentTag, 1});
    b.path("PlunderCooling", {kDockContentTag, 2});
    b.path("PlunderReady", {kDockContentTag, 3});
    b.path("PlunderMarker", {kDockContentTag, 3, 200});
    bindUpgradeButtons(b, *findBuildingHost("PopDockLayer"));
    // gainPlunder and gainRaidAward aren't declared in this class; they are inherited from the
    // dock panel base.
    b.control("DockPlunderBtn", &PopDockLayer::gainPlunder);
    // This button and the next share one handler, so both open the choice of target.
    b.control("DockRaidFreeBtn", &PopDockLayer::openRaidTargets);
    b.control("DockRaidingBtn", &PopDockLayer::openRaidTargets);
    b.control("DockRaidAwardBtn", &PopDockLayer::gainRaidAward);
    b.control("DockRaidMeatWithEnemyBtn", &PopDockLayer::openRaidEncounter);
    b.control("DockInformationBtn", &PopDockLayer::openDockInfo);
}

const BuildingHostRow& PopDockLayer::hostRow() const
{
    static const BuildingHostRow& row = *findBuildingHost("PopDockLayer");
    return row;
}

void PopDockLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    loadUpgradeInfo();
    attachUpgradeCooldown(CooldownNodes{pathNode("IdleGroup"), pathNode("CoolingGroup"), m_upgradeCostLabel.get(),
                                        m_upgradeCooldownLabel.get()});
    attachPlunderRefresh();
}

void PopDockLayer::showPlunder()
{
    tide::TDNode* cooling = pathNode("PlunderCooling");
    tide::TDNode* ready = pathNode("PlunderReady");
    // Anything under one second counts as ready: 1 still shows a countdown, while 0 or a negative
    // rest shows the collect group.
    if (remainingPlunderSeconds < 1) {
        // The old group is hidden before the new one is shown, here and in the other branch, so
        // this switch never has both visible at once.
        showOnChange(cooling, false);
        showOnChange(ready, true);
        if (m_plunderCopperLabel.get() != nullptr) {
            m_plunderCopperLabel->setVisible(false);
        }
        tide::TDNode* marker = pathNode("PlunderMarker");
        // Hidden first, then shown again only if the player has reached the dock's unlock level
        // and its guide is unfinished. The level is tested first, so below it the guide isn't
        // asked at all.
        setNodeVisible(marker, false);
        setNodeVisible(marker, playerRecord->level >= buildingUnlockLevel("dock") &&
                                   door<GuideDoor>()->isUnfinished(GuideKind::kDock));
    } else {
        showOnChange(ready, false);
        showOnChange(cooling, true);
        setNodeText(m_plunderCooldownLabel.get(), formatCountdown(remainingPlunderSeconds));
    }
}

void PopDockLayer::openRaidTargets(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    dock_flows::openInPlaceOfPopup(this, "DockChooseTargetLayer");
}

void PopDockLayer::openRaidEncounter(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    dock_flows::openInPlaceOfPopup(this, "MeatWithEnemyLayer");
}

void PopDockLayer::openDockInfo(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    dock_flows::openInPlaceOfPopup(this, "DockInfoLayer");
}

REGISTER_SCREEN(PopDockLayer, openPopDockFixture);
