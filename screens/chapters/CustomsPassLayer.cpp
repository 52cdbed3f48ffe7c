/*
 * Runs the chapter book: pages with a synopsis and a chapter picture, a drop-down list of chapters
 * and the way into the chosen one. Loading first builds the sorted page list, then the two
 * scrolling lists, and finally shows a starting page. Buttons, swipes and list taps all turn pages
 * through showPage, which checks the range and lets a timeline fill one half of the book later.
 * Page index, list item tag and position in the page list are the same number, and selectedKey
 * follows the chapter last filled in. The open list blocks page turns by swipe and the controls
 * behind it.
 */
#include "screens/chapters/CustomsPassLayer.h"

#include <algorithm>
#include <string>

#include "base/TDLog.h"
#include "data/ChapterTables.h"
#include "engine/core/TDTouch.h"
#include "engine/render/TDMenu.h"
#include "engine/render/TDMenuItemLabel.h"
#include "foundation/Door.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "shell/kit/ChapterSession.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/StartupDoors.h"
#include "state/player/ProgressRecordEdits.h"
#include "state/scene/SceneKind.h"
#include "state/scene/TransitionScene.h"

namespace {

constexpr int kSpineTag = 10;

constexpr char kCustomsPassFont[] = "tdbResources/font/DFFangYuanGB-W7.ttf";
constexpr float kListGap = 10.0f;
constexpr float kListItemHeight = 40.0f;
const tide::TDSize kListSize(278, 322);
const tide::TDSize kSynopsisSize(330, 235);
const tide::tdColor3B kItemColor = {219, 187, 81};
const tide::tdColor3B kCurrentItemColor = {255, 0, 0};
// A swipe turns a page past this many points, starting on the half it turns from.
constexpr float kSwipeDistance = 100.0f;
constexpr float kBookMiddle = 480.0f;

// The empty key is refused before the lookup, so a layer with no chapter selected yet counts as
// showing a locked one.
bool isPlayersChapter(const std::string& key)
{
    return !key.empty() && !RecordView(playerRecord().chapters)[key].isNull();
}

// Both conditions are needed: a guide can be unfinished without being armed at the moment.
bool guideArmed(int kind)
{
    GuideDoor* guides = door<GuideDoor>();
    return guides->isUnfinished(kind) && guides->isArmed(kind);
}

}  // namespace

void CustomsPassLayer::bindings(Bindings<CustomsPassLayer>& b)
{
    b.member("PreviousEdge", &CustomsPassLayer::m_previousEdge);
    b.member("NextEdge", &CustomsPassLayer::m_nextEdge);
    b.member("PreviousEdgeMark", &CustomsPassLayer::m_previousEdgeMark);
    b.member("NextEdgeMark", &CustomsPassLayer::m_nextEdgeMark);
    b.member("NewChapterMark", &CustomsPassLayer::m_newChapterMark);
    b.member("PassedStamp", &CustomsPassLayer::m_passedStamp);
    b.member("PerfectStamp", &CustomsPassLayer::m_perfectStamp);
    b.member("OpenedMark", &CustomsPassLayer::m_openedMark);
    b.member("Spine", &CustomsPassLayer::m_spine);
    b.member("CloseButton", &CustomsPassLayer::m_closeButton);
    b.member("EnterChapterButton", &CustomsPassLayer::m_enterChapterButton);
    b.member("MenuLeftButton", &CustomsPassLayer::m_menuLeftButton);
    b.member("MenuRightButton", &CustomsPassLayer::m_menuRightButton);
    b.member("ChapterListBgNode", &CustomsPassLayer::m_chapterListBgNode);
    b.member("ChapterIconSprite", &CustomsPassLayer::m_chapterIconSprite);
    b.member("CompletePerLabel", &CustomsPassLayer::m_completePerLabel);
    b.member("ChapterIndexLabel", &CustomsPassLayer::m_chapterIndexLabel);
    b.member("ChapterNameLabel", &CustomsPassLayer::m_chapterNameLabel);
    b.member("ChapterMessLabel", &CustomsPassLayer::m_chapterMessLabel);
    b.menu("CloseBtn", &CustomsPassLayer::onClose);
    b.menu("ChapterListBtn", &CustomsPassLayer::onToggleChapterList);
    b.menu("EnterChapterBtn", &CustomsPassLayer::onEnterChapter);
    b.menu("MenuLeftBtn", &CustomsPassLayer::onPreviousPage);
    b.menu("MenuRightBtn", &CustomsPassLayer::onNextPage);
}

