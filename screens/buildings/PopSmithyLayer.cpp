#include "screens/buildings/PopSmithyLayer.h"

#include <string>

#include "data/ItemTables.h"
#include "engine/base/TDLog.h"
#include "foundation/Door.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/ScreenGlobals.h"
#include "foundation/TextLookup.h"
#include "shell/kit/Checks.h"
#include "shell/kit/CityBuildings.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/player/PlayerRecord.h"

namespace {
// Under the content (tag 0).
constexpr int kPopSmithyContentTag = 0;
constexpr int kPopSmithyIdleGroupTag = 0;
constexpr int kPopSmithyCoolingGroupTag = 1;
constexpr int kCombineEntryTag = 2;
constexpr int kForgeEntryTag = 3;
constexpr int kLockedCombineTag = 5;
constexpr int kPopSmithyMarkerTag = 200;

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
    const JsonCore::Object& items = ::playerRecord().items;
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
    tide::TDNode* content = getChildByTag(kPopSmithyContentTag);
    attachUpgradeCooldown(CooldownNodes{requiredNodeAtPath(kView, content, {kPopSmithyIdleGroupTag}),
                                        requiredNodeAtPath(kView, content, {kPopSmithyCoolingGroupTag}),
                                        m_costLabel.get(), m_coolDownLabel.get()});

    const int level = playerRecord->level;
    const bool artifactOpen = level >= menuUnlockLevel("artifact");
    setVisibleAtPath(content, {kCombineEntryTag}, artifactOpen);
    setVisibleAtPath(content, {kLockedCombineTag}, !artifactOpen);
    setVisibleAtPath(content, {kCombineEntryTag, kPopSmithyMarkerTag}, false);
    setVisibleAtPath(content, {kForgeEntryTag, kPopSmithyMarkerTag}, false);

    const bool equipment = holdsEquipment();
    // Both guides are asked whatever the levels, so a finished guide is disarmed here.
    GuideDoor* guide = door<GuideDoor>();
    const bool smithyGuide = guide->isUnfinished(GuideKind::kSmithy);
    const bool combinationGuide = guide->isUnfinished(GuideKind::kCombination);
    setVisibleAtPath(content, {kForgeEntryTag, kPopSmithyMarkerTag},
                     level >= buildingUnlockLevel("smithy") && equipment && smithyGuide);
    setVisibleAtPath(content, {kCombineEntryTag, kPopSmithyMarkerTag}, artifactOpen && combinationGuide);
}

void PopSmithyLayer::openForge(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    screenGlobals().mainCity.smithyOpensOnCombineTab = 0;
    openInPlace("SmithyBGLayer");
}

void PopSmithyLayer::openCombine(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    screenGlobals().mainCity.smithyOpensOnCombineTab = 1;
    openInPlace("SmithyBGLayer");
}

void PopSmithyLayer::onForgeCoolingButton(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/) {}

void PopSmithyLayer::openSmithyInfo(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (door<GuideDoor>()->isShown()) {
        return;
    }
    openInPlace("SmithyInfoLayer");
}

void PopSmithyLayer::showCombineLocked(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (door<GuideDoor>()->isShown()) {
        return;
    }
    showTip(lookUpText("@castle_unlock15", {std::to_string(menuUnlockLevel("artifact"))}));
}

void PopSmithyLayer::openInPlace(const char* name)
{
    openNamed(name, nullptr, ScreenArgs(), OpenOptions().on(ScreenPlace::ClosingCallerFrame, this));
}

REGISTER_SCREEN(PopSmithyLayer, openPopSmithyFixture);
