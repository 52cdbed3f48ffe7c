#include "screens/chapters/ChapterBGLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/ChapterTables.h"
#include "data/GuideTables.h"
#include "engine/base/TDLog.h"
#include "engine/core/TDActionInterval.h"
#include "engine/core/TDDirector.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDMenu.h"
#include "engine/render/TDMenuItem.h"
#include "engine/render/TDSprite.h"
#include "foundation/Door.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "shell/common/ScreenCatalogue.h"
#include "foundation/ScreenGlobals.h"
#include "screens/chapters/MissionBoxLayer.h"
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
// Mission types from here on are boxes; regular ones up to kSmallIconType are drawn smaller.
constexpr int kBoxIconType = 100;
constexpr int kSmallIconType = 3;
constexpr float kSmallIconScale = 0.9f;
constexpr float kStartY = -130.0f;
constexpr float kRevealInterval = 0.1f;
constexpr float kPathDotScale = 0.5f;
constexpr int kPathDotZ = 1;
constexpr int kIconZ = 10;
constexpr int kArrowZ = 1000;
constexpr char kArrowPicture[] = "res/tdb/tdbResources/99_tongyong/99_jiantou_down.png";
constexpr char kLinkCirclePicture[] = "res/tdb/tdbResources/38_wujinzhihai/38_wujinzhihai_yuan.png";

// What the map opens, by the names those screens are registered under.
constexpr char kMissionInfo[] = "MissionInfoLayer";
constexpr char kChapterBGMissionBox[] = "MissionBoxLayer";

// The table rows of the current chapter's missions (an empty object without an entry).
RecordView missionRows()
{
    auto found = ChapterMissionTable.find(screenGlobals().session.currentChapterKey);
    return found != ChapterMissionTable.getEnd() ? RecordView(found->second) : RecordView();
}

RecordView playerChapter()
{
    return RecordView(playerRecord().chapters)[screenGlobals().session.currentChapterKey];
}

tide::TDPoint rowPosition(const RecordView& row)
{
    return tide::TDPoint(static_cast<float>(row["x"].asInt()), static_cast<float>(row["y"].asInt()));
}

bool isBox(const RecordView& row)
{
    return row["icon_type"].asInt() >= kBoxIconType;
}

}  // namespace

bool ChapterBGLayer::init()
{
    if (!GameLayer::init()) {
        return false;
    }
    buildMap();
    return true;
}

