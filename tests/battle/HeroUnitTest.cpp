/*
 * Checks one battle unit and its soldiers: what it reads from its warrior info, where it stands,
 * how it enters, and how hp, actions, effects and touches act on it. Most tests build a side
 * through the fixture, or take a unit whose hp bar and troop already show from standingUnit,
 * change it, advance time with play or frames and read the state back. After setHp, a call of
 * refreshTroop brings the living soldiers, the hp bar and the side's panel in line. Finished
 * actions and effects show up in the shared counter reports.
 */
#include "battle/HeroUnit.h"

#include <gtest/gtest.h>

#include "battle/JsonMembers.h"
#include "engine/core/TDTouchDispatcher.h"
#include "engine/render/TDHierarchiesAnimate.h"
#include "engine/render/TDHierarchiesSprite.h"
#include "engine/render/TDLabelProtocol.h"
#include "engine/render/TDProgressTimer.h"
#include "engine/render/TDSprite.h"
#include "foundation/TextLookup.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "tests/battle/UnitTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingletonResets.h"

// The doors, the sound switch and the fight speed are shared state that outlives a test. The
// entrance test, for one, leaves the speed at level 2, which would shorten the entrances of a
// later test that counts on level 1.
TIDE_TEST_RESET(battleUnits)
{
    setBattleUnitDoors(BattleUnitDoors());
    soundEffectSwitch = 1;
    PlayerLoadData::sharedPlayerLoadData()->record.fightSpeedIndex = 1;
}