// Makes one record per page with its key, its order and, outside the show-all mode, a status: 0
// for a held chapter, 1 for the locked one that follows. Holding chapters 1 to 3 gives four pages,
// the last with order 4 and status 1.
void CustomsPassLayer::buildChapters()
{
    chapters.clear();
    // In this mode every chapter of the table gets a page, and no page carries a status.
    if (chapter_session::debugMode() == kShowAllChapters) {
        int order = 0;
        for (const auto& entry : ChapterTable) {
            JsonCore::Object page;
            page["chapter_key"] = entry.first;
            page["order"] = order++;
            chapters.pushBack(page);
        }
    } else {
        int highest = 0;
        std::string next = "0";
        const JsonCore::Object& held = playerRecord().chapters;
        for (auto it = held.getBegin(); it != held.getEnd(); ++it) {
            if (it->first.empty()) {
                continue;
            }
            const ChapterRow* row = ChapterTable.find(it->first);
            // A held chapter without a table row has no index or text to show, so it is logged and
            // left out rather than given a broken page.
            if (row == nullptr) {
                tide::logMessage("%s: the player's chapter \"%s\" is not in the chapter table; no page for it", kView,
                                 it->first.c_str());
                continue;
            }
            JsonCore::Object page;
            page["chapter_key"] = it->first;
            page["order"] = row->index;
            page["status"] = 0;
            chapters.pushBack(page);
            // The follower is taken from the chapter with the highest index, not from the last one
            // visited, because the record need not list chapters in story order.
            if (row->index > highest) {
                highest = row->index;
                next = row->next_chapter;
            }
        }
        // The chapter after the furthest one, locked; none past the table's last.
        if (!next.empty() && next != "0" && ChapterTable.find(next) != nullptr) {
            JsonCore::Object page;
            page["chapter_key"] = next;
            page["order"] = highest + 1;
            page["status"] = 1;
            chapters.pushBack(page);
        }
    }
    // Everything later relies on this order: index i + 1 is the next page, and the last index is
    // the furthest chapter.
    std::stable_sort(chapters.getBegin(), chapters.getEnd(), [](const JsonCore::Value& a, const JsonCore::Value& b) {
        return RecordView(a)["order"].asInt() < RecordView(b)["order"].asInt();
    });
}

void CustomsPassLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    // Must come first, since the list items, the starting page and the neighbour tests below all
    // read the pages.
    buildChapters();

    if (tide::TDNode* spine = m_spine.get()) {
        // The extra retain keeps the node alive between leaving its old parent and joining the
        // layer; the removal could otherwise drop the last reference. The list background and the
        // synopsis label are moved in the same way.
        spine->retain();
        spine->removeFromParentAndCleanup(false);
        spine->setPosition(tide::TDPoint(480, 390));
        addChild(spine, 10, kSpineTag);
        spine->release();
    }

    synopsisList = HGVList::create();
    if (synopsisList != nullptr) {
        synopsisList->setContentSize(kSynopsisSize);
        synopsisList->setPosition(tide::TDPoint(500, 200));
        synopsisList->setItemSpacing(kListGap);
        synopsisList->setClipEnabled(true);
        synopsisList->setScrollBar(nullptr);
        synopsisList->setSnapToItems(false);
        addChild(synopsisList, 1);
    }

    chapterList = HGVList::create();
    if (chapterList != nullptr && m_chapterListBgNode) {
        chapterList->setContentSize(kListSize);
        chapterList->setPosition(tide::TDPoint(-139, -146));
        chapterList->setItemSpacing(kListGap);
        chapterList->setClipEnabled(true);
        chapterList->setScrollBar(nullptr);
        // Added to the background before that node is moved to the layer, so the list travels,
        // shows and hides with it.
        m_chapterListBgNode->addChild(chapterList, 0, kChapterListTag);
    }
    if (m_chapterListBgNode) {
        tide::TDNode* bg = m_chapterListBgNode.get();
        bg->retain();
        bg->removeFromParentAndCleanup(false);
        bg->setPosition(tide::TDPoint(726, 412));
        addChild(bg, 2);
        bg->release();
    }

    selectedKey = chapter_session::chapterForPages();
    const int count = static_cast<int>(chapters.getSize());
    // The last page is normally the locked follower, so the one before it is the furthest held
    // chapter: four held chapters make five pages and start is 3.
    int start = count - 2;
    // When each chapter of the table has a page and the last is not locked, there is no follower
    // to step back over. With ten chapters all held, start is 9; with nine held and the tenth
    // locked, it stays 8.
    if (count > 0 && static_cast<size_t>(count) == ChapterTable.size() &&
        RecordView(chapters[count - 1])["status"].asInt() == 0) {
        start = count - 1;
    }
    for (int i = 0; i < count; ++i) {
        const RecordView page(chapters[i]);
        const std::string key = page["chapter_key"].asText();
        const ChapterRow* row = ChapterTable.find(key);
        const std::string text = lookUpText("@chapter_index", {std::to_string(page["order"].asInt())}) + ":" +
                                 (row != nullptr ? lookUpText(row->name) : key);
        if (chapterList != nullptr) {
            tide::TDLabelTTF* label = tide::TDLabelTTF::createWithString(text.c_str(), kCustomsPassFont, 24);
            label->setAnchorPoint(tide::TDPoint(0, 0));
            // A long name is set smaller rather than cut at the list's edge.
            fitNodeWidth(label, kListSize.width);
            // Label, item and menu share the page index as their tag. onChapterListItem reads it
            // from the item, and markListItem uses it twice, to find the menu and then the item
            // inside it.
            label->setTag(i);
            tide::TDMenuItemLabel* item =
                tide::TDMenuItemLabel::create(label, this, menu_selector(CustomsPassLayer::onChapterListItem));
            item->setColor(kItemColor);
            item->setAnchorPoint(tide::TDPoint(0, 0));
            item->setTag(i);
            tide::TDMenu* menu = tide::TDMenu::createWithItem(item);
            menu->setContentSize(tide::TDSize(240, kListItemHeight));
            menu->setPosition(tide::TDPoint(0, 0));
            menu->setTag(i);
            chapterList->addItem(menu);
        }
        // The chapter remembered by the session takes precedence over the furthest one, but only
        // if its page is not locked.
        if (key == selectedKey && page["status"].asInt() == 0) {
            start = i;
        }
    }
    // A single page makes count - 2 negative, and showPage would refuse that index and leave the
    // book blank.
    start = std::max(0, start);
    setNodeVisible(m_chapterListBgNode.get(), false);
    if (chapterList != nullptr) {
        chapterList->setTouchEnabled(false);
        // Each entry takes 50 points with its gap. Starting at index 7 needs 400 points, so the
        // container is shifted by 400 - 322 = 78 to bring the entry into view; index 5 needs 300
        // and moves nothing.
        const int shown = static_cast<int>((start + 1) * (kListGap + kListItemHeight));
        if (shown >= kListSize.height) {
            tide::TDNode* container = chapterList->getContainer();
            const tide::TDPoint at = container->getPosition();
            container->setPosition(
                tide::TDPoint(at.x, static_cast<float>(static_cast<int>(at.y + shown - kListSize.height))));
        }
    }
    // Shown last, because showPage marks the entry in the chapter list and fills the synopsis
    // list, so both must exist by now.
    if (count > 0) {
        showPage(start);
    }
}

// The index is not checked here and a negative one would turn into a huge unsigned value; callers
// pass only indices that showPage has accepted. Null means that the chapter table lacks the key.
const ChapterRow* CustomsPassLayer::rowOfPage(int i) const
{
    const std::string key = RecordView(chapters.getAt(static_cast<unsigned>(i)))["chapter_key"].asText();
    const ChapterRow* row = ChapterTable.find(key);
    if (row == nullptr) {
        tide::logMessage("%s: chapter \"%s\" is not in the chapter table", kView, key.c_str());
    }
    return row;
}

