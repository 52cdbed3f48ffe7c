/*
 * Opens the battle bar on a scene with a fake battle core and checks its speed and skip buttons,
 * labels and tips. The player's record, the speed table, the VIP table and the mission stars are
 * set first, since they decide what the bar shows and allows. Both buttons stay disabled until
 * applySpeedLevel marks the start of playback; from then on a press changes the stored level, the
 * core's play speed and the global time scale together. Tests call the button handlers directly,
 * except one that goes through a real tap.
 */
#include "battle/BMMain.h"

#include <gtest/gtest.h>

#include "data/VipTables.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelProtocol.h"
#include "tests/battle/BattleHudTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingletonResets.h"

// These values are shared by the whole process, so without the reset a VIP table or a speed level
// from one test would decide the outcome of the next.
TIDE_TEST_RESET(battleHud)
{
    PlayerLoadData::sharedPlayerLoadData()->record = PlayerRecord();
    VipTable = JsonCore::Array();
    setTextLookup({});
    setHudBattleRecordSource(nullptr);
    setHudMissionStarsSource(nullptr);
}

namespace tide::test {
namespace {

using extension::TDControlButton;

class BMMainTest : public BattleHudTest {
protected:
    // The bar on the running scene, loaded for the current record, driving the fake core->
    BMMain* openBar()
    {
        BMMain* bar = openScreen<BMMain>(scene);
        if (bar != nullptr) {
            // The bar is given its core before any button is used, as presses act on it. The core
            // also joins the scene, so a test that opens several bars has to take it out again in
            // between.
            bar->setBattleCore(core);
            scene->addChild(core);
        }
        return bar;
    }
    static std::string speedLabel(BMMain* bar) { return textAt(bar, {5, 2}); }

    // VIP levels 0 to 4; "vip_skip" opens at level 3.
    static void vipSkipAtLevel3()
    {
        // The row's position in the table is the VIP level, so a row is pushed for each level from
        // 0, including those that do not unlock skipping.
        for (int level = 0; level <= 4; ++level) {
            JsonCore::Array keys;
            keys.pushBack(JsonCore::Value(std::string(level == 3 ? "vip_skip" : "vip_other")));
            JsonCore::Value row;
            row["fun_key"] = JsonCore::Value(keys);
            VipTable.pushBack(row);
        }
    }
};

TEST_F(BMMainTest, LoadsPlacedWithBothButtonsDisabledAndShowsTheLevelAndTurns)
{
    player().fightSpeedIndex = 2;
    BMMain* bar = openBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->unboundNames().empty());
    // The bar's parts are anchored to the top edge of a 960 by 640 screen: left corner, right
    // corner and middle.
    EXPECT_TRUE(bar->getChildByTag(1)->getPosition().equals(TDPoint(0, 640)));
    EXPECT_TRUE(bar->getChildByTag(2)->getPosition().equals(TDPoint(960, 640)));
    EXPECT_TRUE(bar->getChildByTag(4)->getPosition().equals(TDPoint(480, 640)));
    ASSERT_NE(speedButton(bar), nullptr);
    ASSERT_NE(skipButton(bar), nullptr);
    // The buttons wait for playback, but the label already shows the stored level 2.
    EXPECT_FALSE(speedButton(bar)->isEnabled());
    EXPECT_FALSE(skipButton(bar)->isEnabled());
    EXPECT_EQ(speedLabel(bar), "2");

    bar->setTurn(17);
    EXPECT_EQ(textAt(bar, {4, 0}), "17");
}

TEST_F(BMMainTest, TheBattleTypeDecidesWhichButtonsShow)
{
    struct Case {
        int type;
        bool speed;
        bool skip;
    };
    for (const Case& c : {Case{kBattleTypeMission, true, true}, Case{kBattleTypeArena, true, true},
                          Case{kBattleTypeOpeningDemo, false, false}, Case{kBattleTypeLadder, true, false}}) {
        SCOPED_TRACE(c.type);
        // The record has to be in place before the screen opens, because the bar decides on its
        // buttons while loading. No button is pressed here, so the bar gets no core.
        useRecord(battle(c.type));
        BMMain* bar = openScreen<BMMain>(scene);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getChildByTag(5)->isVisible(), c.speed);
        EXPECT_EQ(bar->getChildByTag(6)->isVisible(), c.skip);
        bar->removeFromParentAndCleanup(true);
    }
}

