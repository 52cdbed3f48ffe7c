#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "config/Deployment.h"
#include "net/ReplyFaults.h"
#include "shell/kit/ChapterSession.h"
#include "tests/net/GameServiceTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PooledTest.h"
#include "tests/support/StandinServer.h"

using namespace road_test;

namespace {

// The request road against the stand-in game server on 127.0.0.1, with recording screens and
// a recording player record; replies come from scenario files written per test.
class GameServiceRoadTest : public tide::test::PooledTest {
protected:
    // The server has to run before router.xml is written, because its address goes into that file.
    // The receiver is given the record so that it can note how many merges had happened when a
    // reply reached it.
    void SetUp() override
    {
        PooledTest::SetUp();
        // The program's own text door: the text map, as the launch installs it.
        tide::test::loadStartupTexts();
        m_scenario = m_sandbox.root() + "scenario/";
        m_sandbox.write(m_scenario + "README", "scenario");
        ASSERT_TRUE(m_server.start(m_scenario, m_sandbox.root() + "calls.log")) << m_server.error();
        m_sandbox.write("bundle/game_common/router.xml", "<router>" + m_server.routerUrl() + "</router>");
        setGameServiceScreens(&m_screens);
        setReplyMergeTarget(&m_record);
        m_receiver = new Receiver();
        m_receiver->record = &m_record;
    }
    void TearDown() override
    {
        m_receiver->release();
        textMap.clear();
        PooledTest::TearDown();
    }

    // The file is named after the request. One object answers every call alike; an array answers
    // call after call with its next entry.
    void scenario(const std::string& name, const std::string& json)
    {
        m_sandbox.write(m_scenario + name + ".json", json);
    }

    // Skips the login road by writing its results directly. accountLoaded matters most for the
    // failure tests, as without it failures offer a retry whatever their kind.
    void logIn()
    {
        LoginState* login = loginState();
        login->gameServiceUrl = m_server.gameUrl();
        login->selectedServerId = 3;
        login->uid = "u1001";
        login->gameToken = "token-abc";
        login->accountLoaded = true;
    }

    void send(const std::string& name, JsonCore::Array params = {})
    {
        GameService::sharedGameService()->sendRequest(makeRequest(name, m_receiver, params));
    }

    // Until the road has nothing more to do: no transfer out, no request pending.
    bool settle()
    {
        // A request parked behind a retry dialog is in neither count, so this returns while the
        // dialog is still open.
        return pumpUntil(
            [] {
                return tide::extension::TDHttpClient::sharedHttpClient()->getPendingCount() == 0 &&
                       service()->getPendingCount() == 0;
            },
            "no transfer out and no request pending");
    }

    // The call log's entries so far, parsed.
    std::vector<JsonCore::Value> calls()
    {
        // The whole log is read again each time, so a test with several cases notes the size
        // beforehand and looks at the growth.
        std::vector<JsonCore::Value> parsed;
        for (const std::string& line : m_server.logLines()) {
            parsed.emplace_back();
            parsed.back().loadFromString(line);
        }
        return parsed;
    }

    static std::string text(const std::string& key) { return tide::test::shippedText(key); }

    tide::test::FileSandbox m_sandbox;
    tide::test::StandinServer m_server;
    std::string m_scenario;
    RecordingScreens m_screens;
    RecordingRecord m_record;
    Receiver* m_receiver = nullptr;
};

// Each step waits for the one before, since it needs the login state set from there: the router
// gives the address, and the account data must be in place before rplayer.init goes out.
TEST_F(GameServiceRoadTest, LoginRoadFindsTheGameServiceAndLoadsThePlayer)
{
    scenario("system.load", R"({"code":0,"data":{"version":"${app_version}","upgrade":0}})");
    scenario("account.load",
             R"({"code":0,"data":{"recommend_game_server_id":3,"all_server_list":{"3":{"server_id":3}}}})");
    // The level is 12 in data and 13 in notice, so the check on the notice below would show a
    // mix-up of the two.
    scenario("rplayer.init", R"({"code":0,
        "data":{"base":{"level":12},"broadcast_list":["b"],"award_list":[{"type":"copper"}],"rmsg_list":[{"id":9}]},
        "notice":{"rmodule":{"dynamic_nums":{}},"module":{},"chapters_task":[],"act":{},"daily_task":{},
                  "trunk_achievement":{},"achievement":{},"awards":{},"lineups":4,"missions":{"m1":{}},
                  "items":{},"arena":{},"building":{},"cards":{"11":null},"base":{"level":13},
                  "unknown_section":{}}})");