// The first page fills both halves at once. Turning forward fills the synopsis now and leaves the
// picture half to the timeline; turning back does the reverse. If the timeline cannot run, the
// remaining half is filled at once, so the book does not stay on two different chapters.
void CustomsPassLayer::showPage(int i)
{
    // This check lets the buttons and swipes ask for one page before the first or after the last
    // without testing first.
    if (i < 0 || i >= static_cast<int>(chapters.getSize())) {
        return;
    }
    const ChapterRow* row = rowOfPage(i);
    if (row == nullptr) {
        return;
    }
    // Set before a timeline starts, because its callback finds the page to fill only through this
    // member. After two quick turns the callback fills the later page.
    pendingPage = i;
    if (currentPage < 0) {
        fillSynopsis(*row);
        fillPage(*row);
    } else if (i > currentPage) {
        fillSynopsis(*row);
        if (!runTimeline("fanyezheng", &CustomsPassLayer::fillPendingPage)) {
            fillPage(*row);
        }
    } else {
        fillPage(*row);
        if (!runTimeline("fanyefan", &CustomsPassLayer::fillPendingSynopsis)) {
            fillSynopsis(*row);
        }
    }
    if (currentPage >= 0) {
        // The old entry has to be unmarked while currentPage still holds its index.
        markListItem(currentPage, false);
    }
    currentPage = i;
    markListItem(currentPage, true);
}

void CustomsPassLayer::fillPendingPage()
{
    if (const ChapterRow* row = pendingPage >= 0 ? rowOfPage(pendingPage) : nullptr) {
        fillPage(*row);
    }
}

void CustomsPassLayer::fillPendingSynopsis()
{
    if (const ChapterRow* row = pendingPage >= 0 ? rowOfPage(pendingPage) : nullptr) {
        fillSynopsis(*row);
    }
}

void CustomsPassLayer::markListItem(int i, bool current)
{
    if (chapterList == nullptr) {
        return;
    }
    auto* menu = dynamic_cast<tide::TDMenu*>(chapterList->getContainer()->getChildByTag(i));
    if (menu == nullptr) {
        return;
    }
    // The current entry is disabled so it cannot be tapped again; showPage would treat an equal
    // index as a turn backwards.
    menu->setEnabled(!current);
    setNodeColor(menu->getChildByTag(i), current ? kCurrentItemColor : kItemColor);
}

// Both fill functions call this, so the key is right whichever half is filled first.
// onEnterChapter depends on selectedKey, and the session copy lets the book reopen at the same
// chapter.
void CustomsPassLayer::noteShownChapter(const std::string& key)
{
    selectedKey = key;
    chapter_session::showChapterOnPages(key);
}

bool CustomsPassLayer::nextPageIsOpened(const std::string& key) const
{
    const unsigned count = chapters.getSize();
    // Written as i + 1 < count because count is unsigned: count - 1 would wrap around with no
    // pages. The last page has no follower, so its key falls through to false.
    for (unsigned i = 0; i + 1 < count; ++i) {
        if (RecordView(chapters[i])["chapter_key"].asText() == key) {
            return RecordView(chapters[i + 1])["status"].asInt() == 0;
        }
    }
    return false;
}

void CustomsPassLayer::fillSynopsis(const ChapterRow& row)
{
    noteShownChapter(row.key);
    std::string text;
    // The parts are numbered from 1 without gaps: if the texts ending in _1 and _2 exist and _3
    // does not, the synopsis is two lines, and a later _4 would never be reached.
    for (int part = 1;; ++part) {
        const std::string line = lookUpOptionalText(row.synopsis + "_" + std::to_string(part));
        // An unknown key reads back as itself: the synopsis ends there too.
        if (line.empty() || line == row.synopsis + "_" + std::to_string(part)) {
            break;
        }
        text += line + "\n";
    }
    if (synopsisList != nullptr) {
        // Emptied before the label is added again, as the same label serves each synopsis.
        synopsisList->removeAllItems();
    }
    if (m_chapterMessLabel) {
        m_chapterMessLabel->setString(text.c_str());
        m_chapterMessLabel->setDimensions(tide::TDSize(kSynopsisSize.width, 0));
        if (synopsisList != nullptr && m_chapterMessLabel->getParent() != synopsisList->getContainer()) {
            tide::TDLabelTTF* label = m_chapterMessLabel.get();
            label->retain();
            label->removeFromParentAndCleanup(false);
            synopsisList->addItem(label);
            label->release();
        } else if (synopsisList != nullptr) {
            synopsisList->addItem(m_chapterMessLabel.get());
        }
    }
    setNodeVisible(m_openedMark.get(), isPlayersChapter(row.key));
    setNodeVisible(m_newChapterMark.get(), false);
    // Chapter indices count from 1, so with five pages index 4 still has a next page and index 5
    // does not.
    if (row.index < static_cast<int>(chapters.getSize())) {
        setNodeVisible(m_nextEdge.get(), true);
        setNodeVisible(m_nextEdgeMark.get(), true);
        // The mark stands by the way to the next page: it tells of that page's chapter, so a
        // locked one never wears it.
        if (progress_record::takeNewChapterOpened() && nextPageIsOpened(row.key)) {
            setNodeVisible(m_newChapterMark.get(), true);
        }
    } else {
        setNodeVisible(m_nextEdgeMark.get(), false);
        setNodeVisible(m_nextEdge.get(), false);
    }
}