namespace tide::test {
namespace {

using HeroUnitTest = UnitTest;

TEST_F(HeroUnitTest, AUnitReadsItsWarriorInfoAndCard)
{
    struct Case {
        const char* what;
        JsonCore::Value info;
        std::string name;
        int hp;
        int maxHp;
        int lineupIndex;
    };
    JsonCore::Value named = warrior("hero_a", 300, 1000, 4);
    named["name"] = JsonCore::Value("@lent_hero");
    // When the info is read, hp above max hp pushes the max up to 1500 instead of being cut to
    // 1000.
    JsonCore::Value raised = warrior("hero_a", 1500, 1000, 2);
    JsonCore::Value lent = warrior("hero_b", 5, 7, 6);
    lent["ID"] = JsonCore::Value(99);
    JsonCore::Value bare;
    bare["key"] = JsonCore::Value("hero_a");
    bare["troop"] = JsonCore::Value("troop_sword");
    const std::vector<Case> cases = {
        {"named", named, "@lent_hero", 300, 1000, 4},
        {"card's name, max hp raised to hp", raised, "@hero_a", 1500, 1500, 2},
        // "ID": the card's base hp, and the slot (5) as lineup index.
        {"with an ID", lent, "@hero_b", 800, 800, 5},
        {"without hp", bare, "@hero_a", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two slots so that a unit with 0 hp is not the side's first.
        CorpUnit* corp = buildSide(1, {{1, warrior("hero_a", 10, 10, 1)}, {5, c.info}});
        ASSERT_EQ(builtUnits, 2);
        SamuriUnit* unit = corp->getUnitAt(1);
        EXPECT_EQ(unit->getName(), c.name);
        EXPECT_EQ(unit->getHp(), c.hp);
        EXPECT_EQ(unit->getMaxHp(), c.maxHp);
        EXPECT_EQ(unit->getLineupIndex(), c.lineupIndex);
        EXPECT_EQ(unit->getSideKey(), "opp");
        EXPECT_EQ(unit->getWarriorId(), "5");
        EXPECT_EQ(unit->getCardKey(), jsonMember(c.info, "key").getString());
        EXPECT_EQ(unit->getTroopKey(), "troop_sword");
        EXPECT_EQ(unit->getTroopType(), 1);
    }
}

// The expected positions are the formation's offsets doubled: soldier 1 at -30, 20 stands at -60,
// 40. The first soldier is scaled by 2.0 and the others by 1.7. They are all hidden, because the
// entrance that shows them has not run.
TEST_F(HeroUnitTest, TheTroopStandsHiddenInTheFormationOfTheUnitTable)
{
    CorpUnit* corp = buildSide(0, {{1, warrior("hero_a", 1000, 1000, 1)}});
    SamuriUnit* unit = corp->getUnitAt(0);
    EXPECT_FLOAT_EQ(unit->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(unit->getUnitScale(), 0.8f);
    EXPECT_EQ(unit->getSoldierTotal(), 5);
    EXPECT_EQ(unit->getLivingSoldiers(), 5);
    EXPECT_EQ(unit->getShownSoldiers(), 5);
    ASSERT_EQ(unit->getSoldiers().size(), 5u);
    const int xs[] = {0, -30, 30, -30, 30};
    const int ys[] = {0, 20, 20, -20, -20};
    const int zs[] = {30, 20, 10, 40, 50};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        SoldierUnit* soldier = unit->getSoldiers()[static_cast<size_t>(i)];
        EXPECT_EQ(soldier->getParent(), unit);
        EXPECT_EQ(soldier->getTag(), i);
        EXPECT_EQ(soldier->getZOrder(), zs[i]);
        EXPECT_FLOAT_EQ(soldier->getPositionX(), 2.0f * xs[i]);
        EXPECT_FLOAT_EQ(soldier->getPositionY(), 2.0f * ys[i]);
        EXPECT_FLOAT_EQ(soldier->getScaleX(), i == 0 ? 2.0f : 1.7f);
        EXPECT_FLOAT_EQ(soldier->getScaleY(), i == 0 ? 2.0f : 1.7f);
        EXPECT_FALSE(soldier->isVisible());
    }
}

TEST_F(HeroUnitTest, UnitsStandByTheFormulaAndTheOpponentsTroopIsMirrored)
{
    // Phone measures of the table writer: uw 60, uh 48, ex 12, ey 8, ax 0.5, ay 0.3, ox 20,
    // in a 960 x 640 window: x = 252 + 20 (1 - column) + 60 (row - 1), y = 200 + 48 (1 - column).
    struct Case {
        int side;
        int slot;
        int x;
        int y;
    };
    // Slot 1 is column 0, row 0: x = 252 + 20 - 60 = 212 and y = 200 + 48 = 248. Slot 9 is column
    // 2, row 2: x = 252 - 20 + 60 = 292 and y = 200 - 48 = 152. Side 1 counts x from the right
    // edge, so its slot 1 is at 960 - 212 = 748 and its slot 6 at 960 - 312 = 648.
    for (const Case& c : {Case{0, 1, 212, 248}, Case{0, 5, 252, 200}, Case{0, 9, 292, 152}, Case{1, 1, 748, 248},
                          Case{1, 6, 960 - 312, 200}}) {
        SCOPED_TRACE(std::to_string(c.side) + " slot " + std::to_string(c.slot));
        CorpUnit* corp = buildSide(c.side, {{c.slot, warrior("hero_a", 1000, 1000, 1)}}, c.slot);
        SamuriUnit* unit = corp->getUnitAt(0);
        EXPECT_EQ(unit->getColumn(), (c.slot - 1) / 3);
        EXPECT_EQ(unit->getRow(), (c.slot - 1) % 3);
        EXPECT_EQ(unit->getLayoutX(), c.x);
        EXPECT_EQ(unit->getLayoutY(), c.y);
        EXPECT_FLOAT_EQ(unit->getPositionX(), static_cast<float>(c.x));
        EXPECT_FLOAT_EQ(unit->getPositionY(), static_cast<float>(c.y));
        const float facing = c.side == 0 ? 1.0f : -1.0f;
        // The second pass reads the troop after the unit has been placed again; mirroring that
        // multiplied by -1 each time would turn side 1 back to face the other way.
        for (int pass = 0; pass < 2; ++pass) {
            SoldierUnit* rear = unit->getSoldiers()[1];
            EXPECT_FLOAT_EQ(unit->getSoldiers()[0]->getScaleX(), 2.0f * facing);
            EXPECT_FLOAT_EQ(rear->getScaleX(), 1.7f * facing);
            EXPECT_FLOAT_EQ(rear->getPositionX(), -60.0f * facing);
            // Placing the unit again keeps the troop as it was.
            if (c.side == 0) {
                unit->layoutPlayerSide(-1, -1);
            } else {
                unit->layoutOpponentSide(-1, -1);
            }
        }
        EXPECT_EQ(unit->getLayoutX(), c.x);
    }
}

TEST_F(HeroUnitTest, TheSeaMonsterSideTakesTheMonsterFormation)
{
    // The type is set before the sides are built, because a unit picks its formation while it is
    // built. Side 1 gets the formation of one soldier; the player's side keeps five.
    battleType = 7;
    CorpUnit* monster = buildSide(1, {{5, warrior("hero_a", 1000, 1000, 5)}}, 5);
    CorpUnit* player = buildSide(0, {{5, warrior("hero_a", 1000, 1000, 5)}}, 5);
    EXPECT_EQ(monster->getUnitAt(0)->getSoldierTotal(), 1);
    EXPECT_FLOAT_EQ(monster->getUnitAt(0)->getScale(), 1.5f);
    EXPECT_FLOAT_EQ(monster->getUnitAt(0)->getSoldiers()[0]->getPositionX(), -8.0f);
    EXPECT_FLOAT_EQ(monster->getUnitAt(0)->getSoldiers()[0]->getPositionY(), 12.0f);
    EXPECT_EQ(player->getUnitAt(0)->getSoldierTotal(), 5);
}

// Seven soldiers are asked for and five are made. At 999 of 1000 hp five soldiers give 4.995,
// rounded up to 5; a count based on seven would give 7, more than stand there.
TEST_F(HeroUnitTest, ATroopStopsAtFiveSoldiers)
{
    sandbox.write(sandbox.bundlePath() + "download/data/unit.xml",
                  unitTableXml("1", {{"1", 7, "1", "0,1,2,3,4,5,6", "0,0,0,0,0,0,0"}}));
    // The tables loaded earlier are dropped and read again, so that the side is built from the
    // unit.xml just written.
    clearBattleDisplayTables();
    loadBattleDisplayTables();
    LogCapture log;
    CorpUnit* corp = buildSide(0, {{1, warrior("hero_a", 1000, 1000, 1)}});
    SamuriUnit* unit = corp->getUnitAt(0);
    EXPECT_EQ(unit->getSoldierTotal(), 5);
    EXPECT_EQ(unit->getSoldiers().size(), 5u);
    EXPECT_EQ(unit->getSoldiers()[4]->getZOrder(), 50);
    EXPECT_TRUE(log.contains("asks for 7 soldiers")) << log.text();
    unit->setHp(999);
    unit->refreshTroop(false);
    EXPECT_EQ(unit->getLivingSoldiers(), 5);
}

TEST_F(HeroUnitTest, AMissingCardOrTroopIsLoggedAndTheUnitStillStands)
{
    LogCapture log;
    // The first unit lacks both its card and its troop row. The second has a troop row, so its
    // type and its total of 5 are known, but no figure to make soldiers from.
    CorpUnit* corp = buildSide(
        0, {{1, warrior("hero_gone", 10, 10, 1, "troop_gone")}, {2, warrior("hero_a", 10, 10, 2, "troop_lost")}});
    ASSERT_EQ(builtUnits, 2);
    EXPECT_TRUE(log.contains("card \"hero_gone\" is not in the card table"));
    EXPECT_TRUE(log.contains("troop \"troop_gone\" is not in the troop table"));
    EXPECT_EQ(corp->getUnitAt(0)->getName(), "");
    EXPECT_EQ(corp->getUnitAt(0)->getSoldiers().size(), 0u);
    // A troop whose figure cannot be drawn: no soldiers, but its type still counts.
    EXPECT_EQ(corp->getUnitAt(1)->getSoldiers().size(), 0u);
    EXPECT_EQ(corp->getUnitAt(1)->getTroopType(), 4);
    EXPECT_EQ(corp->getUnitAt(1)->getSoldierTotal(), 5);

    // Such units enter, refresh and act without their soldiers.
    scene->addChild(corp);
    play(2.5f);
    SamuriUnit* unit = corp->getUnitAt(1);
    // 4 of 10 hp with a total of 5 gives 2 living soldiers, counted from the total although none
    // was made.
    unit->setHp(4);
    unit->refreshTroop(true);
    EXPECT_EQ(unit->getLivingSoldiers(), 2);
    unit->playAction(kUnitActionHit);
    frames(2);
    EXPECT_EQ(reports, 1);
}

TEST_F(HeroUnitTest, UnitsEnterOneAfterAnotherWithTheirCard)
{
    struct Case {
        int level;
        float start;  // of the fourth unit's card
    };
    for (const Case& c : {Case{1, 1.8f}, Case{2, 0.9f}}) {
        SCOPED_TRACE(c.level);
        PlayerLoadData::sharedPlayerLoadData()->record.fightSpeedIndex = c.level;
        scene->removeAllChildrenWithCleanup(true);
        CorpUnit* corp = enterSide(0, {{1, warrior("hero_a", 500, 1000, 1)},
                                       {2, warrior("hero_b", 800, 800, 2)},
                                       {3, warrior("hero_a", 1000, 1000, 3)},
                                       {4, warrior("hero_b", 800, 800, 4)}});
        // Each entrance card is the unit's own card, filled from the card table.
        const char* names[] = {"@hero_a", "@hero_b", "@hero_a", "@hero_b"};
        for (int i = 0; i < 4; ++i) {
            TDNode* name = nodeAtPath(corp->getUnitAt(i)->getCardNode(), {0, 12, 3});
            auto* label = dynamic_cast<TDLabelProtocol*>(name);
            ASSERT_NE(label, nullptr) << i;
            EXPECT_EQ(lookUpText(names[i]), label->getString()) << i;
        }
        SamuriUnit* first = corp->getUnitAt(0);
        SamuriUnit* fourth = corp->getUnitAt(3);
        TDNode* card = fourth->getCardNode();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(fourth->getChildByTag(kUnitCardTag), card);
        EXPECT_EQ(card->getZOrder(), kUnitCardTag);
        EXPECT_FLOAT_EQ(card->getPositionX(), -card->getContentSize().width / 2);
        EXPECT_FLOAT_EQ(card->getPositionY(), -card->getContentSize().height / 2 + 50);

        // The card is scaled by 0.4 over 0.5 s from the fourth unit's start (within a frame).
        play(c.start - 0.1f);
        // At level 1 the checks fall at 1.7 s, before the start at 1.8; at 2.4 s, when the 0.5 s
        // of shrinking are done; at 3.2 s, just short of the troop's showing at 1.8 + 1.5 = 3.3;
        // and at 3.4 s, past it. At level 2 they fall at 0.8, 1.5, 1.55 and 1.75 s, around the
        // start at 0.9 and the showing at 1.65.
        EXPECT_FLOAT_EQ(card->getScale(), 1.0f);
        play(0.7f);
        EXPECT_NEAR(card->getScale(), 0.4f, 0.05f);
        // The first unit's troop shows 1.5 / level s after its own start.
        EXPECT_TRUE(first->getSoldiers()[0]->isVisible());
        EXPECT_NE(first->getHpBar(), nullptr);

        // The card goes and the troop and hp bar show 1.5 / level s after the start.
        play(1.5f / c.level - 0.7f);
        EXPECT_FALSE(fourth->getSoldiers()[4]->isVisible());
        EXPECT_EQ(fourth->getHpBar(), nullptr);
        play(0.2f);
        EXPECT_EQ(fourth->getCardNode(), nullptr);
        EXPECT_EQ(fourth->getChildByTag(kUnitCardTag), nullptr);
        EXPECT_TRUE(fourth->getSoldiers()[4]->isVisible());
        ASSERT_NE(fourth->getHpBar(), nullptr);
    }
}

TEST_F(HeroUnitTest, SoldiersRetiredBeforeTheEntranceEndsStayAway)
{
    // The core's first totals come right after the sides are built, while the cards show.
    CorpUnit* corp = enterSide(0, {{1, warrior("hero_a", 300, 1000, 1)}});
    corp->refreshTotals(1);
    // 1.6 s is just past the troop's showing at 1.5 s. 300 of 1000 hp stands for 2 soldiers, and
    // showing the troop must leave the other three hidden.
    play(1.6f);
    SamuriUnit* unit = corp->getUnitAt(0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(unit->getSoldiers()[static_cast<size_t>(i)]->isVisible(), i < 2) << i;
    }
}

TEST_F(HeroUnitTest, TheHpBarShowsTheShareOfHpAndHidesAtZero)
{
    SamuriUnit* unit = standingUnit(250, 1000);
    TDSprite* bar = unit->getHpBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getZOrder(), 1000);
    EXPECT_FLOAT_EQ(bar->getPositionY(), 72.0f);
    EXPECT_FLOAT_EQ(bar->getScaleX(), 0.7f);
    EXPECT_FLOAT_EQ(bar->getScaleY(), 0.5f);
    // The fill is the bar's child with tag 1; its percentage is hp / max hp, so 250 of 1000 is 25.
    auto* fill = dynamic_cast<TDProgressTimer*>(bar->getChildByTag(1));
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->getType(), kTDProgressBar);
    // Shown from the start, not only after the first change of hp.
    EXPECT_FLOAT_EQ(fill->getPercentage(), 25.0f);

