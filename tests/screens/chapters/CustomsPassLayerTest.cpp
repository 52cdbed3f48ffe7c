// The chapter pages on their built layout: the book and its start page, turning by arrows,
// swipes and the drop-down list, the synopsis and completion of a page, entering and closing.
#include "screens/chapters/CustomsPassLayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/ChapterTables.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDPointMath.h"
#include "engine/render/TDTransitionScene.h"
#include "shell/kit/ChapterSession.h"
#include "shell/kit/NodePaths.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/SceneKind.h"
#include "state/scene/TransitionScene.h"
#include "tests/screens/chapters/ChapterTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"

namespace {

using chapters_test::ChapterScreenTest;
using chapters_test::Names;
using tide::test::shippedText;

// Runs the pages over a small chapter table of its own. A test calls hold() for the player's
// record, may choose a chapter through chapter_session, and then opens the pages, which start from
// both.
class CustomsPassLayerTest : public ChapterScreenTest {
protected:
    void SetUp() override
    {
        ChapterScreenTest::SetUp();
        // A synopsis is looked up line by line as its key plus "_1", "_2" and so on, ending at the
        // first missing number. Only c1 has two lines, so it shows both the joining and the end.
        tide::test::addTexts({{"@syn_1_1", "First line."},
                              {"@syn_1_2", "Second line."},
                              {"@syn_2_1", "Reef line."},
                              {"@syn_3_1", "Gulf line."},
                              {"@syn_4_1", "Storm line."}});
        // Four chapters c1 to c4 in a row; each has main missions of icon types 1 to 2.
        ChapterTable.clear();
        // The rows form a chain through next_chapter: c1 leads to c2, and c4 ends it with "0".
        // That link is how a held chapter points at the locked one after it.
        for (int i = 1; i <= 4; ++i) {
            auto row = std::make_unique<ChapterRow>();
            row->index = i;
            row->key = "c" + std::to_string(i);
            row->name = "@c" + std::to_string(i);
            row->next_chapter = i < 4 ? "c" + std::to_string(i + 1) : "0";
            row->background = "bg_harbour.png";
            row->synopsis = "@syn_" + std::to_string(i);
            row->main_min = 1;
            row->main_max = 2;
            // The key is copied out first: row is empty once moved from, and the order in which
            // call arguments are evaluated is not fixed.
            const std::string key = row->key;
            ChapterTable.insert(key, std::move(row));
        }
    }

    // The player holds the chapters given: key → {"status", "perfect", "missions"}.
    void hold(const std::string& chaptersJson, const std::string& missionsJson = "{}")
    {
        // Builds the whole record afresh, so a loop can call this once per case. Without a second
        // argument the player holds no missions.
        tide::test::PlayerRecordBuilder::demoPlayer(true)
            .section("chapters", json(chaptersJson))
            .section("missions", json(missionsJson))
            .install();
    }

    CustomsPassLayer* openPages()
    {
        CustomsPassLayer* layer = openScreen<CustomsPassLayer>(scene);
        EXPECT_NE(nullptr, layer);
        frame();
        return layer;
    }

    // False for a node that is missing as well as for one that is hidden, so a negative check
    // accepts either.
    bool shown(const char* name) { return named(name) != nullptr && named(name)->isVisible(); }

    std::string switchedTo()
    {
        // A scene change runs as a fade whose incoming scene is the TransitionScene, and the
        // target is read from there. With no fade running, or another kind of scene coming in, the
        // result is empty.
        auto* fade = dynamic_cast<tide::TDTransitionScene*>(director->getRunningScene());
        auto* transition = fade != nullptr ? dynamic_cast<TransitionScene*>(fade->getInScene()) : nullptr;
        return transition != nullptr ? transition->getTargetString() : "";
    }