void CustomsPassLayer::fillPage(const ChapterRow& row)
{
    noteShownChapter(row.key);
    setNodeText(m_chapterIndexLabel.get(), lookUpText("@chapter_index", {std::to_string(row.index)}));
    setNodeText(m_chapterNameLabel.get(), lookUpText(row.name));
    if (m_chapterIconSprite) {
        // Measured before the picture is replaced, since the new picture may change the sprite's
        // content size.
        const tide::TDSize frame = m_chapterIconSprite->getContentSize();
        showPictureOn(m_chapterIconSprite.get(), resolveResourcePath(row.background, "chapter/"), std::string());
        // The picture fills the frame the layout gave the sprite.
        const tide::TDSize shown = m_chapterIconSprite->getContentSize();
        if (shown.width > 0 && shown.height > 0 && frame.width > 0 && frame.height > 0) {
            // Scaling from the previous scale keeps the drawn size constant over many pages. A 300
            // wide frame at scale 1 with a 600 wide picture gives 0.5; a 400 wide picture after it
            // gives 0.5 * 600 / 400 = 0.75, which is again 300.
            m_chapterIconSprite->setScaleX(m_chapterIconSprite->getScaleX() * frame.width / shown.width);
            m_chapterIconSprite->setScaleY(m_chapterIconSprite->getScaleY() * frame.height / shown.height);
        }
    }
    // Cleared first, so a locked chapter does not keep the percentage or stamp of the page shown
    // before.
    setNodeText(m_completePerLabel.get(), "");
    setNodeVisible(m_passedStamp.get(), false);
    setNodeVisible(m_perfectStamp.get(), false);
    if (isPlayersChapter(row.key)) {
        const RecordView held = RecordView(playerRecord().chapters)[row.key];
        const auto missionRows = ChapterMissionTable.find(row.key);
        int total = 0;
        int done = 0;
        if (missionRows != ChapterMissionTable.getEnd()) {
            const JsonCore::Object& missions = RecordView(missionRows->second).asObject();
            for (auto it = missions.getBegin(); it != missions.getEnd(); ++it) {
                const int iconType = RecordView(it->second)["icon_type"].asInt();
                // Only missions whose type lies in the chapter's main range, both ends included,
                // count towards completion; the others affect neither number.
                if (iconType < row.main_min || iconType > row.main_max) {
                    continue;
                }
                ++total;
                if (held["missions"][it->first]["status"].asInt() == 1) {
                    ++done;
                }
            }
        }
        // Whole-number division rounds down, so 2 of 3 missions show 66% and 100% appears only
        // when all are done. A chapter without main missions shows 0%.
        setNodeText(m_completePerLabel.get(), std::to_string(total > 0 ? done * 100 / total : 0) + "%");
        const bool passed = held["status"].asInt() == 1;
        const bool perfect = held["perfect"].asInt() == 1;
        // At most one stamp shows: the perfect one replaces the passed one, and a perfect flag
        // without a passed status shows neither.
        setNodeVisible(m_passedStamp.get(), passed && !perfect);
        setNodeVisible(m_perfectStamp.get(), passed && perfect);
    }
    const bool hasPrevious = row.index > 1;
    setNodeVisible(m_previousEdgeMark.get(), hasPrevious);
    setNodeVisible(m_previousEdge.get(), hasPrevious);
}

// Swaps the touch input between the list and the book, so that a tap on the open list cannot also
// scroll the synopsis or press a button behind it. While a guide is shown the list keeps its
// present state.
void CustomsPassLayer::toggleChapterList()
{
    if (door<GuideDoor>()->isShown() || !m_chapterListBgNode) {
        return;
    }
    const bool open = !m_chapterListBgNode->isVisible();
    m_chapterListBgNode->setVisible(open);
    if (synopsisList != nullptr) {
        synopsisList->setTouchEnabled(!open);
    }
    if (chapterList != nullptr) {
        chapterList->setTouchEnabled(open);
    }
    if (m_closeButton) {
        m_closeButton->setEnabled(!open);
    }
    if (m_enterChapterButton) {
        m_enterChapterButton->setEnabled(!open);
    }
    setNodeVisible(m_menuLeftButton.get(), !open);
    setNodeVisible(m_menuRightButton.get(), !open);
}

