#include "screens/buildings/ConjureTowerInfoLayer.h"

#include <string>

#include "screens/buildings/TowerCommon.h"
#include "shell/common/ScreenCatalogue.h"
#include "foundation/TextLookup.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TimeBinders.h"

namespace {
// Under the content (tag 0): idle, cool-down, mana open, mana locked.
constexpr int kConjureTowerInfoContentTag = 0;
constexpr int kConjureTowerInfoIdleGroupTag = 1;
constexpr int kConjureTowerInfoCoolingGroupTag = 2;
constexpr int kConjureTowerInfoManaOpenTag = 3;
constexpr int kConjureTowerInfoManaLockedTag = 4;
}  // namespace

void ConjureTowerInfoLayer::bindings(Bindings<ConjureTowerInfoLayer>& b)
{
    b.member("TowerLvLabel", &ConjureTowerInfoLayer::m_levelLabel);
    b.member("TowerUpLvCDLabel", &ConjureTowerInfoLayer::m_coolDownLabel);
    b.member("TowerUpLvCostLabel", &ConjureTowerInfoLayer::m_costLabel);
    b.member("TowerBuildingDescLabel", &ConjureTowerInfoLayer::m_descLabel);
    bindUpgradeButtons(b, *findBuildingHost("ConjureTowerInfoLayer"));
    b.control("ConjureInfoBtn", &ConjureTowerInfoLayer::openManaFoster);
    b.control("CloseBtn", &ConjureTowerInfoLayer::onClose);
}

const BuildingHostRow& ConjureTowerInfoLayer::hostRow() const
{
    static const BuildingHostRow& row = *findBuildingHost("ConjureTowerInfoLayer");
    return row;
}

void ConjureTowerInfoLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    loadUpgradeInfo();
    setNodeText(m_levelLabel.get(), std::to_string(RecordView(playerRecord->tower)["lv"].asInt()));
    setNodeText(m_costLabel.get(), copperCostText());
    setNodeText(m_descLabel.get(), lookUpText("@tower_desc", {}));
    tide::TDNode* content = getChildByTag(kConjureTowerInfoContentTag);
    // One label shows the cost or the countdown.
    attachUpgradeCooldown(CooldownNodes{requiredNodeAtPath(kView, content, {kConjureTowerInfoIdleGroupTag}),
                                        requiredNodeAtPath(kView, content, {kConjureTowerInfoCoolingGroupTag}),
                                        m_coolDownLabel.get(), m_coolDownLabel.get()});
    RefreshBinder::attach(this, [this] { refreshManaGroups(); });
}

void ConjureTowerInfoLayer::refreshManaGroups()
{
    tide::TDNode* content = getChildByTag(kConjureTowerInfoContentTag);
    const bool open = tower::isManaOpen();
    setVisibleAtPath(content, {kConjureTowerInfoManaOpenTag}, open);
    setVisibleAtPath(content, {kConjureTowerInfoManaLockedTag}, !open);
}

void ConjureTowerInfoLayer::openManaFoster(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    openNamed("ManaFosterLayer", this);
}

void ConjureTowerInfoLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

REGISTER_SCREEN(ConjureTowerInfoLayer, nullptr);