void ChapterBGLayer::buildMap()
{
    tide::TDDirector* director = tide::TDDirector::sharedDirector();
    const tide::TDSize window = director->getWinSize();
    unschedule(schedule_selector(ChapterBGLayer::revealTick));

    const ChapterRow* chapter = ChapterTable.find(screenGlobals().session.currentChapterKey);
    const std::string picture = resolveResourcePath(chapter != nullptr ? chapter->map : std::string(), "chapter/");
    tide::TDSprite* background = chapter != nullptr ? tide::TDSprite::createWithFile(picture.c_str()) : nullptr;
    if (background != nullptr) {
        background->setAnchorPoint(tide::TDPoint(0, 0));
        background->setPosition(0, 0);
        addChild(background);
        setContentSize(background->getContentSize());
        setDragBounds(tide::TDRect(0, 0, window.width, window.height));
        setAnchorPoint(tide::TDPoint(0, 0));
        setClampedPosition(tide::TDPoint(0, kStartY));
    } else {
        tide::logMessage("%s: chapter \"%s\" has no map picture (%s)", kView,
                         screenGlobals().session.currentChapterKey.c_str(), picture.c_str());
    }

    pathDotSize = tide::TDSize(0, 0);
    if (tide::TDSprite* dot = tide::TDSprite::createWithFile(kPathDotPicture)) {
        pathDotSize = dot->getContentSize();
    }
    if (pathDotSize.width < 1 || pathDotSize.height < 1) {
        tide::logMessage("%s: the path picture %s has no size; the paths stay undrawn", kView, kPathDotPicture);
    }

    releaseIconCallbacks();
    iconTimelines.clear();
    missionIcons.clear();
    tagToMissionKey.clear();
    pathPairs.clear();
    pendingReveals.clear();
    missionPositions.clear();
    revealDots.clear();
    revealDotIndex = 0;
    revealIndex = 0;

    const RecordView rows = missionRows();
    const JsonCore::Object& missions = playerChapter()["missions"].asObject();
    const std::string& pendingClear = screenGlobals().session.pendingClearMissionKey;
    std::string newest;
    int newestIndex = 0;
    int ordinal = 0;
    for (auto it = missions.getBegin(); it != missions.getEnd(); ++it, ++ordinal) {
        const std::string& key = it->first;
        const RecordView row = rows[key];
        const RecordView state(it->second);
        tide::TDNode* icon = nullptr;
        if (!isBox(row)) {
            icon = createMissionIcon(key, ordinal);
            if (icon != nullptr && row["icon_type"].asInt() <= kSmallIconType) {
                icon->setScale(kSmallIconScale);
            }
            const int index = std::atoi(row["index"].asText().c_str());
            if (index > newestIndex) {
                newestIndex = index;
                newest = key;
            }
        } else {
            icon =
                createBoxIcon(key, state["attack_times"].asInt() >= std::atoi(row["limit"].asText().c_str()), ordinal);
        }
        tagToMissionKey[std::to_string(ordinal)] = JsonCore::Value(key);

        const std::string required = row["require_mission"].asText();
        const tide::TDPoint position = rowPosition(row);
        if (!pendingClear.empty() && state["status"].asInt() == 0 && required == pendingClear) {
            if (icon != nullptr) {
                icon->setVisible(false);
            }
            pendingReveals.push_back(key);
        } else {
            missionPositions[key] = position;
            // The first mission starts the chapter: no path leads to it.
            if (required != "0" && ordinal != 0) {
                pathPairs[key] = {required, key};
            }
        }
        if (icon != nullptr) {
            icon->setPosition(position);
            addChild(icon, kIconZ, kIconTag);
        }
    }

    if (!door<GuideDoor>()->isUnfinished(GuideKind::kNewMain)) {
        scrollToStart(newest);
    }
    drawPathLines();
    if (pendingReveals.empty()) {
        updateArrow();
    }
}

void ChapterBGLayer::scrollToStart(const std::string& newestMission)
{
    LinkDataManager* link = LinkDataManager::sharedLinkDataManager();
    if (!link->isEmpty() && link->getValue() == kMissionLinkValue &&
        link->getLinkKey() == screenGlobals().session.currentChapterKey) {
        const RecordView row = missionRows()[link->getSecondKey()];
        if (tide::TDNode* icon = missionIcon(link->getSecondKey())) {
            if (tide::TDSprite* circle = tide::TDSprite::createWithFile(kLinkCirclePicture)) {
                const tide::TDSize size = icon->getContentSize();
                circle->setPosition(size.width / 2, size.height / 2);
                circle->setScale(0.5f);
                tide::TDActionInterval* pulse = tide::TDScaleBy::create(0.5f, 0.75f);
                circle->runAction(
                    tide::TDRepeatForever::create(tide::TDSequence::create(pulse, pulse->reverse(), nullptr)));
                icon->addChild(circle);
            }
        }
        centreOnX(static_cast<float>(row["x"].asInt()));
        return;
    }
    centreOnX(newestMission.empty() ? 0.0f : static_cast<float>(missionRows()[newestMission]["x"].asInt()));
}

tide::TDNode* ChapterBGLayer::createMissionIcon(const std::string& key, int ordinal)
{
    tide::extension::TDBAnimationManager* timelines = nullptr;
    tide::TDNode* icon = loadTdbiNode(kRegularIconLayout, this,
                                      tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), &timelines);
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
        setVisibleAtPath(body, {1, star}, true);
    }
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
    if (static_cast<int>(getPositionX()) != 0) {
        return;
    }
    const float half = tide::TDDirector::sharedDirector()->getWinSize().width / 2;
    const int width = static_cast<int>(getContentSize().width);
    if (width - x < half) {
        setPositionX(2 * half - width);
    } else if (x > half) {
        setPositionX(half - x);
    }
}

void ChapterBGLayer::tdTouchMoved(tide::TDTouch* touch, tide::TDEvent* event)
{
    if (door<GuideDoor>()->isShown()) {
        return;
    }
    DragLayer::tdTouchMoved(touch, event);
}

// ---- paths and the arrow ----

