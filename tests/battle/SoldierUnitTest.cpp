/*
 * Checks how a SoldierUnit passes from one action to the next, how it looks on the way and when it
 * tells its owner that an action is done. SetUp builds a sandboxed bundle with a troop table, a
 * generated figure and a shadow picture, and the helpers create soldiers from it with or without
 * an owner. Tests set an action, let game time pass in whole frames and then read the action, the
 * frame shown, the opacity and the number of running actions. Times are mostly taken from the
 * figure's own animations, with a few frames of margin because an action takes its first step a
 * frame after it starts.
 */
#include "battle/SoldierUnit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/TroopTables.h"
#include "engine/core/TDActionManager.h"
#include "engine/render/TDHierarchiesAnimate.h"
#include "engine/render/TDHierarchiesSprite.h"
#include "tests/battle/BattleTestSupport.h"
#include "tests/platform/ImageFixtures.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/BattleTableWriter.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"

#include <png.h>

namespace tide::test {
namespace {

using extension::TDHierarchiesAnimate;
using extension::TDHierarchiesSprite;

// A hero unit reduced to what a soldier tells it.
class CountingOwner : public TDNode, public SoldierUnitOwner {
public:
    // The tests look only at the count; none of them depends on the returned number.
    int onSoldierActionDone() override
    {
        ++reports;
        return 7;
    }
    int reports = 0;
};

class SoldierUnitTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The root has to point at the sandbox before the troop table is written and loaded.
        useResourceRoot(sandbox.bundlePath());
        writeTroops({{"troop_sword", 1, "troop_sword.sprites", "troop_sword.hanims", "1.2", "", "", ""}});
        writeTroopFigure(sandbox, "troop_sword");
        PngSpec shadow;
        shadow.width = 8;
        shadow.height = 4;
        shadow.colorType = PNG_COLOR_TYPE_RGBA;
        // Width 8 times height 4 times 4 channels makes 128 samples, each of them half strength.
        shadow.samples.assign(8 * 4 * 4, 128);
        // The space before the dot belongs to the file name; the test that removes the picture
        // spells it the same way.
        sandbox.write(sandbox.bundlePath() + "game_common/touying .png", makePNG(shadow));
    }

    void writeTroops(const std::vector<TroopSpec>& troops)
    {
        sandbox.write(sandbox.bundlePath() + "download/data/troop.xml", troopTableXml(troops));
        // Emptied before loading, so that no row of an earlier table survives into the new one.
        TroopTable.clear();
        loadTroopTables();
    }

    // A soldier of the troop on the running scene.
    SoldierUnit* enlist(const std::string& troop = "troop_sword")
    {
        SoldierUnit* soldier = SoldierUnit::create(troop);
        // A troop that cannot be built gives null, which is passed on for the test to check.
        if (soldier != nullptr) {
            scene->addChild(soldier);
        }
        return soldier;
    }

    // A soldier led by a new owner on the running scene.
    SoldierUnit* enlistUnderOwner(CountingOwner*& owner)
    {
        owner = new CountingOwner();
        owner->autorelease();
        scene->addChild(owner);
        SoldierUnit* soldier = SoldierUnit::create("troop_sword");
        if (soldier != nullptr) {
            owner->addChild(soldier);
            // The owner is set apart from the parent; the two need not be the same node.
            soldier->setOwner(owner);
        }
        return soldier;
    }

    // Builds an action just to read its length, so the tests follow the figure's files instead of
    // fixed times.
    static float duration(SoldierUnit* soldier, const char* animation)
    {
        return TDHierarchiesAnimate::create(animation, soldier->getSprite()->getAnimation())->getDuration();
    }
    static unsigned int running(TDNode* node)
    {
        return TDDirector::sharedDirector()->getActionManager()->numberOfRunningActionsInTarget(node);
    }

    // Game time passes in whole frames, at least the given seconds; only the last is drawn,
    // for the pictures read after it.
    void play(float seconds)
    {
        // The small subtraction absorbs rounding: three frames' worth of seconds may divide to
        // 3.0000002, which would otherwise round up to 4. Zero or negative time gives no frame at
        // all.
        const int count = static_cast<int>(std::ceil(seconds / kFrame - 1e-3f));
        for (int i = 1; i < count; ++i) {
            stepUndrawn(director, kFrame);
        }
        if (count > 0) {
            frame();
        }
    }

