// The ladder's rules on plain values: its message texts and the bubble's choice of them, the page
// of heads holding the player, the ranking header's numbered ranks, and the honour shop's counts
// and limit texts.
#include "screens/pvp/LadderRules.h"

#include <gtest/gtest.h>

#include "tests/support/ContentTexts.h"

namespace {

// A fixed now, so that ages come out the same on every run; the message time 1796999950 below lies
// 50 seconds before it.
constexpr int kNow = 1797000000;

class LadderRulesTest : public testing::Test {
protected:
    void SetUp() override { tide::test::loadShippedTexts(); }
    static JsonCore::Value json(const std::string& text)
    {
        JsonCore::Value value;
        value.loadFromString(text);
        EXPECT_FALSE(value.isNull()) << "not JSON: " << text;
        return value;
    }
};

TEST_F(LadderRulesTest, AMessageFillsItsTemplateFromItsData)
{
    struct Case {
        const char* what;
        const char* messageTemplate;
        const char* data;
        const char* text;
    };
    // Text that was filled in is not searched again; a fill that did so would find the same
    // placeholder over and over in a name holding %name%.
    const Case cases[] = {
        {"plain values", "%name% took rank %rank%.", R"({"name": "Orla", "rank": 36})", "Orla took rank 36."},
        {"an empty text reads as its integer", "[%name%]", R"({"name": ""})", "[0]"},
        {"a fraction reads 0", "[%share%]", R"({"share": 2.5})", "[0]"},
        {"a value used twice", "%rank%, and %rank% again", R"({"rank": 7})", "7, and 7 again"},
        {"a value holding its own placeholder is filled once", "%name%!", R"({"name": "%name%"})", "%name%!"},
        {"a name the template lacks", "Rank %rank%.", R"({"level": 12})", "Rank %rank%."},
        {"data that is no object", "Rank %rank%.", "[1, 2]", "Rank %rank%."},
        {"the time is filled in its first place only", "%time%, %time%", R"({"time": 1796999950})", "just now, %time%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.text, ladder_rules::formatLadderMessage(c.messageTemplate, json(c.data), kNow));
    }
}

TEST_F(LadderRulesTest, TheTimeReadsHowLongAgoAtItsFourThresholds)
{
    struct Case {
        int ago;
        const char* text;
    };
    // Each unit still covers its upper bound: 60 seconds is just now, 3600 reads 60 min and 86400
    // reads 24 h, and one second more moves to the next unit. The count is cut to whole units, so
    // 61 seconds is 1 min, and three days and 5 seconds is 3 d. A time 30 seconds ahead of now
    // counts as just now too.
    const Case cases[] = {{-30, "just now"}, {60, "just now"},    {61, "1 min ago"},  {3600, "60 min ago"},
                          {3601, "1 h ago"}, {86400, "24 h ago"}, {86401, "1 d ago"}, {3 * 86400 + 5, "3 d ago"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ago);
        EXPECT_EQ(c.text, ladder_rules::ladderMessageAge(kNow - c.ago, kNow));
        EXPECT_EQ(std::string("Seen ") + c.text,
                  ladder_rules::formatLadderMessage("Seen %time%",
                                                    json(R"({"time": )" + std::to_string(kNow - c.ago) + "}"), kNow));
    }
}

TEST_F(LadderRulesTest, TheBubbleTakesTheFirstTwoLadderMessagesWithATemplate)
{
    // Types 16 and 20 have no template here, while 101 has one and still must not show, since it
    // is no ladder type.
    const JsonCore::Value templates = json(R"({"14": {"id": 14, "data": "%name% lost."},
                                               "15": {"id": 15, "data": "%name% won."},
                                               "19": {"id": 19, "data": "%name% climbed."},
                                               "101": {"id": 101, "data": "A raid."}})");
    // Another kind of message, a ladder type without a template and a type past the ladder's
    // are passed over.
    const JsonCore::Value messages = json(R"([
        {"type_id": 101, "status": "0", "data": {"name": "Vey"}},
        {"type_id": 16, "status": "0", "data": {"name": "Nell"}},
        {"type_id": 20, "status": "0", "data": {"name": "Ada"}},
        {"type_id": 15, "status": "1", "data": {"name": "Orla"}},
        {"type_id": 19, "status": "0", "data": {"name": "Rhea"}},
        {"type_id": 14, "status": "0", "data": {"name": "Bram"}}])");
    ladder_rules::LadderBubble bubble = ladder_rules::ladderBubble(messages.getArray(), templates.getObject(), kNow);
    // The numbers are places in the message list, not ids: index 3 is Orla's message and 4 is
    // Rhea's. Bram's at index 5 has a template too, but comes third.
    EXPECT_EQ((std::vector<unsigned>{3, 4}), bubble.shown);
    EXPECT_EQ("Orla won.\nRhea climbed.", bubble.text);
    // One unread message among those shown is enough: Orla's has status 1, Rhea's 0.
    EXPECT_TRUE(bubble.unread);