    unit->setHp(600);
    unit->refreshTroop(false);
    EXPECT_FLOAT_EQ(fill->getPercentage(), 60.0f);
    unit->setHp(0);
    unit->refreshTroop(false);
    // The bar is hidden and kept, which lets bar and fill be read again after the healing.
    EXPECT_FALSE(bar->isVisible());
    // Healed back, it shows again.
    unit->setHp(100);
    unit->refreshTroop(true);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FLOAT_EQ(fill->getPercentage(), 10.0f);
}

// The living are hp * total / max hp rounded up, so 1 of 1000 gives 0.005 and still keeps one
// soldier. Zero and less keep none. Hp of 5000 ends at the max of 1000 while -20 stays as it is,
// and the panel hears those same values.
TEST_F(HeroUnitTest, RefreshingTheTroopRetiresTheSoldiersTheHpNoLongerStandsFor)
{
    struct Case {
        int hp;
        int living;
        int hpAfter;
    };
    // 350 of 1000 with 5 soldiers: ceil(1.75) = 2; above max hp is clamped.
    for (const Case& c : {Case{350, 2, 350}, Case{1, 1, 1}, Case{0, 0, 0}, Case{-20, 0, -20}, Case{5000, 5, 1000}}) {
        SCOPED_TRACE(c.hp);
        // Each case takes a fresh unit, because soldiers retired by one case would spoil the next;
        // panels is emptied so that its last entry belongs to this case.
        scene->removeAllChildrenWithCleanup(true);
        panels.clear();
        SamuriUnit* unit = standingUnit();
        unit->setHp(c.hp);
        unit->refreshTroop(false);
        EXPECT_EQ(unit->getHp(), c.hpAfter);
        EXPECT_EQ(unit->getLivingSoldiers(), c.living);
        EXPECT_EQ(unit->getShownSoldiers(), c.living);
        std::vector<int> expected(5, kSoldierActionIdle);
        for (int i = c.living; i < 5; ++i) {
            expected[static_cast<size_t>(i)] = kSoldierActionDie;
        }
        EXPECT_EQ(soldierActions(unit), expected);
        // The side's panel hears the new totals.
        ASSERT_FALSE(panels.empty());
        EXPECT_EQ(panels.back()["hp"].getInt(), c.hpAfter);
        EXPECT_EQ(panels.back()["max_hp"].getInt(), 1000);
        // The dead retire for good: die, fade, hidden.
        play(2.0f);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(unit->getSoldiers()[static_cast<size_t>(i)]->isVisible(), i < c.living);
        }
    }
}

