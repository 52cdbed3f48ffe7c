#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "json/JsonValue.h"
#include "tests/standin/StandinTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/StandinServer.h"

using namespace standin_test;
using tide::test::FileSandbox;
using tide::test::StandinServer;

namespace {

// Gives each test its own sandbox folder, log and server, so turns and state kept by one server
// cannot leak into another test. The server is not started in SetUp, because tests first have to
// write their files and set options.
class StandinServerTest : public ::testing::Test {
protected:
    // The folder has to exist even for tests that write no reply, since the server fails to start
    // on a missing one.
    void SetUp() override { std::filesystem::create_directories(scenarioFolder()); }

    std::string scenarioFolder() const { return m_sandbox.root() + "scenario"; }
    void writeReplies(const std::string& name, const std::string& text)
    {
        m_sandbox.write("scenario/" + name + ".json", text);
    }
    // ASSERT_ macros return from the function they stand in, so this has to return void. A failed
    // start ends only this helper, not the test that called it.
    void startServer()
    {
        ASSERT_TRUE(m_server.start(scenarioFolder(), m_sandbox.root() + "calls.log")) << m_server.error();
    }

    httplib::Client client() const { return boundedClient(m_server.port()); }
    // Uses a new client for each request, so a connection that was dropped or timed out is not
    // reused by the next call. Returns the raw result, for tests that look at the status or at a
    // body without an envelope.
    httplib::Result post(const std::string& body) { return client().Post("/game", body, "application/octet-stream"); }
    // Posts the body and decodes the reply; discarded on any transfer failure, a time-out too.
    json call(const std::string& body)
    {
        auto result = post(body);
        // The result has to be tested before it is dereferenced, since it holds no response after
        // a transfer failure. A status other than 200 also counts as no reply here, so tests of
        // failure statuses use post instead.
        if (!result || result->status != 200) {
            return json(json::value_t::discarded);
        }
        return decodeReply(result->body);
    }
    // Passing false for loggedIn asks for the short header that requests before login carry. The
    // parameters must be a JSON array, as they follow the name in the call.
    json callNamed(const std::string& name, const json& params = json::array(), bool loggedIn = true)
    {
        return call(requestBody(name, params, loggedIn));
    }
    // A call and what it answers: the reply's data, or the start of the rejection's reason.
    struct CallCase {
        const char* name;
        json params;
        json data;
    };
    // Makes the calls in turn, the first ones of the server's run, and checks each answer and
    // that no directive went out with a reply.
    void expectAnswers(const std::vector<CallCase>& cases)
    {
        // Counts along with the server's log, where the first call is entry 1. A call made before
        // this method would shift every pairing of reply and entry by one.
        std::size_t logged = 0;
        for (const CallCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + c.params.dump());
            const json reply = callNamed(c.name, c.params);
            ASSERT_FALSE(reply.is_discarded()) << "no answer";
            const json entry = logEntry(++logged);
            if (reply["code"] == 0) {
                EXPECT_EQ(reply["data"], c.data);
                // The directives steer the server and are not part of the answer, so the logged
                // reply must not hold them.
                for (const char* directive : {"$when", "$if", "$set"}) {
                    EXPECT_FALSE(entry["reply"].contains(directive)) << directive;
                }
            } else {
                EXPECT_EQ(reply["code"], 1);
                EXPECT_EQ(entry["outcome"], "rejected");
                // Searching backwards from position 0 can match only at the very start, which
                // makes this a prefix test. The rest of the reason, such as a file path, is left
                // open.
                EXPECT_EQ(reply["data"].get<std::string>().rfind(c.data.get<std::string>(), 0), 0u) << reply["data"];
            }
        }
    }
    // The call log's entry number n (from 1), once written; null when it is not.
    json logEntry(std::size_t n)
    {
        // Waits for the line rather than reading the log once, as the reply may arrive before the
        // line can be read.
        const auto lines = m_server.waitForLogLines(n, StandinServer::kCallLimit);
        // Parsing without exceptions turns a malformed line into a discarded value, so the
        // caller's checks fail instead of the test being thrown out of.
        return lines.size() >= n ? json::parse(lines[n - 1], nullptr, false) : json();
    }

    // Members are destroyed in reverse order, so the server object goes before the sandbox that
    // holds its scenario folder and log. Keep this order.
    FileSandbox m_sandbox;
    StandinServer m_server;
};