TEST_F(BMMainTest, PlaybackAppliesTheLevelsRateAndEnablesTheButtons)
{
    player().fightSpeedIndex = 3;
    BMMain* bar = openBar();
    ASSERT_NE(bar, nullptr);
    bar->applySpeedLevel();
    // Level and rate are different things: level 3 plays at four times the normal speed.
    EXPECT_FLOAT_EQ(core->playSpeed, 4.0f);
    EXPECT_FLOAT_EQ(timeScale(), 4.0f);
    EXPECT_TRUE(speedButton(bar)->isEnabled());
    EXPECT_TRUE(skipButton(bar)->isEnabled());
}

TEST_F(BMMainTest, SpeedPressesCycleThroughTheUnlockedLevelsAndFallBackToOneAtALockedLevel)
{
    struct Press {
        int playerLevel;
        int levelBefore;
        int levelAfter;
        float rate;
        const char* tip;  // null: none
    };
    // The rates for levels 1, 2 and 3 are 1, 2 and 4. A player at level 20 pressing from 2 asks
    // for 3, which is locked, and drops to 1. At level 5 the press asks for 2, which opens at 10,
    // so the level stays 1 and the tip appears all the same.
    const Press presses[] = {
        {50, 1, 2, 2.0f, nullptr},
        {50, 2, 3, 4.0f, nullptr},
        {50, 3, 1, 1.0f, nullptr},              // past the last level: back to 1
        {20, 2, 1, 1.0f, "<@pop_fightspeed>"},  // level 3 opens at 30: back to 1, not 2
        {5, 1, 1, 1.0f, "<@pop_fightspeed>"},
    };
    loadShippedTexts();
    BMMain* bar = openBar();
    ASSERT_NE(bar, nullptr);
    for (const Press& press : presses) {
        SCOPED_TRACE(std::to_string(press.playerLevel) + " from " + std::to_string(press.levelBefore));
        // Clears the tip of the previous press, which would otherwise be taken for one shown by
        // this press.
        clearTip();
        player().level = press.playerLevel;
        player().fightSpeedIndex = press.levelBefore;
        bar->onButtonSpeed(speedButton(bar), extension::kTDControlEventTouchUpInside);
        EXPECT_EQ(player().fightSpeedIndex, press.levelAfter);
        // The label and the time scale change at once.
        EXPECT_EQ(speedLabel(bar), std::to_string(press.levelAfter));
        EXPECT_FLOAT_EQ(timeScale(), press.rate);
        EXPECT_FLOAT_EQ(core->playSpeed, press.rate);
        if (press.tip == nullptr) {
            EXPECT_EQ(shownTip(), "");
        } else {
            // The tip names the level that was asked for, one above the level before the press,
            // along with the player level that opens it.
            const std::string unlockAt =
                press.levelBefore == 2 ? "Battle speed 3 opens at level 30." : "Battle speed 2 opens at level 10.";
            EXPECT_EQ(shownTip(), unlockAt);
        }
    }
}

TEST_F(BMMainTest, TheSpeedButtonAnswersATapOncePlaybackHasStarted)
{
    BMMain* bar = openBar();
    ASSERT_NE(bar, nullptr);
    frame();
    // Disabled during the intro.
    const TDPoint button = speedButton(bar)->convertToWorldSpace(TDPoint(45, 22));
    // World coordinates count up from the bottom edge and the tap counts down from the top, hence
    // 640 minus y. The button is disabled here, so the level must stay 1.
    tap(button.x, 640 - button.y);
    EXPECT_EQ(player().fightSpeedIndex, 1);
    bar->applySpeedLevel();
    tap(button.x, 640 - button.y);
    EXPECT_EQ(player().fightSpeedIndex, 2);
    EXPECT_FLOAT_EQ(timeScale(), 2.0f);
}

