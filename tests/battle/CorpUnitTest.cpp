/*
 * Checks how one side of a battle is built from its formation and warrior data, and what it passes
 * on to its units and to the side panel. The UnitTest fixture supplies the core, the buildSide
 * helper and the recorders panels, reports and builtUnits. A side is built first and holds its
 * starting hp as both hp and max hp; refreshTotals then sums the real maxima, retires surplus
 * soldiers and pushes an entry to panels, which the tests read back.
 */
#include "battle/CorpUnit.h"

#include <gtest/gtest.h>

#include "engine/core/TDArray.h"
#include "tests/battle/UnitTestSupport.h"
#include "tests/support/LogCapture.h"

namespace tide::test {
namespace {

using CorpUnitTest = UnitTest;

// The slots are handed over as 9, 1, 5, so the checks tell slot order from the order given. The
// leader is slot 5, a hero_a, which gives the name, and the hp is 800 + 1000 + 600 = 2400.
TEST_F(CorpUnitTest, ASideBuildsItsUnitsInSlotOrderOnTheFormation)
{
    CorpUnit* corp = buildSide(1,
                               {{9, warrior("hero_b", 800, 800, 7)},
                                {1, warrior("hero_a", 1000, 1200, 3)},
                                {5, warrior("hero_a", 600, 1200, 5)}},
                               5);
    ASSERT_EQ(builtUnits, 3);
    EXPECT_EQ(corp->getUnitCount(), 3);
    EXPECT_EQ(corp->getUnits()->count(), 3u);
    EXPECT_EQ(corp->getSide(), 1);
    EXPECT_EQ(corp->getBattleCore(), core());
    EXPECT_EQ(corp->getLeaderName(), "@hero_a");
    EXPECT_EQ(corp->getHp(), 2400);
    EXPECT_EQ(corp->getMaxHp(), 2400);  // the hp at the start, until the first totals
    EXPECT_TRUE(corp->getPosition().equals(TDPoint(0, 0)));
    EXPECT_TRUE(corp->getAnchorPoint().equals(TDPoint(0.5f, 0.5f)));
    struct Expected {
        int slot;
        int column;
        int row;
        int lineupIndex;
    };
    // A slot's column is (slot - 1) / 3 and its row (slot - 1) % 3: slot 9 gives 8 / 3 = 2 and 8 %
    // 3 = 2.
    const Expected expected[] = {{1, 0, 0, 3}, {5, 1, 1, 5}, {9, 2, 2, 7}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        SamuriUnit* unit = corp->getUnitAt(i);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->getIndex(), i);  // the entrance order
        EXPECT_EQ(unit->getCorp(), corp);
        EXPECT_EQ(unit->getParent(), corp);
        EXPECT_EQ(unit->getWarriorId(), std::to_string(expected[i].slot));
        EXPECT_EQ(unit->getColumn(), expected[i].column);
        EXPECT_EQ(unit->getRow(), expected[i].row);
        EXPECT_EQ(unit->getSide(), 1);
        EXPECT_EQ(unit->getLineupIndex(), expected[i].lineupIndex);
        EXPECT_EQ(unit->getTag(), 10 + expected[i].slot);  // the formation's value
        EXPECT_EQ(unit->getZOrder(), expected[i].slot);    // later slots draw above
    }
    EXPECT_EQ(corp->getUnitAt(3), nullptr);
    EXPECT_EQ(corp->getUnitAt(-1), nullptr);
}

TEST_F(CorpUnitTest, TheSideIsNamedByItsLeaderOrItsUsername)
{
    struct Case {
        const char* what;
        int leaderSlot;
        const char* username;
        std::string name;
    };
    // A username wins over the leader's card name; without one, a leader slot that holds no
    // warrior leaves the name empty.
    const std::vector<Case> cases = {{"leader in slot 2", 2, nullptr, "@hero_b"},
                                     {"empty leader slot", 4, nullptr, ""},
                                     {"username", 4, "Captain", "Captain"},
                                     {"username over a leader", 1, "Captain", "Captain"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CorpUnit* corp = buildSide(0, {{1, warrior("hero_a", 10, 10, 1)}, {2, warrior("hero_b", 10, 10, 2)}},
                                   c.leaderSlot, c.username);
        EXPECT_EQ(corp->getLeaderName(), c.name);
    }
}

TEST_F(CorpUnitTest, EmptySlotsAndSlotsWithoutAWarriorGetNoUnit)
{
    JsonCore::Value formation;
    formation["1"] = JsonCore::Value(0);     // empty, though it has a warrior
    formation["2"] = JsonCore::Value(12);    // occupied, without a warrior
    formation["3"] = JsonCore::Value("13");  // not an integer: empty
    formation["4"] = JsonCore::Value(-1);
    formation["6"] = JsonCore::Value(16);
    JsonCore::Value infos;
    infos["1"] = warrior("hero_a", 10, 10, 1);
    infos["3"] = warrior("hero_a", 10, 10, 3);
    infos["4"] = warrior("hero_a", 10, 10, 4);
    infos["5"] = warrior("hero_a", 10, 10, 5);  // no formation entry
    infos["6"] = warrior("hero_b", 10, 10, 6);
    LogCapture log;
    CorpUnit* corp = CorpUnit::create(core());
    // Only slot 6 has both a positive integer in the formation and a warrior. It gets index 0,
    // because the index counts built units and not slots.
    EXPECT_EQ(corp->buildUnits(formation, infos, JsonCore::Value(), 0), 1);
    EXPECT_EQ(corp->getUnitAt(0)->getWarriorId(), "6");
    EXPECT_EQ(corp->getUnitAt(0)->getIndex(), 0);
    EXPECT_TRUE(log.contains("side 0 slot 2 is occupied but has no warrior info")) << log.text();

    // Sections that are no objects at all build an empty side.
    CorpUnit* empty = CorpUnit::create(core());
    EXPECT_EQ(empty->buildUnits(JsonCore::Value(3), JsonCore::Value("x"), JsonCore::Value(), 1), 0);
    empty->refreshTotals(0);
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]["hp"].getInt(), 0);
}

