/*
 * Shows the tower's upgrade and one of two mana entries in a pop-up. Which entry appears is
 * decided once, while loading, from tower::isManaOpen(), so an unlock reached while the pop-up is
 * open shows at the next opening. The open entry leads to the fostering screen, the locked one
 * only tells the level needed. Screens opened from here take the place of the pop-up.
 */
#include "screens/buildings/PopConjureTowerLayer.h"

#include <string>

#include "screens/buildings/ConjureTowerInfoLayer.h"
#include "screens/buildings/TowerCommon.h"
#include "foundation/Door.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "shell/common/ScreenCatalogue.h"
#include "foundation/TextLookup.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/ScreenRegistration.h"

namespace {
// Opens the pop-up on its own at a fixed place; a null from openScreen skips the move and is
// returned.
tide::TDNode* openPopConjureTowerFixture(tide::TDNode* parent)
{
    PopConjureTowerLayer* popup = openScreen<PopConjureTowerLayer>(parent);
    if (popup != nullptr) {
        popup->setPosition(480, 320);
    }
    return popup;
}
}  // namespace

void PopConjureTowerLayer::bindings(Bindings<PopConjureTowerLayer>& b)
{
    b.member("TowerUpLvCDLabel", &PopConjureTowerLayer::m_costOrCoolDownLabel);
    // Under the content: the upgrade's idle and cool-down groups, the mana entry open (with the
    // guide's marker) or locked.
    b.path("IdleGroup", {0, 0});
    b.path("CoolingGroup", {0, 1});
    b.path("ManaOpen", {0, 2});
    b.path("ManaMarker", {0, 2, 200});
    b.path("ManaLocked", {0, 3});
    bindUpgradeButtons(b, *findBuildingHost("PopConjureTowerLayer"));
    b.control("ConjureInformationBtn", &PopConjureTowerLayer::openTowerInfo);
    b.control("ManaFosterBtn", &PopConjureTowerLayer::openManaFoster);
    b.control("ManaFosterCloseBtn", &PopConjureTowerLayer::onManaLocked);
}

const BuildingHostRow& PopConjureTowerLayer::hostRow() const
{
    static const BuildingHostRow& row = *findBuildingHost("PopConjureTowerLayer");
    return row;
}

void PopConjureTowerLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    loadUpgradeInfo();
    const bool open = tower::isManaOpen();
    setNodeVisible(pathNode("ManaOpen"), open);
    setNodeVisible(pathNode("ManaLocked"), !open);
    if (open) {
        // The guide is asked only while the entry is open. The marker isn't set in the locked
        // case, as it hangs under the hidden ManaOpen node: path {0, 2, 200} lies below {0, 2}.
        setNodeVisible(pathNode("ManaMarker"), door<GuideDoor>()->isUnfinished(GuideKind::kMagic));
    }
    // One label serves as cost and countdown, so it is passed in both places; the other building
    // pop-ups here pass two.
    attachUpgradeCooldown(CooldownNodes{pathNode("IdleGroup"), pathNode("CoolingGroup"), m_costOrCoolDownLabel.get(),
                                        m_costOrCoolDownLabel.get()});
}

void PopConjureTowerLayer::openTowerInfo(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (door<GuideDoor>()->isShown()) {
        return;
    }
    openScreen<ConjureTowerInfoLayer>(nullptr, OpenOptions().on(ScreenPlace::ClosingCallerFrame, this));
}

void PopConjureTowerLayer::openManaFoster(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // There is no guide check here, unlike in the two handlers around it, so this button still
    // works while a guide is shown.
    openNamed("ManaFosterLayer", nullptr, ScreenArgs(), OpenOptions().on(ScreenPlace::ClosingCallerFrame, this));
}

void PopConjureTowerLayer::onManaLocked(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (door<GuideDoor>()->isShown()) {
        return;
    }
    showTip(lookUpText("@castle_unlock", {std::to_string(tower::manaUnlockLevel())}));
}

REGISTER_SCREEN(PopConjureTowerLayer, openPopConjureTowerFixture);
