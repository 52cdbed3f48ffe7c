/*
 * Shows the smithy's upgrade and two entries, forging and combining, in a pop-up. Loading attaches
 * the upgrade's cool-down, then sets entries and markers from the player's level, items and
 * unfinished guides; nothing here updates them later, so a change shows when the pop-up is next
 * opened. Both entries open the same frame screen and differ by the tab number handed to it. The
 * information and locked buttons do nothing while a guide is shown; the two entries don't check
 * for one.
 */
#include "screens/buildings/PopSmithyLayer.h"

#include <string>

#include "base/TDLog.h"
#include "data/ItemTables.h"
#include "foundation/Door.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "screens/buildings/SmithyBGLayer.h"
#include "screens/buildings/SmithyInfoLayer.h"
#include "shell/kit/Checks.h"
#include "shell/kit/CityBuildings.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/player/PlayerRecord.h"

namespace {
// On its own, as the map would show it beside the smithy: centred in the window.
tide::TDNode* openPopSmithyFixture(tide::TDNode* parent)
{
    PopSmithyLayer* popup = openScreen<PopSmithyLayer>(parent);
    if (popup != nullptr) {
        popup->setPosition(480, 320);
    }
    return popup;
}
}  // namespace

void PopSmithyLayer::bindings(Bindings<PopSmithyLayer>& b)
{
    b.member("SmithyUpLvCDLabel", &PopSmithyLayer::m_coolDownLabel);
    b.member("SmithyUpLvCostLabel", &PopSmithyLayer::m_costLabel);
    // Under the content: the upgrade's groups, the two entries with their guide markers.
    b.path("IdleGroup", {0, 0});
    b.path("CoolingGroup", {0, 1});
    b.path("CombineEntry", {0, 2});
    b.path("CombineMarker", {0, 2, 200});
    b.path("ForgeEntry", {0, 3});
    b.path("ForgeMarker", {0, 3, 200});
    // Node 5 stands in for node 2 while combining is locked; loading shows one and hides the
    // other.
    b.path("LockedCombine", {0, 5});
    bindUpgradeButtons(b, *findBuildingHost("PopSmithyLayer"));
    b.control("SmithyForgeBtn", &PopSmithyLayer::openForge);
    b.control("SmithyForgeCoolingBtn", &PopSmithyLayer::onForgeCoolingButton);
    b.control("SmithyInformationBtn", &PopSmithyLayer::openSmithyInfo);
    b.control("SmithyCombinateBtn", &PopSmithyLayer::openCombine);
    b.control("SmithyCombinateCloseBtn", &PopSmithyLayer::showCombineLocked);
}

const BuildingHostRow& PopSmithyLayer::hostRow() const
{
    static const BuildingHostRow& row = *findBuildingHost("PopSmithyLayer");
    return row;
}

bool PopSmithyLayer::holdsEquipment()
{
    // The leading :: is needed: inside the class the bare name means the inherited playerRecord,
    // which onNodeLoaded() uses like a pointer.
    const JsonCore::Object& items = ::playerRecord().items;
    // Stops at the first match, as one piece is enough; with no items the loop doesn't run and the
    // answer is false.
    for (auto it = items.getBegin(); it != items.getEnd(); ++it) {
        // An item without a row is not equipment.
        if (RecordView(ItemTable)[RecordView(it->second)["key"].asText()]["item_type"].asInt() == 1) {
            return true;
        }
    }
    return false;
}

void PopSmithyLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    loadUpgradeInfo();
    attachUpgradeCooldown(
        CooldownNodes{pathNode("IdleGroup"), pathNode("CoolingGroup"), m_costLabel.get(), m_coolDownLabel.get()});

    const int level = playerRecord->level;
    // Reaching the level is enough: with an unlock level of 15, a player at 14 sees the locked
    // node and one at 15 the entry.
    const bool artifactOpen = level >= menuUnlockLevel("artifact");
    setNodeVisible(pathNode("CombineEntry"), artifactOpen);
    setNodeVisible(pathNode("LockedCombine"), !artifactOpen);
    // Both markers start hidden and are shown below only if all their conditions hold.
    setNodeVisible(pathNode("CombineMarker"), false);
    setNodeVisible(pathNode("ForgeMarker"), false);

    const bool equipment = holdsEquipment();
    // Both guides are asked whatever the levels, so a finished guide is disarmed here.
    GuideDoor* guide = door<GuideDoor>();
    // Kept in locals ahead of the conditions below, since && would skip the guide call as soon as
    // an earlier condition failed.
    const bool smithyGuide = guide->isUnfinished(GuideKind::kSmithy);
    const bool combinationGuide = guide->isUnfinished(GuideKind::kCombination);
    // Without equipment the forge marker stays off even if the guide is unfinished.
    setNodeVisible(pathNode("ForgeMarker"), level >= buildingUnlockLevel("smithy") && equipment && smithyGuide);
    setNodeVisible(pathNode("CombineMarker"), artifactOpen && combinationGuide);
}

void PopSmithyLayer::openForge(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    openSmithyFrame(0);
}

void PopSmithyLayer::openCombine(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    openSmithyFrame(1);
}

void PopSmithyLayer::onForgeCoolingButton(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/) {}

void PopSmithyLayer::openSmithyInfo(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (door<GuideDoor>()->isShown()) {
        return;
    }
    openScreen<SmithyInfoLayer>(nullptr, inPlace());
}

void PopSmithyLayer::showCombineLocked(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (door<GuideDoor>()->isShown()) {
        return;
    }
    // Uses the same unlock level as onNodeLoaded(), so the tip names the level at which the entry
    // replaces this button.
    showTip(lookUpText("@castle_unlock15", {std::to_string(menuUnlockLevel("artifact"))}));
}

OpenOptions PopSmithyLayer::inPlace()
{
    return OpenOptions().on(ScreenPlace::ClosingCallerFrame, this);
}

void PopSmithyLayer::openSmithyFrame(int combineTab)
{
    // combineTab comes in as 0 from openForge() and as 1 from openCombine().
    SmithyBGLayer::Args frame;
    frame.combineTab = combineTab;
    openScreen<SmithyBGLayer>(nullptr, frame, inPlace());
}

REGISTER_SCREEN(PopSmithyLayer, openPopSmithyFixture);