    JsonCore::Array routerParams;
    routerParams.pushBack(JsonCore::Value(harbour::deployment::kAppVersion));
    routerParams.pushBack(JsonCore::Value(kChannelTag));
    GameService::sharedGameService()->sendRouterRequest(makeRequest("service_gateway", m_receiver, routerParams));
    ASSERT_TRUE(pumpUntil([this] { return m_receiver->names.size() == 1; }));
    JsonCore::Value router;
    router.loadFromString(m_receiver->data[0]);
    EXPECT_EQ(m_server.gameUrl(), router["url"].getString());
    loginState()->gameServiceUrl = router["url"].getString();

    send("system.load");
    ASSERT_TRUE(pumpUntil([this] { return m_receiver->names.size() == 2; }));
    send("account.load");
    ASSERT_TRUE(pumpUntil([this] { return m_receiver->names.size() == 3; }));
    loginState()->accountLoaded = true;
    loginState()->selectedServerId = 3;
    loginState()->uid = "u1001";
    loginState()->gameToken = "token-abc";

    send("rplayer.init");
    ASSERT_TRUE(pumpUntil([this] { return m_receiver->names.size() == 4; }));
    EXPECT_EQ((std::vector<std::string>{"service_gateway", "system.load", "account.load", "rplayer.init"}),
              m_receiver->names);

    // Every reply goes to the record once, before its callback; the handler sees it as it came.
    ASSERT_EQ(4u, m_record.calls.size());
    EXPECT_EQ(m_receiver->data.back() + "|" + m_receiver->notices.back(), m_record.calls.back());
    // The n-th reply finds n merges already made, which shows that its own came before the
    // callback.
    EXPECT_EQ((std::vector<std::size_t>{1, 2, 3, 4}), m_receiver->mergedCallsAtReply);
    JsonCore::Value notice;
    notice.loadFromString(m_receiver->notices.back());
    EXPECT_EQ(13, notice["base"]["level"].getInt());

    const std::vector<JsonCore::Value> log = calls();
    ASSERT_EQ(4u, log.size());
    JsonCore::Value first = log[0];
    EXPECT_EQ("router", first["kind"].getString());
    EXPECT_EQ(std::string("[\"") + harbour::deployment::kAppVersion + "\",\"rgldiewtw_ypb_lf\"]",
              RecordingRecord::compact(first["params"]));
    for (std::size_t i = 1; i < 4; ++i) {
        JsonCore::Value call = log[i];
        SCOPED_TRACE(call["name"].getString());
        EXPECT_EQ("reply", call["outcome"].getString());
        const bool loggedIn = call["name"].getString() == "rplayer.init";
        // Calls before login carry five header fields; once the account is loaded four more join
        // them, of which two are checked below.
        EXPECT_EQ(loggedIn ? 9u : 5u, call["header"].getObject().getSize());
        if (loggedIn) {
            EXPECT_EQ(3, call["header"]["server_id"].getInt());
            EXPECT_EQ("token-abc", call["header"]["game_token"].getString());
        }
    }
    EXPECT_EQ(0u, service()->getPendingCount());
    EXPECT_FALSE(m_screens.loadingVisible);
    EXPECT_TRUE(m_screens.dialogTexts.empty());
}

