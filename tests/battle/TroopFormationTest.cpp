/*
 * Checks how a battle's type and side pick a formation from the unit table, and how a row that
 * asks too much or gives too little is brought into bounds. The table tests write their own table
 * through the fixture, load it and then ask troopFormationFor. Where messages matter, the log is
 * captured only after the load, so the expected lines come from the lookup itself. The z order
 * test needs no table.
 */
#include "battle/TroopFormation.h"

#include <gtest/gtest.h>

#include "battle/BattleRecord.h"
#include "data/BattleDisplayTables.h"
#include "tests/battle/BattleTestSupport.h"
#include "tests/support/BattleTableWriter.h"
#include "tests/support/LogCapture.h"

namespace tide::test {
namespace {

class TroopFormationTest : public TableTest {
protected:
    // Loads right after writing, so a second call within one test puts a new default in force.
    void writeFormations(const std::string& defaultId, const std::vector<FormationSpec>& formations)
    {
        writeShipped("unit.xml", unitTableXml(defaultId, formations));
        loadBattleDisplayTables();
    }
};

TEST_F(TroopFormationTest, AUnitTakesTheDefaultFormationAndTheSeaMonsterItsOwn)
{
    // Each row gives the id, soldier count, scale, then the x list and the y list.
    writeFormations("5", {{"5", 5, "0.8", "0,-30,30,-30,30", "0,20,20,-20,-20"}, {"3", 1, "1.5", "4", "-2"}});
    struct Case {
        int type;
        int side;
        int size;
        float scale;
    };
    // Only side 1 of a sea-monster battle takes formation "3"; its side 0 takes the default.
    const std::vector<Case> cases = {
        {kBattleTypeMission, 0, 5, 0.8f},    {kBattleTypeMission, 1, 5, 0.8f},     {kBattleTypeSeaMonster, 0, 5, 0.8f},
        {kBattleTypeSeaMonster, 1, 1, 1.5f}, {kBattleTypeOpeningDemo, 1, 5, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " side " << c.side);
        const TroopFormation formation = troopFormationFor(c.type, c.side);
        EXPECT_EQ(formation.size, c.size);
        EXPECT_FLOAT_EQ(formation.scale, c.scale);
        // Fatal, because the checks after the loop index into the offsets.
        ASSERT_EQ(formation.offsets.size(), static_cast<size_t>(c.size));
    }
    const TroopFormation troop = troopFormationFor(kBattleTypeMission, 0);
    // Index 3 pairs the fourth entries of both lists: x -30 with y -20.
    EXPECT_EQ(troop.offsets[3].x, -30);
    EXPECT_EQ(troop.offsets[3].y, -20);
    const TroopFormation monster = troopFormationFor(kBattleTypeSeaMonster, 1);
    EXPECT_EQ(monster.offsets[0].x, 4);
    EXPECT_EQ(monster.offsets[0].y, -2);
}

TEST_F(TroopFormationTest, ATroopStopsAtFiveSoldiersAndEveryoneGetsAPlace)
{
    writeFormations("big", {{"big", 7, "0", "1,2,3,4,5,6,7", "1,2,3,4,5,6,7"}, {"few", 4, "-1", "9,8", "7,6"}});
    LogCapture log;
    const TroopFormation big = troopFormationFor(kBattleTypeMission, 0);
    EXPECT_TRUE(log.contains("battle: formation \"big\" asks for 7 soldiers; a troop has at most 5")) << log.text();
    EXPECT_EQ(big.size, kMaxTroopSize);
    ASSERT_EQ(big.offsets.size(), 5u);
    // The first five places are kept in order; 6 and 7 are dropped.
    EXPECT_EQ(big.offsets[4].x, 5);
    EXPECT_FLOAT_EQ(big.scale, 1.0f);  // a scale of 0 draws the unit at its own size

    // Two places for four soldiers: (9, 7) and (8, 6), then (0, 0) twice.
    writeFormations("few", {{"few", 4, "-1", "9,8", "7,6"}});
    LogCapture fewLog;
    const TroopFormation few = troopFormationFor(kBattleTypeMission, 0);
    EXPECT_TRUE(fewLog.contains("battle: formation \"few\" places 2 of its 4 soldiers; the others stand at (0, 0)"))
        << fewLog.text();
    ASSERT_EQ(few.offsets.size(), 4u);
    EXPECT_EQ(few.offsets[1].x, 8);
    EXPECT_EQ(few.offsets[2].x, 0);
    EXPECT_EQ(few.offsets[3].y, 0);
    EXPECT_FLOAT_EQ(few.scale, 1.0f);
}

TEST_F(TroopFormationTest, AMissingFormationLeadsNoSoldiers)
{
    // Row "5" matches neither "gone" nor "3", and it is not used in their place.
    writeFormations("gone", {{"5", 5, "0.8", "0,0,0,0,0", "0,0,0,0,0"}});
    LogCapture log;
    EXPECT_EQ(troopFormationFor(kBattleTypeMission, 0).size, 0);
    EXPECT_TRUE(log.contains("battle: the unit table has no formation \"gone\"; the unit leads no soldiers"))
        << log.text();
    LogCapture monsterLog;
    EXPECT_TRUE(troopFormationFor(kBattleTypeSeaMonster, 1).offsets.empty());
    EXPECT_TRUE(monsterLog.contains("no formation \"3\"")) << monsterLog.text();
}

TEST_F(TroopFormationTest, TheFrontSoldierStandsBetweenThePairsBehindIt)
{
    // By rising z the soldiers run 2, 1, 0, 3, 4.
    const int expected[kMaxTroopSize] = {30, 20, 10, 40, 50};
    for (int i = 0; i < kMaxTroopSize; ++i) {
        EXPECT_EQ(soldierZOrder(i), expected[i]) << i;
    }
}

}  // namespace
}  // namespace tide::test
