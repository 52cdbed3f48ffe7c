/*
 * Draws a chapter's map in code and animates what a cleared mission opens up. Building asks the
 * chapter_map rules for a plan made from the mission table, the player's progress and the pending
 * clear, then places icons, paths and arrow, with the missions still to be revealed hidden. Taps
 * go from a menu item's tag to a mission key and open a pop-up, whose result refreshes the map.
 * After a clear, the reveals run one by one: path dots on a timer, then the icon with its entry
 * timeline, then the next. The timeline pointers belong to the icons, so callbacks are released
 * before icons are removed.
 */
#include "screens/chapters/ChapterBGLayer.h"

#include <cstdlib>

#include "base/TDLog.h"
#include "data/ChapterTables.h"
#include "data/GuideTables.h"
#include "engine/core/TDActionInterval.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDNotificationCenter.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDMenu.h"
#include "engine/render/TDMenuItem.h"
#include "engine/render/TDSprite.h"
#include "foundation/Door.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "screens/chapters/ChapterMapRules.h"
#include "screens/chapters/MissionBoxLayer.h"
#include "screens/chapters/MissionInfoLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/ChapterSession.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/LinkDataManager.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/ScreenStack.h"
#include "shell/kit/TouchPriority.h"
#include "state/player/PlayerRecord.h"

namespace {

// A jump link whose value is this leads to a mission of a chapter.
constexpr int kMissionLinkValue = 2;
constexpr float kSmallIconScale = 0.9f;
constexpr float kStartY = -130.0f;
constexpr float kRevealInterval = 0.1f;
constexpr float kPathDotScale = 0.5f;
// The three depths keep path dots under the icons and the arrow above both.
constexpr int kPathDotZ = 1;
constexpr int kIconZ = 10;
constexpr int kArrowZ = 1000;
constexpr char kArrowPicture[] = "res/tdb/tdbResources/99_tongyong/99_jiantou_down.png";
constexpr char kClearEffectsNotification[] = "chapter_map_clear_effects";
constexpr char kLinkCirclePicture[] = "res/tdb/tdbResources/38_wujinzhihai/38_wujinzhihai_yuan.png";

}  // namespace

ChapterBGLayer* ChapterBGLayer::createFor(const Args& args)
{
    // The map is drawn in code: its Args reach create as a layout's screen gets them.
    const ScreenArgs json = argsToJson(args);
    // The scope has to stay alive across create, because init already builds the map from args().
    ScreenArgsScope scope(json);
    return create();
}

void ChapterBGLayer::bindings(Bindings<ChapterBGLayer>& b)
{
    b.observe(kClearEffectsNotification, &ChapterBGLayer::onClearEffectsAsked);
}

void ChapterBGLayer::askClearEffects()
{
    // Posted as a notification, so the sender needs no pointer to the map; each map that observes
    // it decides in onClearEffectsAsked whether to play.
    tide::TDNotificationCenter::sharedNotificationCenter()->postNotification(kClearEffectsNotification);
}

void ChapterBGLayer::onClearEffectsAsked(tide::TDObject* /*object*/)
{
    // A map of a scene that has gone, still held by the pool, plays nothing.
    if (isRunning()) {
        playMissionClearEffects();
    }
}

bool ChapterBGLayer::init()
{
    if (!GameLayer::init()) {
        return false;
    }
    buildMap();
    return true;
}

RecordView ChapterBGLayer::missionRows() const
{
    // A chapter the table lacks gives an empty view, so callers can look up missions in it without
    // a check of their own.
    auto found = ChapterMissionTable.find(args().chapterKey);
    return found != ChapterMissionTable.getEnd() ? RecordView(found->second) : RecordView();
}

RecordView ChapterBGLayer::playerChapter() const
{
    // Read from the player record on each call, so a refresh after a battle or a box sees the new
    // progress.
    return RecordView(playerRecord().chapters)[args().chapterKey];
}