void CustomsPassLayer::onToggleChapterList(tide::TDObject* /*sender*/)
{
    toggleChapterList();
}

void CustomsPassLayer::onChapterListItem(tide::TDObject* sender)
{
    auto* item = dynamic_cast<tide::TDNode*>(sender);
    // A finger that scrolled the list also ends on an entry; that must not count as choosing it.
    if (item == nullptr || (chapterList != nullptr && chapterList->hasMoved())) {
        return;
    }
    showPage(item->getTag());
    // The list is open when an entry is tapped, so the toggle closes it and gives the book its
    // controls back.
    toggleChapterList();
}

bool CustomsPassLayer::tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* /*event*/)
{
    touchStart = touch->getLocation();
    if (m_chapterListBgNode && m_chapterListBgNode->isVisible()) {
        const tide::TDPoint centre = m_chapterListBgNode->getPosition();
        // The rectangle is centred on the background's position. At (726, 412) with a 278 by 322
        // list it spans x 587 to 865 and y 251 to 573; a touch outside it closes the list.
        const tide::TDRect listRect(centre.x - kListSize.width / 2, centre.y - kListSize.height / 2, kListSize.width,
                                    kListSize.height);
        if (!listRect.containsPoint(touchStart)) {
            toggleChapterList();
        }
    }
    return true;
}

void CustomsPassLayer::tdTouchEnded(tide::TDTouch* touch, tide::TDEvent* /*event*/)
{
    // Page turns by swipe wait until the list is closed and no guide is on screen.
    if ((m_chapterListBgNode && m_chapterListBgNode->isVisible()) || door<GuideDoor>()->isShown()) {
        return;
    }
    const float s = touchStart.x;
    const float e = touch->getLocation().x;
    // A drag from x 700 to 590 covers 110 points leftwards from the right half and turns forward;
    // from 700 to 610 it is too short. A drag starting exactly at the middle turns nothing.
    if (s > kBookMiddle && e < s && s - e > kSwipeDistance) {
        showPage(currentPage + 1);
    } else if (s < kBookMiddle && e > s && e - s > kSwipeDistance) {
        showPage(currentPage - 1);
    }
}

void CustomsPassLayer::onPreviousPage(tide::TDObject* /*sender*/)
{
    showPage(currentPage - 1);
}

void CustomsPassLayer::onNextPage(tide::TDObject* /*sender*/)
{
    showPage(currentPage + 1);
    // Runs even when there was no further page to turn to, since showPage does not report whether
    // it turned.
    continueGuideIfUnfinished(GuideKind::kPassMission);
}

// A locked page can be read but not entered, so the held chapters are checked again here and a tip
// is shown instead.
void CustomsPassLayer::onEnterChapter(tide::TDObject* /*sender*/)
{
    if (!isPlayersChapter(selectedKey)) {
        showTip(lookUpText("@linkinfo_2"));
        return;
    }
    const int guide = guideArmed(GuideKind::kNewMain) ? GuideKind::kNewMain : GuideKind::kPassMission;
    // Without an armed guide the chapter is entered at once.
    const std::string key = selectedKey;
    // The lambda holds its own copy of the key and nothing of the layer, so it still works if the
    // layer has closed or turned a page before the guide ends.
    runAfterGuide(guide, [key] { runSceneSwitch(kSceneKindChapter, 0, key); });
}

// Switches at once, without the held-chapter check and the guide handling of onEnterChapter;
// selectedKey must already name a chapter that may be entered.
void CustomsPassLayer::enterSelectedChapter()
{
    runSceneSwitch(kSceneKindChapter, 0, selectedKey);
}

void CustomsPassLayer::onClose(tide::TDObject* /*sender*/)
{
    // Over the main city the book is just a layer to remove. In another scene closing it leads to
    // the city by a scene switch.
    if (door<SceneFlowDoor>()->currentSceneKind() == kSceneKindMainCity) {
        closeNow();
        return;
    }
    runSceneSwitch(kSceneKindMainCity, -1, "");
}

REGISTER_SCREEN(CustomsPassLayer, nullptr);
