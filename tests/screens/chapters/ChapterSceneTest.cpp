// The chapter scene: what it publishes, its two layers, the chapter guides on entry, and the
// way in through the transition scene against the stand-in server.
#include "screens/chapters/ChapterScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/Screenshot.h"
#include "data/ChapterTables.h"
#include "data/GuideTables.h"
#include "data/ItemTables.h"
#include "foundation/Door.h"
#include "net/GameService.h"
#include "net/TDHttpClient.h"
#include "screens/chapters/ChapterBGLayer.h"
#include "screens/chapters/ChapterInterfaceLayer.h"
#include "shell/kit/ChapterSession.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/SceneFlowDoors.h"
#include "state/scene/SceneKind.h"
#include "state/scene/SceneLoadSteps.h"
#include "state/scene/TransitionScene.h"
#include "tests/screens/chapters/ChapterTestSupport.h"
#include "tests/shell/StandinLogin.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/FixtureData.h"
#include "tests/support/ReplyWait.h"
#include "tests/support/StandinServer.h"

namespace {

using chapters_test::ChapterScreenTest;
using chapters_test::Mission;
using chapters_test::Names;

// The two form a chain, m1 with "0" and m2 naming m1, so a win of m1 leaves the map something to
// play.
const std::vector<Mission> kSceneMissions = {{"m1", 1, 1, 100, 300, "0", 1, 3}, {"m2", 2, 1, 400, 300, "m1", 0}};

// The helpers here build on the base fixture, which supplies the director, the frame stepping, the
// installed chapter and a guides object that records each arm and show call.
class ChapterSceneTest : public ChapterScreenTest {
protected:
    // The scene's map: its first child.
    static ChapterBGLayer* mapOf(ChapterScene* chapter)
    {
        // Answers null for a missing scene, one without children or a first child of another kind,
        // so tests should check the result before using it.
        return chapter != nullptr && chapter->getChildrenCount() > 0
                   ? dynamic_cast<ChapterBGLayer*>(chapter->getChildren()->objectAtIndex(0))
                   : nullptr;
    }
    ChapterScene* enter(const std::string& key)
    {
        ChapterScene* chapter = ChapterScene::createWithChapter(key);
        // An EXPECT and not an ASSERT, because gtest's fatal assertions return without a value and
        // can't be used in a function that returns one.
        EXPECT_NE(nullptr, chapter);
        director->replaceScene(chapter);
        frames(3);  // on stage, the guide pass scheduled, run
        return chapter;
    }
    // Guide kind's row: its chapter, mission and condition chapter.
    static void guideRow(int kind, const std::string& chapter, const std::string& mission,
                         const std::string& condition = "")
    {
        // Only these three fields are written, so the rest of the row stays as it was. The
        // condition is written even when left out, which clears one set by an earlier call.
        JsonCore::Value& row = GuideTable["guide_" + std::to_string(kind)];
        row["guide_chapter"] = chapter;
        row["guide_mission"] = mission;
        row["condition_chapter"] = condition;
    }
};

TEST_F(ChapterSceneTest, ItPublishesItsChapterAndHoldsTheMapUnderTheInterface)
{
    for (const char* key : {"chapter_1", "chapter_unknown"}) {
        SCOPED_TRACE(key);
        // A different chapter is published first, so the checks below can't pass on a value left
        // over from an earlier scene or the previous turn of the loop.
        chapter_session::publishChapter("chapter_2");
        ChapterScene* chapter = ChapterScene::createWithChapter(key);
        ASSERT_NE(nullptr, chapter);
        // The scene hasn't been put on stage yet: creating it is enough to publish the key, and a
        // key the tables lack is published just the same.
        EXPECT_EQ(key, chapter_session::shownChapter());
        EXPECT_EQ(key, chapter_session::chapterForPages());
        // The children are fetched by index below, map first and interface second, so their number
        // must be right before going on.
        ASSERT_EQ(2u, chapter->getChildrenCount());
        EXPECT_NE(nullptr, dynamic_cast<ChapterBGLayer*>(chapter->getChildren()->objectAtIndex(0)));
        auto* interface = dynamic_cast<ChapterInterfaceLayer*>(chapter->getChildren()->objectAtIndex(1));
        ASSERT_NE(nullptr, interface);
        EXPECT_EQ(interface, chapter->interfaceLayer());
        EXPECT_EQ(kSceneKindChapter, chapter->sceneKind());
    }
    // A chapter the tables lack: no map picture, no title, no missions; nothing breaks.
    ChapterScene* unknown = enter("chapter_unknown");
    EXPECT_EQ(0u, mapOf(unknown)->getChildrenCount());
    EXPECT_EQ("", shownText("ChapterTitleLabel"));
    EXPECT_EQ("0", shownText("CurrPowerValueLabel"));
}

TEST_F(ChapterSceneTest, EnteringRunsTheChapterGuidesInOrder)
{
    installChapter("c_test", kSceneMissions, false, R"({"cards": {}, "items": {}})");
    for (int kind : {3, 4, 5, 6}) {
        guideRow(kind, "c_test", "m1", "c_test");
    }
    // Only the pack-mission check passes here; the others lack cards, items or a passed chapter.
    guides.unfinished = {2, 3, 4, 5, 6};
    // Guide 5 counts as armed beforehand, so it is shown without a new arm call. Guides 2 and 6
    // are armed and then shown, and 3 and 4 leave no trace in the calls.
    guides.armed = {5};
    enter("c_test");
    EXPECT_EQ((Names{"arm 2", "show 2", "show 5", "arm 6", "show 6"}), guides.calls);
}

TEST_F(ChapterSceneTest, TheCompoundAndEquipmentGuidesNeedTheirCardsAndItems)
{
    // The sabre and the plank differ in item_type, 1 against 2. Guide 4 runs with the sabre held
    // and not with the plank.
    tide::test::addItemRow("sabre", "@sabre")["item_type"] = 1;
    ItemTable["sabre"]["type"] = 1;
    tide::test::addItemRow("plank", "@plank")["item_type"] = 2;
    ItemTable["plank"]["type"] = 1;
    struct Case {
        const char* name;
        const char* sections;
        const char* guideChapter;
        Names calls;
    };
    // The lead card's level of 23 is the highest that passes: the case with 24, twice the player's
    // level, fails, so the limit itself is excluded. Its status must be 2, and the set also needs
    // the card of type 3, which the hero case lacks.
    const char* allCards = R"({"cards": {"1": {"key": "role_1_0", "status": 2, "level": 23, "type": 1},
                                           "2": {"key": "c2", "type": 3}, "3": {"key": "c3", "type": 1}},
                                 "items": {"7": {"key": "sabre"}}})";
    const Case cases[] = {
        {"all three cards and a sabre", allCards, "c_test", {"arm 3", "show 3", "arm 4", "show 4"}},
        {"another chapter's guides", allCards, "c_other", {}},
        {"the lead card only as a hero",
         R"({"cards": {"1": {"key": "role_1_0", "status": 2, "level": 5, "type": 1},
                       "3": {"key": "c3", "type": 1}}, "items": {"7": {"key": "plank"}}})",
         "c_test",
         {}},
        {"the lead card at twice the player's level",
         R"({"cards": {"1": {"key": "role_1_0", "status": 2, "level": 24, "type": 1},
                       "2": {"key": "c2", "type": 3}, "3": {"key": "c3", "type": 1}}, "items": {}})",
         "c_test",
         {}},
        {"the lead card not yet in service",
         R"({"cards": {"1": {"key": "role_1_0", "status": 1, "level": 5, "type": 1},
                       "2": {"key": "c2", "type": 3}, "3": {"key": "c3", "type": 1}}, "items": {}})",
         "c_test",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installChapter("c_test", kSceneMissions, false, c.sections);
        guideRow(3, c.guideChapter, "m1");
        guideRow(4, c.guideChapter, "m1");
        guides.unfinished = {3, 4};
        // The guides object lives through all the cases, so what was armed or called in one has to
        // be cleared before the next is entered.
        guides.armed.clear();
        guides.calls.clear();
        enter("c_test");
        EXPECT_EQ(c.calls, guides.calls);
    }
}

