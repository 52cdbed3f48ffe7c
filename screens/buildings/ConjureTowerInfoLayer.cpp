/*
 * Shows the tower's level, upgrade cost and description, and keeps two things current while open:
 * the upgrade's cost or countdown, through the host base, and whether mana fostering is open,
 * through a refresh of its own. Loading reads the record before anything is written and attaches
 * both refreshes last. The upgrade and speed-up buttons run in the base; only the mana entry is
 * handled here.
 */
#include "screens/buildings/ConjureTowerInfoLayer.h"

#include <string>

#include "screens/buildings/TowerCommon.h"
#include "shell/common/ScreenCatalogue.h"
#include "foundation/TextLookup.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TimeBinders.h"

void ConjureTowerInfoLayer::bindings(Bindings<ConjureTowerInfoLayer>& b)
{
    b.member("TowerLvLabel", &ConjureTowerInfoLayer::m_levelLabel);
    b.member("TowerUpLvCDLabel", &ConjureTowerInfoLayer::m_coolDownLabel);
    b.member("TowerUpLvCostLabel", &ConjureTowerInfoLayer::m_costLabel);
    b.member("TowerBuildingDescLabel", &ConjureTowerInfoLayer::m_descLabel);
    // Under the content: the upgrade's idle and cool-down groups, the mana entry open or locked.
    b.path("IdleGroup", {0, 1});
    b.path("CoolingGroup", {0, 2});
    b.path("ManaOpen", {0, 3});
    b.path("ManaLocked", {0, 4});
    bindUpgradeButtons(b, *findBuildingHost("ConjureTowerInfoLayer"));
    b.control("ConjureInfoBtn", &ConjureTowerInfoLayer::openManaFoster);
    b.control("CloseBtn", &ConjureTowerInfoLayer::onClose);
}

const BuildingHostRow& ConjureTowerInfoLayer::hostRow() const
{
    // Looked up on the first call and kept, since the base asks for the row on nearly every
    // operation. The name must be that of a row in kBuildingHosts, because the result is
    // dereferenced.
    static const BuildingHostRow& row = *findBuildingHost("ConjureTowerInfoLayer");
    return row;
}

void ConjureTowerInfoLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    loadUpgradeInfo();
    setNodeText(m_levelLabel.get(), std::to_string(RecordView(playerRecord->tower)["lv"].asInt()));
    // The binder below is not given this label, so its text and currency mark are set here, once;
    // it keeps showing the cost while the other label counts down.
    setNodeText(m_costLabel.get(), copperCostText());
    markCurrency(m_costLabel.get(), "copper");
    setNodeText(m_descLabel.get(), lookUpText("@tower_desc", {}));
    // One label shows the cost or the countdown.
    attachUpgradeCooldown(
        CooldownNodes{pathNode("IdleGroup"), pathNode("CoolingGroup"), m_coolDownLabel.get(), m_coolDownLabel.get()});
    RefreshBinder::attach(this, [this] { refreshManaGroups(); });
}

void ConjureTowerInfoLayer::refreshManaGroups()
{
    // One flag drives both groups in opposite senses, so exactly one of them is shown after each
    // refresh.
    const bool open = tower::isManaOpen();
    setNodeVisible(pathNode("ManaOpen"), open);
    setNodeVisible(pathNode("ManaLocked"), !open);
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
