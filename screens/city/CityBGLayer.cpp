/*
 * Draws the harbour map's changing parts and moves the map under the player's finger. Loading
 * binds nodes, labels, menus and notifications first, then onNodeLoaded places the map, sets
 * pictures and labels, and starts the timed refresh. From then on notifications, the timer and an
 * uncovered screen lead back to two routines: updateBuildingLabels for text, colour and guide
 * hints, and refreshBuildingStates for marks and the raid panel. Both ask the functions of
 * CityBuildingStates what to show and apply the answers to nodes found by map tag. m_firstRefresh
 * separates the run at load from the later ones.
 */
#include "screens/city/CityBGLayer.h"

#include <algorithm>

#include "base/TDLog.h"
#include "data/BuildingTables.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDString.h"
#include "engine/core/TDTouch.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "foundation/Door.h"
#include "foundation/GameSound.h"
#include "foundation/GuideDoor.h"
#include "screens/city/BuildingPromotionLayer.h"
#include "screens/city/CityBuildingStates.h"
#include "shell/common/ScreenFacets.h"
#include "shell/kit/ActivityBadgeCount.h"
#include "shell/kit/CityBuildings.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/ScreenStack.h"
#include "shell/kit/TimeBinders.h"
#include "state/scene/SceneKind.h"
#include "state/scene/TransitionScene.h"

namespace {

constexpr float kRefreshInterval = 90.0f;
// The effect a building's level-up leaves at its place, and its sound.
constexpr char kUpgradeEffectLayout[] = "88_jianzhushegji";
constexpr char kUpgradeEffectSound[] = "sound_001.mp3";

// These tint the twin label alone, in updateBuildingLabels; the plain label keeps its own colour.
const tide::tdColor3B kUnlockedColor{255, 255, 255};
const tide::tdColor3B kLockedColor{165, 165, 165};

tide::TDSize windowSize()
{
    return tide::TDDirector::sharedDirector()->getWinSize();
}

}  // namespace

// The row position is the building's map tag: updateBuildingLabels indexes this table with the
// building number, so the rows must stay in tag order, castle 0 to power 9. Each row pairs the
// layout's two names with the members they bind to.
const CityBGLayer::NameLabels CityBGLayer::kNameLabels[kBuildingCount] = {
    {"CastleLabel", "CastleLabel_1", &CityBGLayer::m_castleLabel, &CityBGLayer::m_castleLabel1},
    {"TavernLabel", "TavernLabel_1", &CityBGLayer::m_tavernLabel, &CityBGLayer::m_tavernLabel1},
    {"DockLabel", "DockLabel_1", &CityBGLayer::m_dockLabel, &CityBGLayer::m_dockLabel1},
    {"TowerLabel", "TowerLabel_1", &CityBGLayer::m_towerLabel, &CityBGLayer::m_towerLabel1},
    {"SmithyLabel", "SmithyLabel_1", &CityBGLayer::m_smithyLabel, &CityBGLayer::m_smithyLabel1},
    {"LabLabel", "LabLabel_1", &CityBGLayer::m_labLabel, &CityBGLayer::m_labLabel1},
    {"MarketLabel", "MarketLabel_1", &CityBGLayer::m_marketLabel, &CityBGLayer::m_marketLabel1},
    {"ShipLabel", "ShipLabel_1", &CityBGLayer::m_shipLabel, &CityBGLayer::m_shipLabel1},
    {"MatchLabel", "MatchLabel_1", &CityBGLayer::m_matchLabel, &CityBGLayer::m_matchLabel1},
    {"PowerLabel", "PowerLabel_1", &CityBGLayer::m_powerLabel, &CityBGLayer::m_powerLabel1},
};