    // Moves through the midpoint so that the layer gets a move between touch and release, then
    // waits half a second for a page turn to finish.
    void swipe(float fromX, float toX)
    {
        touchBegin(fromX, 320);
        touchMove((fromX + toX) / 2, 320);
        touchEnd(toX, 320);
        seconds(0.5f);
    }
};

TEST_F(CustomsPassLayerTest, TheBookListsTheOpenedChaptersAndTheLockedNextOne)
{
    // c3 is the last chapter opened, and c4 is not held. c4 is therefore the locked page that
    // follows, reachable but never the start.
    const char* const kThreeHeld = R"({"c1": {"status": 1}, "c2": {"status": 1}, "c3": {"status": 0}})";
    const char* const kAllHeld = R"({"c1": {}, "c2": {}, "c3": {}, "c4": {"status": 0}})";
    struct Case {
        const char* name;
        const char* held;
        int debugMode;
        const char* selected;
        unsigned pages;
        const char* startLabel;
    };
    const Case cases[] = {
        {"three opened: the last opened one, then the locked fourth", kThreeHeld, 0, "", 4, "Chapter 3"},
        {"the chapter chosen last", kThreeHeld, 0, "c1", 4, "Chapter 1"},
        {"a locked chapter chosen last is not the start", kThreeHeld, 0, "c4", 4, "Chapter 3"},
        {"every chapter opened: the last page", kAllHeld, 0, "", 4, "Chapter 4"},
        {"show-all mode: every table row", R"({"c1": {"status": 0}})", CustomsPassLayer::kShowAllChapters, "", 4,
         "Chapter 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hold(c.held);
        // Mode and chosen chapter are set before the layer is opened, since the start page is
        // settled by the time its first frame has run.
        chapter_session::setDebugMode(c.debugMode);
        chapter_session::showChapterOnPages(c.selected);
        CustomsPassLayer* layer = openPages();
        EXPECT_EQ(c.startLabel, shownText("ChapterIndexLabel"));
        tide::TDNode* list = named("ChapterListBgNode");
        ASSERT_NE(nullptr, list);
        EXPECT_FALSE(list->isVisible());
        // The layer goes before the next case, so that the lookups by name find the nodes of the
        // new one.
        layer->removeFromParentAndCleanup(true);
        frame();
    }
    // The mode is kept by the session, not by the layer, so removing the layers does not end it.
    chapter_session::setDebugMode(0);
}

TEST_F(CustomsPassLayerTest, TheNewChapterMarkStandsByTheWayToTheNewlyOpenedChapter)
{
    struct Case {
        const char* name;
        bool newChapter;
        const char* selected;
        bool mark;
    };
    const Case cases[] = {
        {"the page before the new chapter", true, "c1", true},
        {"the new chapter's page, the locked one next", true, "c2", false},
        {"no chapter opened", false, "c1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // c2 is the newest chapter and c3 the locked one after it. The mark belongs on c1, whose
        // next page is c2, and not on c2, whose next page is c3.
        hold(R"({"c1": {"status": 1}, "c2": {"status": 0}})");
        PlayerRecord& record = PlayerLoadData::sharedPlayerLoadData()->record;
        record.newChapterOpened = c.newChapter;
        chapter_session::showChapterOnPages(c.selected);
        CustomsPassLayer* layer = openPages();
        EXPECT_EQ(c.mark, shown("NewChapterMark"));
        // Opening the pages uses up the flag even when the start page shows no mark, as in the
        // second case. Each case therefore sets it again before opening.
        EXPECT_FALSE(record.newChapterOpened);
        if (c.mark) {
            // Beside the arrow to the next page, not on the page shown.
            const tide::TDPoint mark = viewCentreOf(named("NewChapterMark"));
            const tide::TDPoint arrow = viewCentreOf(named("MenuRightButton"));
            EXPECT_LT(tide::pointDistance(mark, arrow), 100.0f) << mark.x << "," << mark.y;
        }
        layer->removeFromParentAndCleanup(true);
        frame();
    }
}

TEST_F(CustomsPassLayerTest, TheLockedPageRefusesEntryAndAnOpenedOneIsEntered)
{
    // The pages start on c3, the last one opened, so a single step to the right reaches the locked
    // c4.
    hold(R"({"c1": {"status": 1}, "c2": {"status": 1}, "c3": {"status": 0}})");
    guides.unfinished = {5};
    openPages();
    EXPECT_TRUE(shown("OpenedMark"));
    ASSERT_TRUE(press("MenuRightBtn"));
    seconds(0.5f);
    EXPECT_EQ("Chapter 4", shownText("ChapterIndexLabel"));
    EXPECT_FALSE(shown("OpenedMark"));
    EXPECT_EQ("", shownText("CompletePerLabel"));
    EXPECT_FALSE(shown("NextEdge"));  // no page beyond
    // The exact list also proves that guide 5 is continued once in all, over the opening and the
    // turn together.
    EXPECT_EQ(Names{"continue 5"}, guides.calls);
    guides.calls.clear();

    // Gives the scene kind a known value: a refused entry leaves it at the city, and a successful
    // one changes it to the chapter.
    currentSceneKind = kSceneKindMainCity;
    ASSERT_TRUE(press("EnterChapterBtn"));
    frame();
    EXPECT_EQ(shippedText("@linkinfo_2"), tip());
    EXPECT_EQ(kSceneKindMainCity, currentSceneKind);

    // The first guide waits for its step before the chapter is entered.
    guides.unfinished = {2};
    guides.armed = {2};
    ASSERT_TRUE(press("MenuLeftBtn"));
    seconds(0.5f);
    ASSERT_TRUE(press("EnterChapterBtn"));
    frame();
    // The whole list is compared, so the order counts: the wait for the step is set up first, and
    // guide 2 continues after it.
    EXPECT_EQ((Names{"after step", "continue 2 quietly"}), guides.calls);
    EXPECT_EQ(kSceneKindChapter, currentSceneKind);
    EXPECT_EQ("c3", switchedTo());
}

TEST_F(CustomsPassLayerTest, ASwipeTurnsOnlyFromItsHalfAndFarEnough)
{
    struct Case {
        float from;
        float to;
        const char* label;
    };
    // The cases pair a start half with a direction. 700 to 580 is 120 points leftwards from the
    // right half and turns the page, while 80 points do not. 400 to 250 covers 150 points but
    // starts in the wrong half, and 480 is the middle, which belongs to neither half.
    const Case cases[] = {
        {700, 580, "Chapter 3"},  // forward from the right half
        {700, 620, "Chapter 2"},  // 80 points: too short
        {400, 250, "Chapter 2"},  // leftwards from the left half
        {480, 300, "Chapter 2"},  // from the middle: nothing
        {250, 400, "Chapter 1"},  // back from the left half
        {600, 750, "Chapter 2"},  // rightwards from the right half
    };
    hold(R"({"c1": {"status": 1}, "c2": {"status": 1}, "c3": {"status": 0}})");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        // Turning a page changes the session's chosen chapter, so each case chooses c2 again. It
        // has a page on either side, which lets a wrong turn show in both directions.
        chapter_session::showChapterOnPages("c2");
        CustomsPassLayer* layer = openPages();
        swipe(c.from, c.to);
        EXPECT_EQ(c.label, shownText("ChapterIndexLabel"));
        layer->removeFromParentAndCleanup(true);
        frame();
    }
}

TEST_F(CustomsPassLayerTest, TurningForwardShowsTheSynopsisFirstAndBackThePageFirst)
{
    hold(R"({"c1": {"status": 1}, "c2": {"status": 0}})");
    chapter_session::showChapterOnPages("c1");
    openPages();
    EXPECT_EQ("First line.\nSecond line.\n", shownText("ChapterMessLabel"));  // up to the missing "_3"

    ASSERT_TRUE(press("MenuRightBtn"));
    // After one frame the turn is still running. Going forward, the synopsis is already the new
    // page's while the chapter label is still the old one's.
    frame();
    EXPECT_EQ("Reef line.\n", shownText("ChapterMessLabel"));
    EXPECT_EQ("Chapter 1", shownText("ChapterIndexLabel"));
    seconds(0.5f);  // "fanyezheng"
    EXPECT_EQ("Chapter 2", shownText("ChapterIndexLabel"));
    // The turned page becomes the session's chosen chapter, so pages opened later would start
    // there.
    EXPECT_EQ("c2", chapter_session::chapterForPages());

    ASSERT_TRUE(press("MenuLeftBtn"));
    // One frame into the turn back, the halves are swapped: the label already says Chapter 1, and
    // the synopsis follows when the turn ends.
    frame();
    EXPECT_EQ("Chapter 1", shownText("ChapterIndexLabel"));
    EXPECT_EQ("Reef line.\n", shownText("ChapterMessLabel"));
    seconds(0.5f);  // "fanyefan"
    EXPECT_EQ("First line.\nSecond line.\n", shownText("ChapterMessLabel"));
}

TEST_F(CustomsPassLayerTest, CompletionCountsTheMainMissionsDoneAndStampsThePass)
{
    // The main missions are those with icon types from main_min to main_max, here 1 to 2. Type 100
    // lies outside, so the box does not count although its record says it is done.
    JsonCore::Value rows = json(R"({"m1": {"icon_type": 1}, "m2": {"icon_type": 2}, "m3": {"icon_type": 2},
                                    "box": {"icon_type": 100}})");
    ChapterMissionTable["c1"] = rows;
    ChapterMissionTable["c2"] = json(R"({"box": {"icon_type": 100}})");
    hold(
        R"({"c1": {"status": 1, "perfect": 1}, "c2": {"status": 1, "perfect": 0}})",
        R"({"m1": {"key": "m1", "chapter_key": "c1", "status": 1}, "m2": {"key": "m2", "chapter_key": "c1", "status": 1},
             "m3": {"key": "m3", "chapter_key": "c1", "status": 0},
             "box": {"key": "box", "chapter_key": "c1", "status": 1}})");
    chapter_session::showChapterOnPages("c1");
    openPages();
    // Two of the three main missions are done: 200 / 3 is 66.7, cut down to 66. Counting the box
    // as well would give 3 of 4, or 75%.
    EXPECT_EQ("66%", shownText("CompletePerLabel"));
    EXPECT_FALSE(shown("PassedStamp"));
    EXPECT_TRUE(shown("PerfectStamp"));
    EXPECT_FALSE(shown("PreviousEdge"));  // no page before the first

