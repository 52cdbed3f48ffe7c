#include "screens/buildings/DockInfoLayer.h"

#include <string>

#include "screens/buildings/DockRaid.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "shell/kit/CityBuildings.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"

namespace {
// Under the content (tag 0): the idle and cool-down groups of the upgrade, and the raid's four
// groups, which the warship pop-up runs instead.
constexpr int kDockInfoContentTag = 0;
constexpr int kDockInfoIdleGroupTag = 1;
constexpr int kDockInfoCoolingGroupTag = 2;
constexpr int kDockInfoRaidGroupTags[] = {4, 5, 6, 7};
}  // namespace

void DockInfoLayer::bindings(Bindings<DockInfoLayer>& b)
{
    b.member("DocklvLabel", &DockInfoLayer::m_levelLabel);
    b.member("DockUpLvCDLabel", &DockInfoLayer::m_upgradeCooldownLabel);
    b.member("DockUpLvCostLabel", &DockInfoLayer::m_upgradeCostLabel);
    b.member("DockPlunderCDLabel", &DockInfoLayer::m_plunderCooldownLabel);
    b.member("DockPlunderCopperLabel", &DockInfoLayer::m_plunderCopperLabel);
    b.member("DockRaidCDLabel", &DockInfoLayer::m_raidCooldownLabel);
    b.member("DocBuildingDescLabel", &DockInfoLayer::m_descLabel);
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
    loadUpgradeInfo();
    const RecordView dock(playerRecord->dock);
    setNodeText(m_levelLabel.get(), std::to_string(dock["lv"].asInt()));
    setNodeText(m_descLabel.get(), lookUpText("@dock_desc", {}));
    setNodeText(m_plunderCopperLabel.get(), std::to_string(dock["plunder_Copper"].asInt()));
    tide::TDNode* content = getChildByTag(kDockInfoContentTag);
    attachUpgradeCooldown(CooldownNodes{requiredNodeAtPath(kView, content, {kDockInfoIdleGroupTag}),
                                        requiredNodeAtPath(kView, content, {kDockInfoCoolingGroupTag}),
                                        m_upgradeCostLabel.get(), m_upgradeCooldownLabel.get()});
    refreshCooldowns();
}

void DockInfoLayer::onEnter()
{
    BuildingHostLayer::onEnter();
    // Every second while on the scene, from the first.
    schedule(schedule_selector(DockInfoLayer::refreshCooldowns), 1.0f);
}

void DockInfoLayer::refreshCooldowns(float /*dt*/)
{
    if (playerRecord == nullptr) {
        return;
    }
    remainingPlunderSeconds = secondsUntil(RecordView(playerRecord->dock)["plunder_cd_endtime"].asInt());
    setNodeText(m_plunderCooldownLabel.get(),
                formatCountdown(remainingPlunderSeconds < 1 ? 0 : remainingPlunderSeconds));
    tide::TDNode* content = getChildByTag(kDockInfoContentTag);
    for (int tag : kDockInfoRaidGroupTags) {
        setVisibleAtPath(content, {tag}, false);
    }
}

void DockInfoLayer::gainPlunder(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (playerRecord == nullptr || !dock_flows::plunderMayGo(kDockPageFlow, this, remainingPlunderSeconds)) {
        return;
    }
    copperBeforePlunder = playerRecord->copper;
    sendRequest("rdock.gain_plunder", JsonCore::Array(), &DockInfoLayer::onGainPlunderReply);
    playSoundEffect(dock_flows::kPlunderSound, false);
}

void DockInfoLayer::onGainPlunderReply(GameServiceResponse* response)
{
    dock_flows::finishPlunder(kDockPageFlow, this, response, copperBeforePlunder);
}

void DockInfoLayer::gainRaidAward(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (dock_flows::raidAwardMayGo()) {
        sendRequest("rdock.gain_raid", JsonCore::Array(), &DockInfoLayer::onGainRaidReply);
    }
}

void DockInfoLayer::onGainRaidReply(GameServiceResponse* response)
{
    dock_flows::finishRaidAward(kDockPageFlow, this, response);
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