TEST_F(StandinServerTest, AnswersTheRouterLookupWithTheGameServiceAddress)
{
    startServer();
    const std::string version = harbour::deployment::kAppVersion;
    // The lookup is a plain GET with a query, while game calls are signed POST bodies. Only its
    // reply is decoded from an envelope.
    auto result = client().Get(StandinServer::routerPath() + "?name=rgldiewtw%5Fypb%5Flf&version=" + version);
    ASSERT_TRUE(result);
    const json reply = decodeReply(result->body);
    EXPECT_EQ(reply["code"], 0);
    EXPECT_EQ(reply["data"]["url"], m_server.gameUrl());

    const json entry = logEntry(1);
    EXPECT_EQ(entry["kind"], "router");
    EXPECT_EQ(entry["name"], "service_gateway");
    // The log puts the version and channel of the lookup in the same params field that holds a
    // game call's parameters.
    EXPECT_EQ(entry["params"], json::array({version, kChannel}));
    EXPECT_EQ(entry["outcome"], "reply");
}

TEST_F(StandinServerTest, RejectsARouterLookupForAnotherChannel)
{
    startServer();
    auto result = client().Get(StandinServer::routerPath() + "?name=other&version=1.0.0");
    ASSERT_TRUE(result);
    EXPECT_EQ(decodeReply(result->body)["code"], 1);
    EXPECT_EQ(logEntry(1)["outcome"], "rejected");
}

TEST_F(StandinServerTest, AnswersASignedRequestFromTheScenarioAndLogsIt)
{
    // The placeholders are filled in by the server at answer time. The game address depends on the
    // port, which is not known when the file is written.
    writeReplies(
        "rplayer.init",
        R"({"code": 0, "data": {"version": "${app_version}", "url": "${game_url}"}, "notice": {"base": {"gold": 5}}})");
    startServer();
    const json reply = callNamed("rplayer.init", json::array({12, "x"}));
    EXPECT_EQ(reply["code"], 0);
    EXPECT_EQ(reply["data"]["version"], harbour::deployment::kAppVersion);
    EXPECT_EQ(reply["data"]["url"], m_server.gameUrl());
    EXPECT_EQ(reply["notice"]["base"]["gold"], 5);

    const json entry = logEntry(1);
    EXPECT_EQ(entry["kind"], "game");
    EXPECT_EQ(entry["name"], "rplayer.init");
    EXPECT_EQ(entry["params"], json::array({12, "x"}));
    EXPECT_EQ(entry["version"], harbour::deployment::kAppVersion);
    // The header travels as an array of nine values and is logged as an object with a name for
    // each. The server id stays a number, while the send time and platform id are text.
    EXPECT_EQ(entry["header"], (json{{"device_id", "3f2a9c"},
                                     {"channel", kChannel},
                                     {"send_time", "1760000000"},
                                     {"server_id", 3},
                                     {"uid", "u1001"},
                                     {"game_token", "token-abc"},
                                     {"login_extra", ""},
                                     {"extra_info", ""},
                                     {"platform_id", "5"}}));
    EXPECT_EQ(entry["outcome"], "reply");
    // The logged reply is the one sent, with placeholders already replaced, not the text of the
    // scenario file.
    EXPECT_EQ(entry["reply"], reply);
}

TEST_F(StandinServerTest, AcceptsTheShortHeaderOfLoginPhaseRequests)
{
    writeReplies("account.login", R"({"code": 0, "data": {"error": 0, "uid": "u1"}})");
    startServer();
    EXPECT_EQ(callNamed("account.login", json::array({"a@b.c", "pw"}), false)["data"]["uid"], "u1");
    const json header = logEntry(1)["header"];
    // Five elements instead of nine: the short header leaves out the server and player fields but
    // still ends with the platform id.
    EXPECT_EQ(header.size(), 5u);
    EXPECT_EQ(header["platform_id"], "5");
}

TEST_F(StandinServerTest, RejectsABadSignatureWithCodeTwoAndALogLine)
{
    writeReplies("rplayer.init", R"({"code": 0, "data": {}})");
    startServer();
    const std::string data = json::array({headerFor(true), {"rplayer.init"}}).dump();
    std::string signature = signatureOf(data);
    // Picks a replacement that always differs: a leading '0' becomes '1', and anything else
    // becomes '0'. The length stays the same and the envelope around it is sealed correctly, so
    // only the comparison of signatures can fail.
    signature[0] = signature[0] == '0' ? '1' : '0';
    const std::string outer =
        json{{"data", data}, {"signature", signature}, {"version", harbour::deployment::kAppVersion}}.dump();

    const json reply = call(encodeMessageEnvelope(outer));
    // A signature that does not match has its own code, 2. Malformed requests get 1.
    EXPECT_EQ(reply["code"], 2);
    EXPECT_NE(reply["data"].get<std::string>().find("signature"), std::string::npos);
    const json entry = logEntry(1);
    EXPECT_EQ(entry["outcome"], "rejected");
    EXPECT_EQ(entry["name"], "rplayer.init");  // still named in the log
    EXPECT_NE(entry["error"].get<std::string>().find("does not match"), std::string::npos);
}

