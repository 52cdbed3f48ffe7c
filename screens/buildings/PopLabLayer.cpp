/*
 * Gives the laboratory a pop-up whose upgrade part is run by the shared upgrade code and whose
 * entries open the laboratory's screens. Loading fills the upgrade, attaches the cool-down and
 * sets the guide's marker. Research and troop level-up are two tabs of one screen, so their
 * buttons differ only in the tab they pass. Each opened screen gets its options from inPlace(),
 * which names this pop-up as the caller.
 */
#include "screens/buildings/PopLabLayer.h"

#include "base/TDLog.h"
#include "foundation/Door.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "screens/buildings/LabInfoLayer.h"
#include "screens/buildings/LabLayer.h"
#include "shell/kit/CityBuildings.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/ScreenRegistration.h"

namespace {
// Opens the pop-up without the map and puts it at a fixed place. A null from openScreen skips the
// move and is returned.
tide::TDNode* openPopLabFixture(tide::TDNode* parent)
{
    PopLabLayer* popup = openScreen<PopLabLayer>(parent);
    if (popup != nullptr) {
        popup->setPosition(480, 320);
    }
    return popup;
}
}  // namespace

void PopLabLayer::bindings(Bindings<PopLabLayer>& b)
{
    b.member("LabUpLvCDLabel", &PopLabLayer::m_coolDownLabel);
    b.member("LabUpLvCostLabel", &PopLabLayer::m_costLabel);
    b.member("LabStudyCDLabel", &PopLabLayer::m_studyLabel);
    // Under the content: the upgrade's idle and cool-down groups, the guide's marker.
    b.path("IdleGroup", {0, 0});
    b.path("CoolingGroup", {0, 1});
    // The path goes three steps down: content 0, its node 2, then node 200, the marker.
    b.path("GuideMarker", {0, 2, 200});
    bindUpgradeButtons(b, *findBuildingHost("PopLabLayer"));
    b.control("LabBtn", &PopLabLayer::openLabResearch);
    b.control("TroopBtn", &PopLabLayer::openTroopLevelUp);
    b.control("LabInformationBtn", &PopLabLayer::openLabInfo);
    b.control("LabSpeedUpBtn", &PopLabLayer::onSpeedUpButton);
}

const BuildingHostRow& PopLabLayer::hostRow() const
{
    static const BuildingHostRow& row = *findBuildingHost("PopLabLayer");
    return row;
}

void PopLabLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    loadUpgradeInfo();
    attachUpgradeCooldown(
        CooldownNodes{pathNode("IdleGroup"), pathNode("CoolingGroup"), m_costLabel.get(), m_coolDownLabel.get()});
    // Set once: a guide finished while the pop-up is open shows on its next opening.
    setNodeVisible(pathNode("GuideMarker"), door<GuideDoor>()->isUnfinished(GuideKind::kLab));
}

void PopLabLayer::openLabResearch(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    openScreen<LabLayer>(nullptr, LabLayer::Args{LabLayer::kResearchTab}, inPlace());
}

void PopLabLayer::openTroopLevelUp(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    openScreen<LabLayer>(nullptr, LabLayer::Args{LabLayer::kTroopTab}, inPlace());
}

void PopLabLayer::openLabInfo(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    openScreen<LabInfoLayer>(nullptr, inPlace());
}

void PopLabLayer::onSpeedUpButton(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/) {}

OpenOptions PopLabLayer::inPlace()
{
    // Built anew for each opening, with this pop-up as the caller whose frame closes. The three
    // openers share it, so a change of placement made here reaches them all.
    return OpenOptions().on(ScreenPlace::ClosingCallerFrame, this);
}

REGISTER_SCREEN(PopLabLayer, openPopLabFixture);
