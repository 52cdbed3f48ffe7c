// A message's text from its template and data: the age words at their boundaries, award lists,
// names for type 1, plain values, placeholders used twice, and data of any shape.
#include "screens/city/MessageText.h"

#include <gtest/gtest.h>

#include <string>

#include "data/CardTables.h"
#include "data/ItemTables.h"
#include "tests/state/RecordTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"
#include "tests/support/LogCapture.h"

namespace {

using tide::test::json;

// Passed in as the present time, so the expected ages do not depend on the real clock.
constexpr int kMessageNow = 1700000000;

// Prepares the texts and the one card row and one item row that the templates name; other keys,
// such as 'nobody', are deliberately without a row.
class MessageTextTest : public testing::Test {
protected:
    void SetUp() override
    {
        tide::test::loadShippedTexts();
        // Added after the shipped texts are loaded. "@pearl_name" is what lets the value 'pearl'
        // read as "Pearl" in a type 1 message.
        tide::test::addTexts({{"@iron", "Iron"}, {"@pearl_name", "Pearl"}});
        tide::test::addCardRow("card_1002", "@card_name_1002");
        tide::test::addItemRow("iron", "@iron");
    }
};

TEST_F(MessageTextTest, TheAgeOfATimeInWholeMinutesHoursOrDays)
{
    struct Case {
        int ago;
        const char* expected;
    };
    // A unit changes one second after its limit: 3600 s is still "60 min ago" and 3601 s is "1 h
    // ago". Within a unit the division drops the rest, so 3599 s gives 59 minutes. A time in the
    // future (-500) counts as just now.
    const Case cases[] = {
        {-500, "just now"},   {0, "just now"},   {60, "just now"},    {61, "1 min ago"},  {3599, "59 min ago"},
        {3600, "60 min ago"}, {3601, "1 h ago"}, {86400, "24 h ago"}, {86401, "1 d ago"}, {864000, "10 d ago"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ago);
        EXPECT_EQ(c.expected, messageAgeText(kMessageNow - c.ago, kMessageNow));
    }
}

TEST_F(MessageTextTest, TemplatesAreFilledFromTheDataByTheirKeys)
{
    struct Case {
        const char* what;
        const char* messageTemplate;
        const char* data;
        int typeId;
        const char* expected;
    };
    const std::string hourAgo = std::to_string(kMessageNow - 3601);
    // Kept in a named string because the table below stores only a pointer to its characters.
    const std::string timeTwice = "{'time':" + hourAgo + "}";
    // Plain keys fill every occurrence, while the time and award lists fill only the first. An
    // award of unknown kind yields nothing, not even its count, but keeps its separator; a known
    // kind without a row loses only its name, giving " x1". Values that are empty text or true
    // read 0, and 2.75 is cut to 2. The value '%v%' shows that filled-in text is not searched
    // again.
    const Case cases[] = {
        {"a plain text", "%name% raided you", "{'name':'Vey'}", 2, "Vey raided you"},
        {"a plain key used twice", "rank %rank%, yes %rank%!", "{'rank':7}", 2, "rank 7, yes 7!"},
        {"the time used twice fills once", "%time% and %time%", timeTwice.c_str(), 2, "1 h ago and %time%"},
        {"an award list used twice fills once", "%award_list%|%award_list%",
         "{'award_list':[{'type':'copper','num':5}]}", 2, "Copper x5|%award_list%"},
        {"a key holding award_list", "got %win_award_list%",
         "{'win_award_list':[{'type':'card','key':'card_1002','num':1},{'type':'item','key':'iron','num':3}]}", 2,
         "got Brann Saltwick x1, Iron x3"},
        {"an award of no known kind keeps its commas", "%award_list%",
         "{'award_list':[{'type':'gold','num':2},{'type':'ghost','num':9},{'type':'copper','num':1}]}", 2,
         "Gold x2, , Copper x1"},
        {"unknown rows name nothing", "%award_list%",
         "{'award_list':[{'type':'card','key':'nobody','num':1},{'type':'item','key':'nothing','num':2}]}", 2,
         " x1,  x2"},
        {"type 1 names its values", "%a% met %b%", "{'a':'pearl','b':'unknown'}", 1, "Pearl met 0"},
        {"an empty text reads 0", "[%v%]", "{'v':''}", 2, "[0]"},
        {"a number of another kind", "%v%|%w%", "{'v':2.75,'w':true}", 2, "2|0"},
        {"a value holding its own placeholder", "%v% %v%", "{'v':'%v%'}", 2, "%v% %v%"},
        {"a key the template lacks", "plain", "{'name':'Vey'}", 2, "plain"},
        {"data that is no object", "%name%", "[1,2]", 2, "%name%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tide::test::LogCapture log;  // unknown rows are logged
        EXPECT_EQ(c.expected, formatMessageText(c.messageTemplate, json(c.data), c.typeId, kMessageNow));
    }
}

TEST_F(MessageTextTest, ReadingUnknownRowsAddsNothingToTheTables)
{
    tide::test::LogCapture log;
    // Taken before the lookup: a read that inserted a blank row for 'nothing' would raise the
    // size.
    const unsigned items = ItemTable.getSize();
    EXPECT_EQ(" x1", messageAwardsText(json("[{'type':'item','key':'nothing','num':1}]")));
    EXPECT_EQ(items, ItemTable.getSize());
    EXPECT_EQ(nullptr, CardTable.find("nobody"));
    EXPECT_TRUE(log.contains("messages: no item row for key 'nothing'")) << log.text();
}

}  // namespace