void ChapterBGLayer::buildMap()
{
    tide::TDDirector* director = tide::TDDirector::sharedDirector();
    const tide::TDSize window = director->getWinSize();
    // A reveal may still be drawing when the map is rebuilt; its next tick would use the dots and
    // indexes that are reset below.
    unschedule(schedule_selector(ChapterBGLayer::revealTick));

    const std::string& chapterKey = args().chapterKey;
    const ChapterRow* chapter = ChapterTable.find(chapterKey);
    const std::string picture = resolveResourcePath(chapter != nullptr ? chapter->map : std::string(), "chapter/");
    tide::TDSprite* background = chapter != nullptr ? tide::TDSprite::createWithFile(picture.c_str()) : nullptr;
    if (background != nullptr) {
        background->setAnchorPoint(tide::TDPoint(0, 0));
        background->setPosition(0, 0);
        addChild(background);
        // The layer takes the picture's size, which centreOnX later uses as the map's width. Size
        // and drag bounds are set before the position that is clamped.
        setContentSize(background->getContentSize());
        setDragBounds(tide::TDRect(0, 0, window.width, window.height));
        setAnchorPoint(tide::TDPoint(0, 0));
        setClampedPosition(tide::TDPoint(0, kStartY));
    } else {
        tide::logMessage("%s: chapter \"%s\" has no map picture (%s)", kView, chapterKey.c_str(), picture.c_str());
    }

    pathDotSize = tide::TDSize(0, 0);
    // This sprite is made only to be measured; the size sets how dots are laid out both here and
    // in later reveals.
    if (tide::TDSprite* dot = tide::TDSprite::createWithFile(kPathDotPicture)) {
        pathDotSize = dot->getContentSize();
    }
    if (pathDotSize.width < 1 || pathDotSize.height < 1) {
        tide::logMessage("%s: the path picture %s has no size; the paths stay undrawn", kView, kPathDotPicture);
    }

    // Everything that describes the previous build is reset together, since the plan below gives
    // out new ordinals and new reveals.
    releaseIconCallbacks();
    iconTimelines.clear();
    missionIcons.clear();
    tagToMissionKey.clear();
    revealDots.clear();
    revealDotIndex = 0;
    revealIndex = 0;

    const chapter_map::MapPlan plan =
        chapter_map::planMap(missionRows(), playerChapter()["missions"].asObject(), chapter_session::pendingClear());
    for (const chapter_map::MissionPlace& place : plan.missions) {
        tide::TDNode* icon = place.box ? createBoxIcon(place.key, place.usedUp, place.ordinal)
                                       : createMissionIcon(place.key, place.ordinal);
        // The ordinal doubles as the tag of the icon's menu item, so this table is the way back
        // from a tap to its mission: ordinal 3 is stored under "3".
        tagToMissionKey[std::to_string(place.ordinal)] = JsonCore::Value(place.key);
        if (icon == nullptr) {
            continue;
        }
        if (place.small) {
            icon->setScale(kSmallIconScale);
        }
        if (place.hidden) {
            // A hidden icon is still built and recorded, so that showRevealedMission only has to
            // make it visible.
            icon->setVisible(false);
        }
        icon->setPosition(place.position);
        addChild(icon, kIconZ, kIconTag);
    }
    // Kept for playMissionClearEffects; building the map only hides these missions and does not
    // start their reveal.
    pendingReveals = plan.reveals;

    // While the new-player guide is unfinished the map stays at its starting position instead of
    // scrolling to a mission.
    if (!door<GuideDoor>()->isUnfinished(GuideKind::kNewMain)) {
        scrollToStart(plan.newest);
    }
    for (const tide::TDPoint& dot : chapter_map::pathDotsOf(plan, pathDotSize)) {
        addPathDot(dot);
    }
    // With reveals waiting, the arrow is left to showRevealedMission, so it does not point at a
    // mission that is still hidden.
    if (pendingReveals.empty()) {
        updateArrow();
    }
}

