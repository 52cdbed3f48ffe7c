/*
 * Checks that helplist.xml and help.xml load into two global tables of texts. Topics are keyed by
 * their index and pages by their key, and a topic's help text names the page it belongs to. Both
 * files are written before the single loadHelpTables() call, and clearHelpTables() is registered
 * as a reset step.
 */
#include "data/HelpTables.h"

#include <gtest/gtest.h>

#include "tests/data/TableTestSupport.h"
#include "tests/support/SingletonResets.h"

namespace {

TIDE_TEST_RESET(helpTables)
{
    clearHelpTables();
}

using HelpTablesTest = tide::test::TableTest;

TEST_F(HelpTablesTest, TopicsAndPagesAreKeyedTextsAndAnEmptyImageIsLeftOut)
{
    // Both topics have index 1, so the later help_battle replaces help_city.
    writeShipped("helplist.xml",
                 "<helplist><list><index>1</index><help>help_city</help><title>@t1</title></list>"
                 "<list><index>1</index><help>help_battle</help><title>@t2</title></list></helplist>");
    writeShipped("help.xml",
                 "<helps><help><key>help_city</key><image>help/city.png</image><desc>@d1</desc></help>"
                 "<help><key>help_battle</key><image></image><desc>@d2</desc></help></helps>");
    loadHelpTables();

    ASSERT_EQ(1u, HelplistTable.getSize());
    EXPECT_EQ("help_battle", HelplistTable["1"]["help"].getString());
    EXPECT_EQ("@t2", HelplistTable["1"]["title"].getString());

    EXPECT_EQ("help/city.png", HelpTable["help_city"]["image"].getString());
    const JsonCore::Object& battle = HelpTable["help_battle"].getObject();
    // An empty <image> must leave the member out; find() tells absence from an empty text.
    EXPECT_TRUE(battle.find("image") == battle.getEnd());
    EXPECT_EQ("@d2", battle.find("desc")->second.getString());
    EXPECT_EQ("help_battle", battle.find("key")->second.getString());
}

}  // namespace
