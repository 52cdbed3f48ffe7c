// The chapter interface on its built layout: values and stars, task boxes, hint marks, the
// button bar with its unlock levels and toggle, the chapter arrows and the clear stamp.
#include "screens/chapters/ChapterInterfaceLayer.h"

#include <gtest/gtest.h>

#include <set>

#include "data/ChapterTables.h"
#include "engine/core/TDDirector.h"
#include "engine/render/TDTransitionScene.h"
#include "foundation/Door.h"
#include "foundation/ScreenGlobals.h"
#include "screens/chapters/MissionBoxLayer.h"
#include "shell/common/CardDevelopmentDoor.h"
#include "shell/kit/NodePaths.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/SceneKind.h"
#include "state/scene/TransitionScene.h"
#include "tests/screens/chapters/ChapterTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"
#include "tests/support/OpenScreens.h"

namespace {

using chapters_test::ChapterScreenTest;
using chapters_test::Mission;
using chapters_test::Names;
using tide::test::shippedText;

// Says that the evolution guide may run, so that the hint test depends only on guides and levels.
class EvolutionReady : public CardDevelopmentDoor {
public:
    bool canGuideEvolution() override { return true; }
};

// Shared set-up for the interface's tests. installChapter comes first, as it puts the chapter and
// the player in place; edits to the tables or the record follow, and then openInterface() builds
// the layer. What should be read on opening has to be set before that last step. Tests with
// several cases remove the layer at the end of each one.
class ChapterInterfaceLayerTest : public ChapterScreenTest {
protected:
    void SetUp() override
    {
        ChapterScreenTest::SetUp();
        tide::test::addTexts({{"@c_test", "Test Cove"}});
    }
    void TearDown() override
    {
        // The door may still point at the evolution member, which goes away with the fixture, so
        // it is cleared first.
        installDoor<CardDevelopmentDoor>(nullptr);
        ChapterScreenTest::TearDown();
    }

    ChapterInterfaceLayer* openInterface()
    {
        ChapterInterfaceLayer* layer =
            openScreen<ChapterInterfaceLayer>(scene, ChapterInterfaceLayer::Args{chapterKey});
        EXPECT_NE(nullptr, layer);
        frame();
        return layer;
    }
    // The hero, line-up and training hint marks.
    std::vector<bool> hints()
    {
        // The order is hero, line-up, training; the cases of the hint test rely on it.
        std::vector<bool> shown;
        for (const char* hint : {"HeroHint", "LineupHint", "TrainHint"}) {
            shown.push_back(named(hint)->isVisible());
        }
        return shown;
    }
    static std::vector<int> statuses(ChapterInterfaceLayer* layer) { return layer->getTaskBoxStatuses(); }
    // Closed, opened and the two highlights of task box i.
    static std::vector<bool> box(ChapterInterfaceLayer* layer, int i)
    {
        return looks(nodeAtPath(named("TaskBoxes"), {i}));
    }
    // ... of the pass (4) or perfect (5) award box.
    static std::vector<bool> awardBox(int i) { return looks(nodeAtPath(named("ChapterInterfaceLayer.BoxNode"), {i})); }
    // Child 2 is left out because it holds the box's button, which tests press through the path
    // {box, 2, 0}.
    static std::vector<bool> looks(tide::TDNode* box)
    {
        return {visibleAt(box, {0}), visibleAt(box, {1}), visibleAt(box, {3}), visibleAt(box, {4})};
    }

