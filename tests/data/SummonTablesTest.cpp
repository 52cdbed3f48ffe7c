/*
 * Checks how summon slots, their card decks, the mana awards and the magic summon settings are
 * read from XML into global tables. A slot names its deck, and the loader reads the cards from a
 * separate file of that name, so the tests cover both good decks and names that are refused, empty
 * or without a file. The mana awards fill two tables from one file: the rows by key, and groups
 * that list the award keys available at a level. The groups survive clearSummonTables(), so code
 * that needs a fresh start must clear them itself.
 */
#include "data/SummonTables.h"

#include <gtest/gtest.h>

#include "tests/data/TableTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingletonResets.h"

namespace {

TIDE_TEST_RESET(summonTables)
{
    clearSummonTables();
    // Cleared separately because clearSummonTables() leaves the groups in place, and they would
    // otherwise leak into the next test.
    ManaAwardGroupTable.clear();
}

using SummonTablesTest = tide::test::TableTest;
using tide::test::texts;

// The deck is given without its extension: "deck_gold" makes the loader read deck_gold.xml.
// Without costs the choose_cost element is still there but empty, which must give an empty list.
std::string slotXml(const std::string& key, const std::string& deck, const std::string& costs = "")
{
    return "<slot key=\"" + key +
           "\" name=\"n\" desc_1=\"d1\" desc_2=\"d2\"><icon>i.png</icon><hour>8</hour>"
           "<free>1</free><choose_cost>" +
           costs + "</choose_cost><deck>" + deck + "</deck></slot>";
}

TEST_F(SummonTablesTest, TheFixtureSlotsCarryTheirTextsPricesAndDrawableDeckCards)
{
    useFixtureData();
    tide::test::LogCapture log;
    loadSummonTables();
    EXPECT_EQ("", log.text());  // no missing file, root or element is reported

    ASSERT_EQ(2u, SummonTable.size());
    SummonRow* gold = SummonTable.find("2");
    ASSERT_NE(nullptr, gold);
    EXPECT_EQ("@summon_name_2", gold->name);
    EXPECT_EQ("@summon_desc_2_1", gold->desc_1);
    EXPECT_EQ("@summon_desc_2_2", gold->desc_2);
    EXPECT_EQ("summon_icon_gold.png", gold->icon);
    EXPECT_EQ(48, gold->hour);
    EXPECT_EQ(0, gold->free);
    // The prices form a list in which a slot can offer several ways to pay; the scroll is the
    // second one, at index 1.
    ASSERT_EQ(2u, gold->choose_cost.getSize());
    JsonCore::Value scroll = gold->choose_cost[1];
    EXPECT_EQ("item", scroll["type"].getString());
    EXPECT_EQ("item_summon_scroll", scroll["key"].getString());
    // The number of a price is stored as an integer, so getInt() is the right way to read it.
    EXPECT_TRUE(scroll["num"].isInteger());
    EXPECT_EQ(1, scroll["num"].getInt());
    EXPECT_EQ(3u, gold->deck.getSize());

    // The normal deck's card of rate 0 is left out; the order is the file's.
    SummonRow* normal = SummonTable.find("1");
    ASSERT_NE(nullptr, normal);
    ASSERT_EQ(3u, normal->deck.getSize());
    JsonCore::Value first = normal->deck[0];
    EXPECT_EQ("card_1001", first["key"].getString());
    EXPECT_EQ(40, first["rate"].getInt());
    EXPECT_EQ(nullptr, SummonTable.find("3"));
}

TEST_F(SummonTablesTest, DeckCardsNeedARateOfOneOrMore)
{
    writeShipped("summon.xml", "<summon>" + slotXml("1", "deck_gold") + "</summon>");
    // Of the rates 10, 0, -5, x and 3 only the first and the last are at least 1, so cards a and e
    // stay, in file order. The text "x" is no number and drops its card just as 0 does.
    writeShipped("deck_gold.xml",
                 "<deck_gold><card><key>a</key><rate>10</rate></card><card><key>b</key><rate>0</rate></card>"
                 "<card><key>c</key><rate>-5</rate></card><card><key>d</key><rate>x</rate></card>"
                 "<card><key>e</key><rate>3</rate></card></deck_gold>");
    loadSummonTables();
    SummonRow* row = SummonTable.find("1");
    ASSERT_NE(nullptr, row);
    std::vector<std::string> keys;
    for (auto it = row->deck.getBegin(); it != row->deck.getEnd(); ++it) {
        keys.push_back((*it)["key"].getString());
    }
    EXPECT_EQ((std::vector<std::string>{"a", "e"}), keys);
    EXPECT_TRUE(row->choose_cost.isEmpty());
}

TEST_F(SummonTablesTest, DeckNamesThatLeaveTheDataFolderAreRefused)
{
    // A deck file one folder up that must never be read.
    sandbox.write(sandbox.bundlePath() + "download/secret.xml",
                  "<secret><card><key>x</key><rate>5</rate></card></secret>");
    // Slot 1 points out of the data folder and slot 2 has an empty deck name. Both slots still
    // become rows, so one bad deck name does not cost the player the slot itself, only its cards.
    writeShipped("summon.xml", "<summon>" + slotXml("1", "../secret") + slotXml("2", "") + "</summon>");
    tide::test::LogCapture log;
    loadSummonTables();
    ASSERT_EQ(2u, SummonTable.size());
    EXPECT_TRUE(SummonTable.find("1")->deck.isEmpty());
    EXPECT_TRUE(SummonTable.find("2")->deck.isEmpty());
    // The message holds the name with its extension already added, so the refusal concerns the
    // complete file name.
    EXPECT_TRUE(log.contains("data file name \"../secret.xml\" refused")) << log.text();
    EXPECT_TRUE(log.contains("summon slot 2 names no deck file")) << log.text();
}

TEST_F(SummonTablesTest, AMissingDeckFileIsLoggedAndLeavesTheDeckEmpty)
{
    writeShipped("summon.xml", "<summon>" + slotXml("1", "deck_gone") + "</summon>");
    tide::test::LogCapture log;
    loadSummonTables();
    // The slot must be present before its deck is looked at, as find() gives null for an unknown
    // key.
    ASSERT_NE(nullptr, SummonTable.find("1"));
    EXPECT_TRUE(SummonTable.find("1")->deck.isEmpty());
    EXPECT_TRUE(log.contains("table file data/deck_gone.xml is missing")) << log.text();
}

TEST_F(SummonTablesTest, ManaAwardGroupsListEveryAwardUpToTheirLevel)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> rows;  // key, unlevel
        std::map<std::string, std::vector<std::string>> groups;
    };
    // A group reaches from the first row to the last row of its level. In the third case level 1
    // ends at row c, so group 1 holds a, b and c, though b has level 2; level 2 ends at b, so
    // group 2 holds a and b. Group 1 exists even when no row has level 1, and is then empty.
    const Case cases[] = {
        {"sorted levels",
         {{"a", "1"}, {"b", "1"}, {"c", "2"}, {"d", "3"}, {"e", "3"}},
         {{"1", {"a", "b"}}, {"2", {"a", "b", "c"}}, {"3", {"a", "b", "c", "d", "e"}}}},
        {"first level is not 1", {{"a", "2"}, {"b", "2"}}, {{"1", {}}, {"2", {"a", "b"}}}},
        {"level split in two runs", {{"a", "1"}, {"b", "2"}, {"c", "1"}}, {{"1", {"a", "b", "c"}}, {"2", {"a", "b"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string xml = "<mana_awards>";
        for (const auto& row : c.rows) {
            xml += "<mana_award><key>" + row.first + "</key><card_key>card_" + row.first +
                   "</card_key><mana_cost>250</mana_cost><unlevel>" + row.second + "</unlevel></mana_award>";
        }
        writeShipped("mana_award.xml", xml + "</mana_awards>");
        // Both clears are needed between the cases: without this one, group 3 of the first case
        // would still be there when the second is compared.
        ManaAwardGroupTable.clear();
        clearSummonTables();
        loadSummonTables();

        std::map<std::string, std::vector<std::string>> groups;
        for (const auto& entry : ManaAwardGroupTable) {
            groups[entry.first] = texts(entry.second);
        }
        EXPECT_EQ(c.groups, groups);
        // Rows are counted apart from the groups, because an award can be listed in several groups
        // but has one row.
        EXPECT_EQ(c.rows.size(), ManaAwardTable.size());
    }
    // The tables still hold the last case here, in which b has level 2.
    ManaAwardRow* row = ManaAwardTable.find("b");
    ASSERT_NE(nullptr, row);
    EXPECT_EQ("card_b", row->card_key);
    EXPECT_EQ(250, row->mana_cost);
    EXPECT_EQ("2", row->unlevel);
}

TEST_F(SummonTablesTest, MagicSummonHoldsTheTimesAndBothSectionsAsTexts)
{
    useFixtureData();
    loadSummonTables();
    EXPECT_EQ((std::vector<std::string>{"1", "8", "24"}), texts(MagicSummonTable["time"].getArray()));

    // The two sections use the same level keys, so the magic one is nested under "magic" to keep
    // its "2" apart from this "2".
    JsonCore::Value vip = MagicSummonTable["2"];
    EXPECT_EQ("2", vip["summonlevel"].getString());
    EXPECT_EQ("5", vip["hour_D"].getString());

    JsonCore::Value magic = MagicSummonTable["magic"]["2"];
    EXPECT_EQ("10", magic["0"].getString());
    EXPECT_EQ("20", magic["1"].getString());
    EXPECT_EQ("30", magic["2"].getString());
    EXPECT_EQ("40", magic["3"].getString());
    // The values look like numbers but are stored as text, so code that reads them has to convert
    // them.
    EXPECT_FALSE(magic["0"].isInteger());
}

TEST_F(SummonTablesTest, ThePurgeKeepsTheManaAwardGroups)
{
    useFixtureData();
    loadSummonTables();
    clearSummonTables();
    EXPECT_TRUE(SummonTable.empty());
    EXPECT_TRUE(ManaAwardTable.empty());
    EXPECT_EQ(0u, MagicSummonTable.getSize());
    // The group table is the one that keeps its content; the three tables above are emptied.
    EXPECT_EQ(3u, ManaAwardGroupTable.size());
}

}  // namespace