// The 2 s let the soldiers finish retiring, so the revival has to undo a completed one. 500 * 5 /
// 1000 = 2.5 rounds up to 3: three soldiers return to idle and show, and the other two stay in
// action 4, hidden.
TEST_F(HeroUnitTest, ARefreshThatRevivesBringsTheLivingBackToIdle)
{
    SamuriUnit* unit = standingUnit(200, 1000);
    unit->setHp(0);
    unit->refreshTroop(false);
    play(2.0f);
    EXPECT_FALSE(unit->getSoldiers()[0]->isVisible());
    unit->setHp(500);
    unit->refreshTroop(true);
    EXPECT_EQ(unit->getLivingSoldiers(), 3);
    EXPECT_EQ(soldierActions(unit), (std::vector<int>{0, 0, 0, 4, 4}));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(unit->getSoldiers()[static_cast<size_t>(i)]->isVisible(), i < 3);
    }
}

// The attack lasts 1.0 s and the hit 0.5 s. Just before that nothing is reported; just after it
// there is one report for the whole unit, although five soldiers played the action. The last
// second of play would bring out a second report.
TEST_F(HeroUnitTest, AnAttackOrHitIsReportedOnceByTheFirstSoldierToEndIt)
{
    for (int action : {kUnitActionAttack, kUnitActionHit}) {
        SCOPED_TRACE(action);
        reports = 0;
        scene->removeAllChildrenWithCleanup(true);
        SamuriUnit* unit = standingUnit();
        unit->playAction(action);
        EXPECT_TRUE(unit->isBusy());
        EXPECT_EQ(unit->getAction(), action);
        EXPECT_EQ(soldierActions(unit), std::vector<int>(5, action));
        const float length = action == kUnitActionAttack ? 1.0f : 0.5f;
        play(length - 0.1f);
        EXPECT_EQ(reports, 0);
        play(0.2f);
        EXPECT_EQ(reports, 1);
        EXPECT_FALSE(unit->isBusy());
        play(1.0f);
        EXPECT_EQ(reports, 1);
        EXPECT_EQ(soldierActions(unit), std::vector<int>(5, kSoldierActionIdle));
    }
}