// Every row is one failure followed by a good reply, so pressing a retry can be seen to work. The
// table shows the choice: 500 and 503 return to login but 404 offers a retry; server code 4 shows
// its own text and exits; codes 5 and 12 drop the request without a dialog; a code 0 reply with
// missing or null data counts as unreadable.
TEST_F(GameServiceRoadTest, EveryFailureEndsInTheDialogAndButtonOfItsKind)
{
    logIn();
    // What the dialog's button does: send the request again, reload to the login screen, or leave
    // the program; kNone stands for no dialog at all.
    enum class Button { kRetry, kReturn, kExit, kNone };
    const struct {
        const char* name;
        const char* entry;
        std::string dialog;
        Button button;
    } cases[] = {
        {"rcase.no_connection", R"({"$fail":"drop"})", text("@connect_error_1"), Button::kRetry},
        {"rcase.status_503", R"({"$fail":"status","status":503})",
         "Something went wrong (error 503). Please try again.", Button::kReturn},
        {"rcase.status_500", R"({"$fail":"status","status":500})",
         "Something went wrong (error 500). Please try again.", Button::kReturn},
        {"rcase.status_404", R"({"$fail":"status","status":404})",
         "Something went wrong (error 404). Please try again.", Button::kRetry},
        {"rcase.code_1", R"({"$fail":"code","code":1})", text("@connect_error_3"), Button::kRetry},
        {"rcase.code_2", R"({"$fail":"code","code":2})", text("@connect_error_4"), Button::kReturn},
        {"rcase.code_3", R"({"$fail":"code","code":3})", text("@connect_error_5"), Button::kReturn},
        {"rcase.code_4", R"({"$fail":"code","code":4,"data":"Your account is closed."})", "Your account is closed.",
         Button::kExit},
        {"rcase.code_5", R"({"$fail":"code","code":5})", "", Button::kNone},
        {"rcase.code_12", R"({"code":12,"data":{}})", "", Button::kNone},
        {"rcase.not_json", R"({"$fail":"text","text":"<html>busy</html>"})", text("@connect_error_2"), Button::kRetry},
        {"rcase.no_data", R"({"code":0})", text("@connect_error_2"), Button::kRetry},
        {"rcase.null_data", R"({"code":0,"data":null})", text("@connect_error_2"), Button::kRetry},
        {"rcase.no_code", R"({"data":{}})", text("@connect_error_2"), Button::kRetry},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // For status 404 this becomes
        // [{"$fail":"status","status":404},{"code":0,"data":{"again":1}}]: the first call fails
        // and the second succeeds.
        scenario(c.name, std::string("[") + c.entry + R"(,{"code":0,"data":{"again":1}}])");
        // Counters and call log run on through the whole table, so each row measures from here.
        const std::size_t callsBefore = calls().size();
        const int reloadsBefore = m_screens.reloads;
        const int exitsBefore = m_screens.exits;
        tide::test::LogCapture log;
        send(c.name);
        ASSERT_TRUE(settle());
        EXPECT_TRUE(log.contains(std::string("GameService: ") + c.name + " failed"));
        EXPECT_TRUE(m_receiver->names.empty());
        EXPECT_FALSE(m_screens.loadingVisible);
        if (c.button == Button::kNone) {
            EXPECT_TRUE(m_screens.dialogs.empty());
            // Exactly one call more: nothing was resent.
            EXPECT_EQ(callsBefore + 1, calls().size());
            continue;
        }
        ASSERT_EQ(1u, m_screens.dialogs.size());
        EXPECT_EQ(c.dialog, m_screens.dialogs[0]->text);
        m_screens.press();
        switch (c.button) {
            case Button::kRetry:
                ASSERT_TRUE(pumpUntil([this] { return m_receiver->names.size() == 1; }));
                EXPECT_EQ("{\"again\":1}", m_receiver->data[0]);
                // The failed call and the one sent by the button.
                EXPECT_EQ(callsBefore + 2, calls().size());
                break;
            case Button::kReturn:
                EXPECT_EQ(reloadsBefore + 1, m_screens.reloads);
                break;
            case Button::kExit:
                EXPECT_EQ(exitsBefore + 1, m_screens.exits);
                break;
            case Button::kNone:
                break;
        }
        ASSERT_TRUE(settle());
        // Pressing the button must leave nothing parked, whichever kind it was.
        EXPECT_EQ(0u, service()->getParkedCount());
        // The next row waits for the first name to arrive, so this one's must go.
        m_receiver->names.clear();
        m_receiver->data.clear();
    }
}

