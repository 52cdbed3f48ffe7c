#include "screens/buildings/PopConjureTowerLayer.h"

#include <string>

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
// Under the content (tag 0): idle, cool-down, mana open (with its guide marker), mana locked.
constexpr int kPopConjureTowerContentTag = 0;
constexpr int kPopConjureTowerIdleGroupTag = 0;
constexpr int kPopConjureTowerCoolingGroupTag = 1;
constexpr int kPopConjureTowerManaOpenTag = 2;
constexpr int kPopConjureTowerManaLockedTag = 3;
constexpr int kPopConjureTowerGuideMarkerTag = 200;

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
    tide::TDNode* content = getChildByTag(kPopConjureTowerContentTag);
    const bool open = tower::isManaOpen();
    setVisibleAtPath(content, {kPopConjureTowerManaOpenTag}, open);
    setVisibleAtPath(content, {kPopConjureTowerManaLockedTag}, !open);
    if (open) {
        setVisibleAtPath(content, {kPopConjureTowerManaOpenTag, kPopConjureTowerGuideMarkerTag},
                         door<GuideDoor>()->isUnfinished(GuideKind::kMagic));
    }
    attachUpgradeCooldown(CooldownNodes{requiredNodeAtPath(kView, content, {kPopConjureTowerIdleGroupTag}),
                                        requiredNodeAtPath(kView, content, {kPopConjureTowerCoolingGroupTag}),
                                        m_costOrCoolDownLabel.get(), m_costOrCoolDownLabel.get()});
}

void PopConjureTowerLayer::openTowerInfo(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (door<GuideDoor>()->isShown()) {
        return;
    }
    openNamed("ConjureTowerInfoLayer", nullptr, ScreenArgs(), OpenOptions().on(ScreenPlace::ClosingCallerFrame, this));
}

void PopConjureTowerLayer::openManaFoster(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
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