TEST_F(BMMainTest, AMissingSpeedEntryFallsBackToLevelOneAndNeverToRateZero)
{
    struct Case {
        std::vector<SpeedSpec> speeds;
        int level;
        BattleSpeed expected;
    };
    // Each entry is level, rate and the player level that opens it. When level 2 has a rate of 0,
    // level 1 is used with its own rate of 3. When level 1 is missing as well, a fixed level 1 at
    // rate 1 steps in, so the game's time can never be scaled to a standstill.
    const Case cases[] = {
        {{{1, 1, 1}, {2, 2, 10}}, 5, {1, 1}},  // no entry for the level
        {{{1, 3, 1}, {2, 0, 1}}, 2, {1, 3}},   // a rate of 0
        {{{2, 2, 1}}, 1, {1, 1}},              // not even level 1
        {{}, 1, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        writeSpeeds(c.speeds);
        LogCapture log;
        const BattleSpeed speed = battleSpeedForLevel(c.level);
        EXPECT_EQ(speed.level, c.expected.level);
        EXPECT_EQ(speed.rate, c.expected.rate);
        EXPECT_TRUE(log.contains("BMMain: no usable battle speed for level")) << log.text();
    }

    // Applied at the start of play, the fallback level is kept and shown.
    writeSpeeds({{1, 1, 1}, {2, 2, 10}});
    // The stored level 7 has no entry in the table. Starting playback must replace it, or the
    // label and the next press would go on from a level that does not exist.
    player().fightSpeedIndex = 7;
    BMMain* bar = openBar();
    ASSERT_NE(bar, nullptr);
    bar->applySpeedLevel();
    EXPECT_EQ(player().fightSpeedIndex, 1);
    EXPECT_EQ(speedLabel(bar), "1");
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(core->playSpeed, 1.0f);
}

TEST_F(BMMainTest, SkipFollowsTheVipAndStarRuleInMissionsOnly)
{
    struct Case {
        int type;
        int vip;
        int stars;
        bool skips;
    };
    // In a mission either condition is enough: 2 stars at VIP 2, or VIP 3 with no stars. The other
    // battle types allow skipping even with VIP 0 and no stars.
    const Case cases[] = {
        {kBattleTypeMission, 2, 0, false},   {kBattleTypeMission, 2, 1, false}, {kBattleTypeMission, 2, 2, true},
        {kBattleTypeMission, 3, 0, true},    {kBattleTypeArena, 0, 0, true},    {kBattleTypeRaid, 0, 0, true},
        {kBattleTypeSeaMonster, 0, 0, true},
    };
    vipSkipAtLevel3();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " vip " + std::to_string(c.vip) + " stars " + std::to_string(c.stars));
        // The rule is checked by itself first and then through the button, so a failure tells
        // whether the rule or the bar is wrong.
        EXPECT_EQ(battleSkipAllowed(c.type, c.vip, c.stars), c.skips);

        useRecord(battle(c.type));
        player().vip = c.vip;
        missionStars = c.stars;
        clearTip();
        BMMain* bar = openBar();
        ASSERT_NE(bar, nullptr);
        bar->applySpeedLevel();
        // A skip counts only while the battle is playing, so the fake core is put into that state
        // by hand.
        core->state = kBattleStatePlaying;
        player().fightSpeedIndex = 3;
        bar->onButtonSpeed(speedButton(bar), extension::kTDControlEventTouchUpInside);
        bar->onButtonSkip(skipButton(bar), extension::kTDControlEventTouchUpInside);
        if (c.skips) {
            // The bar only requests the skip by changing the core's state, and it disables the
            // button so that the request is made once.
            EXPECT_EQ(core->state, kBattleStateSkipRequested);
            EXPECT_FLOAT_EQ(timeScale(), 1.0f);
            EXPECT_FALSE(skipButton(bar)->isEnabled());
            EXPECT_EQ(shownTip(), "");
        } else {
            EXPECT_EQ(core->state, kBattleStatePlaying);
            // This test loads no texts, so the tip appears as its bare key.
            EXPECT_EQ(shownTip(), "<@pop_pve_1>");
            EXPECT_TRUE(skipButton(bar)->isEnabled());
        }
        bar->removeFromParentAndCleanup(true);
        // The core goes as well as the bar, because openBar adds the same core to the scene again
        // in the next round.
        core->removeFromParentAndCleanup(true);
    }
}

TEST_F(BMMainTest, SkipBeforePlaybackHasStartedDoesNothing)
{
    // An arena battle may be skipped at any VIP level, so here nothing but the core's state can
    // stop the skip.
    useRecord(battle(kBattleTypeArena));
    BMMain* bar = openBar();
    ASSERT_NE(bar, nullptr);
    for (int state : {kBattleStateIdle, kBattleStateReady, kBattleStateStarting}) {
        core->state = state;
        bar->onButtonSkip(skipButton(bar), extension::kTDControlEventTouchUpInside);
        EXPECT_EQ(core->state, state);
    }
    // The press is ignored without a tip, unlike a press refused by the VIP and star rule.
    EXPECT_EQ(shownTip(), "");
}

}  // namespace
}  // namespace tide::test