// 400 * 5 / 1000 = 2, so soldiers 0 and 1 are on show and the other three are dying. The action
// goes to those two and must not pull the dying ones out of their retirement. kUnitActionNone
// leaves the two idle, but the unit counts as busy all the same.
TEST_F(HeroUnitTest, ActionsReachOnlyTheSoldiersOnShow)
{
    const std::vector<std::pair<int, int>> cases = {{kUnitActionIdle, kSoldierActionIdle},
                                                    {kUnitActionDie, kSoldierActionDie},
                                                    {kUnitActionVanish, kSoldierActionFadeOut},
                                                    {kUnitActionAppear, kSoldierActionAppear},
                                                    {kUnitActionAppearAlso, kSoldierActionAppearAlso},
                                                    {kUnitActionNone, kSoldierActionIdle}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        scene->removeAllChildrenWithCleanup(true);
        SamuriUnit* unit = standingUnit();
        unit->setHp(400);
        unit->refreshTroop(false);
        unit->playAction(c.first);
        EXPECT_EQ(unit->getAction(), c.first);
        EXPECT_TRUE(unit->isBusy());
        EXPECT_EQ(soldierActions(unit),
                  (std::vector<int>{c.second, c.second, kSoldierActionDie, kSoldierActionDie, kSoldierActionDie}));
    }
}