void ChapterBGLayer::scrollToStart(const std::string& newestMission)
{
    LinkDataManager* link = LinkDataManager::sharedLinkDataManager();
    // A jump link wins over the newest mission, but only when it is a mission link for this very
    // chapter; a link to another chapter leaves the normal scroll in place.
    if (!link->isEmpty() && link->getValue() == kMissionLinkValue && link->getLinkKey() == args().chapterKey) {
        const RecordView row = missionRows()[link->getSecondKey()];
        if (tide::TDNode* icon = missionIcon(link->getSecondKey())) {
            if (tide::TDSprite* circle = tide::TDSprite::createWithFile(kLinkCirclePicture)) {
                const tide::TDSize size = icon->getContentSize();
                circle->setPosition(size.width / 2, size.height / 2);
                circle->setScale(0.5f);
                // The pulse multiplies the circle's scale, from 0.5 down to 0.375, and its reverse
                // brings it back to 0.5 before the sequence repeats.
                tide::TDActionInterval* pulse = tide::TDScaleBy::create(0.5f, 0.75f);
                circle->runAction(
                    tide::TDRepeatForever::create(tide::TDSequence::create(pulse, pulse->reverse(), nullptr)));
                icon->addChild(circle);
            }
        }
        centreOnX(static_cast<float>(row["x"].asInt()));
        return;
    }
    // With no newest mission the map is centred on x 0.
    centreOnX(newestMission.empty() ? 0.0f : static_cast<float>(missionRows()[newestMission]["x"].asInt()));
}

tide::TDNode* ChapterBGLayer::createMissionIcon(const std::string& key, int ordinal)
{
    tide::extension::TDBAnimationManager* timelines = nullptr;
    tide::TDNode* icon = loadTdbiNode(kRegularIconLayout, this,
                                      tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), &timelines);
    // A failed icon is recorded as null rather than left out, so missionIcon and runIconTimeline
    // treat it like an unknown mission. A rebuild also cannot leave an older pointer under the
    // key.
    iconTimelines[key] = icon != nullptr ? timelines : nullptr;
    missionIcons[key] = icon;
    if (icon == nullptr) {
        tide::logMessage("%s: mission \"%s\" has no icon", kView, key.c_str());
        return nullptr;
    }
    const RecordView state = playerChapter()["missions"][key];
    const RecordView row = missionRows()[key];
    tide::TDNode* body = nodeAtPath(icon, {0});
    const int star = state["star"].asInt();
    if (star != 0) {
        // The star count is itself the child index, so 3 stars show child 3 of the body's child 1,
        // and 0 stars show none.
        setVisibleAtPath(body, {1, star}, true);
    }
    // Each status has its own group of pictures, starting at child 2: status 0 shows child 2 and
    // status 1 shows child 3. Within the group, icon_type picks the picture.
    tide::TDNode* group = nodeAtPath(body, {state["status"].asInt() + 2});
    setNodeVisible(group, true);
    setVisibleAtPath(group, {row["icon_type"].asInt()}, true);
    setNodeText(nodeAtPath(body, {4, 0}), row["index"].asText());
    wireIconMenu(icon, ordinal, menu_selector(ChapterBGLayer::onMissionTapped));
    return icon;
}

tide::TDNode* ChapterBGLayer::createBoxIcon(const std::string& key, bool used, int ordinal)
{
    tide::extension::TDBAnimationManager* timelines = nullptr;
    tide::TDNode* icon = loadTdbiNode(kBoxIconLayout, this,
                                      tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), &timelines);
    iconTimelines[key] = icon != nullptr ? timelines : nullptr;
    missionIcons[key] = icon;
    if (icon == nullptr) {
        tide::logMessage("%s: box mission \"%s\" has no icon", kView, key.c_str());
        return nullptr;
    }
    // Children 1 and 2 are the unused and the used look, and exactly one is visible.
    // refreshSelectedMission flips the same pair, so the two places must agree.
    setVisibleAtPath(icon, {0, 1}, !used);
    setVisibleAtPath(icon, {0, 2}, used);
    wireIconMenu(icon, ordinal, menu_selector(ChapterBGLayer::onBoxTapped));
    return icon;
}

void ChapterBGLayer::wireIconMenu(tide::TDNode* icon, int ordinal, tide::SEL_MenuHandler handler)
{
    tide::TDNode* menu = requiredNodeAtPath(kView, icon, {0, 0});
    // After the map, which has then seen whether the touch became a drag.
    ScreenStack::keepBehindScreen(menu);
    if (auto* item = requiredNodeAtPath<tide::TDMenuItem>(kView, menu, {0})) {
        item->setTarget(this, handler);
        // missionKeyOf reads this tag back, so it must be the ordinal stored in tagToMissionKey.
        item->setTag(ordinal);
    }
}