TEST_F(ChapterSceneTest, ThePassGuideWaitsForAPassedChapterWhoseAwardIsLeft)
{
    // While perfect is 0, pass_is_award decides; once it is 1, perfect_is_award decides alone. The
    // last case has the pass award left, but its perfect award is taken, so the guide stays away.
    struct Case {
        const char* chapter;
        bool runs;
    } cases[] = {
        {R"({"status": 0, "perfect": 0, "pass_is_award": 0})", false},
        {R"({"status": 1, "perfect": 0, "pass_is_award": 0})", true},
        {R"({"status": 1, "perfect": 0, "pass_is_award": 1})", false},
        {R"({"status": 1, "perfect": 1, "pass_is_award": 1, "perfect_is_award": 0})", true},
        {R"({"status": 1, "perfect": 1, "pass_is_award": 0, "perfect_is_award": 1})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chapter);
        installChapter("c_test", kSceneMissions, false, std::string(R"({"chapters": {"c_test": )") + c.chapter + "}}");
        // The guide's own chapter is c_first, yet entering c_test runs it: for this kind the
        // condition chapter is the one that counts.
        guideRow(5, "c_first", "m1", "c_test");
        guides.unfinished = {5};
        guides.armed.clear();
        guides.calls.clear();
        enter("c_test");
        EXPECT_EQ(c.runs ? (Names{"arm 5", "show 5"}) : Names{}, guides.calls);
    }
}

TEST_F(ChapterSceneTest, TheWinAndTheClosedClearResultPlayTheMapsClearEffectsAndTheStampOnTheScene)
{
    // Back from winning m1, which waits for its clear: the interface asks the map on entry.
    installChapter("c_test", kSceneMissions);
    // The choice has to come before entry, since the scene learns from the session which mission
    // the battle belonged to.
    chapter_session::chooseMission("m1", false);
    // The battle data is shared and outlives the scene. It is filled before entry, because the
    // interface reads the win there, and reset afterwards so that the second half doesn't see the
    // same win again.
    BattleSceneLoadData* battle = BattleSceneLoadData::sharedBattleSceneLoadData();
    battle->battleRecord = json(R"({"type": 0, "base": {"result": {"result": 1}}})");
    battle->battleResult = json(R"({"error": 0, "event_type": 0})");
    ASSERT_NE(nullptr, enter("c_test"));
    EXPECT_EQ("", chapter_session::pendingClear()) << "the map played its clear effects";
    battle->reset();

    // The chapter passed with its award left: its clear result opens on entry; closed, the map
    // plays its effects and the interface stamps the chapter the win opened.
    installChapter("c_test", kSceneMissions);
    // A reference into the player's live record, so these changes are in place when the scene is
    // entered. Status 1 with pass_is_award 0 is what makes the clear result open.
    JsonCore::Value& held = PlayerLoadData::sharedPlayerLoadData()->record.chapters["c_test"];
    held["status"] = 1;
    held["pass_is_award"] = 0;
    PlayerLoadData::sharedPlayerLoadData()->record.newChapterOpened = true;
    chapter_session::chooseMission("m1", false);
    guides.shown = true;  // no chapter pages over the stamp
    ASSERT_NE(nullptr, enter("c_test"));
    // The clear is still pending while the result layer is open. Its effects are played when the
    // layer closes, which the check after the press confirms.
    EXPECT_EQ("m1", chapter_session::pendingClear());
    ASSERT_TRUE(press("OverPassLayer.CloseBtn"));
    frame();
    EXPECT_EQ("", chapter_session::pendingClear());
    tide::TDNode* stamp = named("ChapterInterfaceLayer.ClearStamp");
    ASSERT_NE(nullptr, stamp);
    EXPECT_TRUE(stamp->isVisible());
}

// The chapter button's way in: the transition scene runs the chapter's load step against the
// stand-in server, then the factory builds the chapter, which is pictured.
TEST_F(ChapterSceneTest, TheTransitionBuildsTheChapterFromTheDemoPlayer)
{
    tide::test::FileSandbox sandbox;
    // Declared after the sandbox, so it is destroyed first, while the scenario files it answers
    // from still exist.
    tide::test::StandinServer server;
    // Each reply is a file named after the call it answers. The three below cover the greeting,
    // the sea monster and the encounters, and they are written before the server starts.
    const std::string scenario = sandbox.root() + "scenario/";
    sandbox.write(scenario + "game.hello.json", R"({"code": 0, "data": {}})");
    sandbox.write(scenario + "monster.get_monster.json",
                  R"({"code": 0, "data": {"error": 0, "monster_base_info": {"alive": 1}}})");
    sandbox.write(scenario + "rencounter.get_happy_encounter_list.json",
                  R"({"code": 0, "data": {"error": 0, "happy_encounter": {}}})");
    ASSERT_TRUE(server.start(scenario, sandbox.root() + "calls.log")) << server.error();
    useResourceRoot(HARBOUR_BUNDLE_DIR);  // the sandbox took the resource root
    shell_test::logInTo(server);

    runSceneSwitch(kSceneKindChapter, 0, "chapter_1");
    // The switch isn't finished when runSceneSwitch returns. Frames are stepped until the chapter
    // is the running scene, which lets the load step's requests be answered on the way.
    ASSERT_TRUE(tide::test::stepUntil(
        [this] { return dynamic_cast<ChapterScene*>(director->getRunningScene()) != nullptr; }, [this] { frame(); }));
    auto* chapter = dynamic_cast<ChapterScene*>(director->getRunningScene());
    // Gives the new scene a second of frames to settle before its labels are read and its picture
    // is taken.
    seconds(1.0f);
    EXPECT_EQ("chapter_1", chapter_session::shownChapter());
    ChapterBGLayer* map = mapOf(chapter);
    ASSERT_NE(nullptr, map);
    // The demo's first chapter: won, open and box missions, the arrow over 1003.
    for (const char* mission : {"1001", "1002", "1003", "1004"}) {
        EXPECT_NE(nullptr, map->missionIcon(mission)) << mission;
    }
    EXPECT_NE(nullptr, map->getChildByTag(ChapterBGLayer::kArrowTag));
    EXPECT_EQ("Smugglers' Cove", shownText("ChapterTitleLabel"));
    EXPECT_EQ("6", shownText("CurrPowerValueLabel"));
    // The folder is made before the picture is written into it; if it is already there, this does
    // nothing.
    std::filesystem::create_directories(HARBOUR_SCREEN_PICTURES);
    EXPECT_TRUE(writeScreenshot(std::string(HARBOUR_SCREEN_PICTURES) + "ChapterScene.png", 960, 640));
}

}  // namespace
