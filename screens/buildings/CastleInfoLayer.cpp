/*
 * Fills a page with the player's level, a fixed description and the upgrade state, and leaves the
 * upgrade and speed-up requests to its host base. Loading takes the live record first, then writes
 * the labels, then hands the idle and cool-down groups to the base, whose binder switches them
 * each second. The level is written once: a successful upgrade closes the page, so it never has to
 * change in place.
 */
#include "screens/buildings/CastleInfoLayer.h"

#include <string>

#include "foundation/TextLookup.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/ScreenRegistration.h"

void CastleInfoLayer::bindings(Bindings<CastleInfoLayer>& b)
{
    b.member("LevelLabel", &CastleInfoLayer::m_levelLabel);
    b.member("CastleUpLvCostLabel", &CastleInfoLayer::m_costLabel);
    b.member("CastleUpLvCDLabel", &CastleInfoLayer::m_coolDownLabel);
    b.member("CastleBuildingDescLabel", &CastleInfoLayer::m_descLabel);
    // Under the content: the upgrade's idle and cool-down groups.
    b.path("IdleGroup", {0, 1});
    b.path("CoolingGroup", {0, 2});
    bindUpgradeButtons(b, *findBuildingHost("CastleInfoLayer"));
    b.control("PositionBtn", &CastleInfoLayer::onPositionButton);
    b.control("CloseBtn", &CastleInfoLayer::onClose);
}

const BuildingHostRow& CastleInfoLayer::hostRow() const
{
    static const BuildingHostRow& row = *findBuildingHost("CastleInfoLayer");
    return row;
}

void CastleInfoLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    // Must come first: it sets playerRecord, which the next line dereferences, and upgradeCost,
    // from which attachUpgradeCooldown builds the cost text.
    loadUpgradeInfo();
    setNodeText(m_levelLabel.get(), std::to_string(playerRecord->level));
    setNodeText(m_descLabel.get(), lookUpText("@castle_desc", {}));
    attachUpgradeCooldown(
        CooldownNodes{pathNode("IdleGroup"), pathNode("CoolingGroup"), m_costLabel.get(), m_coolDownLabel.get()});
}

void CastleInfoLayer::onPositionButton(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    showDialog(lookUpText("@pop_func_no_finish", {}));
}

void CastleInfoLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

REGISTER_SCREEN(CastleInfoLayer, nullptr);