TEST_F(HeroUnitTest, AnAttackWithNoSoldierOnShowIsStillReported)
{
    SamuriUnit* unit = standingUnit();
    unit->setHp(0);
    unit->refreshTroop(false);
    unit->playAction(kUnitActionHit);
    // Nothing is reported inside the call; the report follows within the next two frames, so a
    // caller that waits for one is not left hanging by a unit without soldiers.
    EXPECT_EQ(reports, 0);
    frames(2);
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(unit->isBusy());
    play(1.0f);
    EXPECT_EQ(reports, 1);
}

// Effect 1 plays for about 1 s: no report at 0.9 s, one at 1.1 s. When it ends, its node leaves
// the unit and the effect tag goes back to 0.
TEST_F(HeroUnitTest, ASkillEffectShowsOnceAndIsReportedWhenItHasPlayed)
{
    SamuriUnit* unit = standingUnit();
    unit->playSkillEffect(1);
    EXPECT_EQ(unit->getEffectTag(), kUnitEffectTag);
    auto* effect = dynamic_cast<extension::TDHierarchiesSprite*>(unit->getChildByTag(kUnitEffectTag));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getZOrder(), kUnitEffectTag);
    // A second one while it shows is ignored, and never reported.
    unit->playSkillEffect(1);
    play(0.9f);
    EXPECT_EQ(reports, 0);
    play(0.2f);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(unit->getEffectTag(), 0);
    EXPECT_EQ(unit->getChildByTag(kUnitEffectTag), nullptr);
    play(1.0f);
    EXPECT_EQ(reports, 1);
    // The soldiers (tags 0 to 4) are left alone.
    EXPECT_EQ(unit->getSoldiers().size(), 5u);
    // Soldier 0 shares its tag with the value that stands for no effect, so removing a child by a
    // cleared effect tag would take this soldier away.
    EXPECT_EQ(unit->getChildByTag(0), unit->getSoldiers()[0]);

    // Action 5 shows the table's first effect.
    unit->playAction(kUnitActionSkillEffect);
    EXPECT_EQ(reports, 2);  // the first effect has no figure: reported at once
}

