/*
 * Puts the castle's upgrade state in a pop-up and leads on from there. Loading the nodes fills the
 * upgrade part, which the shared upgrade code then runs. The three other buttons bound here ask
 * the guide door first and do nothing while a guide is shown, so a guided player can't leave by
 * them. Two of them replace the pop-up with a page, the third closes it and shows a notice.
 */
#include "screens/buildings/PopCastleLayer.h"

#include "base/TDLog.h"
#include "foundation/Door.h"
#include "foundation/GuideDoor.h"
#include "foundation/TextLookup.h"
#include "screens/buildings/CastleInfoLayer.h"
#include "shell/kit/CityBuildings.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/ScreenRegistration.h"

namespace {
// On its own, as the map would show it beside the castle: centred in the window.
tide::TDNode* openPopCastleFixture(tide::TDNode* parent)
{
    PopCastleLayer* popup = openScreen<PopCastleLayer>(parent);
    if (popup != nullptr) {
        popup->setPosition(480, 320);
    }
    return popup;
}
}  // namespace

void PopCastleLayer::bindings(Bindings<PopCastleLayer>& b)
{
    b.member("CastleUpLvCDLabel", &PopCastleLayer::m_coolDownLabel);
    b.member("CastleUpLvCostLabel", &PopCastleLayer::m_costLabel);
    // Under the content: the upgrade's idle and cool-down groups.
    b.path("IdleGroup", {0, 0});
    b.path("CoolingGroup", {0, 1});
    bindUpgradeButtons(b, *findBuildingHost("PopCastleLayer"));
    b.control("CastleUserInformationBtn", &PopCastleLayer::openPlayerInfo);
    b.control("CastleInformationBtn", &PopCastleLayer::openCastleInfo);
    b.control("CastlePositionBtn", &PopCastleLayer::onPositionButton);
}

const BuildingHostRow& PopCastleLayer::hostRow() const
{
    static const BuildingHostRow& row = *findBuildingHost("PopCastleLayer");
    return row;
}

void PopCastleLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    loadUpgradeInfo();
    attachUpgradeCooldown(
        CooldownNodes{pathNode("IdleGroup"), pathNode("CoolingGroup"), m_costLabel.get(), m_coolDownLabel.get()});
}

void PopCastleLayer::openPlayerInfo(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    openPageInPlace("PlayerInfoLayer");
}

void PopCastleLayer::openCastleInfo(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (!door<GuideDoor>()->isShown()) {
        openScreen<CastleInfoLayer>(nullptr, OpenOptions().on(ScreenPlace::ClosingCallerFrame, this));
    }
}

void PopCastleLayer::openPageInPlace(const char* name)
{
    // Checked here rather than in the button handler, so a page opened through this function is
    // held back during a guide whichever button asks for it.
    if (door<GuideDoor>()->isShown()) {
        return;
    }
    // Opened by name, so this code needs no header of the page's class.
    openNamed(name, nullptr, ScreenArgs(), OpenOptions().on(ScreenPlace::ClosingCallerFrame, this));
}

void PopCastleLayer::onPositionButton(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (door<GuideDoor>()->isShown()) {
        return;
    }
    // Closing comes first, so the dialog isn't raised while the pop-up is still open. Nothing
    // after it touches a member, which matters if closing releases this object.
    building_upgrade::closeHost(this, BuildingHostKind::Popup);
    showDialog(lookUpText("@pop_func_no_finish", {}));
}

REGISTER_SCREEN(PopCastleLayer, openPopCastleFixture);
