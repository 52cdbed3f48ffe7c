/*
 * Checks how a table of error codes decides what a screen does with a reply. accept() returns true
 * for a success; otherwise it looks for the code's row, which may show a tip, open a dialog or
 * call a handler of the screen, and without a row it falls back to a general answer. Replies are
 * made from JSON texts on one shared request, whose name appears in the fallback tip and the log.
 * Handlers leave notes in the screen, while tips and dialogs are read from the overlays and
 * cleared between cases.
 */
#include "shell/kit/ReplyTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TDLayer.h"
#include "net/GameServiceRequest.h"
#include "net/ReplyFaults.h"
#include "tests/shell/OverlayReading.h"
#include "tests/shell/OverlayTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

// A screen noting what its reply handlers heard.
class UpgradeScreen : public tide::TDLayer {
public:
    static UpgradeScreen* create()
    {
        auto* screen = new UpgradeScreen();
        screen->init();
        screen->autorelease();
        return screen;
    }
    void markField(const RefusedReply& reply) { heard.push_back("mark " + std::to_string(reply.error)); }
    void showInLabel(const RefusedReply& reply)
    {
        // A dash stands for a row without a text key, so a handler given no key can be told from
        // one given an empty text.
        heard.push_back(std::string("label ") + (reply.key != nullptr ? reply.key : "-"));
    }
    void other(const RefusedReply& reply)
    {
        // The question mark would appear if the handler got no response, so comparing with "other
        // 8" checks that too.
        heard.push_back("other " + std::to_string(reply.error) + (reply.response != nullptr ? "" : " ?"));
    }
    std::vector<std::string> heard;
};

class ReplyTableTest : public tide::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // "@connect_error_7" is the start of the fallback tip. "@pop_login_26" is left out, since
        // it goes to a handler as a key and is not shown.
        overlay_test::useTexts({{"@connect_error_7", "Failed"},
                                {"@pop_buildup_1", "Highest level"},
                                {"@pop_login_29", "Address taken"},
                                {"@pop_login_13", "Try again"}});
        screen = UpgradeScreen::create();
        scene->addChild(screen);
        // The fixture holds its own reference from new and gives it back in TearDown(); the
        // replies made in between refer to this request.
        request = new GameServiceRequest();
        request->setName("rbuild.up_level");
    }
    void TearDown() override
    {
        request->release();
        ScreenTest::TearDown();
    }
    // A reply to the request whose data is the JSON text.
    GameServiceResponse* reply(const std::string& data)
    {
        auto* response = new GameServiceResponse();
        response->autorelease();
        response->setRequest(request);
        JsonCore::Value value;
        value.loadFromString(data);
        response->setData(value);
        return response;
    }
    void clearOverlays()
    {
        // Dialogs are pressed until none answers. The frames after that let the last tip run out,
        // as the next case may expect no tip at all.
        while (overlay_test::pressDialog()) {
        }
        frames(70);
    }

    UpgradeScreen* screen = nullptr;
    GameServiceRequest* request = nullptr;
};