std::vector<tide::TDPoint> ChapterBGLayer::pathDotsBetween(const tide::TDPoint& from, const tide::TDPoint& to,
                                                           const tide::TDSize& dotSize)
{
    std::vector<tide::TDPoint> dots;
    const int w = static_cast<int>(dotSize.width);
    const int h = static_cast<int>(dotSize.height);
    // A picture that did not load has no size to space the dots by.
    if (w < 1 || h < 1) {
        return dots;
    }
    int dx = static_cast<int>(to.x - from.x);
    int dy = static_cast<int>(to.y - from.y);
    dx = dx == 0 ? 1 : dx;
    dy = dy == 0 ? 1 : dy;
    const int alongY = std::abs(static_cast<int>(dy / (h * 0.5)));
    const int alongX = std::abs(static_cast<int>(dx / (w * 0.5)));
    const int n = std::max({alongY, alongX, 1});
    const int sx = dx / n;
    const int sy = dy / n;
    for (int i = 0; i < n; ++i) {
        dots.emplace_back(static_cast<float>(static_cast<int>(from.x + sx * i + w)),
                          static_cast<float>(static_cast<int>(from.y + sy * i + h * 0.5)));
    }
    return dots;
}

std::vector<tide::TDPoint> ChapterBGLayer::computePathDots(const tide::TDPoint& from, const tide::TDPoint& to) const
{
    return pathDotsBetween(from, to, pathDotSize);
}

void ChapterBGLayer::drawPathLines()
{
    if (missionPositions.size() < 2) {
        return;
    }
    for (const auto& [key, pair] : pathPairs) {
        const auto from = missionPositions.find(pair[0]);
        const auto to = missionPositions.find(pair[1]);
        const tide::TDPoint start = from != missionPositions.end() ? from->second : tide::TDPoint(0, 0);
        const tide::TDPoint end = to != missionPositions.end() ? to->second : tide::TDPoint(0, 0);
        for (const tide::TDPoint& dot : computePathDots(start, end)) {
            addPathDot(dot);
        }
    }
}

void ChapterBGLayer::addPathDot(const tide::TDPoint& position)
{
    tide::TDSprite* dot = tide::TDSprite::createWithFile(kPathDotPicture);
    if (dot == nullptr) {
        return;
    }
    dot->setPosition(position);
    dot->setAnchorPoint(tide::TDPoint(0, 0));
    dot->setScale(kPathDotScale);
    addChild(dot, kPathDotZ, kIconTag);
}

