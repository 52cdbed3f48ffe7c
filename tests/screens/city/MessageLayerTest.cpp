// The messages opened from the function menu's information button on the built layouts: the
// lines listed, the newest thirty of lists up to 10,000 with a line when cut, and closing with
// its read report against the stand-in server.
#include "screens/city/MessageLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "data/MessageTable.h"
#include "engine/core/TDWeakRef.h"
#include "engine/layouts/HGVList.h"
#include "foundation/TextLookup.h"
#include "net/GameService.h"
#include "net/ReleaseService.h"
#include "net/TDHttpClient.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/screens/city/MainInterfaceTestSupport.h"
#include "tests/shell/StandinLogin.h"
#include "tests/state/RecordTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandinServer.h"
#include "tests/support/StandinSession.h"

namespace {

using city_test::MainInterfaceTest;

constexpr int kMessagesNow = 1700000000;  // the screen tests' clock at the start: 23/11/14 22:13:20 UTC

// A message of the test's template type 900 ("Level %level%, %time%") made hours ago.
JsonCore::Value message(int typeId, int hoursAgo, const char* status)
{
    // The extra 100 seconds put each age just past a whole hour: 0 hours ago gives 100 s and reads
    // "1 min ago", 1 gives 3700 s and "1 h ago", 24 gives 86500 s and "1 d ago". The clock
    // therefore shows 22:11:40, not 22:13:20.
    const int time = kMessagesNow - hoursAgo * 3600 - 100;
    JsonCore::Value made;
    made["type_id"] = typeId;
    made["msg_time"] = time;
    made["status"] = status;
    // The level repeats the age in hours, so a line's text tells which message it shows.
    made["data"]["level"] = hoursAgo;
    made["data"]["time"] = time;
    return made;
}

class MessageLayerTest : public MainInterfaceTest {
protected:
    void SetUp() override
    {
        MainInterfaceTest::SetUp();
        setenv("TZ", "UTC", 1);
        // The C library takes up the changed TZ here; the dates and clock times the tests expect
        // are in UTC.
        tzset();
        MessageTable["900"] = tide::test::json("{'id':'900','data':'Level %level%, %time%'}");
    }

    // Returns the shared record itself, so what a test writes here is what the screen lists, and
    // what closing marks can be read back.
    static PlayerRecord& record() { return PlayerLoadData::sharedPlayerLoadData()->record; }

    // The interface, then the messages from the strip's information button.
    MessageLayer* openMessages()
    {
        m_interface = openInterface();
        if (m_interface == nullptr) {
            return nullptr;
        }
        press(functionButton(m_interface->getFunctionMenu(), 8));
        frame();
        // The cast gives null when no such screen is open; callers assert on the result again,
        // because the expectation below does not stop the test.
        auto* messages = dynamic_cast<MessageLayer*>(findOpenScreen("MessageLayer", m_interface));
        EXPECT_NE(nullptr, messages);
        return messages;
    }
    // Lies in the same holder 8 as the information button. Needs openMessages() first, which sets
    // m_interface.
    tide::TDNode* messageBadge() { return nodeAtPath(m_interface->getFunctionMenu(), {0, 8, 0}); }

    // The stand-in server answering "rmsg.read" with reply, the game service logged in to it.
    void startServer(const std::string& reply)
    {
        const std::string scenario = sandbox.root() + "scenario/";
        // The reply file carries the name of the call it answers.
        sandbox.write(scenario + "rmsg.read.json", reply);
        // A failed assertion leaves only this helper, so the login is skipped but the calling test
        // runs on.
        ASSERT_TRUE(server.start(scenario, sandbox.root() + "calls.log")) << server.error();
        shell_test::logInTo(server);
    }
    // Lets frames pass until the stand-in has answered every request sent (bounded).
    void settleRequests()
    {
        ASSERT_TRUE(tide::test::StandinSession::settle([this] { frame(); })) << "the stand-in did not answer";
    }
    // Counts over the server's whole log, so a test with several cases must compare against a
    // running total.
    int readReports() const
    {
        const std::vector<std::string> lines = server.logLines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("\"name\":\"rmsg.read\"") != std::string::npos;
        }));
    }

    tide::test::StandinServer server;
    // Borrowed from the running scene; replaced at each openMessages() and stale once a test
    // removes the interface.
    MainInterfaceLayer* m_interface = nullptr;
};

