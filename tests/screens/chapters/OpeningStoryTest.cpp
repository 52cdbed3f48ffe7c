// The story text box and the opening cartoon scene: the text scrolled a page per tap and handed
// over by its mode, the story's two halves by the scene the player comes from, the cartoon's
// frames and the demonstration battle, and the way round a demonstration record that fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleRecord.h"
#include "engine/layouts/HGVList.h"
#include "screens/chapters/BeginCartoonScene.h"
#include "screens/chapters/ChapterDialogLayer.h"
#include "foundation/DownloadedFiles.h"
#include "foundation/ScreenGlobals.h"
#include "shell/kit/ScreenLayer.h"
#include "state/scene/SceneKind.h"
#include "state/scene/SceneLoadSteps.h"
#include "tests/screens/chapters/ChapterTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/FixtureData.h"
#include "tests/support/LogCapture.h"

namespace {

using chapters_test::Names;

// A screen under the box that counts the touches it is offered.
class TouchCounter : public ScreenLayer {
public:
    // The layer comes back autoreleased, so the caller has to add it to a parent before the pool
    // is emptied if it is to live on.
    static TouchCounter* create()
    {
        auto* layer = new TouchCounter();
        layer->init();
        layer->autorelease();
        return layer;
    }
    // Counting happens before the touch is claimed, so the count rises only when nothing above has
    // kept the touch for itself.
    bool tdTouchBegan(tide::TDTouch*, tide::TDEvent*) override
    {
        ++touches;
        return true;
    }
    int touches = 0;

protected:
    std::optional<TouchRegistration> touchRegistration() const override { return TouchPriority::kTakesTouches; }
};

// A missing parent, a missing child and a child of another type all give null, so one check at the
// caller covers the three.
template <typename Screen>
Screen* childOf(tide::TDNode* parent, int tag)
{
    return parent != nullptr ? dynamic_cast<Screen*>(parent->getChildByTag(tag)) : nullptr;
}

// Plays the opening story from its text boxes to the demonstration battle or role creation. The
// cartoon scene picks its text by previousSceneKind, which enterFrom() sets, and tapThrough() then
// closes the box so that the scene goes on. Scene kinds, the battle record and the list of
// downloaded files are globals that outlive a test, so TearDown() puts them back before the base
// class takes its own down.
class OpeningStoryTest : public chapters_test::ChapterScreenTest {
protected:
    void SetUp() override
    {
        ChapterScreenTest::SetUp();
        resetScreenGlobals(ScreenGlobalsGroup::Chapter);
        standIns.standIn("CreatPlayerRoleLayer");
        // A story is named without its number: "@st_long" takes in the texts ending in _1 to _3
        // and "@st_short" only one. There is no text for "@st_none", which gives the empty box of
        // the story test.
        tide::test::addTexts({{"@st_long_1", "The lanterns went dark."},
                              {"@st_long_2", "The fleets came{n}out of the fog."},
                              {"@st_long_3", "The Reach held."},
                              {"@st_short_1", "Tap on."}});
    }
    void TearDown() override
    {
        BattleSceneLoadData::sharedBattleSceneLoadData()->reset();
        downloadedFiles.clear();
        previousSceneKind = -1;
        ChapterScreenTest::TearDown();
    }