TEST_F(StandinServerTest, RejectsMalformedBodiesWithCodeOne)
{
    writeReplies("rplayer.init", R"({"code": 0, "data": {}})");
    writeReplies("system.load", R"({"code": 0, "data": {}})");
    startServer();

    const std::string good = outerText(headerFor(true), {"rplayer.init"});
    // Seals a header and call of the caller's choice with a matching envelope header, so a case
    // fails for its content and not for its length or checksum.
    auto signedWith = [](const json& header, const json& call) {
        const std::string outer = outerText(header, call);
        return sealRaw(okHeader(outer), outer);
    };
    // Replaces one of the nine header values by position: 0 is the device identifier, 1 the
    // channel, 2 the send time and 3 the server id.
    auto headerWith = [](std::size_t index, const json& value) {
        json header = headerFor(true);
        header[index] = value;
        return header;
    };
    // An empty array that is signed correctly, so the request gets past the signature and is
    // refused for not being a header and call pair.
    const std::string pairless = [] {
        const std::string outer =
            json{{"data", "[]"}, {"signature", signatureOf("[]")}, {"version", harbour::deployment::kAppVersion}}
                .dump();
        return sealRaw(okHeader(outer), outer);
    }();
    // The signature here is no real one, yet the expected reason is about the outer object. The
    // shape of that object is therefore checked before the signature.
    const std::string versionless = R"({"data":"[]","signature":"x"})";
    // A call nested far past any the client makes, written as text: as a value it would take the
    // test's own stack, as it once took the server's.
    const std::string bottomless = [] {
        // The data array and the call array add two levels to these, which gives the 200002 in the
        // expected reason.
        const std::size_t levels = 200000;
        const std::string data = "[" + headerFor(true).dump() + ",[\"rplayer.init\"," + std::string(levels, '[') +
                                 std::string(levels, ']') + "]]";
        const std::string outer =
            json{{"data", data}, {"signature", signatureOf(data)}, {"version", harbour::deployment::kAppVersion}}
                .dump();
        return sealRaw(okHeader(outer), outer);
    }();
    const std::string size = std::to_string(good.size());
    struct Case {
        const char* label;
        std::string body;
        const char* error;  // a fragment of the logged reason; "" for the accepted baseline
    };
    // The first case is accepted, which shows that bodies sealed by the test are good and that the
    // others fail for their one change. The length case claims 40 bytes more than the body has,
    // beyond what a 16-byte block of padding could cover.
    const std::vector<Case> cases = {
        {"an envelope sealed by OpenSSL", sealRaw(okHeader(good), good), ""},
        {"plain text", "hello there, this is not an envelope at all", "not an envelope"},
        {"another key", sealRaw(okHeader(good), good, "0123456789abcdef"), "header"},
        {"a compressed flag", sealRaw("ok,1," + size + ",0", good), "compressed"},
        {"a wrong CRC", sealRaw("ok,0," + size + ",12345", good), "CRC-32"},
        {"a length past the end", sealRaw("ok,0," + std::to_string(good.size() + 40) + ",0", good), "does not fit"},
        {"non-zero padding", sealRaw(okHeader(good), good, harbour::deployment::kEnvelopeKey, 'x'), "padding"},
        {"an outer array", sealRaw(okHeader("[1,2]"), "[1,2]"), "not an object"},
        {"a missing version", sealRaw(okHeader(versionless), versionless), "not an object"},
        {"data that is not a pair", pairless, "two-element"},
        {"data nested without end", bottomless, "signed data nests 200002 levels deep, more than the 64 a call may"},
        {"a short header after login", signedWith(headerFor(false), {"rplayer.init"}), "has 5 elements, expected 9"},
        {"a long header before login", signedWith(headerFor(true), {"system.load"}), "has 9 elements, expected 5"},
        {"an empty device identifier", signedWith(headerWith(0, ""), {"rplayer.init"}), "device identifier"},
        {"another channel", signedWith(headerWith(1, "x"), {"rplayer.init"}), "channel"},
        {"a send time that is not decimal", signedWith(headerWith(2, "12a"), {"rplayer.init"}), "send time"},
        {"a server id given as text", signedWith(headerWith(3, "3"), {"rplayer.init"}), "server_id is not an integer"},
        {"an unsafe request name", signedWith(headerFor(true), {"../../secret"}), "not module.action"},
        {"an empty call", signedWith(headerFor(true), json::array()), "request name"},
    };

    std::size_t logged = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const json reply = call(c.body);
        ASSERT_FALSE(reply.is_discarded()) << "no answer";
        // Refused bodies are logged too, even those that never open as an envelope, so the count
        // rises by one for each case.
        const json entry = logEntry(++logged);
        if (c.error[0] == '\0') {
            EXPECT_EQ(reply["code"], 0);
            EXPECT_EQ(entry["outcome"], "reply");
            continue;
        }
        EXPECT_EQ(reply["code"], 1);
        EXPECT_EQ(entry["outcome"], "rejected");
        EXPECT_NE(entry["error"].get<std::string>().find(c.error), std::string::npos) << entry["error"];
        // The client is told the same reason that the log records.
        EXPECT_EQ(reply["data"], entry["error"]);
    }
}

