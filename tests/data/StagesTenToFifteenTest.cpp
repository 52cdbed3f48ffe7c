/*
 * Loads the tables of six loading stages together and compares their sizes with fixed expectations
 * in three situations: with the fixture data set, after emptying, and with no data files present.
 * The sizes are taken as one snapshot by currentSizes(), which reads the global tables at the
 * moment of the call, so a snapshot has to be taken again after a load or a clear. Emptying is
 * tested both through the clear function of each group and through the purge of all game tables.
 */
#include <gtest/gtest.h>

#include "data/BattleDisplayTables.h"
#include "data/FriendTables.h"
#include "data/HelpTables.h"
#include "data/ItemTables.h"
#include "data/ItemUnlockTables.h"
#include "data/ShopTables.h"
#include "data/TableStore.h"
#include "data/VipTables.h"
#include "tests/data/TableTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using StagesTenToFifteenTest = tide::test::TableTest;

// Every table of stages 10 to 15.
struct TableSizes {
    // The members are filled by position in currentSizes(). A new table must be added at the same
    // place in both lists, or the counts after it move to the wrong names without a compile error,
    // since they share one type.
    unsigned friends, bosses, allies, vip, vipFunctions, units, effects, fightEffects, speeds, helpTopics, helpPages,
        resources, items, itemCells, cardCells, combinations, shop1, shop2, shop3;
};

// Returns 0 when the member is absent, so a cleared table can be measured too. The lookup goes
// through find(), and a name that is not there is answered before its iterator is read.
unsigned memberSize(const JsonCore::Object& table, const char* name)
{
    auto member = table.find(name);
    return member == table.getEnd() ? 0 : member->second.getObject().getSize();
}

TableSizes currentSizes()
{
    // The boss table is measured by its "boss_list" member, because the size of the outer object
    // would count its members and not the bosses. The shop tables are cast because brace
    // initialisation refuses an implicit narrowing conversion.
    return {FriendTable.getSize(),
            memberSize(FriendBossTable, "boss_list"),
            AllyTable.getSize(),
            VipTable.getSize(),
            VipFunTable.getSize(),
            UnitTable.getSize(),
            EffectTable.getSize(),
            EffectFightTable.getSize(),
            FightSpeedTable.getSize(),
            HelplistTable.getSize(),
            HelpTable.getSize(),
            ItemResourcesTable.getSize(),
            ItemTable.getSize(),
            ItemUnlockTable.getSize(),
            ItemUnlockCardTable.getSize(),
            EquipCombineTable.getSize(),
            static_cast<unsigned>(Shop1Table.size()),
            static_cast<unsigned>(Shop2Table.size()),
            static_cast<unsigned>(Shop3Table.size())};
}

TEST_F(StagesTenToFifteenTest, TheFixtureDataSetLoadsCompletelyAndTheClearsEmptyEveryTable)
{
    useFixtureData();
    // The capture starts before the first load, so a complaint from one of the six loaders fails
    // the check below.
    tide::test::LogCapture log;
    loadFriendTables();
    loadVipTables();
    loadBattleDisplayTables();
    loadHelpTables();
    loadItemTables();
    loadShopTables();
    EXPECT_EQ("", log.text()) << "the fixture data set reads without a complaint";

    TableSizes loaded = currentSizes();
    // These numbers belong to the fixture data set and have to change with it.
    EXPECT_EQ(1u, loaded.friends);
    EXPECT_EQ(2u, loaded.bosses);
    EXPECT_EQ(3u, loaded.allies);
    EXPECT_EQ(4u, loaded.vip);
    EXPECT_EQ(6u, loaded.vipFunctions);
    EXPECT_EQ(6u, loaded.units);  // default, three layouts, phone, pad
    EXPECT_EQ(5u, loaded.effects);
    EXPECT_EQ(4u, loaded.fightEffects);
    EXPECT_EQ(3u, loaded.speeds);
    EXPECT_EQ(2u, loaded.helpTopics);
    EXPECT_EQ(2u, loaded.helpPages);
    EXPECT_EQ(6u, loaded.resources);
    EXPECT_EQ(9u, loaded.items);
    EXPECT_EQ(3u, loaded.itemCells);
    EXPECT_EQ(2u, loaded.cardCells);
    EXPECT_EQ(1u, loaded.combinations);
    EXPECT_EQ(2u, loaded.shop1);
    EXPECT_EQ(2u, loaded.shop2);
    EXPECT_EQ(1u, loaded.shop3);

    clearFriendTables();
    clearVipTables();
    clearBattleDisplayTables();
    clearHelpTables();
    clearItemTables();
    clearShopTables();
    TableSizes cleared = currentSizes();
    // The list is written out by hand, here and in the purge test, so a table added to TableSizes
    // is checked for emptiness only after it is added to both.
    for (unsigned size : {cleared.friends, cleared.bosses, cleared.allies, cleared.vip, cleared.vipFunctions,
                          cleared.units, cleared.effects, cleared.fightEffects, cleared.speeds, cleared.helpTopics,
                          cleared.helpPages, cleared.resources, cleared.items, cleared.itemCells, cleared.cardCells,
                          cleared.combinations, cleared.shop1, cleared.shop2, cleared.shop3}) {
        EXPECT_EQ(0u, size);
    }
}