// Codes 0, -3 and the text "0" all pass, as anything below one is success. Empty objects and
// arrays are valid data, unlike null, and a reply without a notice hands null to the callback.
TEST_F(GameServiceRoadTest, SuccessIsACodeBelowOneEvenWrittenAsText)
{
    logIn();
    scenario("rcard.evolve", R"([{"code":"0","data":{"ok":1}},{"code":0,"data":{}},{"code":-3,"data":[]}])");
    for (int i = 0; i < 3; ++i) {
        send("rcard.evolve");
        ASSERT_TRUE(settle());
    }
    EXPECT_EQ((std::vector<std::string>{"{\"ok\":1}", "{}", "[]"}), m_receiver->data);
    EXPECT_EQ((std::vector<std::string>{"null", "null", "null"}), m_receiver->notices);
    EXPECT_EQ(3u, m_record.calls.size());
    EXPECT_TRUE(m_screens.dialogs.empty());
}

TEST_F(GameServiceRoadTest, LoginCallsAreResentSilentlyTwiceBeforeTheRetryDialog)
{
    // Not logged in yet: the account list has not come.
    loginState()->gameServiceUrl = m_server.gameUrl();
    // Four calls are expected: the first send and two silent resends use up three different
    // failures, and the button's send gets the good reply. The last failure, code 2, would return
    // a logged-in player to login; here it offers the retry.
    scenario(
        "system.load",
        R"([{"$fail":"drop"},{"$fail":"status","status":503},{"$fail":"code","code":2},{"code":0,"data":{"version":"1"}}])");
    scenario("service_gateway", R"([{"$fail":"status","status":500},{"$fail":"drop"},{"$fail":"text","text":"x"},
                                    {"code":0,"data":{"url":"${game_url}"}}])");
    send("system.load");
    ASSERT_TRUE(pumpUntil([this] { return m_screens.dialogs.size() == 1; }));
    EXPECT_EQ(3u, calls().size());
    EXPECT_EQ(text("@connect_error_1"), m_screens.dialogs[0]->text);  // before the account: always a retry
    m_screens.press();
    ASSERT_TRUE(pumpUntil([this] { return m_receiver->names.size() == 1; }));
    EXPECT_EQ(4u, calls().size());

    JsonCore::Array params;
    params.pushBack(JsonCore::Value("1.0.0"));
    params.pushBack(JsonCore::Value(kChannelTag));
    GameService::sharedGameService()->sendRouterRequest(makeRequest("service_gateway", m_receiver, params));
    ASSERT_TRUE(pumpUntil([this] { return m_screens.dialogs.size() == 1; }));
    // Four calls from system.load and three more for the router lookup, which follows the same
    // rule.
    EXPECT_EQ(7u, calls().size());
    m_screens.press();
    ASSERT_TRUE(pumpUntil([this] { return m_receiver->names.size() == 2; }));
    std::vector<JsonCore::Value> log = calls();
    ASSERT_EQ(8u, log.size());
    for (std::size_t i = 4; i < 8; ++i) {
        EXPECT_EQ("router", log[i]["kind"].getString());  // resent and retried as a router lookup
    }
    EXPECT_EQ("{\"url\":\"" + m_server.gameUrl() + "\"}", m_receiver->data[1]);
}

TEST_F(GameServiceRoadTest, RetryFromTheDialogStartsTheSilentResendsAgain)
{
    // Before the account list every failure offers a retry; the retried login call gets its
    // two silent resends again before the next dialog.
    loginState()->gameServiceUrl = m_server.gameUrl();
    // A single object, so each call is dropped: three sends, a press, three more.
    scenario("account.load", R"({"$fail":"drop"})");
    send("account.load");
    ASSERT_TRUE(pumpUntil([this] { return m_screens.dialogs.size() == 1; }));
    EXPECT_EQ(3u, calls().size());
    m_screens.press();
    ASSERT_TRUE(pumpUntil([this] { return m_screens.dialogs.size() == 1; }));
    EXPECT_EQ(6u, calls().size());
    EXPECT_EQ(text("@connect_error_1"), m_screens.dialogs[0]->text);
    EXPECT_TRUE(m_receiver->names.empty());

    // Any other request is sent once per press.
    logIn();
    scenario("rcard.evolve", R"({"$fail":"drop"})");
    send("rcard.evolve");
    // The account.load dialog is still open, so this one is the second, and it is the one pressed
    // by index 1.
    ASSERT_TRUE(pumpUntil([this] { return m_screens.dialogs.size() == 2; }));
    EXPECT_EQ(7u, calls().size());
    m_screens.press(1);
    ASSERT_TRUE(pumpUntil([this] { return m_screens.dialogs.size() == 2; }));
    EXPECT_EQ(8u, calls().size());
}

