/*
 * Checks that message.xml loads into a global table of templates keyed by the number of their id.
 * The id text is converted to an integer first, and the key is that integer written back as text,
 * so different spellings of one number share an entry. clearMessageTable() is tested directly and
 * also serves as the reset step.
 */
#include "data/MessageTable.h"

#include <gtest/gtest.h>

#include "tests/data/JsonText.h"
#include "tests/data/TableTestSupport.h"
#include "tests/support/SingletonResets.h"

namespace {

using tide::test::jsonText;

TIDE_TEST_RESET(messageTable)
{
    clearMessageTable();
}

class MessageTableTest : public tide::test::TableTest {};

TEST_F(MessageTableTest, TemplatesAreKeyedByTheDecimalFormOfTheirId)
{
    // The id 007 becomes key 7, +12 becomes 12, and none becomes 0. The ids 5 and 05 are the same
    // number, so the second five wins.
    writeShipped("message.xml", R"(<message>
        <base><id>007</id><data>{0} took {1} copper.{n}Revenge!</data></base>
        <base><id>5</id><data>first five</data></base>
        <base><id>05</id><data>second five</data></base>
        <base><id>none</id><data>no digits</data></base>
        <base><id>-3</id><data>negative</data></base>
        <note><id>+12</id><data>any element after the first row is a row</data></note>
    </message>)");
    loadMessageTable();

    // The keys are ordered as text, which puts 12 before 5. Placeholders such as {0} and {n} must
    // come through untouched.
    EXPECT_EQ(R"({"-3":{"data":"negative","id":-3},"0":{"data":"no digits","id":0},)"
              R"("12":{"data":"any element after the first row is a row","id":12},)"
              R"("5":{"data":"second five","id":5},"7":{"data":"{0} took {1} copper.{n}Revenge!","id":7}})",
              jsonText(MessageTable));
}

TEST_F(MessageTableTest, ClearingEmptiesTheTable)
{
    useFixtureData();
    loadMessageTable();
    // Shows that the load filled the table, so the later zero comes from clearing.
    ASSERT_EQ(3u, MessageTable.getSize());
    clearMessageTable();
    EXPECT_EQ(0u, MessageTable.getSize());
}

}  // namespace
