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
// Under the content (tag 0): the upgrade's idle and cool-down groups, the plunder's cool-down
// and ready groups (the ready one holds the dock guide's marker), and the raid's four groups,
// which the warship pop-up runs instead.
constexpr int kPopDockContentTag = 0;
constexpr int kPopDockIdleGroupTag = 0;
constexpr int kPopDockCoolingGroupTag = 1;
constexpr int kPlunderCoolingTag = 2;
constexpr int kPlunderReadyTag = 3;
constexpr int kPopDockMarkerTag = 200;
constexpr int kPopDockRaidGroupTags[] = {4, 5, 6, 7};

// On its own, as the map would show it beside the dock: centred in the window.
tide::TDNode* openPopDockFixture(tide::TDNode* parent)
{
    PopDockLayer* popup = openScreen<PopDockLayer>(parent);
    if (popup != nullptr) {
        popup->setPosition(480, 320);
    }
    return popup;
}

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
    bindUpgradeButtons(b, *findBuildingHost("PopDockLayer"));
    b.control("DockPlunderBtn", &PopDockLayer::gainPlunder);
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
    tide::TDNode* content = getChildByTag(kPopDockContentTag);
    attachUpgradeCooldown(CooldownNodes{requiredNodeAtPath(kView, content, {kPopDockIdleGroupTag}),
                                        requiredNodeAtPath(kView, content, {kPopDockCoolingGroupTag}),
                                        m_upgradeCostLabel.get(), m_upgradeCooldownLabel.get()});
    refreshCooldowns();
}

void PopDockLayer::onEnter()
{
    BuildingHostLayer::onEnter();
    // Every second while on the scene, from the first.
    schedule(schedule_selector(PopDockLayer::refreshCooldowns), 1.0f);
}

void PopDockLayer::refreshCooldowns(float /*dt*/)
{
    if (playerRecord == nullptr) {
        return;
    }
    tide::TDNode* content = getChildByTag(kPopDockContentTag);
    remainingPlunderSeconds = secondsUntil(RecordView(playerRecord->dock)["plunder_cd_endtime"].asInt());
    tide::TDNode* cooling = nodeAtPath(content, {kPlunderCoolingTag});
    tide::TDNode* ready = nodeAtPath(content, {kPlunderReadyTag});
    if (remainingPlunderSeconds < 1) {
        showOnChange(cooling, false);
        showOnChange(ready, true);
        if (m_plunderCopperLabel.get() != nullptr) {
            m_plunderCopperLabel->setVisible(false);
        }
        setVisibleAtPath(ready, {kPopDockMarkerTag}, false);
        setVisibleAtPath(
            ready, {kPopDockMarkerTag},
            playerRecord->level >= buildingUnlockLevel("dock") && door<GuideDoor>()->isUnfinished(GuideKind::kDock));
    } else {
        showOnChange(ready, false);
        showOnChange(cooling, true);
        setNodeText(m_plunderCooldownLabel.get(), formatCountdown(remainingPlunderSeconds));
    }
    for (int tag : kPopDockRaidGroupTags) {
        setVisibleAtPath(content, {tag}, false);
    }
}

void PopDockLayer::gainPlunder(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (playerRecord == nullptr || !dock_flows::plunderMayGo(kDockPopupFlow, this, remainingPlunderSeconds)) {
        return;
    }
    copperBeforePlunder = playerRecord->copper;
    sendRequest("rdock.gain_plunder", JsonCore::Array(), &PopDockLayer::onGainPlunderReply);
    playSoundEffect(dock_flows::kPlunderSound, false);
}

void PopDockLayer::onGainPlunderReply(GameServiceResponse* response)
{
    dock_flows::finishPlunder(kDockPopupFlow, this, response, copperBeforePlunder);
}

void PopDockLayer::gainRaidAward(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (dock_flows::raidAwardMayGo()) {
        sendRequest("rdock.gain_raid", JsonCore::Array(), &PopDockLayer::onGainRaidReply);
    }
}

void PopDockLayer::onGainRaidReply(GameServiceResponse* response)
{
    dock_flows::finishRaidAward(kDockPopupFlow, this, response);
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