tide::TDNode* ChapterBGLayer::missionIcon(const std::string& missionKey) const
{
    const auto found = missionIcons.find(missionKey);
    return found != missionIcons.end() ? found->second : nullptr;
}

// ---- scrolling ----

void ChapterBGLayer::centreOnX(float x)
{
    // The rule may return no position, and then the map stays where it is.
    const std::optional<float> centred = chapter_map::centredPositionX(
        getPositionX(), x, tide::TDDirector::sharedDirector()->getWinSize().width, getContentSize().width);
    if (centred) {
        setPositionX(*centred);
    }
}

void ChapterBGLayer::tdTouchMoved(tide::TDTouch* touch, tide::TDEvent* event)
{
    // While a guide is on show the map must not slide away under it, so moves do not reach the
    // drag layer.
    if (door<GuideDoor>()->isShown()) {
        return;
    }
    DragLayer::tdTouchMoved(touch, event);
}

// ---- paths and the arrow ----

std::vector<tide::TDPoint> ChapterBGLayer::computePathDots(const tide::TDPoint& from, const tide::TDPoint& to) const
{
    return chapter_map::pathDotsBetween(from, to, pathDotSize);
}

void ChapterBGLayer::addPathDot(const tide::TDPoint& position)
{
    tide::TDSprite* dot = tide::TDSprite::createWithFile(kPathDotPicture);
    if (dot == nullptr) {
        return;
    }
    // Dots are anchored at their lower left corner, so a position from the path rules is that
    // corner and not the middle of the dot.
    dot->setPosition(position);
    dot->setAnchorPoint(tide::TDPoint(0, 0));
    dot->setScale(kPathDotScale);
    addChild(dot, kPathDotZ, kIconTag);
}

void ChapterBGLayer::updateArrow()
{
    const chapter_map::ArrowPlan plan = chapter_map::arrowPlan(
        missionRows(), playerChapter(), tide::TDDirector::sharedDirector()->getContentScaleFactor());
    if (!plan.shown) {
        return;
    }
    // The arrow is created once and then found by its tag, so later calls only move it and its
    // bobbing is not started twice.
    tide::TDNode* arrow = getChildByTag(kArrowTag);
    if (arrow == nullptr) {
        arrow = tide::TDSprite::createWithFile(kArrowPicture);
        if (arrow == nullptr) {
            tide::logMessage("%s: no arrow picture %s", kView, kArrowPicture);
            return;
        }
        arrow->setPosition(0, 0);
        addChild(arrow, kArrowZ, kArrowTag);
        tide::TDActionInterval* bob = tide::TDMoveBy::create(0.4f, tide::TDPoint(0, 10));
        arrow->runAction(tide::TDRepeatForever::create(tide::TDSequence::create(bob, bob->reverse(), nullptr)));
    }
    if (plan.at) {
        arrow->setPosition(*plan.at);
    }
}

// ---- taps ----

std::string ChapterBGLayer::missionKeyOf(tide::TDObject* sender) const
{
    auto* item = dynamic_cast<tide::TDNode*>(sender);
    if (item == nullptr) {
        return std::string();
    }
    return RecordView(tagToMissionKey)[std::to_string(item->getTag())].asText();
}

void ChapterBGLayer::onMissionTapped(tide::TDObject* sender)
{
    // A touch that dragged the map also ends on the icon; without this test every scroll that
    // started on an icon would open its mission.
    if (isMoved()) {
        return;
    }
    const std::string& chapterKey = args().chapterKey;
    const std::string key = missionKeyOf(sender);
    // The choice is recorded before the pop-up opens; refreshSelectedMission and the clear effects
    // later ask the session for it instead of remembering the tap.
    chapter_session::chooseMission(key, playerChapter()["missions"][key]["status"].asInt() != 0);
    openForResult<MissionInfoLayer>(nullptr, MissionInfoLayer::Args{chapterKey, key},
                                    resultTo(this, &ChapterBGLayer::onMissionSwept),
                                    OpenOptions().on(ScreenPlace::OnSceneInterface));

    GuideDoor* guide = door<GuideDoor>();
    continueGuideIfArmed(GuideKind::kNewMain);
    continueGuideIfArmed(GuideKind::kPassMission);
    const auto row = GuideTable.find(guide->name(GuideKind::kEliteMission));
    if (row != GuideTable.getEnd()) {
        const RecordView guideRow(row->second);
        // The elite guide goes on only when both chapter and mission match its table row, and it
        // is armed before its step is shown.
        if (guideRow["guide_chapter"].asText() == chapterKey && guideRow["guide_mission"].asText() == key) {
            guide->arm(GuideKind::kEliteMission);
            guide->showStep(GuideKind::kEliteMission);
        }
    }
}