TEST_F(CorpUnitTest, OnlyAFirstUnitWithoutHpStartsFull)
{
    // The first unit is filled from 0 to its max hp of 900; the second stays at 0, so the side
    // sums to 900. In the side below the first unit has 50 hp, and nothing is filled.
    CorpUnit* first = buildSide(0, {{1, warrior("hero_a", 0, 900, 1)}, {2, warrior("hero_b", 0, 700, 2)}});
    EXPECT_EQ(first->getUnitAt(0)->getHp(), 900);
    EXPECT_EQ(first->getUnitAt(1)->getHp(), 0);
    EXPECT_EQ(first->getHp(), 900);
    CorpUnit* later = buildSide(0, {{1, warrior("hero_a", 50, 900, 1)}, {2, warrior("hero_b", 0, 700, 2)}});
    EXPECT_EQ(later->getUnitAt(1)->getHp(), 0);
    EXPECT_EQ(later->getHp(), 50);
}

TEST_F(CorpUnitTest, TotalsSumMaxHpRetireSurplusSoldiersAndReachThePanel)
{
    for (int deathMode : {0, 1}) {
        SCOPED_TRACE(deathMode);
        // Each pass adds to panels, so it is emptied for the size check below to count one push.
        panels.clear();
        CorpUnit* corp =
            buildSide(1, {{1, warrior("hero_a", 300, 1000, 1)}, {2, warrior("hero_b", 800, 800, 2)}}, 2, "Rival");
        // Before the totals the max is the starting hp, 300 + 800 = 1100; afterwards it is 1000 +
        // 800 = 1800.
        EXPECT_EQ(corp->getMaxHp(), 1100);
        corp->refreshTotals(deathMode);
        EXPECT_EQ(corp->getHp(), 1100);
        EXPECT_EQ(corp->getMaxHp(), 1800);
        ASSERT_EQ(panels.size(), 1u);
        JsonCore::Object expected;
        expected["side"] = JsonCore::Value(1);
        expected["leader"] = JsonCore::Value("Rival");
        expected["hp"] = JsonCore::Value(1100);
        expected["max_hp"] = JsonCore::Value(1800);
        EXPECT_EQ(panels[0], JsonCore::Value(expected));
        // 300 of 1000 stands for 2 of 5 soldiers: the others die, or vanish in death mode.
        SamuriUnit* weak = corp->getUnitAt(0);
        // 300 * 5 / 1000 = 1.5 rounds up to 2, so the soldiers with index 2 to 4 are the surplus.
        EXPECT_EQ(weak->getShownSoldiers(), 2);
        const int retired = deathMode != 0 ? kSoldierActionFadeOut : kSoldierActionDie;
        EXPECT_EQ(soldierActions(weak), (std::vector<int>{0, 0, retired, retired, retired}));
        EXPECT_EQ(soldierActions(corp->getUnitAt(1)), std::vector<int>(5, kSoldierActionIdle));
    }
}

TEST_F(CorpUnitTest, WithoutACoreOrADoorTheTotalsGoNowhere)
{
    // Empty doors replace the fixture's before the side is built. The first refresh has a core but
    // no door, the second has neither, and the hp total stays at 300 through both.
    setBattleUnitDoors(BattleUnitDoors());
    CorpUnit* corp = buildSide(0, {{1, warrior("hero_a", 300, 1000, 1)}});
    corp->refreshTotals(0);
    corp->setBattleCore(nullptr);
    EXPECT_EQ(corp->getBattleCore(), nullptr);
    // With a core and a door, effect 0 would be reported at once, as it has no figure.
    corp->getUnitAt(0)->playSkillEffect(0);
    corp->refreshTotals(0);
    EXPECT_TRUE(panels.empty());
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(corp->getHp(), 300);
}

TEST_F(CorpUnitTest, TheStartedFlagReachesEveryUnit)
{
    // Slots 1 and 4 become indexes 0 and 1. The flag can be cleared again, and the units follow.
    CorpUnit* corp = buildSide(0, {{1, warrior("hero_a", 10, 10, 1)}, {4, warrior("hero_b", 10, 10, 4)}});
    EXPECT_FALSE(corp->isStarted());
    corp->markStarted(1);
    EXPECT_TRUE(corp->isStarted());
    EXPECT_TRUE(corp->getUnitAt(0)->isStarted());
    EXPECT_TRUE(corp->getUnitAt(1)->isStarted());
    corp->markStarted(0);
    EXPECT_FALSE(corp->getUnitAt(1)->isStarted());
}

}  // namespace
}  // namespace tide::test