// There are three ways to have nothing to play: a row whose figure cannot be drawn, an index past
// the table and a negative one. Each is logged and reported within the call, without a frame
// having to pass, and the effect tag stays 0.
TEST_F(HeroUnitTest, AnEffectThatCannotBeShownIsReportedAtOnce)
{
    SamuriUnit* unit = standingUnit();
    struct Case {
        int index;
        const char* logged;
    };
    for (const Case& c : {Case{0, "effect \"fx_none\" cannot be drawn"}, Case{7, "no effect 7 in the effect table"},
                          Case{-1, "no effect -1"}}) {
        SCOPED_TRACE(c.index);
        reports = 0;
        LogCapture log;
        unit->playSkillEffect(c.index);
        EXPECT_EQ(reports, 1);
        EXPECT_EQ(unit->getEffectTag(), 0);
        EXPECT_TRUE(log.contains(c.logged)) << log.text();
    }
}

// The run ends 80 short of the target: from 300 towards 700 at 620, from 700 or 480 towards 300 at
// 380. Comparing home with the target decides on which side to stop.
TEST_F(HeroUnitTest, AnAttackRunStopsShortOfTheTargetOnTheAttackersSide)
{
    struct Case {
        float home;
        float target;
        float expected;
    };
    for (const Case& c : {Case{300, 700, 620}, Case{700, 300, 380}, Case{480, 300, 380}}) {
        SCOPED_TRACE(c.home);
        scene->removeAllChildrenWithCleanup(true);
        SamuriUnit* unit = standingUnit();
        CorpUnit* side = unit->getCorp();
        CorpUnit* other = CorpUnit::create(core());
        scene->addChild(other, 1);
        ASSERT_EQ(side->getZOrder(), 0);
        TDPoint home(c.home, 200);
        TDPoint target(c.target, 250);
        unit->setPosition(home);
        // attackMove writes the stopping point back into target, so target holds the shortened x
        // from here on; its y stays at 250.
        unit->attackMove(0.5f, home, target);
        EXPECT_FLOAT_EQ(target.x, c.expected);
        EXPECT_FLOAT_EQ(target.y, 250);
        EXPECT_EQ(side->getZOrder(), 1);
        EXPECT_EQ(unit->getAction(), kUnitActionAttack);
        EXPECT_EQ(unit->getSoldiers()[0]->getAction(), kSoldierActionAttack);
        // Actions take their first step on the frame after they start.
        play(0.6f);
        // Counted from the start, at 0.6 s the 0.5 s run is over, at 1.4 s the unit still stands
        // short of the target, and by 2.2 s it has run back home.
        EXPECT_FLOAT_EQ(unit->getPositionX(), c.expected);
        play(0.8f);
        EXPECT_FLOAT_EQ(unit->getPositionX(), c.expected);
        play(0.8f);
        EXPECT_FLOAT_EQ(unit->getPositionX(), c.home);
        EXPECT_FLOAT_EQ(unit->getPositionY(), 200);
    }
}