    // One message still ends with its line break; read ones call for no look.
    bubble = ladder_rules::ladderBubble(json(R"([{"type_id": 15, "status": "1", "data": {"name": "Orla"}},
                                                 {"type_id": 14, "status": 1, "data": {"name": "Bram"}}])")
                                            .getArray(),
                                        templates.getObject(), kNow);
    // Status 1 counts as read whether it comes as text or as a number. Two lines get a break
    // between them and none after the last.
    EXPECT_EQ("Orla won.\nBram lost.", bubble.text);
    EXPECT_FALSE(bubble.unread);
    bubble = ladder_rules::ladderBubble(
        json(R"([{"type_id": 19, "status": "1", "data": {"name": "Rhea"}}])").getArray(), templates.getObject(), kNow);
    EXPECT_EQ("Rhea climbed.\n", bubble.text);
    EXPECT_EQ(std::vector<unsigned>{0}, bubble.shown);

    bubble =
        ladder_rules::ladderBubble(json(R"([{"type_id": 101, "data": {}}])").getArray(), templates.getObject(), kNow);
    EXPECT_TRUE(bubble.shown.empty());
    EXPECT_EQ("", bubble.text);
}

TEST_F(LadderRulesTest, TheHeadsOpenOnThePageOfFourHoldingThePlayer)
{
    EXPECT_EQ(0.0f, ladder_rules::headPageOffset(-1)) << "not listed";
    // Places count from 0, with four heads and a width of 860 to a page: place 3 is still on the
    // first page, 4 opens the second, and 9 is on page 9 / 4 = 2, at 1720.
    EXPECT_EQ(0.0f, ladder_rules::headPageOffset(3));
    EXPECT_EQ(860.0f, ladder_rules::headPageOffset(4));
    EXPECT_EQ(1720.0f, ladder_rules::headPageOffset(9));
}

TEST_F(LadderRulesTest, OnlyRanksFromOneToFourHundredNinetyNineAreNumbered)
{
    EXPECT_FALSE(ladder_rules::isRankNumbered(0)) << "unranked";
    EXPECT_TRUE(ladder_rules::isRankNumbered(1));
    EXPECT_TRUE(ladder_rules::isRankNumbered(499));
    EXPECT_FALSE(ladder_rules::isRankNumbered(500));
    EXPECT_FALSE(ladder_rules::isRankNumbered(12000));
}

TEST_F(LadderRulesTest, TheExchangeStepsStayBetweenNothingAndWhatIsLeft)
{
    struct Case {
        int count, tag, limit, stepped;
    };
    // Tags 0 and 1 take off 10 and 1, tags 2 and 3 add 1 and 10, and the result is held between 0
    // and the limit: 12 less 10 is 2, 0 less 1 stays 0, and 0 plus 10 with 7 left is 7. An unknown
    // tag such as 9 leaves the count alone.
    const Case cases[] = {
        {0, 3, 7, 7},   {7, 0, 7, 0},    {0, 1, 7, 0},   {0, 2, 7, 1}, {6, 2, 7, 7}, {7, 2, 7, 7},
        {12, 0, 20, 2}, {12, 1, 20, 11}, {3, 3, 20, 13}, {0, 2, 0, 0}, {4, 9, 7, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " tag " + std::to_string(c.tag) + " limit " + std::to_string(c.limit));
        EXPECT_EQ(c.stepped, ladder_rules::steppedExchangeCount(c.count, c.tag, c.limit));
    }
    // Counts may come as numbers or as text, and goods missing from the record have 0 left, a
    // limit at which the count can't be stepped up.
    const JsonCore::Value info = json(R"({"honor_1": 4, "honor_3": "10"})");
    EXPECT_EQ(4, ladder_rules::remainingOf(info, "honor_1"));
    EXPECT_EQ(10, ladder_rules::remainingOf(info, "honor_3"));
    EXPECT_EQ(0, ladder_rules::remainingOf(info, "honor_5")) << "goods the server does not list";
}

TEST_F(LadderRulesTest, AGoodsTellsItsLimitByItsType)
{
    // Type 0 is a limit per day and type 1 one over all time; type 2 gets no text, even with a
    // count given.
    EXPECT_EQ("Today: 3 left", ladder_rules::goodsLimitText(0, 3));
    EXPECT_EQ("In all: 0 left", ladder_rules::goodsLimitText(1, 0));
    EXPECT_EQ("", ladder_rules::goodsLimitText(2, 5));
}

}  // namespace
