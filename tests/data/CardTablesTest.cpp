/*
 * Checks how cards, level experience, skills and affections are read from XML into global tables,
 * and how level caps are derived afterwards. CardTable holds typed rows, the other tables JSON
 * values. Loading leaves max_level at 0; refreshCardMaxLevels fills it later by asking the
 * registered PlayerLevelSource, so it has to run after loadCardTables. Both the tables and the
 * registered source are global state that has to be reset between tests.
 */
#include "data/CardTables.h"

#include <gtest/gtest.h>

#include "data/PlayerLevelSource.h"
#include "tests/data/TableTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingletonResets.h"

namespace {

// The source is dropped along with the tables because the one registered below is a local object
// of its test, and the pointer must not be used once that object is gone.
TIDE_TEST_RESET(cardTables)
{
    clearCardTables();
    setPlayerLevelSource(nullptr);
}

using CardTablesTest = tide::test::TableTest;

// Stands in for the player record.
class FixedPlayerLevel : public PlayerLevelSource {
public:
    explicit FixedPlayerLevel(int level) : level(level) {}
    int playerLevel() const override { return level; }
    // Public and changeable, so a test can raise the level after registering the object. In the
    // constructor, level(level) sets this member from the parameter of the same name.
    int level;
};

// Wraps the key and any further elements in one card, so each test spells out only the fields it
// is about.
std::string cardXml(const std::string& key, const std::string& body)
{
    return "<card><key>" + key + "</key>" + body + "</card>";
}

TEST_F(CardTablesTest, TheFixtureCardsReadEveryGroupOfFields)
{
    useFixtureData();
    tide::test::LogCapture log;
    loadCardTables();
    EXPECT_EQ("", log.text());  // no missing file, root or element is reported

    ASSERT_EQ(5u, CardTable.size());
    CardRow* card = CardTable.find("card_1001");
    ASSERT_NE(nullptr, card);
    EXPECT_EQ("@card_name_1001", card->name);
    EXPECT_EQ("card_big_1001.png", card->pic_big);
    EXPECT_EQ("card_small_1001.png", card->pic_small);
    EXPECT_EQ(1, card->type);
    EXPECT_EQ(2, card->rank);  // 3 in the file, counted from 0 here
    EXPECT_EQ(10, card->aptitude);
    EXPECT_EQ(100, card->value);
    // The cap does not come from the file; it stays 0 until refreshCardMaxLevels runs.
    EXPECT_EQ(0, card->max_level);
    EXPECT_EQ(45, card->might_basic);
    EXPECT_EQ(900, card->hp_basic);
    EXPECT_FLOAT_EQ(1.0f, card->exp_modulus);
    EXPECT_EQ(1000, card->merge_cost);
    EXPECT_EQ(500, card->merge_exp);
    EXPECT_EQ(1, card->can_evo);
    EXPECT_EQ("card_2001", card->evo_target);
    EXPECT_EQ(30, card->can_evo_lv);
    EXPECT_EQ(5000, card->evo_basic_cost);
    EXPECT_EQ(50, card->evo_perfer_cost);
    EXPECT_EQ("item_material_1", card->evo_material);
    EXPECT_EQ(3, card->evo_material_num);
    EXPECT_EQ((std::vector<std::string>{"10101", "10102"}), card->troop_basic);
    EXPECT_EQ("10101", card->troop_default);
    EXPECT_EQ("path_1", card->troop_list);
    // Slots count from 0 while the XML elements count from 1, so skills[1] comes from skill2 and
    // loves[7] from love8. Unused slots keep an empty key.
    EXPECT_EQ("skill_102", card->skills[1].key);
    EXPECT_EQ(10, card->skills[1].unlocklv);
    EXPECT_EQ("", card->skills[2].key);
    EXPECT_EQ("love_2", card->loves[1].key);
    EXPECT_EQ(20, card->loves[1].unlocklv);
    EXPECT_EQ("", card->loves[7].key);

    // A card that does not evolve and has no path keeps those fields empty.
    CardRow* plain = CardTable.find("card_1002");
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ("", plain->evo_target);
    EXPECT_EQ("", plain->troop_list);
}

TEST_F(CardTablesTest, RanksCountFromZeroAndModuliAreFloats)
{
    struct Case {
        const char* rank;
        int stored;
    };
    // Only ranks above 0 are lowered by one: 3 becomes 2 and 1 becomes 0, while 0 stays 0 and -2
    // stays -2. The text "x" is not a number and reads as 0.
    const Case cases[] = {{"3", 2}, {"1", 0}, {"0", 0}, {"-2", -2}, {"x", 0}};
    std::string xml = "<cards>";
    for (const Case& c : cases) {
        // The rank text is part of the key, which gives each case a card of its own, such as "r-2"
        // or "rx".
        xml += cardXml(std::string("r") + c.rank,
                       std::string("<rank>") + c.rank + "</rank><exp_modulus>0.1</exp_modulus>");
    }
    writeShipped("card.xml", xml + "</cards>");
    loadCardTables();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        CardRow* row = CardTable.find(std::string("r") + c.rank);
        ASSERT_NE(nullptr, row);
        EXPECT_EQ(c.stored, row->rank);
        // The comparison is exact and needs the f suffix, because 0.1 as a double differs from 0.1
        // as a float.
        EXPECT_EQ(0.1f, row->exp_modulus);
    }
}