    FileSandbox sandbox;
};

TEST_F(SoldierUnitTest, ASoldierStandsIdleOverItsShadowFacingTheOtherWay)
{
    SoldierUnit* soldier = enlist();
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(soldier->getAction(), kSoldierActionIdle);
    EXPECT_EQ(soldier->getTroopType(), 1);
    // The table says 1.2, and the soldier takes half of it.
    EXPECT_FLOAT_EQ(soldier->getTroopScale(), 0.6f);
    ASSERT_EQ(soldier->getChildrenCount(), 2u);
    auto* shadow = static_cast<TDNode*>(soldier->getChildren()->objectAtIndex(0));
    EXPECT_EQ(shadow->getZOrder(), 0);
    EXPECT_FLOAT_EQ(shadow->getScale(), 0.5f);
    TDHierarchiesSprite* figure = soldier->getSprite();
    EXPECT_EQ(soldier->getChildren()->objectAtIndex(1), figure);
    EXPECT_EQ(figure->getZOrder(), 1);
    EXPECT_TRUE(figure->isFlipX());
    EXPECT_FLOAT_EQ(figure->getScale(), 0.6f);
    EXPECT_EQ(figure->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
    // This pair of factors is the usual blend for colours already multiplied by their alpha.
    EXPECT_EQ(figure->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_EQ(running(figure), 1u);

    // The idle loop runs on: past its end it starts over.
    play(1.25f);
    // A low frame after 1.25 seconds, with the action still running, shows that the loop has
    // wrapped and not stopped at its end.
    EXPECT_GE(figure->getCurrentFrame(), 1);
    EXPECT_LE(figure->getCurrentFrame(), 4);
    EXPECT_EQ(running(figure), 1u);
}

// A scale of 2 gives 1.0, while an empty, zero or negative one counts as 1 and gives 0.5. The
// stored scale and the figure's must agree.
TEST_F(SoldierUnitTest, TheTroopScaleIsHalfTheTableScaleOrAHalf)
{
    const std::vector<std::pair<std::string, float>> cases = {
        {"1.2", 0.6f}, {"2", 1.0f}, {"", 0.5f}, {"0", 0.5f}, {"-1", 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE("scale \"" + c.first + "\"");
        writeTroops({{"troop_sword", 1, "troop_sword.sprites", "troop_sword.hanims", c.first, "", "", ""}});
        SoldierUnit* soldier = SoldierUnit::create("troop_sword");
        ASSERT_NE(soldier, nullptr);
        EXPECT_FLOAT_EQ(soldier->getTroopScale(), c.second);
        EXPECT_FLOAT_EQ(soldier->getSprite()->getScale(), c.second);
    }
}

TEST_F(SoldierUnitTest, IdleOnAnIdleSoldierKeepsItsLoopWhereItIs)
{
    SoldierUnit* soldier = enlist();
    ASSERT_NE(soldier, nullptr);
    play(0.5f);
    const int shown = soldier->getSprite()->getCurrentFrame();
    // The loop has to be some way in, or a restart by the next call would not show as a drop in
    // the frame number.
    ASSERT_GE(shown, 4);
    soldier->setAction(kSoldierActionIdle);
    frame();
    EXPECT_GE(soldier->getSprite()->getCurrentFrame(), shown);
}

TEST_F(SoldierUnitTest, AnAttackOrAHitPlaysOnceThenIdlesAndTellsTheOwnerOnce)
{
    struct Case {
        SoldierAction action;
        const char* animation;
        // Attack frames start at 10 and hit frames at 20, so the frame number tells which
        // animation is playing.
        int firstFrame;
    };
    for (const Case& c : {Case{kSoldierActionAttack, "atk", 10}, Case{kSoldierActionHit, "hit", 20}}) {
        SCOPED_TRACE(c.animation);
        CountingOwner* owner = nullptr;
        SoldierUnit* soldier = enlistUnderOwner(owner);
        ASSERT_NE(soldier, nullptr);

        soldier->setAction(c.action);
        soldier->setAction(c.action);  // the same action again changes nothing
        EXPECT_EQ(soldier->getAction(), c.action);
        frame();
        EXPECT_GE(soldier->getSprite()->getCurrentFrame(), c.firstFrame);
        // With the frame already drawn above, this stops just short of the animation's end, so no
        // report may have come yet. The three frames after it carry the action past the end.
        play(duration(soldier, c.animation) - 2 * kFrame);
        EXPECT_EQ(owner->reports, 0);
        play(3 * kFrame);
        EXPECT_EQ(owner->reports, 1);
        EXPECT_EQ(soldier->getAction(), kSoldierActionIdle);
        EXPECT_EQ(soldier->getSprite()->getOpacity(), 255);
        // The idle loop that follows must not report, however long it runs, and its frames stay
        // below 10.
        play(2.0f);
        EXPECT_EQ(owner->reports, 1);
        EXPECT_LE(soldier->getSprite()->getCurrentFrame(), 9);
        owner->removeFromParent();
    }
}

// Only the dying action is set here; the soldier moves on to the fade by itself and is hidden when
// the fade ends.
TEST_F(SoldierUnitTest, ADyingSoldierFadesOutAndStaysHidden)
{
    SoldierUnit* soldier = enlist();
    ASSERT_NE(soldier, nullptr);
    soldier->setAction(kSoldierActionDie);
    // An action takes its first step on the frame after it starts.
    play(duration(soldier, "die") + 2 * kFrame);
    EXPECT_EQ(soldier->getAction(), kSoldierActionFadeOut);
    EXPECT_TRUE(soldier->isVisible());
    // This lands partway through the fade; with the 0.4 seconds after it, 0.75 in all, the fade
    // must be over.
    play(0.35f);
    EXPECT_GT(soldier->getSprite()->getOpacity(), 0);
    EXPECT_LT(soldier->getSprite()->getOpacity(), 160);
    play(0.4f);
    EXPECT_FALSE(soldier->isVisible());
    EXPECT_EQ(running(soldier->getSprite()), 0u);

    // Asking a hidden soldier to fade out again must neither start an action nor make it visible.
    soldier->setAction(kSoldierActionFadeOut);
    EXPECT_EQ(running(soldier->getSprite()), 0u);
    EXPECT_FALSE(soldier->isVisible());
}

// Both appear actions take the same course: a fade-in of 1.5 seconds, a second one under the
// reappear action, then idle.
TEST_F(SoldierUnitTest, AnAppearingSoldierFadesInTwiceThenIdles)
{
    for (SoldierAction appear : {kSoldierActionAppear, kSoldierActionAppearAlso}) {
        SCOPED_TRACE(appear);
        SoldierUnit* soldier = enlist();
        ASSERT_NE(soldier, nullptr);
        soldier->setAction(appear);
        // Transparent straight from setAction, before any frame, so the soldier does not flash at
        // full opacity.
        EXPECT_EQ(soldier->getSprite()->getOpacity(), 0);
        EXPECT_EQ(running(soldier->getSprite()), 1u);  // the idle loop was stopped
        play(0.75f);
        // Half of the 1.5 seconds gives half of 255, about 127; the margin of 12 allows for a few
        // frames either way.
        EXPECT_NEAR(soldier->getSprite()->getOpacity(), 127, 12);
        play(0.75f + 2 * kFrame);
        EXPECT_EQ(soldier->getAction(), kSoldierActionReappear);
        // The second fade starts from transparent whatever the opacity it was given.
        EXPECT_LT(soldier->getSprite()->getOpacity(), 60);
        play(1.5f + kFrame);
        EXPECT_EQ(soldier->getAction(), kSoldierActionIdle);
        EXPECT_EQ(soldier->getSprite()->getOpacity(), 255);
        EXPECT_EQ(running(soldier->getSprite()), 1u);
    }
}

// Values without an animation, even 9 and -1, are neither refused nor changed: getAction returns
// them while the idle loop goes on.
TEST_F(SoldierUnitTest, ActionsThatPlayNothingAreOnlyStored)
{
    SoldierUnit* soldier = enlist();
    ASSERT_NE(soldier, nullptr);
    for (int action : {static_cast<int>(kSoldierActionNone), 9, -1}) {
        soldier->setAction(action);
        EXPECT_EQ(soldier->getAction(), action);
        EXPECT_EQ(running(soldier->getSprite()), 1u);  // idle runs on
    }
}

TEST_F(SoldierUnitTest, AnAnimationTheTroopLacksStillEndsItsAction)
{
    // Written before the soldier is created, so that it is built from the figure without the
    // attack.
    writeTroopFigure(sandbox, "troop_sword", troopFigure("atk"));
    CountingOwner* owner = nullptr;
    SoldierUnit* soldier = enlistUnderOwner(owner);
    ASSERT_NE(soldier, nullptr);
    soldier->setAction(kSoldierActionAttack);
    EXPECT_EQ(owner->reports, 0);  // never from inside setAction
    // With nothing to play, a single frame ends the action; the report and the return to idle
    // still happen as after a real attack.
    frame();
    EXPECT_EQ(owner->reports, 1);
    EXPECT_EQ(soldier->getAction(), kSoldierActionIdle);
}

TEST_F(SoldierUnitTest, ASoldierWhoseOwnerHasGoneTellsNobody)
{
    // Never added to the scene, so this test holds the only reference of its own.
    auto* owner = new CountingOwner();
    SoldierUnit* soldier = enlist();
    ASSERT_NE(soldier, nullptr);
    soldier->setOwner(owner);
    soldier->setAction(kSoldierActionHit);
    TDWeakRef watched(owner);
    owner->release();
    // The release destroys the owner although the soldier was given it, which shows that the
    // soldier does not keep it alive.
    ASSERT_TRUE(watched.expired());
    play(duration(soldier, "hit") + 2 * kFrame);
    EXPECT_EQ(soldier->getAction(), kSoldierActionIdle);
}

TEST_F(SoldierUnitTest, AnOwnerThatIsNoObjectIsRefused)
{
    // Implements the owner interface but, unlike CountingOwner, which is a TDNode, does not derive
    // from TDObject.
    struct Bare : SoldierUnitOwner {
        int onSoldierActionDone() override { return ++calls; }
        int calls = 0;
    } bare;
    SoldierUnit* soldier = enlist();
    ASSERT_NE(soldier, nullptr);
    LogCapture log;
    soldier->setOwner(&bare);
    EXPECT_TRUE(log.contains("SoldierUnit::setOwner: the owner must be a TDObject")) << log.text();
    soldier->setAction(kSoldierActionAttack);
    // Plays the attack past its end, the moment at which an accepted owner would have been told.
    play(duration(soldier, "atk") + 2 * kFrame);
    EXPECT_EQ(bare.calls, 0);
}

TEST_F(SoldierUnitTest, NoSoldierComesOfAMissingTroopOrFilesThatCannotBeLoaded)
{
    // The ghost has a table row but no figure files in the sandbox, while "troop_none" has no row,
    // so the two cases fail at different steps and log different lines.
    writeTroops({{"troop_sword", 1, "troop_sword.sprites", "troop_sword.hanims", "1.2", "", "", ""},
                 {"troop_ghost", 2, "troop_ghost.sprites", "troop_ghost.hanims", "1", "", "", ""}});
    struct Case {
        const char* troop;
        const char* line;
    };
    for (const Case& c : {Case{"troop_none", "SoldierUnit: troop \"troop_none\" is not in the troop table; no soldier"},
                          Case{"troop_ghost",
                               "SoldierUnit: troop \"troop_ghost\" cannot be drawn from "
                               "troop_ghost.sprites and troop_ghost.hanims; no soldier"}}) {
        SCOPED_TRACE(c.troop);
        LogCapture log;
        EXPECT_EQ(SoldierUnit::create(c.troop), nullptr);
        EXPECT_TRUE(log.contains(c.line)) << log.text();
    }
}

// A missing shadow is tolerated where a missing figure is not: the soldier is created with the
// figure as its only child.
TEST_F(SoldierUnitTest, ASoldierWithoutItsShadowPictureStillStands)
{
    std::remove((sandbox.bundlePath() + "game_common/touying .png").c_str());
    SoldierUnit* soldier = enlist();
    ASSERT_NE(soldier, nullptr);
    ASSERT_EQ(soldier->getChildrenCount(), 1u);
    EXPECT_EQ(soldier->getChildren()->objectAtIndex(0), soldier->getSprite());
}

}  // namespace
}  // namespace tide::test