void ChapterBGLayer::updateArrow()
{
    const RecordView chapter = playerChapter();
    if (screenGlobals().session.currentChapterKey.empty() || chapter.isNull() || chapter["perfect"].asInt() == 1) {
        return;
    }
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
    const RecordView rows = missionRows();
    const JsonCore::Object& missions = chapter["missions"].asObject();
    const float scale = tide::TDDirector::sharedDirector()->getContentScaleFactor();
    for (auto it = missions.getBegin(); it != missions.getEnd(); ++it) {
        const RecordView row = rows[it->first];
        if (RecordView(it->second)["status"].asInt() == 0 && !isBox(row)) {
            arrow->setPosition(static_cast<float>(static_cast<int>(row["x"].asInt() + 50 / scale)),
                               static_cast<float>(static_cast<int>(row["y"].asInt() + 100 / scale)));
            return;
        }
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
    if (isMoved()) {
        return;
    }
    ScreenGlobals::Session& session = screenGlobals().session;
    const std::string key = missionKeyOf(sender);
    session.selectedMissionKey = key;
    if (playerChapter()["missions"][key]["status"].asInt() == 0) {
        session.pendingClearMissionKey = key;
    }
    openNamed(kMissionInfo, nullptr, ScreenArgs(), OpenOptions().on(ScreenPlace::OnSceneInterface));

    GuideDoor* guide = door<GuideDoor>();
    continueGuideIfArmed(GuideKind::kNewMain);
    continueGuideIfArmed(GuideKind::kPassMission);
    const auto row = GuideTable.find(guide->name(GuideKind::kEliteMission));
    if (row != GuideTable.getEnd()) {
        const RecordView guideRow(row->second);
        if (guideRow["guide_chapter"].asText() == screenGlobals().session.currentChapterKey &&
            guideRow["guide_mission"].asText() == session.selectedMissionKey) {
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
    ScreenGlobals::Session& session = screenGlobals().session;
    const std::string key = missionKeyOf(sender);
    session.selectedMissionKey = key;
    const RecordView state = playerChapter()["missions"][key];
    if (state["status"].asInt() == 0) {
        session.pendingClearMissionKey = key;
    }
    const bool openable = state["attack_times"].asInt() < std::atoi(missionRows()[key]["limit"].asText().c_str());
    // The box pop-up's mode (0: a mission's box), the box and whether it can still be opened.
    const MissionBoxLayer::Args box{MissionBoxLayer::kBoxPanelMode, 0, openable ? 0 : 1};
    openNamed(kChapterBGMissionBox, nullptr, argsToJson(box), OpenOptions().on(ScreenPlace::OnSceneInterface));
}

// ---- after a battle ----

void ChapterBGLayer::refreshSelectedMission()
{
    const std::string key = screenGlobals().session.selectedMissionKey;
    tide::TDNode* icon = missionIcon(key);
    if (key.empty() || icon == nullptr) {
        return;
    }
    if (!isBox(missionRows()[key])) {
        releaseIconCallbacks();
        removeAllChildrenWithCleanup(true);
        setPosition(0, 0);
        buildMap();
        playMissionClearEffects();
        return;
    }
    const RecordView state = playerChapter()["missions"][key];
    if (state["max_attack_times"].asInt() - state["attack_times"].asInt() < 1) {
        setVisibleAtPath(icon, {0, 1}, false);
        setVisibleAtPath(icon, {0, 2}, true);
    }
}

void ChapterBGLayer::playMissionClearEffects()
{
    const std::string key = screenGlobals().session.selectedMissionKey;
    if (key.empty()) {
        return;
    }
    screenGlobals().session.pendingClearMissionKey.clear();
    revealIndex = 0;
    const RecordView rows = missionRows();
    std::stable_partition(pendingReveals.begin(), pendingReveals.end(),
                          [&rows](const std::string& mission) { return isBox(rows[mission]); });
    const int type = rows[key]["icon_type"].asInt();
    if (type >= kBoxIconType) {
        startNextReveal();
    } else if (type >= 1) {
        runIconTimeline(key, "star", callfunc_selector(ChapterBGLayer::onStarTimelineDone));
    }
}

void ChapterBGLayer::onStarTimelineDone()
{
    runIconTimeline(screenGlobals().session.selectedMissionKey, "Default", nullptr);
    startNextReveal();
}

void ChapterBGLayer::startNextReveal()
{
    if (revealIndex < 0 || static_cast<std::size_t>(revealIndex) >= pendingReveals.size()) {
        return;
    }
    const RecordView rows = missionRows();
    const RecordView row = rows[pendingReveals[revealIndex]];
    const tide::TDPoint from = rowPosition(rows[row["require_mission"].asText()]);
    revealKind = isBox(row) ? 1 : 2;
    revealDots = computePathDots(from, rowPosition(row));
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
    if (static_cast<std::size_t>(revealIndex) < pendingReveals.size()) {
        runIconTimeline(pendingReveals[revealIndex], "Default", nullptr);
    }
    ++revealIndex;
    startNextReveal();
}

void ChapterBGLayer::runIconTimeline(const std::string& key, const char* timeline, tide::SEL_CallFunc done)
{
    const auto found = iconTimelines.find(key);
    tide::extension::TDBAnimationManager* manager = found != iconTimelines.end() ? found->second : nullptr;
    if (manager == nullptr || manager->getSequenceId(timeline) < 0) {
        // An icon without the timeline does not hold up the effects that follow it.
        tide::logMessage("%s: the icon of \"%s\" has no timeline \"%s\"", kView, key.c_str(), timeline);
        if (manager != nullptr) {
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
    releaseIconCallbacks();
    GameLayer::cleanup();
}

namespace {

tide::TDNode* openChapterMapFixture(tide::TDNode* parent)
{
    if (screenGlobals().session.currentChapterKey.empty()) {
        screenGlobals().session.currentChapterKey = "chapter_1";
    }
    ChapterBGLayer* map = ChapterBGLayer::create();
    if (map == nullptr || !placeScreen(map, parent, OpenOptions())) {
        return nullptr;
    }
    return map;
}

}  // namespace

REGISTER_SCREEN(ChapterBGLayer, openChapterMapFixture);