TEST_F(MessageLayerTest, TheNewestThirtyAreListedWithTheirDatesAndUnreadMarksAndUnknownTypesSkipped)
{
    for (int i = 0; i < 45; ++i) {
        // Index 0 is the newest. Every third message (2, 5, 8 and so on) has a type without a
        // template, and the odd ones are already read.
        record().messages.pushBack(message(i % 3 == 2 ? 999 : 900, i, i % 2 == 1 ? "1" : "0"));
    }
    tide::test::LogCapture log;
    MessageLayer* messages = openMessages();
    ASSERT_NE(nullptr, messages);
    EXPECT_TRUE(log.contains("MessageLayer: no template for message type 999")) << log.text();

    HGVList* list = messages->getMessageList();
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(messages, list->getParent());
    EXPECT_EQ(460.0f, list->getContentSize().width);
    EXPECT_EQ(350.0f, list->getContentSize().height);
    EXPECT_EQ(250.0f, list->getPositionX());
    EXPECT_EQ(125.0f, list->getPositionY());
    // A line's tag is its message's index in the record. The tags are sorted because the order of
    // the children is not what is checked.
    std::vector<int> listed;
    for (tide::TDObject* child : *list->getContainer()->getChildren()) {
        listed.push_back(static_cast<tide::TDNode*>(child)->getTag());
    }
    std::sort(listed.begin(), listed.end());
    std::vector<int> expected;
    // Unknown types use up places among the thirty: ten of the indexes 0 to 29 are skipped and
    // twenty lines remain, with nothing from 30 to 44 moving up.
    for (int i = 0; i < 30; ++i) {
        if (i % 3 != 2) {
            expected.push_back(i);
        }
    }
    EXPECT_EQ(expected, listed);

    struct Line {
        int index;
        const char* date;
        const char* clock;
        const char* text;
        bool unread;
    };
    const Line lines[] = {
        {0, "23/11/14", "22:11:40", "Level 0, 1 min ago", true},
        {1, "23/11/14", "21:11:40", "Level 1, 1 h ago", false},
        {24, "23/11/13", "22:11:40", "Level 24, 1 d ago", true},
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(line.index);
        tide::TDNode* shown = list->getContainer()->getChildByTag(line.index);
        ASSERT_NE(nullptr, shown);
        EXPECT_EQ(line.date, textAt(shown, {0, 1}));
        EXPECT_EQ(line.clock, textAt(shown, {0, 2}));
        EXPECT_EQ(line.text, textAt(shown, {0, 3}));
        EXPECT_EQ(line.unread, nodeAtPath(shown, {0, 4})->isVisible());
    }
    // A tap beside the board closes nothing.
    tap(40, 320);
    // Gives a wrongly triggered close a frame to happen before the parent is checked.
    frame();
    EXPECT_EQ(m_interface, messages->getParent());
}

TEST_F(MessageLayerTest, ALongListShowsTheNewestThirtyWithALineNamingTheCount)
{
    struct Case {
        int count;
        bool cut;
    };
    // 30 and 31 stand on either side of the limit, so the log line must be absent for the first
    // and present for the second.
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{30, false}, Case{31, true}, Case{10000, true}}) {
        SCOPED_TRACE(c.count);
        // The record outlives a case, so the list starts afresh each time.
        record().messages = JsonCore::Array();
        for (int i = 0; i < c.count; ++i) {
            record().messages.pushBack(message(900, i, "1"));
        }
        tide::test::LogCapture log;
        MessageLayer* messages = openMessages();
        ASSERT_NE(nullptr, messages);
        tide::TDNode* lines = messages->getMessageList()->getContainer();
        EXPECT_EQ(static_cast<unsigned>(std::min(c.count, MessageLayer::kMaxShown)), lines->getChildrenCount());
        const std::string line =
            "MessageLayer: \"rmsg.get_list\" lists " + std::to_string(c.count) + " messages; the first 30 show";
        EXPECT_EQ(c.cut, log.contains(line)) << log.text();
        if (c.count > 0) {
            EXPECT_EQ("Level 0, 1 min ago", textAt(lines->getChildByTag(0), {0, 3})) << "the newest first";
        }
        // Takes the messages screen down with it, as that is its child; the next case builds a new
        // interface.
        m_interface->removeFromParentAndCleanup(true);
    }
}

