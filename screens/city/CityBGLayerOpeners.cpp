// What the city map's buttons open: the building pop-ups in their frame, the screens of the
// tavern and the two entrances, the one-tap upgrade, and the shortcuts of the marks.
#include "base/TDLog.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDWeakRef.h"
#include "foundation/Door.h"
#include "foundation/GameSound.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "screens/city/CityBGLayer.h"
#include "screens/city/CityBuildingStates.h"
#include "screens/city/CityPopBaseLayer.h"
#include "shell/kit/AwardRoomCheck.h"
#include "shell/kit/Checks.h"
#include "shell/kit/CityBuildings.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "state/player/PlayerRecord.h"

namespace {

constexpr const char* kCollectSound = "sound_015.mp3";
// The player panel and the resource bar across the top of the main interface.
constexpr float kPopupTopBarHeight = 96;

// The pop-ups of the buildings 0 to 7, by map tag.
constexpr const char* kPopups[] = {"PopCastleLayer", "PopTavernLayer", "PopDockLayer",        "PopConjureTowerLayer",
                                   "PopSmithyLayer", "PopLabLayer",    "PopBlackMarketLayer", "PopWarshipLayer"};

// What a tap on a locked building tells: the tip and the unlock key whose level it carries.
struct LockedTip {
    const char* tipKey;
    const char* unlockKey;
};
constexpr LockedTip kLockedTips[] = {
    {"@castle_unlock", "castle"},      {"@castle_unlock", "tavern"},  {"@castle_unlock1", "dock"},
    {"@castle_unlock7", "tower"},      {"@castle_unlock2", "smithy"}, {"@castle_unlock5", "lab"},
    {"@castle_unlock", "market"},      {"@castle_unlock6", "ship"},   {"@castle_unlock3", "match"},
    {"@castle_unlock4", "star_power"},
};

// A frame goes on the main interface keeping the pop-up timelines it was given.
bool placeFrame(CityPopBaseLayer* frame)
{
    return placeScreen(frame, nullptr, OpenOptions().on(ScreenPlace::OnSceneInterface));
}

bool isLocked(int building)
{
    if (building == kBuildingMatch || building == kBuildingPower) {
        return playerRecord().level < buildingUnlockLevel(kLockedTips[building].unlockKey);
    }
    return !isBuildingUnlocked(building);
}

// The map tag a tapped item carries; -1 (logged) for anything else.
int tappedBuilding(tide::TDObject* sender)
{
    auto* item = dynamic_cast<tide::TDNode*>(sender);
    const int building = item != nullptr ? item->getTag() : -1;
    if (building < 0 || building >= CityBGLayer::kBuildingCount) {
        tide::logMessage("city map: a tapped item carries no building (tag %d)", building);
        return -1;
    }
    return building;
}

}  // namespace

// ---- the building pop-ups ----

void CityBGLayer::onBuildingTapped(tide::TDObject* sender)
{
    if (isDragged()) {
        return;
    }
    const int building = tappedBuilding(sender);
    if (building < 0) {
        return;
    }
    if (isLocked(building)) {
        const LockedTip& locked = kLockedTips[building];
        refuse({RefusalShow::Tip, locked.tipKey}, {std::to_string(buildingUnlockLevel(locked.unlockKey))});
        return;
    }
    switch (building) {
        case kBuildingTavern:
            openSummonScreen();
            break;
        case kBuildingMatch:
            hideGuideHint(building);
            {
                // The switch waits for the server to confirm the guide's step; a map gone by
                // then switches nothing.
                tide::TDWeakRef map(this);
                runAfterGuide(GuideKind::kMatch, [map] {
                    if (auto* city = static_cast<CityBGLayer*>(map.get())) {
                        city->goToHighLadder();
                    }
                });
            }
            break;
        case kBuildingPower:
            hideGuideHint(building);
            openStarPower();
            break;
        default:
            if (building != kBuildingCastle && building != kBuildingMarket) {
                hideGuideHint(building);
            }
            openBuildingPopup(building, static_cast<tide::TDNode*>(sender));
            break;
    }
}

