/*
 * Checks a bar of buttons described by a table: which button a press means, whether the player's
 * level lets it open, and what arguments its screen gets. The fixture fills the global unlock
 * table, and the level test then sets the level in the shared player record, because the opening
 * check reads it from there. A pressed node leads to its holder's tag, the tag to a button, and
 * the button to its arguments. The fold of the bar is a small state of its own and is tested
 * without the fixture.
 */
#include "shell/kit/FunctionBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/GuideTables.h"
#include "engine/core/TDNode.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/shell/OverlayReading.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/ContentTexts.h"

namespace {

// The gaps between the tags leave values such as 2 that belong to no button, which the lookup test
// asks for.
enum BarTag { kHeroHolder = 1, kShopHolder = 5, kNewsHolder = 9 };

// The three rows differ on purpose: the hero passes startTab 3, the shop leaves every optional
// field out, and the news sets the last flag, which lets it open below its level.
const FunctionBar kTestBar = {
    {kHeroHolder, "hero", "HeroBGLayer", "startTab", 3},
    {kShopHolder, "shop", "ShoppeLayer"},
    {kNewsHolder, "news", "ActivityNoticeLayer", nullptr, 0, true},
};

class FunctionBarTest : public tide::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        tide::test::loadShippedTexts();
        MenuUnlockTable = JsonCore::Value();
        MenuUnlockTable["hero"] = JsonCore::Value(5);
        // Written as text while its neighbours are numbers; both forms must be read as a level.
        MenuUnlockTable["shop"] = JsonCore::Value("8");
        MenuUnlockTable["news"] = JsonCore::Value(20);
    }
    void TearDown() override
    {
        // The record and the table outlive the test, so both go back to empty values; otherwise
        // the last level and rows would reach the next test.
        PlayerLoadData::sharedPlayerLoadData()->record = PlayerRecord();
        MenuUnlockTable = JsonCore::Value();
        ScreenTest::TearDown();
    }
};

TEST_F(FunctionBarTest, AButtonOpensFromItsRowsLevelAndBelowItTipsThatLevel)
{
    const struct {
        const char* name;
        int tag;
        int level;
        bool unlocked;  // its face shows
        bool opens;
        const char* tip;
    } cases[] = {
        {"exactly the row's level", kHeroHolder, 5, true, true, ""},
        {"one below", kHeroHolder, 4, false, false, "Opens when the castle reaches level 5."},
        {"a row written as text", kShopHolder, 7, false, false, "Opens when the castle reaches level 8."},
        {"above a row written as text", kShopHolder, 9, true, true, ""},
        {"any level, below its row: opens, no face", kNewsHolder, 1, false, true, ""},
        {"any level, at its row", kNewsHolder, 20, true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerLoadData::sharedPlayerLoadData()->record.level = c.level;
        const FunctionButton* button = kTestBar.buttonAt(c.tag);
        ASSERT_NE(nullptr, button);
        // The face and the opening are separate answers. At level 1 the news button, whose row
        // says 20, shows no face and still opens.
        EXPECT_EQ(c.unlocked, FunctionBar::isUnlockedAt(*button, c.level));
        EXPECT_EQ(c.opens, FunctionBar::checkOpens(*button));
        EXPECT_EQ(c.tip, overlay_test::tipText());
        // Lets the tip run out, since the case after a refused button may expect no tip at all.
        frames(70);
    }
}

TEST_F(FunctionBarTest, ThePressedHolderPicksTheButtonAndItsArguments)
{
    tide::TDNode* holder = tide::TDNode::create();
    holder->setTag(kHeroHolder);
    tide::TDNode* pressed = tide::TDNode::create();
    holder->addChild(pressed);
    tide::TDNode* loose = tide::TDNode::create();

    const FunctionButton* hero = kTestBar.buttonAt(FunctionBar::holderTagOf(pressed));
    ASSERT_NE(nullptr, hero);
    EXPECT_STREQ("HeroBGLayer", hero->screen);
    // The button's name and number become one object, here startTab with 3. A button without an
    // argument gives a null value instead of an empty object.
    const JsonCore::Value heroArgs = FunctionBar::argsOf(*hero);
    EXPECT_EQ(JsonCore::kObject, heroArgs.getType());
    EXPECT_EQ(3, RecordView(heroArgs)["startTab"].asInt());
    EXPECT_TRUE(FunctionBar::argsOf(*kTestBar.buttonAt(kShopHolder)).isNull()) << "no argument, no arguments";

    EXPECT_EQ(-1, FunctionBar::holderTagOf(loose)) << "a button in no holder";
    EXPECT_EQ(-1, FunctionBar::holderTagOf(nullptr));
    for (int tag : {-1, 0, 2, 10}) {
        EXPECT_EQ(nullptr, kTestBar.buttonAt(tag)) << "no button at " << tag;
    }
}

TEST(BarFoldTest, EachToggleFoldsTheOtherWayAndOpeningAnOpenBarRunsOpenAgain)
{
    BarFold fold(true);
    // The toggle returns the name for the new state and changes the state with it: from open it
    // gives Close, from closed Open. Calling open on an open bar still returns Open and leaves the
    // state alone.
    EXPECT_STREQ("Close", fold.toggle());
    EXPECT_FALSE(fold.isOpen());
    EXPECT_STREQ("Open", fold.toggle());
    EXPECT_TRUE(fold.isOpen());
    EXPECT_STREQ("Open", fold.open());
    EXPECT_TRUE(fold.isOpen());
}

}  // namespace
