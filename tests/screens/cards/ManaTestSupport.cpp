/*
 * Fills the global design tables of the tower screens with small, predictable figures and installs
 * a player record to match. The tables are shared by the whole test program, so a fixture installs
 * them in its SetUp and clears them in its TearDown. The player record is separate and has to be
 * installed before a screen is opened on it.
 */
#include "tests/screens/cards/ManaTestSupport.h"

#include <memory>

#include "data/CardTables.h"
#include "data/SummonTables.h"
#include "tests/support/FixtureData.h"

namespace cards_test {

void installTowerTables()
{
    JsonCore::Value table{JsonCore::Object()};
    JsonCore::Array times;
    for (const char* t : {"2", "4", "8", "12"}) {
        times.pushBack(JsonCore::Value(t));
    }
    table["time"] = JsonCore::Value(times);
    const char* keys[] = {"hour_A", "hour_B", "hour_C", "hour_D"};
    const char* levels[] = {"1", "1", "2", "3"};
    const char* vips[] = {"0", "0", "0", "2"};
    for (int i = 0; i < 4; ++i) {
        table["level"][keys[i]] = levels[i];
        table["vip"][keys[i]] = vips[i];
    }
    for (int level = 1; level <= 3; ++level) {
        for (int i = 0; i < 4; ++i) {
            // Every yield tells its level and option apart: level 2 with option 3 gives 230.
            table["magic"][std::to_string(level)][std::to_string(i)] = std::to_string(level * 100 + i * 10);
        }
    }
    MagicSummonTable = table.getObject();

    ManaAwardGroupTable.clear();
    // The list is not emptied between rows, so a group's list also holds the rows of the groups
    // before it: when row 5 is stored, the list for group "2" holds keys 1 to 5.
    JsonCore::Array available;
    const int groupOf[] = {1, 1, 1, 2, 2, 3, 3, 3, 3};
    for (int i = 0; i < 9; ++i) {
        auto row = std::make_unique<ManaAwardRow>();
        row->key = std::to_string(i + 1);
        row->card_key = std::string("card_") + static_cast<char>('a' + i);
        row->mana_cost = 50 * (i + 1);
        row->unlevel = std::to_string(groupOf[i]);
        tide::test::addCardRow(row->card_key, "@name_" + row->card_key, 2);
        available.pushBack(JsonCore::Value(row->key));
        ManaAwardGroupTable[row->unlevel] = available;
        // The key is copied out first because the order in which arguments are evaluated is not
        // fixed, and row may already be moved from when row->key would be read.
        std::string key = row->key;
        ManaAwardTable.insert(key, std::move(row));
    }
    tide::test::addTexts({{"@name_card_a", "Reef Guard"}, {"@name_card_b", "Tide Caller"}});
}

void clearTowerTables()
{
    MagicSummonTable = JsonCore::Object();
    ManaAwardGroupTable.clear();
    ManaAwardTable.clear();
}

void installTowerPlayer(const TowerPlayer& p)
{
    JsonCore::Value getMana{JsonCore::Object()};
    getMana["status"] = p.status;
    getMana["cd"] = p.cd;
    // An index of -1 leaves the key out altogether instead of storing -1, which is how a player
    // without a chosen option is recorded.
    if (p.index != -1) {
        getMana["index"] = p.index;
    }
    JsonCore::Value modules{JsonCore::Object()};
    modules["get_mana"] = getMana;
    JsonCore::Value building{JsonCore::Object()};
    building["tower"]["lv"] = p.towerLevel;
    building["tower"]["exc_mana_cd"] = p.renewalIn;
    JsonCore::Value cards{JsonCore::Object()};
    for (int i = 1; i <= p.cards; ++i) {
        cards[std::to_string(i)]["id"] = i;
        cards[std::to_string(i)]["key"] = "card_a";
    }
    tide::test::PlayerRecordBuilder()
        .level(12)
        .base("vip", JsonCore::Value(p.vip))
        .base("mana", JsonCore::Value(p.mana))
        .base("max_mana", JsonCore::Value(p.maxMana))
        .base("cash", JsonCore::Value(p.cash))
        .base("max_card_count", JsonCore::Value(p.maxCards))
        .section("cards", cards)
        .section("building", building)
        .section("module", modules)
        .install();
}

}  // namespace cards_test