void ChapterBGLayer::onBoxTapped(tide::TDObject* sender)
{
    if (isMoved()) {
        return;
    }
    continueGuideIfUnfinished(GuideKind::kPackMission);
    const std::string key = missionKeyOf(sender);
    const RecordView state = playerChapter()["missions"][key];
    chapter_session::chooseMission(key, state["status"].asInt() != 0);
    const bool openable = !chapter_map::isUsedUp(missionRows()[key], state);
    // The box pop-up's mode (0: a mission's box), the box and whether it can still be opened.
    const MissionBoxLayer::Args box{MissionBoxLayer::kBoxPanelMode, 0, openable ? 0 : 1, args().chapterKey, key};
    openForResult<MissionBoxLayer>(nullptr, box, resultTo(this, &ChapterBGLayer::onBoxTaken),
                                   OpenOptions().on(ScreenPlace::OnSceneInterface));
}

void ChapterBGLayer::onMissionSwept(const MissionSwept& /*swept*/)
{
    refreshSelectedMission();
}

void ChapterBGLayer::onBoxTaken(const MissionBoxTaken& /*taken*/)
{
    refreshSelectedMission();
}

// ---- after a battle ----

void ChapterBGLayer::refreshSelectedMission()
{
    // Brings the map up to date for the mission chosen last. A normal mission can open others, so
    // the whole map is rebuilt and its effects are played; a box changes only its own picture and
    // is updated in place.
    const std::string key = chapter_session::chosenMission();
    tide::TDNode* icon = missionIcon(key);
    if (key.empty() || icon == nullptr) {
        return;
    }
    if (!chapter_map::isBox(missionRows()[key])) {
        // Has to come before the children are removed: the icons own the timeline players, and
        // afterwards the stored pointers would be stale.
        releaseIconCallbacks();
        removeAllChildrenWithCleanup(true);
        setPosition(0, 0);
        buildMap();
        playMissionClearEffects();
        return;
    }
    if (chapter_map::isSpent(playerChapter()["missions"][key])) {
        setVisibleAtPath(icon, {0, 1}, false);
        setVisibleAtPath(icon, {0, 2}, true);
    }
}

void ChapterBGLayer::playMissionClearEffects()
{
    const std::string key = chapter_session::chosenMission();
    if (key.empty()) {
        return;
    }
    // buildMap has already planned with the pending clear; forgetting it keeps the next build from
    // planning the same reveals again.
    chapter_session::forgetPendingClear();
    revealIndex = 0;
    const RecordView rows = missionRows();
    // Sorted while revealIndex is back at 0, since a change of order halfway through would skip or
    // repeat a mission.
    chapter_map::boxesFirst(pendingReveals, rows);
    switch (chapter_map::clearEffectOf(rows[key])) {
        case chapter_map::ClearEffect::Reveals:
            startNextReveal();
            break;
        case chapter_map::ClearEffect::Stars:
            // The reveals are not skipped here: they start from onStarTimelineDone once the stars
            // have played.
            runIconTimeline(key, "star", callfunc_selector(ChapterBGLayer::onStarTimelineDone));
            break;
        case chapter_map::ClearEffect::None:
            break;
    }
}

void ChapterBGLayer::onStarTimelineDone()
{
    // The icon returns to its resting timeline without a callback, so its end does not start the
    // reveals a second time.
    runIconTimeline(chapter_session::chosenMission(), "Default", nullptr);
    startNextReveal();
}