TEST_F(StandinServerTest, TakesASequenceInTurnAndRepeatsItsLastReply)
{
    writeReplies("game.hello", R"([{"code": 0, "data": 1}, {"code": 0, "data": 2}, {"code": 0, "data": 3}])");
    writeReplies("rmsg.get_list", R"({"code": 0, "data": "same"})");
    startServer();
    std::vector<json> answers;
    for (int i = 0; i < 4; ++i) {
        answers.push_back(callNamed("game.hello")["data"]);
    }
    // Four calls to a list of three: the fourth gets the third reply again instead of an error or
    // a return to the first.
    EXPECT_EQ(answers, (std::vector<json>{1, 2, 3, 3}));
    // Each request name keeps its own place; a single reply answers every call.
    EXPECT_EQ(callNamed("rmsg.get_list", {0})["data"], "same");
    EXPECT_EQ(callNamed("rmsg.get_list", {1})["data"], "same");
}

TEST_F(StandinServerTest, FailsCallsOnPurposeAsTheScenarioSays)
{
    // One entry for each call, in this order. Adding or moving an entry means changing the calls
    // and the expected outcomes below with it.
    writeReplies("rcard.evolve", R"([
        {"$fail": "status", "status": 503, "body": "busy"},
        {"$fail": "code", "code": 4, "data": "The harbour is closed."},
        {"$fail": "text", "text": "<html>proxy error</html>"},
        {"$fail": "drop"},
        {"$fail": "explode"},
        {"$delay": 5, "code": 0, "data": {}},
        {"code": 0, "data": {"ok": true}}
    ])");
    startServer();
    // The same bytes are sent all seven times, so the answers differ only by whose turn it is.
    const std::string body = requestBody("rcard.evolve", {12, 3});

    auto status = post(body);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->status, 503);
    EXPECT_EQ(status->body, "busy");

    const json coded = call(body);
    EXPECT_EQ(coded["code"], 4);
    EXPECT_EQ(coded["data"], "The harbour is closed.");

    // Uses post, because call would try to open an envelope that this body does not have.
    auto text = post(body);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->status, 200);
    EXPECT_EQ(text->body, "<html>proxy error</html>");  // not enveloped

    auto dropped = post(body);
    EXPECT_FALSE(dropped);  // the connection closed without a status line

    EXPECT_EQ(call(body)["code"], 1);  // unknown directives are the scenario's mistakes, reported as such
    // This is the "$delay" entry. The unknown failure before it used up its turn although it was
    // rejected; otherwise this call would meet it again.
    EXPECT_EQ(call(body)["code"], 1);
    EXPECT_EQ(call(body)["data"]["ok"], true);

    const auto lines = m_server.waitForLogLines(7);
    // Has to stop the test on a mismatch, as the lines and the expected outcomes are indexed
    // together below.
    ASSERT_EQ(lines.size(), 7u);
    // Planned failures are logged as "fail", even the dropped connection that gave the client
    // nothing. Mistakes in the scenario are logged as "rejected".
    const std::vector<std::string> outcomes = {"fail", "fail", "fail", "fail", "rejected", "rejected", "reply"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const json entry = json::parse(lines[i]);
        EXPECT_EQ(entry["outcome"], outcomes[i]);
        EXPECT_EQ(entry["name"], "rcard.evolve");
        EXPECT_EQ(entry["seq"], i + 1);
    }
    EXPECT_EQ(json::parse(lines[0])["fail"]["status"], 503);
    EXPECT_NE(json::parse(lines[4])["error"].get<std::string>().find("explode"), std::string::npos);
    EXPECT_NE(json::parse(lines[5])["error"].get<std::string>().find("$delay"), std::string::npos);
}