    EvolutionReady evolution;
};

// Two battles with 3 and 2 stars, a box (kind 100) that also has 3, and an open battle with none.
// The stars to show are therefore 3 + 2 = 5, not 8.
const std::vector<Mission> kMissions = {{"m1", 1, 1, 100, 300, "0", 1, 3},
                                        {"m2", 2, 2, 300, 300, "m1", 1, 2},
                                        {"m3", 3, 100, 300, 100, "m2", 1, 3},
                                        {"m4", 4, 1, 500, 300, "m2", 0}};

TEST_F(ChapterInterfaceLayerTest, ItShowsTheChapterTheValuesAndTheStarsOfItsBattlesAlone)
{
    installChapter("c_test", kMissions);
    ChapterInterfaceLayer* layer = openInterface();
    EXPECT_EQ(Names{}, deadControls(layer));
    EXPECT_EQ("Test Cove", shownText("ChapterTitleLabel"));
    EXPECT_EQ("5", shownText("CurrPowerValueLabel"));  // the box's three stars do not count
    // A reference to the live record: what is written through it below is what the layer reads.
    PlayerRecord& record = PlayerLoadData::sharedPlayerLoadData()->record;
    EXPECT_EQ(std::to_string(record.compass) + "/" + std::to_string(record.maxCompass), shownText("CompassValueLabel"));
    EXPECT_EQ(std::to_string(record.fight), shownText("BattleValLabel"));

    record.compass = 2;
    record.maxCompass = 9;
    record.fight = 4321;
    // Nothing tells the layer about the new values; the labels have to catch up by themselves
    // within this time.
    seconds(3.1f);
    EXPECT_EQ("2/9", shownText("CompassValueLabel"));
    EXPECT_EQ("4321", shownText("BattleValLabel"));
}

// Status 0 leaves a box closed, 1 lights it, 2 shows it opened, and a number it does not know,
// such as 7, leaves it closed. The fifth of five records is dropped. The box node shows only if
// the table has tasks for the chapter and the player's entry is there and not null; an empty entry
// is enough.
TEST_F(ChapterInterfaceLayerTest, TaskBoxesFollowTheirRecordsFourAtMost)
{
    struct Case {
        const char* name;
        bool taskRows;
        const char* playerEntry;  // the player's "chapters_task" entry; null for none
        bool boxNodeShown;
        std::vector<int> statuses;
        std::vector<std::vector<bool>> boxes;  // boxes 0 to 3: closed, opened, highlights
    };
    const std::vector<bool> closed = {true, false, false, false};
    const std::vector<bool> ready = {true, false, true, true};
    const std::vector<bool> opened = {false, true, false, false};
    const Case cases[] = {
        {"no tasks in the table", false, R"({"tasks": [{"status": 1}]})", false, {1}, {ready, closed, closed, closed}},
        {"no player entry", true, nullptr, false, {}, {closed, closed, closed, closed}},
        {"null player entry", true, "null", false, {}, {closed, closed, closed, closed}},
        {"nothing done yet", true, "{}", true, {}, {closed, closed, closed, closed}},
        {"five records",
         true,
         R"({"tasks": [{"status": 0}, {"status": 1}, {"status": 2}, {"status": 2}, {"status": 1}]})",
         true,
         {0, 1, 2, 2},
         {closed, ready, opened, opened}},
        {"an unknown status",
         true,
         R"({"tasks": [{"status": 7}, {"status": 2}]})",
         true,
         {7, 2},
         {closed, opened, closed, closed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string sections = "{}";
        if (c.playerEntry != nullptr) {
            // The entry is pasted in as text, so "null" becomes a key that is present with a null
            // value, which differs from having no key at all.
            sections = std::string(R"({"chapters_task": {"c_test": )") + c.playerEntry + "}}";
        }
        installChapter("c_test", kMissions, false, sections);
        if (c.taskRows) {
            ChapterTaskTable["c_test"] = json(R"({"1": {"var3": "3"}, "2": {"var3": "6"}, "3": {"var3": "9"}})");
        } else {
            // The table is global and may still hold rows for this chapter, so the case without
            // tasks removes them itself. The check for the end comes first because there may be
            // nothing to erase.
            auto rows = ChapterTaskTable.find("c_test");
            if (rows != ChapterTaskTable.getEnd()) {
                ChapterTaskTable.erase(rows);
            }
        }
        ChapterInterfaceLayer* layer = openInterface();
        tide::TDNode* boxNode = named("BoxNode");
        EXPECT_EQ(c.boxNodeShown, boxNode->isVisible());
        EXPECT_EQ(c.taskRows, visibleAt(boxNode, {0}));
        EXPECT_EQ(c.statuses, statuses(layer));
        for (int i = 0; i < 4; ++i) {
            // Each box is judged by its own visibility and not by its parents': in the first case
            // the box node is hidden and box 0 must still read as ready.
            EXPECT_EQ(c.boxes[i], box(layer, i)) << "box " << i;
        }
        if (c.taskRows) {
            // The label takes the var3 of the last task, 9 out of 3, 6 and 9.
            EXPECT_EQ("9", textAt(boxNode, {0, 7}));
        }
        layer->removeFromParentAndCleanup(true);
    }
}

// The two awards are judged apart. The pass box needs status 1 and the perfect box needs perfect,
// and each opens by its own "is_award" flag. A perfect chapter with only the perfect award taken
// therefore has a lit pass box beside an opened perfect one.
TEST_F(ChapterInterfaceLayerTest, PassAndPerfectBoxesLightWhenEarnedAndOpenOnceTaken)
{
    const std::vector<bool> closed = {true, false, false, false};
    const std::vector<bool> ready = {true, false, true, true};
    const std::vector<bool> opened = {false, true, false, false};
    struct Case {
        const char* name;
        const char* held;  // the player's chapter
        std::vector<bool> pass;
        std::vector<bool> perfect;
    };
    const Case cases[] = {
        {"not passed", R"({"status": 0})", closed, closed},
        {"passed", R"({"status": 1})", ready, closed},
        {"pass award taken", R"({"status": 1, "pass_is_award": 1})", opened, closed},
        {"perfect, both waiting", R"({"status": 1, "perfect": 1})", ready, ready},
        {"perfect award taken", R"({"status": 1, "perfect": 1, "perfect_is_award": 1})", ready, opened},
        {"both taken", R"({"status": 1, "perfect": 1, "pass_is_award": 1, "perfect_is_award": 1})", opened, opened},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty task entry, together with the row set on the next line, makes the node that
        // holds the award boxes show.
        installChapter("c_test", kMissions, false, R"({"chapters_task": {"c_test": {}}})");
        ChapterTaskTable["c_test"] = json(R"({"1": {"var3": "3"}})");
        // This replaces the player's chapter entry, so it has to come after installChapter and
        // before the layer opens.
        PlayerLoadData::sharedPlayerLoadData()->record.chapters["c_test"] = json(c.held);
        ChapterInterfaceLayer* layer = openInterface();
        EXPECT_EQ(c.pass, awardBox(MissionBoxLayer::kPassAward));
        EXPECT_EQ(c.perfect, awardBox(MissionBoxLayer::kPerfectAward));
        layer->removeFromParentAndCleanup(true);
    }

    // Taken through the clear result the passed chapter opens with, then through the award
    // pop-up: each box opens as the screen over it goes.
    installChapter("c_test", kMissions, false, R"({"chapters_task": {"c_test": {}}})");
    // Held by reference, so the flags set below reach the player's record while the layer is open.
    JsonCore::Value& held = PlayerLoadData::sharedPlayerLoadData()->record.chapters["c_test"];
    held["status"] = 1;
    openInterface();
    // Set by hand, as if the award had been taken on the screen above. The layer looks at the flag
    // again once that screen is closed, so the order is flag first, close second.
    held["pass_is_award"] = 1;
    ASSERT_TRUE(press("OverPassLayer.CloseBtn"));
    frames(3);
    EXPECT_EQ(opened, awardBox(MissionBoxLayer::kPassAward));

    held["perfect"] = 1;
    ASSERT_TRUE(press(nodeAtPath(named("BoxNode"), {MissionBoxLayer::kPerfectAward, 2, 0})));
    frame();
    // Box 5 is the perfect award. An award box belongs to the chapter as a whole, so the mission
    // is empty.
    EXPECT_EQ("mode 1, box 5, status 0, chapter c_test, mission ", shownBoxPopup());
    held["perfect_is_award"] = 1;
    ASSERT_TRUE(press("MissionBoxLayer.CloseBtn"));
    frames(3);
    EXPECT_EQ(opened, awardBox(MissionBoxLayer::kPerfectAward));
}

// While guide 2, 5 or 6 is unfinished, no hint mark shows, whatever the level. Once they are done,
// guides 10 and 11 still ahead light the hero and training marks at level 20, and guide 10 is
// armed. At level 8 the same guides light neither mark and arm nothing.
TEST_F(ChapterInterfaceLayerTest, HintMarksWaitForTheChapterGuidesAndFollowTheLineup)
{
    installDoor<CardDevelopmentDoor>(&evolution);
    struct Case {
        const char* name;
        std::set<int> unfinished;
        int level;
        std::vector<bool> hints;  // hero, line-up (not compared), training
        Names guideCalls;
    };
    const Case cases[] = {
        {"first guide on", {2, 10, 11}, 20, {false, false, false}, {}},
        {"pass guide on", {5, 10, 11}, 20, {false, false, false}, {}},
        {"pack guide on", {6, 10, 11}, 20, {false, false, false}, {}},
        {"troop and evolution guides ahead", {10, 11}, 20, {true, false, true}, {"arm 10"}},
        {"below their levels", {10, 11}, 8, {false, false, false}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        guides.unfinished = c.unfinished;
        // Cleared before the layer opens, because arming happens while it opens and must be
        // counted for this case alone.
        guides.calls.clear();
        installChapter("c_test", kMissions, false, "{}", c.level);
        ChapterInterfaceLayer* layer = openInterface();
        // The line-up's own rule is the city menu's; only its hiding is the chapter's.
        const std::vector<bool> shown = hints();
        EXPECT_EQ(c.hints[0], shown[0]);
        EXPECT_EQ(c.hints[2], shown[2]);
        // The line-up mark is compared only when one of these three guides is on, as then it has
        // to be hidden.
        if (c.unfinished.count(2) + c.unfinished.count(5) + c.unfinished.count(6) != 0) {
            EXPECT_FALSE(shown[1]);
        }
        EXPECT_EQ(c.guideCalls, guides.calls);
        layer->removeFromParentAndCleanup(true);
        drainPool();
    }
}

// Each button is pressed twice, one level below its unlock level and right at it, which pins the
// boundary. For HeroBtn that means a tip naming level 3 at level 2, and the screen at level 3.
TEST_F(ChapterInterfaceLayerTest, EachBarButtonOpensItsScreenFromItsLevelOn)
{
    struct Case {
        const char* button;
        const char* screen;
        int level;  // the demo's menu unlock row
        Names guideCalls;
    };
    const Case cases[] = {
        {"HeroBtn", "HeroBGLayer", 3, {"continue 4"}},
        {"LineupBtn", "LineupLayer", 1, {}},
        {"TrainBtn", "CardsDevelopBGLayer", 5, {"continue 3", "show 10"}},
        {"BagBtn", "PlayerGoodsBGLayer", 1, {}},
        {"ShopBtn", "ShoppeLayer", 4, {}},
        {"ChapterPagesBtn", "CustomsPassLayer", 6, {"continue 5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        // Guide 5 is unfinished but not armed, and its button is still expected to continue it.
        guides.unfinished = {3, 4, 5, 10};
        guides.armed = {3, 4, 10};
        for (int level : {c.level - 1, c.level}) {
            // Both lists start empty for each level, so what they hold afterwards comes from this
            // layer and this press.
            standIns.loaded.clear();
            guides.calls.clear();
            installChapter("c_test", kMissions, false, "{}", level);
            ChapterInterfaceLayer* layer = openInterface();
            EXPECT_TRUE(press(c.button));
            frame();
            if (level < c.level) {
                EXPECT_EQ(Names{}, standIns.loaded);
                EXPECT_EQ("Opens when the castle reaches level " + std::to_string(c.level) + ".", tip());
            } else {
                EXPECT_EQ(Names{c.screen}, standIns.loaded);
                EXPECT_EQ(c.guideCalls, guides.calls);
                ASSERT_NE(nullptr, findOpenScreen(c.screen, layer));
                // The screen is put on the interface itself, not on the scene, so it goes when the
                // layer is removed.
                EXPECT_EQ(layer, findOpenScreen(c.screen, layer)->getParent());
            }
            seconds(3.0f);  // the tip goes
            layer->removeFromParentAndCleanup(true);
        }
    }
}

TEST_F(ChapterInterfaceLayerTest, TheToggleFoldsAndUnfoldsTheBar)
{
    installChapter("c_test", kMissions);
    ChapterInterfaceLayer* layer = openInterface();
    EXPECT_TRUE(layer->isMenuOpen());
    EXPECT_TRUE(visibleAt(layer, {0, 1}));
    EXPECT_TRUE(press("ToggleBtn"));
    seconds(0.5f);
    EXPECT_FALSE(layer->isMenuOpen());
    // Groups 1 to 6 of the layout are the parts that fold. Half a second is enough for the bar to
    // finish moving either way.
    for (int group = 1; group <= 6; ++group) {
        EXPECT_FALSE(visibleAt(layer, {0, group})) << group;
    }
    EXPECT_TRUE(press("ToggleBtn"));
    seconds(0.5f);
    EXPECT_TRUE(layer->isMenuOpen());
    for (int group = 1; group <= 6; ++group) {
        EXPECT_TRUE(visibleAt(layer, {0, group})) << group;
    }
    // After folding and unfolding, the controls must all respond again.
    EXPECT_EQ(Names{}, deadControls(layer));
}

// "0" in the table means that there is no chapter on that side, which has a tip of its own at
// either end. A next chapter that the player does not hold gives another tip, while a previous one
// not held gives none. Only a held chapter starts the switch.
TEST_F(ChapterInterfaceLayerTest, TheArrowsTellWhereNoChapterLiesAndSailToAHeldOne)
{
    struct Case {
        const char* name;
        const char* previous;
        const char* next;
        bool nextHeld;
        const char* button;
        std::string tip;
        std::string target;  // the chapter switched to
    };
    const Case cases[] = {
        {"first chapter", "0", "c_next", true, "LeftButton", shippedText("@chapter_1p"), ""},
        {"last chapter", "c_prev", "0", true, "RightButton", shippedText("@chapter_end"), ""},
        {"next not held", "c_prev", "c_next", false, "RightButton", shippedText("@linkinfo_2"), ""},
        {"previous not held", "c_gone", "c_next", true, "LeftButton", "", ""},
        // Last: the switch takes the test's scene away.
        {"next held", "c_prev", "c_next", true, "RightButton", "", "c_next"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text is left open here; the next line either adds c_next or just closes both
        // objects.
        std::string chapters = R"({"chapters": {"c_test": {"status": 0}, "c_prev": {"status": 1})";
        chapters += c.nextHeld ? R"(, "c_next": {"status": 0}}})" : "}}";
        installChapter("c_test", kMissions, false, chapters);
        // The way back is the chapter this one requires. The row is changed after installChapter
        // has put it in the table and before the layer opens.
        ChapterTable.find("c_test")->require_chapter = c.previous;
        ChapterTable.find("c_test")->next_chapter = c.next;
        // A value that no switch sets, so finding it unchanged afterwards proves that no other
        // scene was started.
        currentSceneKind = -1;
        ChapterInterfaceLayer* layer = openInterface();
        EXPECT_TRUE(press(c.button));
        frame();
        EXPECT_EQ(c.tip, tip());
        if (c.target.empty()) {
            EXPECT_EQ(-1, currentSceneKind);
        } else {
            EXPECT_EQ(kSceneKindChapter, currentSceneKind);
            // The running scene is the fade itself. The scene coming in is the loading scene,
            // which carries the key of the chapter to open.
            auto* fade = dynamic_cast<tide::TDTransitionScene*>(director->getRunningScene());
            ASSERT_NE(nullptr, fade);
            auto* transition = dynamic_cast<TransitionScene*>(fade->getInScene());
            ASSERT_NE(nullptr, transition);
            EXPECT_EQ(c.target, transition->getTargetString());
            return;  // the scene is gone
        }
        // The tip needs this time to go. Without it the case that expects no tip would read the
        // one before.
        seconds(3.0f);
        layer->removeFromParentAndCleanup(true);
    }
}

// Two moments are checked: 0.6 seconds in, the stamp is at full size, and at 2.2 seconds it is
// hidden again.
TEST_F(ChapterInterfaceLayerTest, TheClearStampGrowsInAndGoes)
{
    installChapter("c_test", kMissions);
    ChapterInterfaceLayer* layer = openInterface();
    tide::TDNode* stamp = named("ClearStamp");
    ASSERT_NE(nullptr, stamp);
    EXPECT_FALSE(stamp->isVisible());
    layer->playClearStamp();
    seconds(0.6f);
    EXPECT_TRUE(stamp->isVisible());
    // The high order keeps the stamp above the layer's other children.
    EXPECT_EQ(10000, stamp->getZOrder());
    EXPECT_NEAR(1.0f, stamp->getScale(), 0.01f);
    seconds(1.6f);
    EXPECT_FALSE(stamp->isVisible());
}

TEST_F(ChapterInterfaceLayerTest, ATaskBoxOpensTheBoxPopupWithItsStatus)
{
    // The two records differ in status, so the 1 expected in the pop-up can only come from the
    // second box's own record and not from the first.
    installChapter("c_test", kMissions, false,
                   R"({"chapters_task": {"c_test": {"tasks": [{"status": 2}, {"status": 1}]}}})");
    ChapterTaskTable["c_test"] = json(R"({"1": {"var3": "3"}, "2": {"var3": "6"}})");
    ChapterInterfaceLayer* layer = openInterface();
    EXPECT_TRUE(press(nodeAtPath(named("TaskBoxes"), {1, 2, 0})));
    frame();
    EXPECT_EQ(1, layer->getSelectedBoxIndex());
    // The award panel (mode 1) of the second task box, ready (1).
    EXPECT_EQ("mode 1, box 1, status 1, chapter c_test, mission ", shownBoxPopup());
    auto* popup = tide::test::findScreen<MissionBoxLayer>();
    ASSERT_NE(nullptr, popup);
    // The pop-up hangs on the interface and so is removed together with it.
    EXPECT_EQ(layer, popup->getParent());
}

}  // namespace