// Ties the layout's names to members and handlers. The labels come from kNameLabels, so a
// building's label names are written in one place for both binding and updating. The three
// observed notifications differ in cost: a building change redoes labels and marks, a player
// change the labels, and a promotion just plays an effect.
void CityBGLayer::bindings(Bindings<CityBGLayer>& b)
{
    b.member("BuildingNode", &CityBGLayer::m_buildingNode);
    for (const NameLabels& labels : kNameLabels) {
        b.member(labels.name, labels.plain);
        b.member(labels.twinName, labels.twin);
    }
    b.menu("BuildingsMenu", &CityBGLayer::onBuildingTapped);
    b.menu("GoUpBuildingsMenu", &CityBGLayer::onUpgradeMarkTapped);
    b.menu("RaidWaitBtn", &CityBGLayer::openRaidTargets);
    b.menu("RaidMeatWithEnemyBtn", &CityBGLayer::openRaidEncounter);
    b.menu("RaidReceiveAwardBtn", &CityBGLayer::collectRaidAward);
    b.menu("PlunderReceiveAwardBtn", &CityBGLayer::collectPlunder);
    b.menu("RecruitingSoldiersBtn", &CityBGLayer::openSummon);
    b.menu("BuyRumBtn", &CityBGLayer::openRumMarket);
    b.menu("OpenSmithyBtn", &CityBGLayer::openSmithy);
    b.menu("OpenLabBtn", &CityBGLayer::openLab);
    b.menu("OpenManaFosterMenu", &CityBGLayer::openManaFoster);
    b.observe("building_value_change", &CityBGLayer::onBuildingValueChange);
    // The castle's level is the player's: a level gained anywhere (a task's award) shows at once.
    b.observe("play_base_value_change", &CityBGLayer::onPlayerBaseChange);
    b.observe(BuildingPromotionLayer::kPromotedNotification, &CityBGLayer::onBuildingPromoted);
}

void CityBGLayer::onUncovered()
{
    refreshBuildingStates();
}

void CityBGLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    const tide::TDSize window = windowSize();
    // The bounds go in before setClampedPosition below, which needs them to hold the map inside
    // the window.
    setDragBounds(tide::TDRect(0, 0, window.width, window.height));
    setScale(1.0f);
    setClampedPosition(tide::TDPoint(0, 0));
    keepMenusBehindMap();
    showUnlockedBuildings();
    updateBuildingLabels();
    // Set before the binder is attached, because its callback runs refreshBuildingStates at once
    // and that run must count as the first.
    m_firstRefresh = true;
    // The marks follow the record now and every 90 s, for the changes no notification tells of
    // (an upgrade's end, a cool-down's).
    RefreshBinder::attach(
        this, [this] { refreshBuildingStates(); }, kRefreshInterval);
}

void CityBGLayer::keepMenusBehindMap()
{
    // Counts through the map tags, so it relies on castle to market being consecutive. The warship
    // lies outside this range and gets its own line below, since it has a raid panel and no
    // upgrade mark.
    for (int building = kBuildingCastle; building <= kBuildingMarket; ++building) {
        tide::TDNode* menu = requiredNodeAtPath(kView, buildingNode(building), {kMenuTag});
        ScreenStack::keepBehindScreen(menu);
        setNodeVisible(menu, true);
        ScreenStack::keepBehindScreen(requiredNodeAtPath(kView, buildingNode(building), {kUpgradeMarkTag, 0}));
    }
    ScreenStack::keepBehindScreen(requiredNodeAtPath(kView, buildingNode(kBuildingWarship), {kMenuTag}));
    for (int building : {kBuildingMatch, kBuildingPower}) {
        tide::TDNode* menu = requiredNodeAtPath(kView, buildingNode(building), {kMenuTag});
        setNodeVisible(menu, true);
        ScreenStack::keepBehindScreen(menu);
    }
    struct MarkMenu {
        int building;
        // The braces in markMenus initialise this member directly, so the path's numbers live as
        // long as that array. A MarkMenu copied out of this function would be left pointing at
        // numbers that are gone.
        std::initializer_list<int> path;
    };
    // Paths from a building's node down to the menu inside one of its marks. The warship has
    // three, one for each sub-panel 0 to 2 of the raid panel, because any of them may be the one
    // refreshBuildingStates shows later.
    const MarkMenu markMenus[] = {
        {kBuildingTavern, {kStateMarkTag, 1}},
        {kBuildingDock, {kStateMarkTag, 1}},
        {kBuildingWarship, {kRaidPanelTag, 0, 2}},
        {kBuildingWarship, {kRaidPanelTag, 1, 2}},
        {kBuildingWarship, {kRaidPanelTag, 2, 2}},
        {kBuildingMarket, {kStateMarkTag, 1}},
        {kBuildingLab, {kFunctionMarkTag, 0}},
        {kBuildingTower, {kFunctionMarkTag, 0}},
        // The smithy's shortcut lies in its guide hint.
        {kBuildingSmithy, {kGuideHintTag, 0}},
    };
    for (const MarkMenu& mark : markMenus) {
        ScreenStack::keepBehindScreen(requiredNodeAtPath(kView, buildingNode(mark.building), mark.path));
    }
}

tide::TDNode* CityBGLayer::buildingNode(int building) const
{
    return m_buildingNode.get() != nullptr ? m_buildingNode->getChildByTag(building) : nullptr;
}

// ---- drag ----