TEST_F(GameServiceRoadTest, EverySendOfAFailedRequestIsLoggedAsTheAttemptItIs)
{
    // The attempt count starts again at each retry from a dialog; the log goes on counting.
    auto attempts = [](tide::test::LogCapture& log, const std::string& name) {
        std::vector<int> logged;
        std::istringstream lines(log.text());
        const std::string failed = "GameService: " + name + " failed";
        for (std::string line; std::getline(lines, line);) {
            const std::size_t at = line.rfind("attempt ");
            if (line.find(failed) != std::string::npos && at != std::string::npos) {
                // Skips the eight characters of "attempt " and reads up to the first non-digit, so
                // "attempt 2)" gives 2.
                logged.push_back(std::atoi(line.c_str() + at + 8));
            }
        }
        return logged;
    };

    // A reply that cannot be read, retried twice from its dialog.
    logIn();
    // The first reply lacks data and the second a code, so both are unreadable; the third succeeds
    // and adds no failure line.
    scenario("rbuild.up_level", R"([{"code":0},{"data":{}},{"code":0,"data":{"level":4}}])");
    tide::test::LogCapture log;
    send("rbuild.up_level");
    for (int press = 0; press < 2; ++press) {
        ASSERT_TRUE(pumpUntil([this] { return m_screens.dialogs.size() == 1; }));
        EXPECT_EQ(text("@connect_error_2"), m_screens.dialogs[0]->text);
        m_screens.press();
    }
    ASSERT_TRUE(pumpUntil([this] { return m_receiver->names.size() == 1; }));
    EXPECT_EQ((std::vector<int>{1, 2}), attempts(log, "rbuild.up_level"));
    EXPECT_TRUE(log.contains("GameService: rbuild.up_level failed (kind 1, server code 0, HTTP 0, attempt 2)"))
        << log.text();

    // A login call's silent resends count too, and go on counting after the retry.
    loginState()->accountLoaded = false;
    scenario("account.load", R"({"$fail":"drop"})");
    tide::test::LogCapture loginLog;
    send("account.load");
    ASSERT_TRUE(pumpUntil([this] { return m_screens.dialogs.size() == 1; }));
    m_screens.press();
    ASSERT_TRUE(pumpUntil([this] { return m_screens.dialogs.size() == 1; }));
    // Three sends before the press and three after it, numbered without a break even though the
    // press starts the count for silent resends again.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6}), attempts(loginLog, "account.load"));
}

// The three polls fail with status 503, which opens a dialog for an ordinary request, and
// rplayer.late with a code that drops it. Only the two requests given a drop callback are reported
// to the receiver.
TEST_F(GameServiceRoadTest, PollsAreDroppedSilentlyAndALoadStepWaitingForOneStillHearsOfIt)
{
    logIn();
    for (const char* name : {"game.hello", "rmsg.get_list", "operator.board"}) {
        scenario(name, R"({"$fail":"status","status":503})");
    }
    scenario("rplayer.late", R"({"$fail":"code","code":7})");
    send("game.hello");
    send("rmsg.get_list");
    for (const char* name : {"operator.board", "rplayer.late"}) {
        GameServiceRequest* request = makeRequest(name, m_receiver);
        request->setDropCallback(m_receiver, gameservice_selector(Receiver::onDropped));
        GameService::sharedGameService()->sendRequest(request);
    }
    ASSERT_TRUE(settle());
    // One call each, so a dropped poll is not resent either.
    EXPECT_EQ(4u, calls().size());
    EXPECT_TRUE(m_screens.dialogs.empty());
    EXPECT_TRUE(m_receiver->names.empty());
    std::vector<std::string> dropped = m_receiver->dropped;
    // Replies may come back in any order, so the names are sorted before comparing.
    std::sort(dropped.begin(), dropped.end());
    EXPECT_EQ((std::vector<std::string>{"operator.board", "rplayer.late"}), dropped);
}