TEST_F(StandinServerTest, AnswersByTheCallsParametersWhereEntriesAskForThem)
{
    // The two entries for 12 form a sequence of their own. Calls with 12 get first, later, later,
    // and the call with 13 in between does not move them on.
    writeReplies("rcard.evolve", R"([
        {"$when": [12], "code": 0, "data": "twelve, first"},
        {"$when": [12], "code": 0, "data": "twelve, later"},
        {"$when": [13, {"fast": true}], "code": 0, "data": "thirteen, fast"},
        {"code": 0, "data": "another"}
    ])");
    // Placeholders are filled in within the pattern as well. With no entry free of "$when" to fall
    // back on, a call with another version is rejected.
    writeReplies("rshop.buy", R"({"$when": ["${app_version}"], "code": 0, "data": "this version"})");
    // A pattern must be an array of parameters. A bare number is reported with the position of its
    // entry, counted from 0.
    writeReplies("rplayer.init", R"({"$when": 3, "code": 0, "data": {}})");
    startServer();

    const std::vector<CallCase> cases = {
        {"rcard.evolve", {12}, "twelve, first"},
        // More parameters than the pattern, and more members in an object, still match.
        {"rcard.evolve", {13, {{"fast", true}, {"slot", 2}}, 9}, "thirteen, fast"},
        {"rcard.evolve", {12, 5}, "twelve, later"},
        {"rcard.evolve", {12}, "twelve, later"},
        // The entries without "$when" take their own turns meanwhile.
        {"rcard.evolve", {14}, "another"},
        {"rcard.evolve", json::array(), "another"},
        {"rcard.evolve", {13, {{"fast", false}}}, "another"},
        {"rcard.evolve", {"12"}, "another"},
        {"rshop.buy", {harbour::deployment::kAppVersion}, "this version"},
        {"rshop.buy", {"0.0.1"}, "no entry of scenario file"},
        {"rplayer.init", json::array(), "the \"$when\" of entry 0"},
    };
    expectAnswers(cases);
}

TEST_F(StandinServerTest, AnswersFromTheCallAndFromWhatEarlierCallsSet)
{
    // The state is shared between request names: what this call sets decides how the mission and
    // recharge requests below are answered.
    writeReplies("rplayer.init", R"([
        {"$set": {"player": "new"}, "code": 0, "data": "new"},
        {"$set": {"player": "returning"}, "code": 0, "data": "returning"}
    ])");
    // A placeholder that is the whole string is replaced by the parameter itself with its type, so
    // 2 stays a number and an object stays an object.
    writeReplies("rplayer.init_role", R"({"$set": {"hero": "${param.0}"},
        "code": 0, "data": {"card": "${param.0}", "name": "${param.1}", "slot": "${param.2}"}})");
    // An entry applies only if both its "$when" and each member of its "$if" hold. Otherwise the
    // last entry answers.
    writeReplies("rmission.attack", R"([
        {"$when": ["1001"], "$if": {"player": "new", "hero": {"key": "card_1001"}}, "code": 0, "data": "Mara's"},
        {"$when": ["1001"], "$if": {"player": "new", "hero": {"key": "card_2001"}}, "code": 0, "data": "Corwin's"},
        {"code": 0, "data": "canned"}
    ])");
    writeReplies("ract.first_recharge_reward",
                 R"([{"$if": {"player": "new"}, "code": 0, "data": "refused"}, {"code": 0, "data": "granted"}])");
    writeReplies("rbad.if", R"({"$if": ["new"], "code": 0, "data": 1})");
    writeReplies("rbad.set", R"({"$set": "new", "code": 0, "data": 1})");
    startServer();

    // The order matters, as each call sees the state left by those before it. The second init_role
    // call gives one parameter while the reply needs three, so it is rejected, and its "$set" has
    // no effect although that uses only the parameter given. Once player becomes "returning", the
    // entries for "new" stop matching and the last ones answer again.
    const std::vector<CallCase> cases = {
        // No state yet: an "$if" holds nothing.
        {"ract.first_recharge_reward", json::array(), "granted"},
        {"rplayer.init", json::array(), "new"},
        {"ract.first_recharge_reward", json::array(), "refused"},
        {"rmission.attack", {"1001"}, "canned"},  // no hero yet
        // A value of the state is whatever the parameter was, an object here.
        {"rplayer.init_role",
         json::array({json{{"key", "card_2001"}}, "Ann", 2}),
         {{"card", {{"key", "card_2001"}}}, {"name", "Ann"}, {"slot", 2}}},
        {"rmission.attack", {"1001"}, "Corwin's"},
        {"rmission.attack", {"1002"}, "canned"},
        // A rejected call sets nothing: the hero stays.
        {"rplayer.init_role", json::array({json{{"key", "card_1001"}}}), "entry 0 of scenario file"},
        {"rmission.attack", {"1001"}, "Corwin's"},
        {"rplayer.init", json::array(), "returning"},
        {"ract.first_recharge_reward", json::array(), "granted"},
        {"rmission.attack", {"1001"}, "canned"},
        {"rbad.if", json::array(), "the \"$if\" of entry 0"},
        {"rbad.set", json::array(), "the \"$set\" of entry 0"},
    };
    expectAnswers(cases);
}