void ChapterBGLayer::startNextReveal()
{
    // This is where the chain ends: onRevealTimelineDone moves the index on and calls back here
    // until it passes the last pending mission.
    if (revealIndex < 0 || static_cast<std::size_t>(revealIndex) >= pendingReveals.size()) {
        return;
    }
    const RecordView rows = missionRows();
    const RecordView row = rows[pendingReveals[revealIndex]];
    // The path is drawn from the mission this one requires, so the dots run towards the newly
    // opened icon.
    const tide::TDPoint from = chapter_map::positionOf(rows[row["require_mission"].asText()]);
    // 1 stands for a box and 2 for a mission; showRevealedMission moves the arrow only for a
    // mission.
    revealKind = chapter_map::isBox(row) ? 1 : 2;
    revealDots = computePathDots(from, chapter_map::positionOf(row));
    revealDotIndex = 0;
    if (revealDots.empty()) {
        // No path to draw: the mission shows at once.
        showRevealedMission();
        return;
    }
    schedule(schedule_selector(ChapterBGLayer::revealTick), kRevealInterval);
}

void ChapterBGLayer::revealTick(float /*dt*/)
{
    // The tick after the last dot ends the path, so 5 dots at 0.1 seconds each show the icon on
    // the sixth tick, about 0.6 seconds after the start.
    if (static_cast<std::size_t>(revealDotIndex) >= revealDots.size()) {
        unschedule(schedule_selector(ChapterBGLayer::revealTick));
        showRevealedMission();
        return;
    }
    addPathDot(revealDots[revealDotIndex]);
    ++revealDotIndex;
}

void ChapterBGLayer::showRevealedMission()
{
    const std::string key = pendingReveals[revealIndex];
    tide::TDNode* icon = missionIcon(key);
    setNodeVisible(icon, true);
    if (revealKind == 2) {
        updateArrow();
    }
    runIconTimeline(key, "in", callfunc_selector(ChapterBGLayer::onRevealTimelineDone));
}

void ChapterBGLayer::onRevealTimelineDone()
{
    // Puts the icon that has just appeared into its resting timeline before the index moves on to
    // the next one.
    if (static_cast<std::size_t>(revealIndex) < pendingReveals.size()) {
        runIconTimeline(pendingReveals[revealIndex], "Default", nullptr);
    }
    ++revealIndex;
    startNextReveal();
}

// Plays a named timeline on a mission's icon and calls done when it ends. When the icon or the
// timeline is not there, done is called before this returns, so a caller must have its state ready
// beforehand.
void ChapterBGLayer::runIconTimeline(const std::string& key, const char* timeline, tide::SEL_CallFunc done)
{
    const auto found = iconTimelines.find(key);
    tide::extension::TDBAnimationManager* manager = found != iconTimelines.end() ? found->second : nullptr;
    if (manager == nullptr || manager->getSequenceId(timeline) < 0) {
        // An icon without the timeline does not hold up the effects that follow it.
        tide::logMessage("%s: the icon of \"%s\" has no timeline \"%s\"", kView, key.c_str(), timeline);
        if (manager != nullptr) {
            // A callback left from an earlier timeline would otherwise fire later and advance the
            // chain twice.
            manager->setAnimationCompletedCallback(nullptr, nullptr);
        }
        if (done != nullptr) {
            (this->*done)();
        }
        return;
    }
    // Each callback runs once: the next timeline of the icon must not call it again.
    manager->setAnimationCompletedCallback(done != nullptr ? this : nullptr, done);
    manager->runAnimationsForSequenceNamed(timeline);
}

void ChapterBGLayer::releaseIconCallbacks()
{
    for (auto& [key, manager] : iconTimelines) {
        if (manager != nullptr) {
            manager->setAnimationCompletedCallback(nullptr, nullptr);
        }
    }
    // The players are the icons' own: once let go of, the icons may go, so none is kept.
    iconTimelines.clear();
}

void ChapterBGLayer::cleanup()
{
    // The players hold this layer as a raw callback target, so they let go of it before the base
    // class cleans up.
    releaseIconCallbacks();
    GameLayer::cleanup();
}

namespace {

tide::TDNode* openChapterMapFixture(tide::TDNode* parent)
{
    ChapterBGLayer* map = ChapterBGLayer::createFor(ChapterBGLayer::Args{"chapter_1"});
    // A map that cannot be placed counts as a failure, the same as one that was not created.
    if (map == nullptr || !placeScreen(map, parent, OpenOptions())) {
        return nullptr;
    }
    return map;
}

}  // namespace

REGISTER_SCREEN(ChapterBGLayer, openChapterMapFixture);