TEST_F(GameServiceRoadTest, GuideAndMissingAccountTurnEveryFailureIntoTheirOwnDialog)
{
    logIn();
    // Outside the guide a 404 offers a retry; with the guide shown it must return to login under
    // another text.
    scenario("rcard.evolve", R"({"$fail":"status","status":404})");
    m_screens.guideShown = true;
    send("rcard.evolve");
    ASSERT_TRUE(settle());
    ASSERT_EQ(1u, m_screens.dialogs.size());
    EXPECT_EQ(text("@connect_error_8"), m_screens.dialogs[0]->text);
    m_screens.press();
    EXPECT_EQ(1, m_screens.reloads);

    m_screens.guideShown = false;
    loginState()->accountLoaded = false;
    // Code 3 returns a logged-in player to login, but without an account it has to become a retry.
    scenario("rcard.evolve", R"({"$fail":"code","code":3})");
    send("rcard.evolve");
    ASSERT_TRUE(settle());
    ASSERT_EQ(1u, m_screens.dialogs.size());
    EXPECT_EQ(text("@connect_error_1"), m_screens.dialogs[0]->text);
    EXPECT_EQ(1u, service()->getParkedCount());  // a retry dialog
}

TEST_F(GameServiceRoadTest, ReturnToLoginDropsLateRepliesAndEmptiesTheChapterSelection)
{
    logIn();
    scenario("rcard.evolve", R"({"code":0,"data":{},"notice":{"base":{"level":2}}})");
    chapter_session::publishChapter("chapter_3");
    chapter_session::chooseMission("mission_3_2", false);
    send("rcard.evolve");
    send("rcard.evolve");
    // Called before any pumping, so both requests are still out. The service forgets them at once,
    // while the server still receives and logs both.
    GameService::returnToLogin();
    EXPECT_EQ(0u, service()->getPendingCount());
    EXPECT_EQ(1, m_screens.reloads);
    EXPECT_EQ("", chapter_session::shownChapter());
    EXPECT_EQ("", chapter_session::chosenMission());
    EXPECT_EQ("", chapter_session::pendingClear());
    // Counted after the return, which may hide the indicator itself; only the late replies are
    // measured.
    const int hidesBefore = m_screens.hides;
    ASSERT_TRUE(pumpUntilQuiet());
    EXPECT_EQ(2u, calls().size());
    EXPECT_TRUE(m_receiver->names.empty());
    EXPECT_TRUE(m_record.calls.empty());
    EXPECT_EQ(hidesBefore, m_screens.hides);  // ignored replies leave the indicator alone
}

TEST_F(GameServiceRoadTest, ReplyToADestroyedScreenIsMergedButNotCalledBack)
{
    logIn();
    scenario("rcard.evolve", R"({"code":0,"data":{},"notice":{"base":{"level":2}}})");
    auto* closedScreen = new Receiver();
    GameService::sharedGameService()->sendRequest(makeRequest("rcard.evolve", closedScreen));
    // The screen goes while its reply is still out; the merge belongs to the player record and
    // must happen all the same.
    closedScreen->release();
    ASSERT_TRUE(settle());
    EXPECT_EQ((std::vector<std::string>{"{}|{\"base\":{\"level\":2}}"}), m_record.calls);
}

