#include "screens/buildings/PopLabLayer.h"

#include "engine/base/TDLog.h"
#include "foundation/Door.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "shell/common/ScreenCatalogue.h"
#include "foundation/ScreenGlobals.h"
#include "shell/kit/CityBuildings.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/ScreenRegistration.h"

namespace {
// Under the content (tag 0): the idle group, the cool-down group and the guide's group.
constexpr int kPopLabContentTag = 0;
constexpr int kPopLabIdleGroupTag = 0;
constexpr int kPopLabCoolingGroupTag = 1;
constexpr int kGuideGroupTag = 2;
constexpr int kPopLabGuideMarkerTag = 200;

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
    tide::TDNode* content = getChildByTag(kPopLabContentTag);
    attachUpgradeCooldown(CooldownNodes{requiredNodeAtPath(kView, content, {kPopLabIdleGroupTag}),
                                        requiredNodeAtPath(kView, content, {kPopLabCoolingGroupTag}), m_costLabel.get(),
                                        m_coolDownLabel.get()});
    // Set once: a guide finished while the pop-up is open shows on its next opening.
    setNodeVisible(requiredNodeAtPath(kView, content, {kGuideGroupTag, kPopLabGuideMarkerTag}),
                   door<GuideDoor>()->isUnfinished(GuideKind::kLab));
}

void PopLabLayer::openLabResearch(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    screenGlobals().mainCity.labCurrentTab = 1;
    openInPlace("LabLayer");
}

void PopLabLayer::openTroopLevelUp(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    screenGlobals().mainCity.labCurrentTab = 2;
    openInPlace("LabLayer");
}

void PopLabLayer::openLabInfo(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    openInPlace("LabInfoLayer");
}

void PopLabLayer::onSpeedUpButton(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/) {}

void PopLabLayer::openInPlace(const char* name)
{
    openNamed(name, nullptr, ScreenArgs(), OpenOptions().on(ScreenPlace::ClosingCallerFrame, this));
}

REGISTER_SCREEN(PopLabLayer, openPopLabFixture);