    BeginCartoonScene* enterFrom(int previousKind)
    {
        // Must be set before the scene is created and entered, since it decides which text, if
        // any, the scene shows.
        previousSceneKind = previousKind;
        BeginCartoonScene* cartoon = BeginCartoonScene::create();
        EXPECT_NE(nullptr, cartoon);
        director->replaceScene(cartoon);
        // The replacement takes effect while frames run, so the scene's children can be looked at
        // only after these.
        frames(2);
        return cartoon;
    }
    // Taps the box until it goes (bounded); the container's height after each tap that kept it.
    std::vector<int> tapThrough(ChapterDialogLayer* box)
    {
        std::vector<int> positions;
        // The last tap removes the box from its parent, and the loop condition still has to ask it
        // for that parent, so it is held until the check after the loop.
        box->retain();
        for (int i = 0; i < 20 && box->getParent() != nullptr; ++i) {
            tap(480, 320);
            frame();
            // The tap that closes the box adds no position. A long text closed by the fifth tap
            // therefore gives four entries, and a box closed by its first tap gives an empty list.
            if (box->getParent() != nullptr) {
                positions.push_back(static_cast<int>(box->textList->getContainer()->getPositionY()));
            }
        }
        EXPECT_EQ(nullptr, box->getParent()) << "the box never closed";
        box->release();
        return positions;
    }
};

TEST_F(OpeningStoryTest, TheStoryBoxScrollsTwoLinesATapAndHandsOverByItsMode)
{
    struct Case {
        const char* name;
        const char* key;
        int mode;
        bool guideUnfinished;
        // The container after each tap before the close, in lines as drawn.
        std::vector<int> linePositions;
        int callbacks;
        Names guideCalls;
    };
    // The long text is twelve lines with four shown, so it starts eight lines down: four taps
    // bring it to -6, -4, -2 and 0, and the fifth closes it. Mode 1 hands over through the end
    // callback; mode 0 never calls it and continues guide step 2 instead, and that only while the
    // step is unfinished.
    const Case cases[] = {
        // Three paragraphs, each a page of four lines: from twelve lines down (less the page
        // shown) up by two lines a tap, never past the top.
        {"long, tall box", "@st_long", 1, false, {-6, -4, -2, 0}, 1, {}},
        {"no text: the first tap closes", "@st_none", 1, false, {}, 1, {}},
        {"fits the short box", "@st_short", 0, true, {}, 0, {"continue 2"}},
        {"short box, guide done", "@st_short", 0, false, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        guides.calls.clear();
        guides.unfinished = c.guideUnfinished ? std::set<int>{2} : std::set<int>{};
        // Added beneath the box to show what the box lets through.
        TouchCounter* below = TouchCounter::create();
        scene->addChild(below);
        ChapterDialogLayer* box = ChapterDialogLayer::create({c.key, c.mode});
        ASSERT_NE(nullptr, box);
        int callbacks = 0;
        box->setEndCallback([&callbacks] { ++callbacks; });
        ASSERT_TRUE(placeScreen(box, scene, OpenOptions().at(100, 1)));
        frame();
        EXPECT_EQ(40, box->lineStep);
        // The face's line at 38 pixels is taller than the step; the box shows whole lines only.
        const int line = box->lineHeight;
        EXPECT_GT(line, box->lineStep);
        // Integer division drops the part of a line that would not fit. A drawn line is taller
        // than 40 pixels, so the short box of 80 holds one line at most, and a line of 42 would
        // give the tall box 180 / 42 = 4 lines, 168 pixels high.
        const int lines = c.mode == 1 ? 180 / line : 80 / line;
        EXPECT_EQ(lines * line, static_cast<int>(box->textList->getContentSize().height));
        std::vector<int> expected;
        // Positions are kept in lines and turned into pixels here, so the table does not depend on
        // the font: at 42 pixels a line, -6 becomes -252.
        for (int position : c.linePositions) {
            expected.push_back(position * line);
        }
        EXPECT_EQ(expected, tapThrough(box));
        EXPECT_EQ(c.callbacks, callbacks);
        EXPECT_EQ(c.guideCalls, guides.calls);
        EXPECT_EQ(0, below->touches) << "the box takes every touch while shown";
        // With the box gone the same tap reaches the layer below, which proves that the zero
        // before it was the box's doing and not a counter that never gets touches.
        tap(480, 320);
        EXPECT_EQ(1, below->touches);
        below->removeFromParentAndCleanup(true);
    }
}

TEST_F(OpeningStoryTest, FromTheLoginTheFirstTextLeadsThroughTheFramesToTheDemonstration)
{
    // The number is padded to two digits, so 9 gives 09 while 10 and 12 stay as they are.
    EXPECT_EQ("000_juqing_01", BeginCartoonScene::frameLayout(1));
    EXPECT_EQ("000_juqing_09", BeginCartoonScene::frameLayout(9));
    EXPECT_EQ("000_juqing_10", BeginCartoonScene::frameLayout(10));
    EXPECT_EQ("000_juqing_12", BeginCartoonScene::frameLayout(12));

    BeginCartoonScene* cartoon = enterFrom(kSceneKindLogin);
    auto* box = childOf<ChapterDialogLayer>(cartoon, BeginCartoonScene::kDialogTag);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(BeginCartoonScene::kDialogZ, box->getZOrder());
    EXPECT_EQ("@yd1_desc", box->args().textKey);
    // An empty list would mean that the first tap already closed the box.
    EXPECT_FALSE(tapThrough(box).empty()) << "the demo's first text runs over a page";

    // The shipped frames, one at a time, each for its timeline.
    tide::test::LogCapture log;
    // Each frame is tagged with its own number and is the only child while it plays, so the one
    // before must have been removed. The 2.6 seconds outlast a frame's timeline, and the next turn
    // of the loop finds its successor in place.
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(1u, cartoon->getChildrenCount());
        tide::TDNode* frame = cartoon->getChildByTag(n);
        ASSERT_NE(nullptr, frame);
        EXPECT_EQ(nullptr, dynamic_cast<ChapterDialogLayer*>(frame));
        EXPECT_EQ(kSceneKindLogin, previousSceneKind) << "no switch while the frames play";
        seconds(2.6f);
    }
    // No frame 4: the demonstration battle from the shipped record, the frame not missed.
    EXPECT_FALSE(log.contains("000_juqing_04")) << log.text();
    EXPECT_EQ(kSceneKindBattle, currentSceneKind);
    // Filled from the demonstration record before the battle scene takes over; its base must be an
    // object for the battle to count as loaded.
    JsonCore::Value& record = BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord;
    EXPECT_EQ(kBattleTypeOpeningDemo, record["type"].getInt());
    EXPECT_EQ(JsonCore::kObject, record["base"].getType());
}

TEST_F(OpeningStoryTest, WhatTheSceneShowsFollowsThePreviousScene)
{
    struct Case {
        int previousKind;
        const char* textKey;  // null: nothing shown
    };
    // Login and reload both begin the story, a return from battle brings the second half, and any
    // other origin tried here, including none at all, leaves the scene empty.
    const Case cases[] = {
        {kSceneKindLogin, "@yd1_desc"},
        {kSceneKindReload, "@yd1_desc"},
        {kSceneKindBattle, "@yd2_desc"},
        {kSceneKindMainCity, nullptr},
        {-1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.previousKind);
        BeginCartoonScene* cartoon = enterFrom(c.previousKind);
        if (c.textKey == nullptr) {
            EXPECT_EQ(0u, cartoon->getChildrenCount());
            continue;
        }
        auto* box = childOf<ChapterDialogLayer>(cartoon, BeginCartoonScene::kDialogTag);
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(c.textKey, box->args().textKey);
        EXPECT_EQ(ChapterDialogLayer::kTallMode, box->args().mode);
    }
}

TEST_F(OpeningStoryTest, BackFromTheDemonstrationTheSecondTextLeadsToRoleCreation)
{
    BeginCartoonScene* cartoon = enterFrom(kSceneKindBattle);
    auto* box = childOf<ChapterDialogLayer>(cartoon, BeginCartoonScene::kDialogTag);
    ASSERT_NE(nullptr, box);
    // Role creation must wait for the text to be tapped away, so nothing may be loaded yet.
    EXPECT_EQ(Names{}, standIns.loaded);
    tapThrough(box);
    EXPECT_EQ(Names{"CreatPlayerRoleLayer"}, standIns.loaded);
    EXPECT_EQ(1u, cartoon->getChildrenCount()) << "role creation on the scene";
    // Still the value for no scene kind, as the second half goes straight to role creation.
    EXPECT_EQ(-1, currentSceneKind) << "no battle on the way";
}

TEST_F(OpeningStoryTest, ADemonstrationRecordThatCannotBePlayedSkipsToTheSecondText)
{
    tide::test::FileSandbox sandbox;
    useResourceRoot(HARBOUR_BUNDLE_DIR);  // the sandbox took the resource root
    // Listing the file as downloaded makes the copy written under the data path's download folder
    // count in place of the shipped record.
    downloadedFiles.push_back("json/battle_show_model.json");
    // Three ways to fail: text cut off in the middle, valid JSON whose battle_data is an array
    // where an object is needed, and a root that is itself an array.
    for (const char* text : {"{\"data\": {\"battle_", "{\"data\": {\"battle_data\": []}}", "[]"}) {
        SCOPED_TRACE(text);
        sandbox.write(sandbox.dataPath() + "download/json/battle_show_model.json", text);
        BeginCartoonScene* cartoon = enterFrom(kSceneKindLogin);
        // Jumping past the frames spares the test their playing time and leads directly to the
        // attempt to load the record.
        cartoon->playFrame(4);  // past the last frame
        EXPECT_EQ(kSceneKindLogin, previousSceneKind);
        // A rejected record must leave nothing behind, and the scene kind above must not have
        // moved, or a battle would have been half started.
        EXPECT_TRUE(BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord.isNull());
        auto* box = childOf<ChapterDialogLayer>(cartoon, BeginCartoonScene::kDialogTag);
        ASSERT_NE(nullptr, box);
        EXPECT_EQ("@yd2_desc", box->args().textKey);
        // The list grows across the loop, and each turn compares all of it, so it is emptied
        // before the box leads on to role creation.
        standIns.loaded.clear();
        tapThrough(box);
        EXPECT_EQ(Names{"CreatPlayerRoleLayer"}, standIns.loaded);
    }
}

}  // namespace