// Claims every touch offered to it, behind the units.
class TouchProbe : public TDNode, public TDTouchDelegate {
public:
    bool tdTouchBegan(TDTouch*, TDEvent*) override
    {
        ++began;
        return true;
    }
    int began = 0;
};

TEST_F(HeroUnitTest, ATouchThatBeginsOnAUnitIsSwallowed)
{
    SamuriUnit* unit = standingUnit();
    auto* probe = new TouchProbe();
    probe->autorelease();
    // On the running scene: the dispatcher offers touches to no node elsewhere.
    scene->addChild(probe);
    // Registered behind the units and as swallowing, the probe counts just the touches that no
    // unit in front of it has claimed.
    director->getTouchDispatcher()->addTargetedDelegate(probe, 10, true);
    frame();
    // The unit stands at (212, 248) scaled by 0.8: its rectangle reaches 54 points across and
    // 40 up and down in the window.
    const float viewY = 640 - unit->getPositionY();
    struct Case {
        float dx;
        float dy;
        bool swallowed;
    };
    // View y runs downwards and the unit's is 640 - 248 = 392, so a dy of -38 lies above its
    // centre. Across, 50 is inside the reach of 54 and 60 is outside; up and down, 38 is inside
    // the 40 and 45 is outside.
    for (const Case& c :
         {Case{0, 0, true}, Case{50, 0, true}, Case{0, -38, true}, Case{60, 0, false}, Case{0, 45, false}}) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        const int before = probe->began;
        tap(unit->getPositionX() + c.dx, viewY + c.dy);
        EXPECT_EQ(probe->began - before, c.swallowed ? 0 : 1);
    }
    // A unit that has left takes no touches.
    unit->getCorp()->removeFromParentAndCleanup(true);
    const int before = probe->began;
    // The spot is given as the number 212, because the unit may have been freed with its side.
    tap(212, viewY);
    EXPECT_EQ(probe->began, before + 1);
    director->getTouchDispatcher()->removeDelegate(probe);
}

TEST_F(HeroUnitTest, AUnitWhoseSideHasGoneReportsToNobody)
{
    SamuriUnit* unit = standingUnit();
    // This reference keeps the unit alive after its side has gone; the release at the end gives it
    // back.
    unit->retain();
    unit->getCorp()->removeFromParentAndCleanup(true);
    // Releases still pending in the pool could keep the side alive; draining it lets the side go,
    // and the unit's pointer to it is then null.
    drainPool();
    EXPECT_EQ(unit->getCorp(), nullptr);
    // With a side this effect would be reported at once, so a count of 0 shows that the report
    // went nowhere.
    unit->playSkillEffect(0);
    unit->setHp(10);
    unit->refreshTroop(false);
    EXPECT_EQ(reports, 0);
    unit->release();
}

}  // namespace
}  // namespace tide::test