    ASSERT_TRUE(press("MenuRightBtn"));
    seconds(0.5f);
    EXPECT_EQ("0%", shownText("CompletePerLabel"));  // no main missions
    // The stamp does not depend on the percentage: c2 shows 0% and is still stamped, because its
    // status is 1 and perfect is 0. On c1, with perfect 1, the other stamp takes its place.
    EXPECT_TRUE(shown("PassedStamp"));
    EXPECT_FALSE(shown("PerfectStamp"));
    EXPECT_TRUE(shown("PreviousEdge"));
}

TEST_F(CustomsPassLayerTest, TheDropDownListChoosesAPageAndClosesOnATapOutside)
{
    hold(R"({"c1": {"status": 1}, "c2": {"status": 1}, "c3": {"status": 0}})");
    CustomsPassLayer* layer = openPages();
    tide::TDNode* listBg = named("ChapterListBgNode");
    ASSERT_TRUE(press("ChapterListBtn"));
    frame();
    EXPECT_TRUE(listBg->isVisible());
    // The arrows are hidden while the list is open and come back when it closes.
    EXPECT_FALSE(named("MenuLeftButton")->isVisible());

    tap(100, 320);  // outside the list
    frame();
    EXPECT_FALSE(listBg->isVisible());
    EXPECT_TRUE(named("MenuRightButton")->isVisible());

    ASSERT_TRUE(press("ChapterListBtn"));
    frame();
    // The list's items: one menu per page, tagged with the page; the current one is disabled.
    auto* list = dynamic_cast<HGVList*>(listBg->getChildByTag(CustomsPassLayer::kChapterListTag));
    ASSERT_NE(nullptr, list);
    tide::TDNode* container = list->getContainer();
    // Three held chapters and the locked c4 after them make four entries.
    ASSERT_EQ(4u, container->getChildrenCount());
    tide::TDNode* first = nodeAtPath(container, {0, 0});
    ASSERT_NE(nullptr, first);
    // The pages started on Chapter 3, so this goes two pages back in one step, which the arrows
    // cannot do. Choosing also closes the list.
    EXPECT_TRUE(press(first));
    seconds(0.5f);
    EXPECT_EQ("Chapter 1", shownText("ChapterIndexLabel"));
    EXPECT_FALSE(listBg->isVisible());
    layer->removeFromParentAndCleanup(true);
}

TEST_F(CustomsPassLayerTest, ClosingLeavesTheCityScreenOrSailsBackToTheCity)
{
    hold(R"({"c1": {"status": 0}})");
    currentSceneKind = kSceneKindMainCity;
    CustomsPassLayer* layer = openPages();
    // Closing takes the layer off its parent, which may drop the last reference. The extra one
    // keeps the pointer valid for the getParent() check, and release() gives it back.
    layer->retain();
    ASSERT_TRUE(press("CloseBtn"));
    frame();
    EXPECT_EQ(nullptr, layer->getParent());
    layer->release();

    // Over a chapter scene, closing changes the scene instead of only removing the layer, so the
    // scene kind is what tells.
    currentSceneKind = kSceneKindChapter;
    openPages();
    ASSERT_TRUE(press("CloseBtn"));
    frame();
    EXPECT_EQ(kSceneKindMainCity, currentSceneKind);
}

}  // namespace