TEST_F(StandinServerTest, StartsARequestFurtherAlongItsListWhenAsked)
{
    writeReplies("rplayer.init", R"([{"code": 0, "data": 1}, {"code": 0, "data": 2}, {"code": 0, "data": 3}])");
    writeReplies("game.hello", R"([{"code": 0, "data": 1}, {"code": 0, "data": 2}])");
    // Options have to be set before the start. Positions count from 1, so 2 skips one reply and
    // three calls give 2, 3, 3.
    m_server.options = {"--start-at", "rplayer.init=2"};
    startServer();
    std::vector<json> players;
    for (int i = 0; i < 3; ++i) {
        players.push_back(callNamed("rplayer.init")["data"]);
    }
    EXPECT_EQ(players, (std::vector<json>{2, 3, 3}));
    // The offset holds only for the request it names.
    EXPECT_EQ(callNamed("game.hello")["data"], 1);
}

TEST_F(StandinServerTest, AnswersACallWithoutAScenarioFileWithCodeOne)
{
    startServer();
    const json reply = callNamed("rshop.buy");
    EXPECT_EQ(reply["code"], 1);
    // A missing file is an ordinary rejection that names the request, not a failed connection.
    EXPECT_EQ(reply["data"], "no scenario reply for \"rshop.buy\"");
    EXPECT_EQ(logEntry(1)["outcome"], "rejected");
}

TEST_F(StandinServerTest, HoldsADelayedReplyForItsDelay)
{
    writeReplies("game.hello", R"({"$delay_ms": 300, "code": 0, "data": {}})");
    startServer();
    // Taken after the start, so the time the server needs to come up is not counted. Only the
    // lower bound is checked, since a slow machine may add to it.
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(callNamed("game.hello")["code"], 0);
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(300));
    EXPECT_EQ(logEntry(1)["delay_ms"], 300);
}

TEST_F(StandinServerTest, StopsAtOnceWhileAReplyIsHeldBack)
{
    writeReplies("game.hello", R"({"$delay_ms": 600000, "code": 0, "data": {}})");
    startServer();
    httplib::Client client = boundedClient(m_server.port());
    // The arguments are seconds and microseconds, so the client gives up after 0.2 seconds while
    // the reply is held for ten minutes.
    client.set_read_timeout(0, 200000);
    EXPECT_FALSE(client.Post("/game", requestBody("game.hello", json::array()), "application/octet-stream"));
    // Gives the server time to have taken in and logged the call, so that stop meets a reply being
    // held and not an idle server.
    m_server.waitForLogLines(1);
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(m_server.stop(), 0);
    // Five seconds is far below the 600 of the delay, so passing means that the wait was cut
    // short.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
}