void CityBGLayer::tdTouchMoved(tide::TDTouch* touch, tide::TDEvent* event)
{
    // Returning before the base class is called keeps the map still as well as the background, so
    // what the guide points at stays in place.
    if (door<GuideDoor>()->isShown()) {
        return;
    }
    tide::TDDirector* director = tide::TDDirector::sharedDirector();
    // The sideways part of this one move, in the engine's own coordinates: a finger going from x
    // 300 to x 312 gives a step of 12. Vertical movement is not passed on.
    const float step = director->convertToGL(touch->getLocationInView()).x -
                       director->convertToGL(touch->getPreviousLocationInView()).x;
    // The map moves first, because scrollBackground judges by the position the map has after this
    // move.
    DragLayer::tdTouchMoved(touch, event);
    scrollBackground(step);
}

void CityBGLayer::scrollBackground(float step)
{
    const float window = windowSize().width;
    // The map's left edge. With a window 960 wide and a map 2000 wide, x runs from 0 at the left
    // end to -1040 at the right end, where x plus the width equals the window. boundingBox is used
    // for the width because it includes the scale.
    const float x = getPositionX();
    // Against either end the map has not moved sideways: neither does the background.
    if (x + boundingBox().size.width == window || x == 0) {
        return;
    }
    handResult(MapScrolled{step});
}

// ---- what the map shows ----

