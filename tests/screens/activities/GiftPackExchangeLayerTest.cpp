// The gift code: the form checked before anything is sent, and each verdict of the server as its
// tip, with the pop-up and the code left as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/activities/GiftCode.h"
#include "screens/activities/GiftPackExchangeLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/GameEditBox.h"
#include "shell/kit/NodePaths.h"
#include "tests/screens/activities/ActivitiesTestSupport.h"

namespace {

using activities_test::ActivitiesTest;

TEST(GiftCodeTest, TheFormIsSixteenAsciiLettersAndDigits)
{
    // An empty refusal means the code is accepted, and an empty code has a refusal of its own.
    // Lengths 15 and 17 fail on either side of 16, while the space and the hyphen sit in codes of
    // the right length, so the character alone refuses them. The accented letter's literal is
    // split so that the 6 isn't read as part of the hex escape.
    const struct {
        std::string code;
        const char* refusal;
    } cases[] = {
        {"", "@set_packExchange_10"},
        {"abcdEFGH12345678", ""},
        {"abcdEFGH1234567", "@set_packExchange_11"},
        {"abcdEFGH123456789", "@set_packExchange_11"},
        {"abcdEFGH 1234567", "@set_packExchange_11"},
        {"abcdEFGH-1234567", "@set_packExchange_11"},
        {"abcdEFGH12345\xc3\xa9"
         "6",
         "@set_packExchange_11"},  // 16 bytes, one letter not ASCII
        {"!", "@set_packExchange_11"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.refusal, gift_code::refusalOf(c.code)) << "\"" << c.code << "\"";
    }
}

class GiftPackExchangeLayerTest : public ActivitiesTest {
protected:
    GiftPackExchangeLayer* openGiftCode()
    {
        GiftPackExchangeLayer* popup = openScreen<GiftPackExchangeLayer>(scene);
        // The pop-up gets 0.3 seconds before a test touches it.
        seconds(0.3f);
        return popup;
    }
    static GameEditBox* codeBox(GiftPackExchangeLayer* popup)
    {
        // The edit box is the last child of its holder, so a node added after it would make the
        // cast give null.
        return dynamic_cast<GameEditBox*>(childrenOf(nodeAtPath(popup, {0, 0, 0})).back());
    }
};

TEST_F(GiftPackExchangeLayerTest, ABadFormSendsNothing)
{
    // The server would accept the code, so an empty list of calls shows that the form check
    // stopped it.
    startServer({{"code.use_sn", "{'code':0,'data':{'error':0}}"}});
    GiftPackExchangeLayer* popup = openGiftCode();
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(std::vector<std::string>{}, popup->unboundNames());
    EXPECT_EQ(std::vector<std::string>{}, deadControls(popup));
    EXPECT_FALSE(named("ExchangeCodeLabel")->isVisible());
    ASSERT_NE(nullptr, codeBox(popup));

    press("ExchangeBtn");
    EXPECT_EQ("@set_packExchange_10", tip());
    // Five plain letters: the characters are fine, so it is the length that gets this one refused.
    codeBox(popup)->setInputText("SHORT");
    press("ExchangeBtn");
    EXPECT_EQ("@set_packExchange_11", tip());
    ASSERT_TRUE(settle());
    EXPECT_EQ(std::vector<std::string>{}, calls());
}

TEST_F(GiftPackExchangeLayerTest, EachVerdictIsATipAndThePopUpKeepsTheCode)
{
    // $when picks the answer by the code sent, not by turn. Each code is 16 letters and digits, so
    // it passes the form check, and its last digit matches the error for 0 to 4; A5 gets -1.
    startServer({{"code.use_sn",
                  "[{'$when':['Harbour0000000A0'],'code':0,'data':{'error':0}},"
                  "{'$when':['Harbour0000000A1'],'code':0,'data':{'error':1}},"
                  "{'$when':['Harbour0000000A2'],'code':0,'data':{'error':2}},"
                  "{'$when':['Harbour0000000A3'],'code':0,'data':{'error':3}},"
                  "{'$when':['Harbour0000000A4'],'code':0,'data':{'error':4}},"
                  "{'$when':['Harbour0000000A5'],'code':0,'data':{'error':-1}}]"}});
    GiftPackExchangeLayer* popup = openGiftCode();
    // Errors 0 to 3 each have a tip. For 4 and -1 no tip is expected, and the pop-up stays open
    // for them too.
    const struct {
        const char* code;
        const char* tip;
    } cases[] = {{"Harbour0000000A0", "@set_packExchange_00"},
                 {"Harbour0000000A1", "@set_packExchange_01"},
                 {"Harbour0000000A2", "@set_packExchange_02"},
                 {"Harbour0000000A3", "@set_packExchange_03"},
                 {"Harbour0000000A4", ""},
                 {"Harbour0000000A5", ""}};
    // Grows by one entry per row, so the comparison at the end checks the number, order and exact
    // text of all requests.
    std::vector<std::string> sent;
    for (const auto& c : cases) {
        codeBox(popup)->setInputText(c.code);
        press("ExchangeBtn");
        ASSERT_TRUE(settle());
        sent.push_back(std::string("code.use_sn[\"") + c.code + "\"]");
        EXPECT_EQ(c.tip, tip()) << c.code;
        // The text stays in the box after every verdict, success included, so the player can
        // correct it instead of typing it again.
        EXPECT_EQ(c.code, codeBox(popup)->getInputText());
        EXPECT_EQ(popup, findOpenScreen("GiftPackExchangeLayer", scene));
        seconds(3.0f);  // the tip fades
    }
    EXPECT_EQ(sent, calls()) << "the code goes as typed, its case kept";

    press("CloseBtn");
    frame();
    EXPECT_EQ(nullptr, findOpenScreen("GiftPackExchangeLayer", scene));
}

}  // namespace