// A reply file nested past any the game sends is refused with its name and depth; it keeps the
// server neither from answering the next call nor from stopping when told. Only the brackets
// of arrays and objects are levels: none within a string, where an escaped quote ends nothing
// and an escaped backslash hides nothing after the string.
TEST_F(StandinServerTest, RefusesAScenarioFileNestedTooDeepAndStillStopsWhenTold)
{
    const auto arrays = [](std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    struct DepthCase {
        const char* name;
        std::string data;
        int levels;  // the reply object's and its data's; 0 where the reply is answered
    };
    // The reply object is one level itself: 63 arrays make 64 and pass, 64 make 65 and fail. In
    // the last case the object, the outer array and 63 more make 65. If the escaped backslash were
    // misread, its string would run on and hide those brackets.
    const DepthCase cases[] = {
        {"deep.at_the_bound", arrays(63), 0},
        {"deep.past_the_bound", arrays(64), 65},
        {"deep.without_end", arrays(9999), 10000},
        {"deep.brackets_in_strings", R"([")" + std::string(100, '[') + R"(", "\")" + std::string(100, '{') + R"("])",
         0},
        {"deep.after_an_escaped_backslash", R"(["\\", )" + arrays(63) + "]", 65},
    };
    for (const DepthCase& c : cases) {
        writeReplies(c.name, R"({"code": 0, "data": )" + c.data + "}");
    }
    writeReplies("game.hello", R"({"code": 0, "data": {}})");
    startServer();
    std::size_t logged = 0;
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.name);
        const json reply = callNamed(c.name);
        ASSERT_FALSE(reply.is_discarded()) << "no answer";
        const json entry = logEntry(++logged);
        if (c.levels == 0) {
            // The default of -1 makes a missing code show up as a failed comparison, as it is
            // neither 0 nor 1.
            EXPECT_EQ(0, reply.value("code", -1));
            EXPECT_EQ(json::parse(c.data), reply.value("data", json()));
            continue;
        }
        EXPECT_EQ(1, reply.value("code", -1));
        EXPECT_EQ("rejected", entry.value("outcome", ""));
        EXPECT_EQ("scenario file " + scenarioFolder() + "/" + c.name + ".json nests " + std::to_string(c.levels) +
                      " levels deep, more than the 64 a scenario file may",
                  entry.value("error", ""));
    }
    EXPECT_EQ(0, callNamed("game.hello").value("code", -1));
    // SIGTERM, and a bounded wait for the exit: a clean one.
    EXPECT_EQ(0, m_server.stop());
    EXPECT_FALSE(m_server.running());
}

TEST(StandinServerLauncher, StartsServersOnSeparateFreePortsAndStopsThemCleanly)
{
    FileSandbox sandbox;
    StandinServer first;
    StandinServer second;
    ASSERT_TRUE(first.start("", sandbox.root() + "first.log")) << first.error();
    ASSERT_TRUE(second.start("", sandbox.root() + "second.log")) << second.error();
    EXPECT_NE(first.port(), second.port());
    EXPECT_EQ(first.routerUrl(), first.baseUrl() + StandinServer::routerPath());
    EXPECT_EQ(first.stop(), 0);
    EXPECT_FALSE(first.running());
    // Stopping again returns -1, which tells "nothing was running" apart from the clean exit code
    // 0.
    EXPECT_EQ(first.stop(), -1);
    EXPECT_EQ(second.stop(), 0);
}

TEST(StandinServerLauncher, ReportsAServerThatCannotStart)
{
    FileSandbox sandbox;
    // The empty entry stands for a missing scenario folder. The others get a folder that exists,
    // so their option is the only reason to fail: a position below 1, no request name, a share
    // over 100 or not a plain number, and a negative seed.
    const std::vector<std::string> badStarts[] = {{},
                                                  {"--start-at", "rplayer.init=0"},
                                                  {"--start-at", "=2"},
                                                  {"--fail-share", "101"},
                                                  {"--fail-share", "5%"},
                                                  {"--fail-seed", "-1"}};
    for (const std::vector<std::string>& options : badStarts) {
        StandinServer server;
        server.options = options;
        const std::string folder = options.empty() ? sandbox.root() + "no-such-folder" : sandbox.root();
        EXPECT_FALSE(server.start(folder, sandbox.root() + "calls.log"));
        EXPECT_FALSE(server.running());
        // The launcher notices a failed start by the port that never arrives, so the message is
        // the same whatever the cause.
        EXPECT_NE(server.error().find("did not report its port"), std::string::npos);
    }
}