TEST_F(ReplyTableTest, EachCodeGetsItsRowAndTheRestTheRequestErrorTip)
{
    // Code 3 has two rows with different texts, so the test can tell which wins: the first one,
    // "Highest level". Code 7 has a handler but no key.
    const auto table = ReplyTable<UpgradeScreen>()
                           .tip(3, "@pop_buildup_1")
                           .dialog(1, "@pop_login_13")
                           .dialog(2, "@pop_login_29", &UpgradeScreen::markField)
                           .handle(6, &UpgradeScreen::showInLabel, "@pop_login_26")
                           .handle(7, &UpgradeScreen::showInLabel)
                           .tip(3, "@pop_login_13");
    const struct {
        const char* data;
        bool accepted;
        const char* tip;
        const char* dialog;
        std::vector<std::string> heard;
    } cases[] = {
        {R"({"error":0,"lv":4})", true, "", nullptr, {}},
        {R"({"error":3})", false, "Highest level", nullptr, {}},  // the first row of a code
        {R"({"error":1})", false, "", "Try again", {}},
        {R"({"error":2})", false, "", "Address taken", {"mark 2"}},
        {R"({"error":6})", false, "", nullptr, {"label @pop_login_26"}},
        {R"({"error":7})", false, "", nullptr, {"label -"}},
        {R"({"error":9})", false, "Failed(rbuild.up_level:9)", nullptr, {}},
        {R"({"error":-4})", false, "Failed(rbuild.up_level:-4)", nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        screen->heard.clear();
        EXPECT_EQ(c.accepted, table.accept(reply(c.data), screen));
        EXPECT_EQ(c.tip, overlay_test::tipText());
        // Whole lists are compared, so a dialog too many fails the case as well; a null in the
        // table means that none may be open.
        EXPECT_EQ(c.dialog != nullptr ? std::vector<std::string>{c.dialog} : std::vector<std::string>{},
                  overlay_test::dialogTexts());
        EXPECT_EQ(c.heard, screen->heard);
        clearOverlays();
    }
}

TEST_F(ReplyTableTest, AnErrorThatDoesNotReadIsARefusalAndNoErrorAtAllIsRefusedWhereSilenceIs)
{
    const auto table = ReplyTable<UpgradeScreen>().tip(3, "@pop_buildup_1");
    // Differs from the table above in one setting, so any difference in the results comes from
    // refusing silence.
    const auto strict = ReplyTable<UpgradeScreen>().tip(3, "@pop_buildup_1").refuseWithoutError();
    struct Case {
        const char* data;
        bool acceptedByDefault;
        bool acceptedByStrict;
    };
    // An "error" that is no integer (a text, a number's too, a fraction, a number past the int
    // range) is refused by both: a garbled refusal must not show a success. Data without "error",
    // or with a null one (not given), is a success unless the table refuses silence; no data to
    // read is refused by both.
    const Case cases[] = {
        {R"({"lv":4})", true, false},
        {R"({"error":null})", true, false},
        {R"({"error":"0"})", false, false},
        {R"({"error":"x"})", false, false},
        {R"({"error":3.0})", false, false},
        {R"({"error":4294967299})", false, false},
        {R"({"error":[0]})", false, false},
        {R"([0])", false, false},
        {"null", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        for (const bool refusing : {false, true}) {
            SCOPED_TRACE(refusing ? "refusing silence" : "by default");
            // The fault line comes once per fault, so without this the second table reading the
            // same data would log nothing and fail the check below.
            forgetReplyFaults();
            tide::test::LogCapture log;
            const bool accepted = (refusing ? strict : table).accept(reply(c.data), screen);
            EXPECT_EQ(refusing ? c.acceptedByStrict : c.acceptedByDefault, accepted);
            if (accepted) {
                EXPECT_EQ("", log.text());
                EXPECT_EQ("", overlay_test::tipText());
            } else {
                EXPECT_TRUE(log.contains("the reply to rbuild.up_level has no integer \"error\"; it counts as refused"))
                    << log.text();
                // The tip must carry the code for a malformed reply and not the row for 3. A
                // reader that cut 4294967299, which is 2^32 + 3, to 32 bits would get 3, as would
                // one that truncated 3.0, and both would wrongly show "Highest level".
                EXPECT_EQ("Failed(rbuild.up_level:" + std::to_string(kMalformedReply) + ")", overlay_test::tipText());
            }
            clearOverlays();
        }
    }
    tide::test::LogCapture log;
    // No reply at all is a refusal as well; with no request to ask, the log uses a placeholder for
    // the name.
    EXPECT_FALSE(table.accept(nullptr, screen));
    EXPECT_TRUE(log.contains("the reply to (unknown request) has no integer \"error\""));
}

TEST_F(ReplyTableTest, OtherCodesMayGoToTheScreenOrToNothing)
{
    // The handler given here takes the place of the fallback tip, which is why the tip text stays
    // empty.
    const auto toScreen = ReplyTable<UpgradeScreen>().tip(3, "@pop_buildup_1").otherwise(&UpgradeScreen::other);
    EXPECT_FALSE(toScreen.accept(reply(R"({"error":8})"), screen));
    EXPECT_EQ(std::vector<std::string>{"other 8"}, screen->heard);
    EXPECT_EQ("", overlay_test::tipText());

    // A null handler silences codes without a row, but accept() still returns false, so the caller
    // knows that the request was refused.
    const auto quiet = ReplyTable<UpgradeScreen>().otherwise(nullptr);
    EXPECT_FALSE(quiet.accept(reply(R"({"error":8})"), screen));
    EXPECT_EQ("", overlay_test::tipText());
    EXPECT_TRUE(quiet.accept(reply(R"({"error":0})"), screen));

    // Without a screen the rows still show, the handlers are not called.
    screen->heard.clear();
    EXPECT_FALSE(toScreen.accept(reply(R"({"error":3})"), nullptr));
    EXPECT_EQ("Highest level", overlay_test::tipText());
    // Code 8 has no row and the handler has no screen to run on, so the reply is refused without a
    // note in the screen.
    EXPECT_FALSE(toScreen.accept(reply(R"({"error":8})"), nullptr));
    EXPECT_TRUE(screen->heard.empty());
}

}  // namespace
