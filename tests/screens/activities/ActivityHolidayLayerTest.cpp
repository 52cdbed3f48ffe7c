// The holiday exchange: its rows in the byte order of their keys with the amounts held of every
// kind of cost, the checks of an exchange in their order, and the server's answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/activities/ActivityHolidayLayer.h"
#include "shell/kit/NodePaths.h"
#include "tests/screens/activities/ActivitiesTestSupport.h"
#include "tests/support/ContentTexts.h"

namespace {

using activities_test::ActivitiesTest;
using tide::test::shippedText;

// The demo's returning player holds 12 iron ingots, one card_1003, 52000 copper, 640 rum and
// 1500 cash.
class ActivityHolidayLayerTest : public ActivitiesTest {
protected:
    void SetUp() override
    {
        ActivitiesTest::SetUp();
        // The texts are loaded here for the whole class because every test in it compares against
        // shipped texts.
        tide::test::loadShippedTexts();
    }
    ActivityHolidayLayer* openHoliday(const std::string& exchanges, const std::string& left)
    {
        // Both arguments are pasted in as the text of JSON objects and share their keys:
        // exchange_list says what a key costs and gives, exchange_info how many exchanges it has
        // left.
        installActivities(
            "{'holiday':{'starttime':'2026.12.20','endtime':'2027.01.03','nameicon':'',"
            "'exchange_list':" +
            exchanges + ",'exchange_info':" + left + "}}");
        ActivityHolidayLayer* holiday = openScreen<ActivityHolidayLayer>(scene);
        frame();
        return holiday;
    }
    static std::vector<tide::TDNode*> rows(ActivityHolidayLayer* holiday)
    {
        // The rows are read from the list at each call, so a check made after an exchange does not
        // rely on nodes fetched before it.
        return childrenOf(listUnder(holiday)->getContainer());
    }
    // What a row shows: its tag, the exchanges left and each shown cost as "name held/asked".
    static std::string rowText(tide::TDNode* row)
    {
        // The tag is the row's key less one and not its position: key 10 reads as 9 even where it
        // stands second.
        std::string text = std::to_string(row->getTag()) + " left " + textAt(row, {0, 1});
        // A row has two places for costs, and a hidden one adds nothing, so a row with a single
        // cost ends after its first part.
        for (int slot : {3, 4}) {
            if (visibleAt(row, {0, slot})) {
                text += " | " + textAt(row, {0, slot, 0}) + " " + textAt(row, {0, slot, 1});
            }
        }
        return text;
    }
    // The index is the number the button is tagged with, one less than the row's key: 2 presses
    // the exchange of key 3.
    void pressExchange(int index) { press("ObtainAwardsBtn#" + std::to_string(index)); }
};

TEST_F(ActivityHolidayLayerTest, RowsComeInTheByteOrderOfTheirKeysWithTheAmountsHeldOfEachCost)
{
    // The keys 1, 10 and 2 tell byte order from number order, as "10" sorts before "2". The first
    // entry asks three costs of a row that shows two, and the rum is asked as the text '100' where
    // other amounts are numbers, so both forms must be read.
    ActivityHolidayLayer* holiday = openHoliday(
        "{'1':{'cost_list':[{'type':'item','key':'material_iron','num':5},{'type':'card','key':'card_1003','num':2},"
        "{'type':'copper','key':'copper','num':20000}],'award_list':[{'type':'card','key':'card_1003','num':1}]},"
        "'10':{'cost_list':[{'type':'gold','key':'gold','num':10}],'award_list':[{'type':'item','key':'box_captain',"
        "'num':1}]},"
        "'2':{'cost_list':[{'type':'rum','key':'rum','num':'100'},{'type':'pearls','key':'pearl','num':1}],"
        "'award_list':[{'type':'gold','key':'gold','num':50}]}}",
        "{'1':2,'10':0,'2':1}");
    ASSERT_NE(nullptr, holiday);
    EXPECT_EQ("2026.12.20-2027.01.03", textAt(holiday, {0, 1, 1}));
    EXPECT_FALSE(visibleAt(holiday, {0, 2})) << "no title picture";

    std::vector<std::string> shown;
    for (tide::TDNode* row : rows(holiday)) {
        shown.push_back(rowText(row));
    }
    // Items summed over their stacks, cards counted by key, the third cost not shown; gold is
    // no resource the exchange counts, nor is a type no kind knows.
    EXPECT_EQ((std::vector<std::string>{
                  "0 left 2 | " + shippedText("@material_iron") + " 12/5 | " + shippedText("@card_name_1003") + " 1/2",
                  "9 left 0 | " + shippedText("@res_gold") + " 0/10",
                  "1 left 1 | " + shippedText("@res_rum") + " 640/100 |  0/1"}),
              shown);
    tide::TDNode* first = rows(holiday)[0];
    EXPECT_EQ(shippedText("@card_name_1003"), textAt(first, {0, 0})) << "the award's name";
    EXPECT_FALSE(visibleAt(first, {0, 2, 1, 0, 0, 1})) << "no count under the award";

    press("ViewItemBtn#0");
    EXPECT_NE(nullptr, detailBoxOn(holiday));
}

// Each case lifts the obstacle of the one before it, so the tip names the next check in line. The
// first case has both bags full and no exchange left and still gets the storehouse tip, which
// shows that check comes first.
TEST_F(ActivityHolidayLayerTest, AnExchangeIsCheckedForTheBagsThenWhatIsLeftThenEveryCostInOrder)
{
    // The server would accept any exchange, so one that slipped past the checks would appear among
    // the calls.
    startServer({{"roperator.holiday_exchange", "{'code':0,'data':{'error':0}}"}});
    ActivityHolidayLayer* holiday = openHoliday(
        "{'1':{'cost_list':[{'type':'item','key':'material_iron','num':5},{'type':'rum','key':'rum','num':10},"
        "{'type':'copper','key':'copper','num':60000}],'award_list':[{'type':'gold','key':'gold','num':5}]},"
        "'2':{'cost_list':[],'award_list':[{'type':'gold','key':'gold','num':5}]},"
        "'3':{'cost_list':[{'type':'item','key':'material_iron','num':12}],'award_list':[{'type':'gold','key':'gold',"
        "'num':5}]}}",
        "{'1':1,'2':0,'3':1}");
    ASSERT_NE(nullptr, holiday);
    // A limit equal to the present count means a full bag, and one more leaves a single free
    // place. The counts are read from the record so that the cases hold whatever the player starts
    // with.
    const int items = static_cast<int>(record().items.getSize());
    const int cards = static_cast<int>(record().cards.getSize());
    // Row 1 asks nothing but has 0 exchanges left, which isolates that check. Row 0 has one left
    // and passes on iron (12 for 5) and rum (640 for 10), then fails on copper, 52000 held against
    // 60000, so the costs are checked past the two a row can show.
    const struct {
        const char* what;
        int row;
        int maxItems, maxCards;
        std::string tip;
    } cases[] = {
        {"the storehouse full, before all else", 1, items, cards, shippedText("@pop_mana_2")},
        {"the card bag full", 1, items + 1, cards, shippedText("@pop_mana_3")},
        {"no exchange left, though nothing is asked", 1, items + 1, cards + 1, shippedText("@match_shop_no_times")},
        {"the third cost short", 0, items + 1, cards + 1, "Not enough Copper."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        record().maxItemCount = c.maxItems;
        record().maxCardCount = c.maxCards;
        pressExchange(c.row);
        EXPECT_EQ(c.tip, tip());
        // Time passes so that the next case reads its own tip and not this one.
        seconds(3.0f);
    }
    EXPECT_EQ(std::vector<std::string>{}, calls());

    // The third row lies below the list's window: the list is scrolled up by a row.
    tide::TDNode* container = listUnder(holiday)->getContainer();
    // The step is taken from a row's own height, so it follows the layout if the rows change size.
    container->setPositionY(container->getPositionY() + rows(holiday)[1]->getContentSize().height);
    frame();
    // Key 3 asks 12 iron and the player holds exactly 12, so an equal amount is enough. The limits
    // from the last case still stand and leave one free place in each bag.
    pressExchange(2);
    ASSERT_TRUE(settle());
    EXPECT_EQ(std::vector<std::string>{"roperator.holiday_exchange[3]"}, calls()) << "the row's key";
}

TEST_F(ActivityHolidayLayerTest, AnExchangeShowsEveryRowAfreshAndTheEndOfTheEventIsTold)
{
    // The replies are used in turn: a success, then error 1, then error 7. The notice leaves 7
    // iron and also lowers the second row from 5 to 4, though only the first is exchanged, so a
    // refresh of the pressed row alone would not pass.
    startServer({{"roperator.holiday_exchange",
                  "[{'code':0,'data':{'error':0},'notice':{'items':{'502':{'id':502,'key':'material_iron','num':7}},"
                  "'act':{'holiday':{'exchange_info':{'1':0,'2':4}}}}},"
                  "{'code':0,'data':{'error':1}},{'code':0,'data':{'error':7}}]"}});
    ActivityHolidayLayer* holiday = openHoliday(
        "{'1':{'cost_list':[{'type':'item','key':'material_iron','num':5}],'award_list':[{'type':'gold','key':'gold',"
        "'num':5}]},'2':{'cost_list':[{'type':'item','key':'material_iron','num':1}],'award_list':[{'type':'gold',"
        "'key':'gold','num':5}]}}",
        "{'1':1,'2':5}");
    ASSERT_NE(nullptr, holiday);

    pressExchange(0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(shippedText("@pop_exchange_success"), tip());
    const std::string iron = shippedText("@material_iron");
    // Five of the 12 iron are spent, and both rows show the 7 that remain against what each asks.
    EXPECT_EQ((std::vector<std::string>{"0 left 0 | " + iron + " 7/5", "1 left 4 | " + iron + " 7/1"}),
              (std::vector<std::string>{rowText(rows(holiday)[0]), rowText(rows(holiday)[1])}));

    seconds(3.0f);
    // The second row is used from here on because the first has no exchange left and would be
    // stopped before reaching the server.
    pressExchange(1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(shippedText("@carnival_over"), tip());
    seconds(3.0f);
    pressExchange(1);
    ASSERT_TRUE(settle());
    // Unlike error 1, which has a text of its own, this code is told by a tip that holds the
    // call's name and the number.
    EXPECT_NE(std::string::npos, tip().find("roperator.holiday_exchange:7")) << tip();
    EXPECT_EQ(scene, holiday->getParent()) << "the screen stays";

    press("CloseBtn");
    EXPECT_EQ(nullptr, holiday->getParent());
}

}  // namespace