TEST_F(CardTablesTest, SlotsAndOptionalFieldsAreFilledOnlyFromText)
{
    // The second skill has an unlock level but no name, and the evolution and troop elements are
    // present but empty, so the card shows what empty text does in each group.
    writeShipped("card.xml",
                 "<cards>" +
                     cardXml("c",
                             "<evo><evo_target></evo_target></evo><troops><troop_basic></troop_basic>"
                             "<troop_default>7</troop_default><troop_list></troop_list></troops>"
                             "<skills><skill1>s1</skill1><skill2></skill2><skill3>s3</skill3>"
                             "<unlocklv1>1</unlocklv1><unlocklv2>5</unlocklv2><unlocklv3>9</unlocklv3></skills>"
                             "<loves><love8>l8</love8><unlocklv8>40</unlocklv8></loves>") +
                     "</cards>");
    loadCardTables();
    CardRow* row = CardTable.find("c");
    ASSERT_NE(nullptr, row);
    EXPECT_EQ("s1", row->skills[0].key);
    EXPECT_EQ("", row->skills[1].key);
    // The file gives 5 for this slot, but the level is only taken over together with a skill key,
    // so it stays 0.
    EXPECT_EQ(0, row->skills[1].unlocklv);
    EXPECT_EQ("s3", row->skills[2].key);
    EXPECT_EQ(9, row->skills[2].unlocklv);
    EXPECT_EQ("l8", row->loves[7].key);
    EXPECT_EQ(40, row->loves[7].unlocklv);
    EXPECT_EQ("", row->loves[0].key);
    // An empty troop_basic gives an empty list, not a list holding one empty text.
    EXPECT_TRUE(row->troop_basic.empty());
    EXPECT_EQ("7", row->troop_default);
    EXPECT_EQ("", row->evo_target);
}

TEST_F(CardTablesTest, LevelTablesSumTheExperienceOfEarlierRows)
{
    useFixtureData();
    loadCardTables();
    // CardLevelupTable holds the total needed to reach a level, so the experience of the level
    // itself is not included: level 4 has 100 + 150 + 200 = 450. CardLevelupExpTable keeps the 280
    // that belongs to level 4 alone.
    const std::pair<const char*, int> before[] = {{"1", 0}, {"2", 100}, {"3", 250}, {"4", 450}};
    const std::pair<const char*, int> own[] = {{"1", 100}, {"2", 150}, {"3", 200}, {"4", 280}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(before[i].first);
        EXPECT_EQ(before[i].second, CardLevelupTable[before[i].first].getInt());
        EXPECT_EQ(own[i].second, CardLevelupExpTable[own[i].first].getInt());
    }
    EXPECT_EQ("500", TransmitExpTable["2"].getString());
    // The entry is text, and getInt does not convert it but returns 0, so callers have to read the
    // text and parse it themselves.
    EXPECT_EQ(0, TransmitExpTable["2"].getInt());
}