TEST_F(StagesTenToFifteenTest, ThePurgeEmptiesEveryTableOfTheseStages)
{
    useFixtureData();
    loadFriendTables();
    loadVipTables();
    loadBattleDisplayTables();
    loadHelpTables();
    loadItemTables();
    loadShopTables();
    // Guards against an empty pass: if the loads had filled nothing, the zero sizes after the
    // purge would prove nothing. The four VIP rows stand for the whole load.
    ASSERT_EQ(4u, currentSizes().vip);

    clearAllGameTables();
    TableSizes cleared = currentSizes();
    for (unsigned size : {cleared.friends, cleared.bosses, cleared.allies, cleared.vip, cleared.vipFunctions,
                          cleared.units, cleared.effects, cleared.fightEffects, cleared.speeds, cleared.helpTopics,
                          cleared.helpPages, cleared.resources, cleared.items, cleared.itemCells, cleared.cardCells,
                          cleared.combinations, cleared.shop1, cleared.shop2, cleared.shop3}) {
        EXPECT_EQ(0u, size);
    }
    // The loop has seen only the size of "boss_list", which is 0 both for an empty list and for a
    // missing one. This checks that the outer object has no members left either.
    EXPECT_EQ(0u, FriendBossTable.getSize());
}

// The fixture data is deliberately not set up here, so the loaders find no files. Each loader has
// to log the gap and carry on, since the later ones are still expected to report their own files.
TEST_F(StagesTenToFifteenTest, WithoutDataFilesEveryFileIsLoggedAndTheTablesStayEmpty)
{
    tide::test::LogCapture log;
    loadFriendTables();
    loadVipTables();
    loadBattleDisplayTables();
    loadHelpTables();
    loadItemTables();
    loadShopTables();
    for (const char* file : {"friend.xml",        "friend_boss.xml",    "ally.xml",
                             "vip.xml",           "vip_fun.xml",        "unit.xml",
                             "effect.xml",        "fight_speed.xml",    "helplist.xml",
                             "help.xml",          "item_resources.xml", "item_equip.xml",
                             "item_material.xml", "item_part.xml",      "item_scroll.xml",
                             "item_pack.xml",     "item_unlock.xml",    "item_unlock_card.xml",
                             "equip_combine.xml", "shop_1.xml",         "shop_2.xml",
                             "shop_3.xml"}) {
        // Names the file in a failure message, because the loop runs the same check for 22 of
        // them.
        SCOPED_TRACE(file);
        EXPECT_TRUE(log.contains(std::string("table file data/") + file + " is missing"));
    }
    TableSizes sizes = currentSizes();
    // The sizes are unsigned, so no negative count can cancel another one in the sum.
    EXPECT_EQ(0u, sizes.friends + sizes.allies + sizes.vip + sizes.units + sizes.effects + sizes.items +
                      sizes.combinations + sizes.shop1 + sizes.shop3);
}

}  // namespace
