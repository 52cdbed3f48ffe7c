#include "battle/PromoteHeroLayer.h"

#include <gtest/gtest.h>

#include "data/GuideTables.h"
#include "engine/core/TDWeakRef.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "tests/battle/ResultScreenTestSupport.h"
#include "tests/shell/ViewTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/LogCapture.h"

namespace tide::test {
namespace {

using Names = std::vector<std::string>;

// The five entries in the order of the pop-up, with the screens their open forms lead to.
struct Entry {
    const char* name;
    const char* member;  // the entry node's name in the bindings table
    const char* screen;
    const char* layout;
    int screenTag;  // of the stand-in screen's layout
};
// The positions matter: the open flags, the tips and the locked lists in the tests use the same
// indices, so a change of order here has to be carried into them.
const Entry kEntries[] = {
    {"summon", "ConjureTowerNode", "CardsGroupLayer", "06_xinzhaohuan_zhujiemian", 601},
    {"develop", "CardsDevelopNode", "CardsDevelopBGLayer", "15_hecheng_new", 602},
    {"smithy", "SmithyNode", "SmithyBGLayer", "07_tiejiangpu_duanzao", 603},
    {"troops", "ArmTpyeNode", "HeroBGLayer", "08_yingxiong", 604},
    {"lab", "LabNode", "LabLayer", "13_yanjiusuo_mianban_new", 605},
};

class PromoteHeroLayerTest : public ResultScreenTest {
protected:
    // The five unlock levels all differ, so the number in a tip shows which row it came from:
    // summon 3, develop 6, smithy 8, troops 10, lab 12.
    void SetUp() override
    {
        ResultScreenTest::SetUp();
        BuildingUnlockTable["tower"] = 3;
        BuildingUnlockTable["smithy"] = 8;
        BuildingUnlockTable["lab"] = 12;
        MenuUnlockTable["train"] = 6;
        MenuUnlockTable["troop_lvup"] = 10;
        // A record that is not null lets a test see whether the pop-up has dropped it.
        record() = battleRecordOfType(0, 0);
    }
    PromoteHeroLayer* openAdvice()
    {
        PromoteHeroLayer* advice = openScreen<PromoteHeroLayer>(scene);
        frame();
        return advice;
    }
    // Every building and level 20: every entry open; the chapter screen's layer on the scene.
    void openEverything()
    {
        player().hasTavern = true;
        player().hasSmithy = true;
        player().hasLab = true;
        // Above the highest unlock level in the tables, 12, so no entry can be held back by level.
        player().level = 20;
        chapterLayer = addChapterInterface();
    }
    // Turns the entries into the map that addStandInLayouts takes, from layout name to class and
    // tag: the lab becomes "13_yanjiusuo_mianban_new" with "LabLayer" and 605.
    void addStandInScreens()
    {
        std::map<std::string, std::pair<std::string, int>> layouts;
        for (const Entry& entry : kEntries) {
            layouts[entry.layout] = {entry.screen, entry.screenTag};
        }
        addStandInLayouts(layouts);
    }