TEST_F(CardTablesTest, AHugeExperienceTotalStopsAtTheIntegerLimit)
{
    // The total for level 3 would be 4000000000, which does not fit into a 32-bit int, so it is
    // held at 2147483647 instead of wrapping to a wrong value. Level 2 still fits with 2000000000.
    writeShipped("card_levelup.xml",
                 "<card_lvup><level><lvnumber>1</lvnumber><exp>2000000000</exp></level>"
                 "<level><lvnumber>2</lvnumber><exp>2000000000</exp></level>"
                 "<level><lvnumber>3</lvnumber><exp>1</exp></level></card_lvup>");
    loadCardTables();
    EXPECT_EQ(2000000000, CardLevelupTable["2"].getInt());
    EXPECT_EQ(2147483647, CardLevelupTable["3"].getInt());
}

TEST_F(CardTablesTest, SkillsAndAffectionsAreTextEntries)
{
    useFixtureData();
    loadCardTables();
    JsonCore::Value skill = SkillTable["skill_102"];
    EXPECT_EQ("@skill_name_102", skill["name"].getString());
    EXPECT_EQ("2", skill["type"].getString());
    EXPECT_EQ("skill_volley", skill["script"].getString());
    EXPECT_EQ("volley.mp3", skill["sound"].getString());
    EXPECT_EQ("3", skill["effect"]["effect_type"].getString());
    EXPECT_EQ("80", skill["effect"]["efa"].getString());
    EXPECT_EQ("3", skill["effect"]["efb"].getString());
    // The effect is an object nested in the skill, and its values are text like those of the skill
    // itself.
    EXPECT_EQ(4u, skill["effect"].getObject().getSize());
    EXPECT_EQ(4u, SkillTable.getSize());

    JsonCore::Value love = LovesTable["love_1"];
    EXPECT_EQ("card", love["cf_type"].getString());
    EXPECT_EQ("card_1002", love["cf_key"].getString());
    EXPECT_EQ(2u, LovesTable.getSize());
}

TEST_F(CardTablesTest, LevelCapsAreTwiceThePlayersLevel)
{
    FixedPlayerLevel player(17);
    setPlayerLevelSource(&player);
    // The source is registered but no card is loaded, so this call covers the loop over an empty
    // table.
    refreshCardMaxLevels();  // an empty table: nothing to do
    EXPECT_TRUE(CardTable.empty());

    useFixtureData();
    loadCardTables();
    refreshCardMaxLevels();
    for (const auto& entry : CardTable) {
        SCOPED_TRACE(entry.first);
        // The player's level is 17, so each card gets 2 * 17 = 34, whatever its rank.
        EXPECT_EQ(34, entry.second->max_level);
    }
    // The source is not registered again: each refresh asks it for the current level. Twice
    // 2000000000 exceeds the int range, so the cap stops at 2147483647.
    player.level = 2000000000;
    refreshCardMaxLevels();
    EXPECT_EQ(2147483647, CardTable.find("card_1001")->max_level);
}

TEST_F(CardTablesTest, WithoutAPlayerLevelTheCapsStayAndTheCallIsLogged)
{
    useFixtureData();
    loadCardTables();
    tide::test::LogCapture log;
    // With no source registered the caps keep their old value, here the 0 from loading, and the
    // log line is the only sign that nothing was updated.
    refreshCardMaxLevels();
    EXPECT_EQ(0, CardTable.find("card_1001")->max_level);
    EXPECT_TRUE(log.contains("refreshCardMaxLevels: no player level is registered")) << log.text();
}

TEST_F(CardTablesTest, ThePurgeEmptiesEveryCardTable)
{
    useFixtureData();
    loadCardTables();
    clearCardTables();
    EXPECT_TRUE(CardTable.empty());
    // The JSON tables share one type and are checked through pointers, which avoids copying them.
    // CardTable is a map of rows and is therefore checked on its own above.
    for (const JsonCore::Object* table :
         {&CardLevelupTable, &CardLevelupExpTable, &TransmitExpTable, &SkillTable, &LovesTable}) {
        EXPECT_EQ(0u, table->getSize());
    }
}

}  // namespace