CityPopBaseLayer* CityBGLayer::makePopupFrame()
{
    CityPopBaseLayer* frame = CityPopBaseLayer::create();
    if (frame != nullptr) {
        frame->setResultRoad(resultTo(this, &CityBGLayer::onPopupFrameClosed));
    }
    return frame;
}

void CityBGLayer::onPopupFrameClosed(const PopupFrameClosed& /*closed*/)
{
    updateCityGuideHints();
}

CityPopBaseLayer* CityBGLayer::openBuildingPopup(int building, tide::TDNode* item)
{
    CityPopBaseLayer* frame = makePopupFrame();
    if (frame == nullptr) {
        return nullptr;
    }
    tide::TDNode* popup = loadNamed(kPopups[building], this);
    if (popup != nullptr) {
        // Beside the tapped building: the item's corner, then back inside the window.
        popup->setAnchorPoint(tide::TDPoint(0.5f, 0.5f));
        const tide::TDPoint at = item->getParent() != nullptr
                                     ? item->getParent()->convertToWorldSpace(item->getPosition())
                                     : item->getPosition();
        const tide::TDSize size = item->getContentSize();
        popup->setPosition(at.x + size.width / 2, at.y + size.height / 2);
        keepNodeInsideWindow(popup);
        // Below the top bar, so the player reads what an upgrade costs against what they hold.
        const float top = popup->getPositionY() + popup->boundingBox().size.height * (1 - popup->getAnchorPoint().y);
        const float limit = tide::TDDirector::sharedDirector()->getWinSize().height - kPopupTopBarHeight;
        if (top > limit) {
            popup->setPositionY(popup->getPositionY() - (top - limit));
        }
        // While the guide is shown the pop-up comes without its entrance, and the frame closes
        // it at once.
        const bool entrance = !door<GuideDoor>()->isShown();
        OpenOptions inFrame = OpenOptions().handTimelinesTo(frame);
        if (entrance) {
            inFrame.withTimeline("in");
        }
        placeScreen(popup, frame, inFrame);
        if (!entrance) {
            frame->setAnimationManager(nullptr);
        }
    }
    placeFrame(frame);
    return frame;
}

void CityBGLayer::openSummonScreen()
{
    if (openOnInterface("CardsGroupLayer") != nullptr) {
        continueGuideIfUnfinished(GuideKind::kNewMain);
    }
}

void CityBGLayer::openStarPower()
{
    if (openOnInterface("StarPowerLayer") != nullptr) {
        return;
    }
    // As a pop-up that did not load: the empty frame, which the next tap closes.
    if (CityPopBaseLayer* frame = makePopupFrame()) {
        placeFrame(frame);
    }
}

void CityBGLayer::onUpgradeMarkTapped(tide::TDObject* sender)
{
    if (isDragged()) {
        return;
    }
    const int building = tappedBuilding(sender);
    if (building < kBuildingCastle || building > kBuildingMarket) {
        return;
    }
    if (building == kBuildingTavern) {
        // The tavern has no one-tap upgrade: its pop-up opens as a tap on the tavern would
        // open one, and its upgrade is reached from there.
        tide::TDNode* item = nodeAtPath(buildingNode(building), {kMenuTag, building});
        openBuildingPopup(building, item != nullptr ? item : static_cast<tide::TDNode*>(sender));
        return;
    }
    CityPopBaseLayer* frame = makePopupFrame();
    tide::TDNode* popup = loadNamed(kPopups[building], this);
    if (frame == nullptr || popup == nullptr) {
        return;
    }
    popup->setVisible(false);
    placeScreen(popup, frame, OpenOptions());
    frame->setVisible(false);
    if (!placeFrame(frame)) {
        return;
    }
    auto* host = dynamic_cast<BuildingUpgradeHost*>(popup);
    if (host == nullptr) {
        // A hidden frame nothing would close would take the next tap.
        tide::logMessage("city map: the pop-up %s has no one-tap upgrade", kPopups[building]);
        frame->closeFrame();
        return;
    }
    host->promoteBuilding();
}