void CityBGLayer::onBuildingPromoted(tide::TDObject* object)
{
    auto* key = dynamic_cast<tide::TDString*>(object);
    if (key == nullptr) {
        tide::logMessage("city map: a building's level-up came without its key; no effect");
        return;
    }
    tide::TDNode* effect = loadTdbiNode(kUpgradeEffectLayout, this,
                                        tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (effect == nullptr) {
        return;
    }
    // The notification's string is also the row key of the position table. The coordinates are the
    // map's own, since the effect becomes its child and so scrolls with it.
    const RecordView position = RecordView(BuildingPositionTable)[key->getString()];
    effect->setPosition(static_cast<float>(position["x"].asInt()), static_cast<float>(position["y"].asInt()));
    addChild(effect);
    if (tide::extension::TDBAnimationManager* timelines = layoutTimelines(effect)) {
        // The effect is the target of its own callback: when its timeline completes it takes
        // itself off the map, so repeated level-ups leave no finished effects behind.
        timelines->setAnimationCompletedCallback(effect,
                                                 static_cast<tide::SEL_CallFunc>(&tide::TDNode::removeFromParent));
    }
    playSoundEffect(kUpgradeEffectSound, false);
}

void CityBGLayer::onBuildingValueChange(tide::TDObject* /*object*/)
{
    updateBuildingLabels();
    refreshBuildingStates();
}

void CityBGLayer::onPlayerBaseChange(tide::TDObject* /*object*/)
{
    updateBuildingLabels();
}

void CityBGLayer::showUnlockedBuildings()
{
    // Match and power are left out because isBuildingUnlocked knows no flag for them and answers
    // false. The loop turns pictures on and does not turn any off.
    for (int building : {kBuildingCastle, kBuildingTavern, kBuildingDock, kBuildingWarship, kBuildingTower,
                         kBuildingSmithy, kBuildingLab, kBuildingMarket}) {
        if (isBuildingUnlocked(building)) {
            setVisibleAtPath(buildingNode(building), {kPictureTag}, true);
        }
    }
}

void CityBGLayer::updateBuildingLabels()
{
    for (int building = 0; building < kBuildingCount; ++building) {
        const BuildingLabel label = buildingLabel(building);
        tide::TDLabelTTF* plain = (this->*kNameLabels[building].plain).get();
        tide::TDLabelTTF* twin = (this->*kNameLabels[building].twin).get();
        // An absent value means the label is left as it is. Match and power come without text and
        // keep the layout's, while the castle comes without a colour.
        if (label.text.has_value()) {
            setNodeText(plain, *label.text);
            setNodeText(twin, *label.text);
        }
        if (label.white.has_value()) {
            setNodeColor(twin, *label.white ? kUnlockedColor : kLockedColor);
        }
    }
    updateCityGuideHints();
    // These two hints are kept apart from updateCityGuideHints, so a closing pop-up frame, which
    // calls that method, recomputes the other five and leaves these alone.
    for (int building : {kBuildingMatch, kBuildingPower}) {
        setVisibleAtPath(buildingNode(building), {kGuideHintTag}, isGuideHintShown(building));
    }
}

void CityBGLayer::updateCityGuideHints()
{
    for (int building : {kBuildingTower, kBuildingDock, kBuildingLab, kBuildingSmithy, kBuildingWarship}) {
        setVisibleAtPath(buildingNode(building), {kGuideHintTag}, isGuideHintShown(building));
    }
}

// Sets the hint directly, without asking isGuideHintShown. The next recomputation of this
// building's hint, by updateCityGuideHints or updateBuildingLabels, replaces what is set here; the
// same goes for showBuildingHintMark.
void CityBGLayer::hideBuildingHintMark(int building)
{
    setVisibleAtPath(buildingNode(building), {kGuideHintTag}, false);
}

void CityBGLayer::showBuildingHintMark(int building)
{
    setVisibleAtPath(buildingNode(building), {kGuideHintTag}, true);
}

// Works in two parts. The upgrade, research, plunder and rum marks and the raid panel are brought
// up to date on any run. The tavern's and the tower's marks follow on the first run, and later
// just while this map is the one on show.
void CityBGLayer::refreshBuildingStates()
{
    for (int building : {kBuildingCastle, kBuildingTavern, kBuildingTower, kBuildingSmithy, kBuildingLab, kBuildingDock,
                         kBuildingMarket}) {
        setVisibleAtPath(buildingNode(building), {kUpgradeMarkTag}, isUpgradeMarkShown(building));
    }
    setVisibleAtPath(buildingNode(kBuildingLab), {kFunctionMarkTag}, isResearchReady());
    setVisibleAtPath(buildingNode(kBuildingDock), {kStateMarkTag}, isPlunderReady());

    const RaidPanel raid = raidPanel();
    tide::TDNode* panel = nodeAtPath(buildingNode(kBuildingWarship), {kRaidPanelTag});
    setNodeVisible(panel, raid.shown);
    if (raid.shown) {
        // Lights the sub-panel whose number matches and turns the other two off, so no more than
        // one shows. A subPanel outside 0 to 2 leaves the three of them hidden under a visible
        // panel.
        for (int sub = 0; sub < 3; ++sub) {
            setVisibleAtPath(panel, {sub}, raid.subPanel == sub);
        }
    }
    setVisibleAtPath(buildingNode(kBuildingMarket), {kStateMarkTag}, isRumReady());
    if (isWitchAwardWaiting()) {
        activity_badge::countOne();
    }

    // The first run skips both the scene check and the badge and goes straight on to the tavern
    // and tower marks, so these get a state at load even when the scene does not yet hold this
    // map.
    if (!m_firstRefresh) {
        // Off the city only the marks above follow: the rest waits for the city's next run.
        // The map lives only in the city: when the running scene holds no map of ours, the city
        // is not shown.
        if (findScreenFacet<CityMapView>() != this) {
            return;
        }
        if (auto* badge = findScreenFacet<ActivityBadgeEntry>()) {
            badge->showActivityBadgeByCount();
        }
    }

    setVisibleAtPath(buildingNode(kBuildingTavern), {kStateMarkTag}, isSummonReady());
    switch (manaMark()) {
        case ManaMark::Hidden:
            setVisibleAtPath(buildingNode(kBuildingTower), {kFunctionMarkTag}, false);
            break;
        // The mark holds two alternatives side by side: child 0 is turned off and child 1 on, so
        // the two do not overlap.
        case ManaMark::Ready: {
            tide::TDNode* mark = nodeAtPath(buildingNode(kBuildingTower), {kFunctionMarkTag});
            setNodeVisible(mark, true);
            setVisibleAtPath(mark, {1, 0, 0}, false);
            setVisibleAtPath(mark, {1, 0, 1}, true);
            break;
        }
        // A mana cool-down still running comes here. The mark stays as it last was, be that the
        // layout's state or one set by an earlier Ready.
        case ManaMark::Unchanged:
            break;
    }
    // Cleared at the very end. The early return above is closed to the first run, so that run
    // reaches this line.
    m_firstRefresh = false;
}

void CityBGLayer::goToHighLadder()
{
    runSceneSwitch(kSceneKindHighLadder, -1, std::string());
}

namespace {

// The whole map at a glance, scaled down to the window: every building and its buttons show at
// once, where the player would drag to reach them.
tide::TDNode* openWholeMapFixture(tide::TDNode* parent)
{
    CityBGLayer* map = openScreen<CityBGLayer>(parent);
    if (map != nullptr) {
        const tide::TDSize window = windowSize();
        const tide::TDSize size = map->getContentSize();
        // The smaller ratio wins so that both sides fit: a 1920 by 960 map in a 960 by 640 window
        // gives 0.5 and about 0.67, and 0.5 is taken.
        map->setScale(std::min(window.width / size.width, window.height / size.height));
        map->setPosition(tide::TDPoint(0, 0));
    }
    return map;
}

}  // namespace

REGISTER_SCREEN(CityBGLayer, openWholeMapFixture);