TEST_F(MessageLayerTest, ClosingMarksTheListedMessagesReadAndReportsOnlyWhatWasUnread)
{
    startServer(R"({"code":0,"data":{"error":0}})");
    struct Case {
        const char* what;
        int count;
        const char* newestStatus;
        int reports;
    };
    // The newest message alone decides: in the last case two older ones are unread, yet nothing is
    // reported and they keep "0". In the first, messages 0 to 29 become "1" while 30 to 34 stay
    // "0".
    const Case cases[] = {
        {"thirty-five, the newest unread", 35, "0", 1},
        {"an empty list", 0, "", 0},
        {"the newest already read", 3, "1", 0},
    };
    int reportsSoFar = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record().messages = JsonCore::Array();
        for (int i = 0; i < c.count; ++i) {
            record().messages.pushBack(message(900, i, i == 0 ? c.newestStatus : "0"));
        }
        // Closing sets this flag, so it must be cleared for the check after the close to mean
        // anything in each case.
        record().firstMessageStatus = false;
        MessageLayer* messages = openMessages();
        ASSERT_NE(nullptr, messages);
        EXPECT_EQ(c.count > 0 && c.newestStatus == std::string("0"), messageBadge()->isVisible());

        tide::TDWeakRef alive(messages);
        ASSERT_TRUE(press("MessageCloseBtn"));
        EXPECT_EQ(nullptr, findOpenScreen("MessageLayer", m_interface));
        EXPECT_TRUE(record().firstMessageStatus);
        // The badge is checked only after the menu has had frames to take up the new state.
        frames(2);
        EXPECT_FALSE(messageBadge()->isVisible()) << "the menu under the messages shows them read";
        for (int i = 0; i < c.count; ++i) {
            SCOPED_TRACE(i);
            const std::string before = i == 0 ? c.newestStatus : "0";
            // The conjunction is evaluated before the choice: only a listed message in a reporting
            // case changes to "1".
            const std::string expected = c.reports > 0 && i < MessageLayer::kMaxShown ? "1" : before;
            EXPECT_EQ(expected, record().messages.getAt(i)["status"].getString());
        }
        settleRequests();
        reportsSoFar += c.reports;
        EXPECT_EQ(reportsSoFar, readReports());
        // Autoreleased references go here; if the screen is still alive afterwards, something else
        // holds it.
        drainPool();
        EXPECT_TRUE(alive.expired()) << "the report does not keep the screen";
        m_interface->removeFromParentAndCleanup(true);
    }
}

TEST_F(MessageLayerTest, TheReportLeavesWhenTheScreenHasGoneAndItsRefusalStillTips)
{
    startServer(R"({"code":0,"data":{"error":3}})");
    record().messages.pushBack(message(900, 0, "0"));
    MessageLayer* messages = openMessages();
    ASSERT_NE(nullptr, messages);
    tide::TDWeakRef alive(messages);
    ASSERT_TRUE(press("MessageCloseBtn"));
    // The screen must be gone before the frames in settleRequests() let the reply be handled, so
    // the tip below cannot depend on it.
    drainPool();
    ASSERT_TRUE(alive.expired());

    settleRequests();
    EXPECT_EQ(1, readReports());
    // The tip ends with the call's name and the error number from the reply.
    EXPECT_EQ(lookUpText("@connect_error_7") + "(rmsg.read:3)", shownText("tip"));
    EXPECT_EQ("1", record().messages.getAt(0)["status"].getString()) << "still read here";
}

}  // namespace