void CityBGLayer::hideGuideHint(int building)
{
    setVisibleAtPath(buildingNode(building), {kGuideHintTag}, false);
}

// ---- the shortcuts ----

tide::TDNode* CityBGLayer::openOnInterface(const char* name, const ScreenArgs& args)
{
    return openNamed(name, nullptr, args, OpenOptions().on(ScreenPlace::OnSceneInterface));
}

void CityBGLayer::openRaidTargets(tide::TDObject* /*sender*/)
{
    if (!isDragged() && openOnInterface("DockChooseTargetLayer") != nullptr) {
        hideGuideHint(kBuildingWarship);
    }
}

void CityBGLayer::openRaidEncounter(tide::TDObject* /*sender*/)
{
    if (isDragged()) {
        return;
    }
    // Its layout belongs to the interface layer it goes on.
    tide::TDNode* encounter = loadNamed("MeatWithEnemyLayer", sceneInterfaceLayer());
    if (encounter == nullptr) {
        return;
    }
    if (auto* entrance = dynamic_cast<RaidEncounterEntrance*>(encounter)) {
        entrance->runEntranceAfterOpening();
    }
    if (placeScreen(encounter, nullptr, OpenOptions().on(ScreenPlace::OnSceneInterface))) {
        hideGuideHint(kBuildingWarship);
    }
}

void CityBGLayer::collectRaidAward(tide::TDObject* /*sender*/)
{
    if (!checkRoomForAnyAward()) {
        return;
    }
    sendRequest("rdock.gain_raid", JsonCore::Array(), &CityBGLayer::onRaidAwardReply);
}

void CityBGLayer::onRaidAwardReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<CityBGLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    showAwardsTip(RecordView(replyData(response))["award_list"], 0);
    playSoundEffect(kCollectSound, false);
}

void CityBGLayer::collectPlunder(tide::TDObject* /*sender*/)
{
    if (isDragged()) {
        return;
    }
    m_copperBeforePlunder = playerRecord().copper;
    sendRequest("rdock.gain_plunder", JsonCore::Array(), &CityBGLayer::onPlunderReply);
    playSoundEffect(kCollectSound, false);
}

void CityBGLayer::onPlunderReply(GameServiceResponse* response)
{
    // The dock's guide picks up here whatever the answer.
    armAndShowGuideIfUnfinished(GuideKind::kDock);
    static const auto replies = ReplyTable<CityBGLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    showTip(lookUpText("@pop_lootcopper", {std::to_string(playerRecord().copper - m_copperBeforePlunder)}));
    hideGuideHint(kBuildingDock);
}

void CityBGLayer::openSummon(tide::TDObject* /*sender*/)
{
    openOnInterface("CardsGroupLayer");
}

void CityBGLayer::openRumMarket(tide::TDObject* /*sender*/)
{
    if (!isDragged() && openOnInterface("BlackMarketLayer") != nullptr) {
        continueGuideIfUnfinished(GuideKind::kRumMarket);
    }
}

void CityBGLayer::openSmithy(tide::TDObject* /*sender*/)
{
    if (isDragged()) {
        return;
    }
    // The forge page first.
    JsonCore::Object args;
    args["combineTab"] = 0;
    openOnInterface("SmithyBGLayer", JsonCore::Value(args));
}

void CityBGLayer::openLab(tide::TDObject* /*sender*/)
{
    if (!isDragged()) {
        openOnInterface("LabLayer");
    }
}

void CityBGLayer::openManaFoster(tide::TDObject* /*sender*/)
{
    if (openOnInterface("ManaFosterLayer") != nullptr) {
        hideGuideHint(kBuildingTower);
    }
}
