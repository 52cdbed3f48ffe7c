// The screen tests' data builders: rows, texts and player records made in a line, loaded the
// way the game loads them; the demo's whole data set for the screens that show it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "data/TextMap.h"
#include "foundation/TextLookup.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/FixtureData.h"

namespace {

using tide::test::addCardRow;
using tide::test::addItemRow;
using tide::test::addTexts;
using tide::test::PlayerRecordBuilder;

// Builds rows, texts and player records with the test helpers, then reads them back through the
// shared tables, the text lookup and the shared player record. Cards are added to the table before
// a record naming them is installed, because loading takes part of each card from its row. The
// last case fills all of this with the demo data and empties it again.
class FixtureDataTest : public tide::test::ScreenTest {};

TEST_F(FixtureDataTest, RowsAndTextsGoWhereTheScreensReadThem)
{
    addCardRow("card_a", "@card_a", 4, "card_small_a.png");
    // Adding an id again replaces the whole row: quality goes from 4 to 2, and the picture left
    // out here reads as empty instead of keeping card_small_a.png.
    addCardRow("card_a", "@card_a_again", 2);
    ASSERT_NE(nullptr, CardTable.find("card_a"));
    EXPECT_EQ("@card_a_again", CardTable.find("card_a")->name);
    EXPECT_EQ(2, CardTable.find("card_a")->quality);
    EXPECT_EQ("", CardTable.find("card_a")->pic_small);

    // The table passed last takes the row in place of ItemTable, so copper must not turn up there.
    addItemRow("copper", "@res_copper", 1, "res_copper.png", ItemResourcesTable);
    EXPECT_EQ("res_copper.png", ItemResourcesTable["copper"]["icon"].getString());
    EXPECT_TRUE(ItemTable.find("copper") == ItemTable.getEnd());

    addTexts({{"@card_a_again", "Tidewatch Captain"}});
    EXPECT_EQ("Tidewatch Captain", lookUpText("@card_a_again"));
}

TEST_F(FixtureDataTest, ATextInventedForAKeyTheContentHoldsFailsTheTest)
{
    // The macro passes only if the statement raises exactly one non-fatal failure containing this
    // text, so the expected failure does not fail the test itself.
    EXPECT_NONFATAL_FAILURE(addTexts({{"@connect_error_1", "No network"}}),
                            "the test invents a text for @connect_error_1, which the content holds as");
}

TEST_F(FixtureDataTest, APlayerRecordIsLoadedFromTheRepliesItsPartsMake)
{
    addCardRow("card_a", "@card_a", 4);
    PlayerRecord& live = PlayerRecordBuilder()
                             .level(12)
                             .base("copper", JsonCore::Value(5000))
                             .card(11, "card_a", 5)
                             .item(501, "material_iron", 12)
                             .install();
    // Comparing addresses shows that install fills the record the game reads, not a copy.
    EXPECT_EQ(&live, &PlayerLoadData::sharedPlayerLoadData()->record);
    EXPECT_EQ(12, live.level);
    EXPECT_EQ(5000, live.copper);
    // Stops the test here if the card is absent, before the lookups by key below rely on it.
    ASSERT_NE(live.cards.find("11"), live.cards.getEnd());
    EXPECT_EQ(5, live.cards["11"]["level"].getInt());
    // The loader adds what the table says of the card.
    EXPECT_EQ(4, live.cards["11"]["quality"].getInt());
    EXPECT_EQ(12, live.items["501"]["num"].getInt());

    const PlayerRecord returning = PlayerRecordBuilder::demoPlayer(true).build();
    EXPECT_EQ(12, returning.level);
    EXPECT_EQ(1, PlayerRecordBuilder::demoPlayer(false).build().level);
}

TEST_F(FixtureDataTest, TheDemoDataIsWhatTheGameHoldsInTheCity)
{
    tide::test::loadDemoData();
    EXPECT_NE(nullptr, CardTable.find("card_1001"));
    EXPECT_NE(ItemTable.find("material_iron"), ItemTable.getEnd());
    EXPECT_FALSE(lookUpText("@connect_error_1").empty());
    EXPECT_EQ(12, PlayerLoadData::sharedPlayerLoadData()->record.level);

    tide::test::clearDemoData();
    EXPECT_EQ(nullptr, CardTable.find("card_1001"));
    // Clearing resets the player too: the level falls from 12 to 0.
    EXPECT_EQ(0, PlayerLoadData::sharedPlayerLoadData()->record.level);
    EXPECT_TRUE(textMap.empty());
}

}  // namespace