// Opens the envelope step by step instead of using the helper, to check the layout itself: a
// 16-byte initialisation vector, then encrypted blocks holding a 32-byte header, the body and zero
// padding.
TEST_F(StandinServerTest, SealsRepliesInAStrictEnvelope)
{
    writeReplies("system.load", R"({"code": 0, "data": {"version": "${app_version}", "upgrade": 0}})");
    startServer();
    auto result = post(requestBody("system.load", json::array(), false));
    ASSERT_TRUE(result);
    const std::string& wire = result->body;
    // 48 bytes are the vector and the header alone, so a reply with a body must be longer.
    ASSERT_GT(wire.size(), 48u);
    ASSERT_EQ((wire.size() - 16) % 16, 0u);
    const std::string plain = aesCbc(false, harbour::deployment::kEnvelopeKey, wire.substr(0, 16), wire.substr(16));
    const std::string header = plain.substr(0, 32);
    const std::string text = header.substr(0, header.find(' '));
    // The length starts after the five characters "ok,0," and ends at the last comma. In
    // "ok,0,120,98765" that comma is at 8, so three characters are read and give 120.
    const std::size_t length = std::stoul(text.substr(5, text.rfind(',') - 5));
    const std::string body = plain.substr(32, length);
    // Builds the header again from the body that was cut out, which checks flag, length and CRC
    // together.
    EXPECT_EQ(text, okHeader(body));
    // There is at least one byte of padding. A body of 120 bytes ends at 152 and gets 8 to reach
    // 160, while one of 128 ends on a block boundary and gets a full 16.
    const std::size_t padding = plain.size() - 32 - length;
    EXPECT_GE(padding, 1u);
    EXPECT_LE(padding, 16u);
    EXPECT_EQ(plain.find_first_not_of('\0', 32 + length), std::string::npos);
    EXPECT_EQ(json::parse(body)["data"]["version"], harbour::deployment::kAppVersion);
}

std::string compactText(const JsonCore::Value& value)
{
    std::ostringstream text;
    value.writeToStream(text, false, false);
    return text.str();
}

TEST_F(StandinServerTest, ReadsWhatTheClientsJsonWriterWritesAndAnswersWhatItsReaderReads)
{
    // Holds what writers and readers may escape differently: quotes, a slash, a two-byte UTF-8
    // character, a tab and a control character. The scenario below spells the same text with JSON
    // escapes.
    const std::string awkward = "Quay \"North\"/\xc3\xa9\t\x01";
    writeReplies("rfriend.search",
                 R"({"code": 0, "data": {"echo": "Quay \"North\"/\u00e9\t\u0001", "big": 2147483647, "half": 1.5}})");
    startServer();

    // The nine values must keep the order the server expects, with the server id as the one
    // number.
    JsonCore::Array header;
    for (const JsonCore::Value& field :
         {JsonCore::Value("3f2a9c"), JsonCore::Value(kChannel), JsonCore::Value("1760000000"), JsonCore::Value(3),
          JsonCore::Value("u1001"), JsonCore::Value("t"), JsonCore::Value(""), JsonCore::Value(""),
          JsonCore::Value("5")}) {
        header.pushBack(field);
    }
    JsonCore::Array call;
    for (const JsonCore::Value& element :
         {JsonCore::Value("rfriend.search"), JsonCore::Value(awkward), JsonCore::Value(2147483647), JsonCore::Value(-5),
          JsonCore::Value(1.5), JsonCore::Value(true), JsonCore::Value()}) {
        call.pushBack(element);
    }
    JsonCore::Array pair;
    pair.pushBack(header);
    pair.pushBack(call);
    // Written out once, then both signed and sent as this same string. The signature covers exact
    // bytes, so writing the pair a second time in another form would break it.
    const std::string data = compactText(pair);
    JsonCore::Object outer;
    outer["version"] = harbour::deployment::kAppVersion;
    outer["signature"] = signatureOf(data);
    outer["data"] = data;

    auto result = post(encodeMessageEnvelope(compactText(outer)));
    ASSERT_TRUE(result);
    const json entry = logEntry(1);
    EXPECT_EQ(entry["outcome"], "reply") << entry;
    // Each type has to survive: the largest 32-bit integer, a negative one, a fraction, a boolean
    // and null. 1.5 has an exact binary form, so comparing for equality is sound.
    EXPECT_EQ(entry["params"], json::array({awkward, 2147483647, -5, 1.5, true, nullptr}));

    std::string text = decodeMessageEnvelope(result->body);
    // The decoded text still carries the zero padding. The body is a JSON object and ends in a
    // brace, so cutting trailing zeros cannot shorten it.
    text.erase(text.find_last_not_of('\0') + 1);
    JsonCore::Value reply;
    reply.loadFromString(text);
    EXPECT_EQ(reply["data"]["echo"].getString(), awkward);
    EXPECT_EQ(reply["data"]["big"].getInt(), 2147483647);
    EXPECT_EQ(reply["data"]["half"].getDouble(), 1.5);
}

}  // namespace
