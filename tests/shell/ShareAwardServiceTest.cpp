// The day's share award against the stand-in server: asked for by every completed share and by
// nothing else, with the loading indicator, and its reply shown as award lines or the thanks.
#include "shell/kit/ShareAwardService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/device/ShareService.h"
#include "net/ReplyFaults.h"
#include "tests/net/GameServiceTestSupport.h"
#include "tests/shell/OverlayReading.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/shell/StandinLogin.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandinServer.h"

namespace {

class ShareAwardServiceTest : public tide::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Replies go out one per request in list order, and the cases of the second test follow
        // that order: two awards, an empty list, error 7, then an award_list sent as an object.
        // Reordering one without the other breaks the match.
        sandbox.write(sandbox.root() + "scenario/share.day_award.json",
                      R"([{"code":0,"data":{"error":0,"award_list":[{"type":"copper","num":50},
                                                                    {"type":"mana","num":7}]}},
                          {"code":0,"data":{"error":0,"award_list":[]}},
                          {"code":0,"data":{"error":7}},
                          {"code":0,"data":{"error":0,"award_list":{"1":{"type":"copper","num":50}}}}])");
        ASSERT_TRUE(server.start(sandbox.root() + "scenario/", sandbox.root() + "calls.log")) << server.error();
        setGameServiceScreens(&screens);
        setReplyMergeTarget(&record);
        shell_test::logInTo(server);
        tide::test::loadShippedTexts();
        installShareAwards();
    }
    void TearDown() override
    {
        // The listener is set through a static call and is no part of the fixture, so it is
        // cleared here before the next test.
        ShareService::setResponseListener(nullptr);
        ScreenTest::TearDown();
    }

    static ShareAwardService* service() { return ShareAwardService::sharedShareAwardService(); }
    // Both the HTTP client and the game service must be idle in the same pass; checking one alone
    // could end the wait while the other still has work.
    bool settle()
    {
        return road_test::pumpUntil([this] {
            frame(0);
            return tide::extension::TDHttpClient::sharedHttpClient()->getPendingCount() == 0 &&
                   road_test::service()->getPendingCount() == 0;
        });
    }
    // Gives one string per served request, its name followed by its compact params, so a request
    // without params reads "share.day_award[]". Comparing the whole vector also catches an extra
    // request.
    std::vector<std::string> calls() const
    {
        std::vector<std::string> served;
        for (const std::string& line : server.logLines()) {
            JsonCore::Value entry;
            entry.loadFromString(line);
            served.push_back(entry["name"].getString() + road_test::RecordingRecord::compact(entry["params"]));
        }
        return served;
    }

    tide::test::FileSandbox sandbox;
    tide::test::StandinServer server;
    road_test::RecordingScreens screens;
    road_test::RecordingRecord record;
};

TEST_F(ShareAwardServiceTest, OnlyACompletedShareAsksForTheDayAward)
{
    for (int code : {-1, 1, 2}) {
        service()->onShareResponse(code);
    }
    // Settling first gives a wrongly sent request time to reach the log, which an immediate check
    // would miss.
    ASSERT_TRUE(settle());
    EXPECT_EQ(std::vector<std::string>{}, calls()) << "a share that failed asks nothing";
    EXPECT_EQ(0, screens.shows);

    // The share service's own answer to a sent picture reaches the service.
    ASSERT_TRUE(ShareService::sendRequest(ShareRequest{}));
    ASSERT_TRUE(settle());
    EXPECT_EQ(std::vector<std::string>{"share.day_award[]"}, calls());
    EXPECT_EQ(1, screens.shows) << "with the loading indicator";
    EXPECT_FALSE(screens.loadingVisible);
}

TEST_F(ShareAwardServiceTest, TheReplyShowsItsAwardsOrTheThanks)
{
    const std::string thanks = tide::test::shippedText("@share_ok");
    // An empty logged means the case must leave no "replies: " line at all.
    const struct {
        const char* reply;
        std::string tip;
        const char* logged;
    } cases[] = {
        {"two awards", "+50 copper\n+7 mana", ""},
        {"an empty award list", thanks, ""},
        {"a refusal, which reads as a share without award", thanks, ""},
        {"awards sent as an object, which reads as none", thanks,
         "replies: share.day_award data \"award_list\" is an object, not a list; read as empty"},
    };
    forgetReplyFaults();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        tide::test::LogCapture log;
        service()->onShareResponse(0);
        ASSERT_TRUE(settle());
        EXPECT_EQ(c.tip, overlay_test::tipText());
        const std::string text = log.text();
        if (*c.logged == '\0') {
            EXPECT_EQ(std::string::npos, text.find("replies: ")) << text;
        } else {
            EXPECT_NE(std::string::npos, text.find(c.logged)) << text;
        }
        // Three of the four cases expect the same thanks, so a tip left from one case could
        // satisfy the next.
        seconds(3.0f);  // the tip rises away
    }
    // Four shares make four requests: neither the refusal nor the malformed list causes a repeat.
    EXPECT_EQ(4u, calls().size());
}

}  // namespace