TEST_F(GameServiceRoadTest, TheCallerReadsTheReplyKnowingWhoseItIs)
{
    // What reads a reply while its handler runs can name the request in its log lines.
    struct Reader : tide::TDObject {
        // Asks from inside the callback, the time when ReplyInHand must know the request and
        // recognise the response's own data and notice by address.
        void onReply(GameServiceResponse* response)
        {
            name = ReplyInHand::requestName();
            holdsData = ReplyInHand::holds(&response->getData()) && ReplyInHand::holds(&response->getNotice());
        }
        std::string name;
        bool holdsData = false;
    };
    logIn();
    scenario("rcard.evolve", R"({"code":0,"data":{"error":0},"notice":{}})");
    auto* reader = new Reader();
    auto* request = new GameServiceRequest();
    request->setName("rcard.evolve");
    request->setCallback(reader, gameservice_selector(Reader::onReply), true);
    GameService::sharedGameService()->sendRequest(request);
    ASSERT_TRUE(settle());
    EXPECT_EQ("rcard.evolve", reader->name);
    EXPECT_TRUE(reader->holdsData);
    // Nothing is in hand after the callback, so a later log line cannot be put down to this
    // request.
    EXPECT_EQ("", ReplyInHand::requestName());
    EXPECT_EQ(0u, ReplyInHand::serial());
    reader->release();
}

TEST_F(GameServiceRoadTest, FirstReplyClearsTheInFlightFlagWhileAnotherIsOut)
{
    logIn();
    scenario("rcard.evolve", R"({"code":0,"data":{}})");
    send("rcard.evolve");
    send("rcard.evolve");
    EXPECT_TRUE(requestInFlight);
    ASSERT_TRUE(settle());
    ASSERT_EQ(2u, m_receiver->names.size());
    // The flag is already false with one request pending, so it cannot be used to tell whether the
    // road is idle; the pending count can.
    EXPECT_FALSE(m_receiver->inFlightAtReply[0]);
    EXPECT_EQ(1u, m_receiver->pendingAtReply[0]);
}

TEST_F(GameServiceRoadTest, LoadingIndicatorFollowsTheLastRequestsFlag)
{
    logIn();
    scenario("rcard.evolve", R"({"code":0,"data":{}})");
    // A request that asks for no loading adds nothing to the count, so after the second send the
    // count is 1 with two requests out.
    GameServiceRequest* quiet = makeRequest("rcard.evolve", m_receiver);
    quiet->setShowLoading(false);
    GameService::sharedGameService()->sendRequest(quiet);
    EXPECT_EQ(0, m_screens.shows);
    EXPECT_EQ(0, service()->getLoadingCount());
    send("rcard.evolve");
    EXPECT_EQ(1, m_screens.shows);
    EXPECT_EQ(1, service()->getLoadingCount());
    ASSERT_TRUE(settle());
    EXPECT_FALSE(m_screens.loadingVisible);
    EXPECT_EQ(0, service()->getLoadingCount());
}

TEST_F(GameServiceRoadTest, ParkedRequestGoesWithItsDialogAndAMissingDialogLeaksNothing)
{
    logIn();
    scenario("rcard.evolve", R"({"$fail":"code","code":1})");
    scenario("rcard.sell", R"({"$fail":"code","code":2})");
    int destroyed = 0;
    auto* screen = new Watched(&destroyed);
    // The callback target given here is replaced below so that the request retains the screen.
    // Once the test's own reference is gone, destroyed turns to 1 exactly when the request is
    // freed.
    GameServiceRequest* held = makeRequest("rcard.evolve", m_receiver);
    held->setCallback(screen, gameservice_selector(Watched::onReply), false);  // retains the screen
    screen->release();
    GameService::sharedGameService()->sendRequest(held);
    ASSERT_TRUE(settle());
    send("rcard.sell");
    ASSERT_TRUE(settle());
    ASSERT_EQ(2u, m_screens.dialogs.size());
    // Only the code 1 request waits for a retry; the code 2 dialog returns to login and keeps no
    // request.
    EXPECT_EQ(1u, service()->getParkedCount());
    m_screens.press(1);  // return to login: the old scene and its retry dialog go
    EXPECT_EQ(0u, service()->getParkedCount());
    EXPECT_EQ(1, destroyed);

    // With no dialog to own it, the request must not stay parked, as no button could ever free it.
    m_screens.refuseDialogs = true;
    tide::test::LogCapture log;
    send("rcard.evolve");
    ASSERT_TRUE(settle());
    EXPECT_TRUE(log.contains("GameService: no error dialog could be opened for rcard.evolve"));
    EXPECT_EQ(0u, service()->getParkedCount());
}

}  // namespace