    // Null until openEverything runs. The scene owns the layer, so a test that takes it off the
    // scene must retain it first.
    RecordingChapterInterface* chapterLayer = nullptr;
};

// Entries 0, 2 and 4 follow their buildings alone, while entries 1 and 3 follow the player's
// level.
TEST_F(PromoteHeroLayerTest, EachEntryShowsItsOpenOrLockedFormByThePlayersBuildingsAndLevel)
{
    struct Case {
        const char* what;
        int level;
        bool buildings;  // tavern, smithy and lab
        bool emptyTables;
        bool open[5];
    };
    // At level 6 the smithy and the lab are open although their table levels are 8 and 12, because
    // the buildings stand. The same level opens develop, which needs 6, but not troops, which need
    // 10. Without a menu table those two are open even at level 0.
    const Case cases[] = {
        {"level 6 with the buildings", 6, true, false, {true, true, true, false, true}},
        {"level 5 without", 5, false, false, {false, false, false, false, false}},
        {"level 10 with", 10, true, false, {true, true, true, true, true}},
        {"no unlock levels", 0, false, true, {false, true, false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player().level = c.level;
        player().hasTavern = player().hasSmithy = player().hasLab = c.buildings;
        // Nothing in the loop fills the menu table again, so the case that empties it has to stay
        // last.
        if (c.emptyTables) {
            MenuUnlockTable = JsonCore::Value();
        }
        PromoteHeroLayer* advice = openAdvice();
        ASSERT_NE(advice, nullptr);
        EXPECT_EQ(Names{}, advice->unboundNames());
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(kEntries[i].name);
            TDNode* entry = named(kEntries[i].member);
            const int shownForm = c.open[i] ? PromoteHeroLayer::kOpenForm : PromoteHeroLayer::kLockedForm;
            EXPECT_TRUE(visibleAt(entry, {shownForm}));
            // The other form is found as 1 - shownForm, which holds only while the two form
            // constants are 0 and 1.
            EXPECT_FALSE(visibleAt(entry, {1 - shownForm}));
        }
        // The shown forms' buttons and the close button answer a tap ahead of the pop-up.
        EXPECT_EQ(Names{}, deadControls(advice));
        advice->removeFromParentAndCleanup(true);
    }
}

// Presses the button of each locked form twice and expects the tip both times, with the pop-up
// still on the scene.
TEST_F(PromoteHeroLayerTest, ALockedEntryTellsItsUnlockLevelEveryTimeAndTheAdviceStays)
{
    // The fixture shows texts as their keys; the tips are compared word for word, so the real
    // texts are needed here.
    loadShippedTexts();
    const char* const tips[] = {"Opens when the castle reaches level 3.", "Opens when the castle reaches level 6.",
                                "The smithy opens when the castle reaches level 8.",
                                "This opens at level 10.",
                                "The laboratory opens when the castle reaches level 12."};
    // Level 2 is under the lowest unlock level, 3, so all five entries are locked. Level 20 opens
    // develop and troops, which leaves 0, 2 and 4.
    struct Case {
        int level;
        std::vector<int> locked;  // the entries shown locked, by index in kEntries
    };
    // Past every unlock level the entries of buildings not built still tell theirs: the
    // building, not the level, locks them.
    for (const Case& c : {Case{2, {0, 1, 2, 3, 4}}, Case{20, {0, 2, 4}}}) {
        player().level = c.level;
        PromoteHeroLayer* advice = openAdvice();
        ASSERT_NE(advice, nullptr);
        for (int i : c.locked) {
            SCOPED_TRACE(std::to_string(c.level) + " " + kEntries[i].name);
            for (int press_ = 0; press_ < 2; ++press_) {
                press(nodeAtPath(named(kEntries[i].member),
                                 {PromoteHeroLayer::kLockedForm, PromoteHeroLayer::kFormButton}));
                EXPECT_EQ(tips[i], overlay_test::tipText());
            }
            EXPECT_EQ(advice->getParent(), scene);
        }
        advice->removeFromParentAndCleanup(true);
        frame();
    }
    EXPECT_TRUE(standIns.loaded.empty());
}

// Each round must end with the pop-up destroyed, the record null and exactly one screen loaded,
// placed on the chapter layer and not on the scene.
TEST_F(PromoteHeroLayerTest, AnOpenEntryReplacesTheAdviceByItsScreenOnTheChapterScreen)
{
    addStandInScreens();
    openEverything();
    for (int i = 0; i < static_cast<int>(std::size(kEntries)); ++i) {
        const Entry& entry = kEntries[i];
        SCOPED_TRACE(entry.name);
        // The list of loaded screens grows from round to round and the pop-up before took its
        // record along, so both are set anew.
        standIns.loaded.clear();
        record() = battleRecordOfType(0, 0);
        PromoteHeroLayer* advice = openAdvice();
        ASSERT_NE(advice, nullptr);
        TDWeakRef alive(advice);
        // Clears what opening left in the pool, so that the pop-up's life after the press depends
        // on the press and not on older references.
        drainPool();
        press(nodeAtPath(named(kEntries[i].member), {PromoteHeroLayer::kOpenForm, PromoteHeroLayer::kFormButton}));
        drainPool();

        EXPECT_TRUE(alive.expired());
        EXPECT_TRUE(record().isNull());
        EXPECT_EQ(Names{entry.screen}, standIns.loaded);
        auto* screen = dynamic_cast<StandInScreen*>(chapterLayer->getChildByTag(entry.screenTag));
        ASSERT_NE(screen, nullptr);
        // The troops open the hero frame on its troop page, the smithy on its forge.
        const std::string screenName = entry.screen;
        // Stays an empty object for summon, develop and lab, which are opened without arguments.
        JsonCore::Object expected;
        if (screenName == "HeroBGLayer") {
            expected["startTab"] = 2;
        } else if (screenName == "SmithyBGLayer") {
            expected["combineTab"] = 0;
        }
        EXPECT_EQ(JsonCore::Value(expected), screen->args);
        screen->removeFromParentAndCleanup(true);
    }
    // This test marks no guide as unfinished or armed, so even the card development entry, which
    // can show one, must not.
    EXPECT_TRUE(guides.kindsOf("show").empty());
}

TEST_F(PromoteHeroLayerTest, CardDevelopmentShowsGuideStepTenOnlyWhenThatGuideIsUnfinishedAndArmed)
{
    addStandInScreens();
    openEverything();
    for (const bool unfinished : {false, true}) {
        for (const bool armed : {false, true}) {
            SCOPED_TRACE(std::string(unfinished ? "unfinished" : "finished") + (armed ? ", armed" : ""));
            // The recording guide answers from these two sets, so 10 is put in or left out of each
            // on its own to get all four combinations.
            guides.unfinished = unfinished ? std::set<int>{10} : std::set<int>{};
            guides.armed = armed ? std::set<int>{10} : std::set<int>{};
            // Calls add up over the rounds; without this a later round would also count the
            // earlier ones.
            guides.calls.clear();
            PromoteHeroLayer* advice = openAdvice();
            ASSERT_NE(advice, nullptr);
            press(nodeAtPath(named("CardsDevelopNode"), {PromoteHeroLayer::kOpenForm, PromoteHeroLayer::kFormButton}));
            // Only the last round, with both flags true, expects {10}; the other three expect an
            // empty list.
            EXPECT_EQ(unfinished && armed ? std::vector<int>{10} : std::vector<int>{}, guides.kindsOf("show"));
        }
    }
}

// Breaks the way to the smithy in three places, one per case. Each time the press must log its
// reason and leave the pop-up, the record and the chapter layer as they were.
TEST_F(PromoteHeroLayerTest, WithoutTheScreenItsLayoutOrAChapterScreenTheAdviceStays)
{
    openEverything();
    struct Case {
        const char* what;
        bool registered;
        bool layout;
        bool chapter;
        const char* logLine;
    };
    const Case cases[] = {
        {"not registered", false, true, true, "no screen \"SmithyBGLayer\" is registered"},
        {"no layout", true, false, true, "cannot read layout 'res/tdb/07_tiejiangpu_duanzao_missing.tdbi'"},
        {"no chapter screen", true, true, false, "no chapter screen to open the smithy on; the advice stays"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.layout) {
            addStandInLayouts({{"07_tiejiangpu_duanzao", {"SmithyBGLayer", 603}}});
        } else {
            // A layout that is not there: the smithy frame's own now is.
            standIns.standIn("SmithyBGLayer", "07_tiejiangpu_duanzao_missing");
        }
        if (!c.registered) {
            // Has to come after the layouts are added, since that step also puts the class in the
            // catalogue.
            standIns.withdraw("SmithyBGLayer");
        }
        if (!c.chapter) {
            // The scene's reference goes with the removal. This one keeps the layer alive for the
            // child count below and for its return to the scene.
            chapterLayer->retain();
            chapterLayer->removeFromParent();
        }
        PromoteHeroLayer* advice = openAdvice();
        ASSERT_NE(advice, nullptr);
        // Starts after the pop-up is open, so the expected line can only come from the press.
        LogCapture log;
        press(nodeAtPath(named("SmithyNode"), {PromoteHeroLayer::kOpenForm, PromoteHeroLayer::kFormButton}));
        log.text();  // the capture ends: what fails below is seen
        EXPECT_TRUE(log.contains(c.logLine)) << log.text();
        EXPECT_EQ(advice->getParent(), scene);
        EXPECT_EQ(chapterLayer->getChildrenCount(), 0u);
        EXPECT_FALSE(record().isNull());
        advice->removeFromParentAndCleanup(true);
        // Adding layouts moved the resource root to the sandbox copy; the next case starts from
        // the built bundle again.
        useResourceRoot(HARBOUR_BUNDLE_DIR);
        if (!c.chapter) {
            // The scene takes its own reference before the one held by this test is given up, so
            // the layer is never without an owner.
            scene->addChild(chapterLayer);
            chapterLayer->release();
        }
        standIns.restore();
    }
}

// The pop-up must keep taps from what lies beneath it, both beside its buttons and on the close
// button.
TEST_F(PromoteHeroLayerTest, TapsBesideTheButtonsDoNothingAndCloseTakesTheRecordAlong)
{
    // Added before the pop-up, so it lies under it and counts the touches that get through.
    TouchCounter* behind = TouchCounter::create();
    scene->addChild(behind);
    PromoteHeroLayer* advice = openAdvice();
    ASSERT_NE(advice, nullptr);
    TDWeakRef alive(advice);
    drainPool();
    tap(60, 60);
    tap(480, 320);
    EXPECT_EQ(0, behind->began);
    EXPECT_EQ(advice->getParent(), scene);
    // The close button, at (480, 142) of the screen.
    tap(480, 640 - 142);
    // The tap takes the pop-up off the scene at once, but the object lives until the pool is
    // drained, and the record with it.
    EXPECT_EQ(advice->getParent(), nullptr);
    EXPECT_FALSE(record().isNull());  // until the pop-up is gone
    drainPool();
    EXPECT_TRUE(alive.expired());
    EXPECT_TRUE(record().isNull());
    EXPECT_EQ(0, behind->began);
}

}  // namespace
}  // namespace tide::test
