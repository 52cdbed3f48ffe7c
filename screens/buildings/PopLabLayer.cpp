#include "screens/buildings/PopLabLayer.h"

#include "engine/base/TDLog.h"
#include "shell/common/Door.h"
#include "shell/common/GuideDoor.h"
#include "shell/common/GuideKind.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/common/ScreenGlobals.h"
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
    tide::TDNode* screen = loadNamed(name, this);
    if (screen == nullptr) {
        return;
    }
    tide::TDNode* frame = getParent();
    if (frame == nullptr) {
        tide::logMessage("%s: without its frame, %s is not shown", kView, name);
        return;
    }
    // The frame takes this pop-up with it; the screen waits in hand until it is placed.
    screen->retain();
    if (auto* closable = dynamic_cast<ClosableFrame*>(frame)) {
        closable->closeFrame();
    } else {
        frame->removeFromParentAndCleanup(true);
    }
    placeOnSceneInterface(screen);
    screen->release();
}

REGISTER_SCREEN(PopLabLayer, openPopLabFixture);
