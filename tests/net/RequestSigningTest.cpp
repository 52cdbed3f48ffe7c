/*
 * Runs GameService against a real HTTP server on the loopback address and checks what it puts on
 * the wire and hands back. A test sends through the service, the server's thread stores the raw
 * body and answers with the call's name, and the test pumps until the receiver has noted the
 * reply. The stored body is then opened and parsed twice, because the data pair travels as JSON
 * text inside JSON. Clock, device identity and login state are fixed before each test, so the
 * whole message, signature included, can be predicted.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>

#include <mutex>
#include <set>
#include <thread>

#include "base/TDTime.h"
#include "config/Deployment.h"
#include "engine/core/TDUserDefault.h"
#include "net/MessageEnvelope.h"
#include "tests/net/GameServiceTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/PooledTest.h"

using namespace road_test;

namespace {

// Appears as text in the third header element. The expected strings below repeat it as a literal,
// so both must change together.
constexpr long kFrozenSecond = 1760000123;

// The MD5 of OpenSSL, to check the client's signature against.
std::string opensslMd5Hex(const std::string& bytes)
{
    // The buffer fits the largest digest OpenSSL has. EVP_Digest sets length to MD5's 16 bytes,
    // which the loop turns into 32 characters.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, so the byte 0xA7 gives "a7".
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0F];
    }
    return hex;
}

// The envelope's body without its zero padding.
std::string openEnvelope(const std::string& wire)
{
    std::string body = decodeMessageEnvelope(wire);
    // Strips zero bytes from the end alone. This is harmless for JSON text, which closes with a
    // brace.
    while (!body.empty() && body.back() == '\0') {
        body.pop_back();
    }
    return body;
}

// A loopback game service that keeps every request as it came and answers each game call
// with {"code":0,"data":{"name":<the call's name>}}.
class CaptureServer {
public:
    CaptureServer()
    {
        m_server.Post("/game", [this](const httplib::Request& req, httplib::Response& res) {
            JsonCore::Value outer;
            // "data" is a string that itself holds JSON, hence the second parse. It is a pair of
            // header and call, and the call's first element is its name.
            outer.loadFromString(openEnvelope(req.body));
            JsonCore::Value data;
            data.loadFromString(outer["data"].getString());
            const std::string name = data[1u][0u].getString();
            {
                // Handlers run on the server's threads while the test reads from its own, so both
                // lists are touched under this mutex.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_bodies.push_back(req.body);
            }
            res.set_content("{\"code\":0,\"data\":{\"name\":\"" + name + "\"}}", "text/plain");
        });
        m_server.Get("/router", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_routerTargets.push_back(req.target);
            }
            res.set_content("{\"code\":0,\"data\":{\"url\":\"" + url("/game") + "\"}}", "text/plain");
        });
        // Binding first fixes the port before the thread starts, so url() gives a usable address
        // as soon as the constructor returns.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Without this wait, a short test could reach the destructor's stop() before the server
        // was listening.
        while (!m_server.is_running()) {
            std::this_thread::yield();
        }
    }
    ~CaptureServer()
    {
        // stop() makes listen_after_bind() return. The join would otherwise wait forever.
        m_server.stop();
        m_thread.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    std::vector<std::string> bodies()
    {
        // Returns a copy made under the lock, so the caller can index it while further requests
        // arrive.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bodies;
    }
    std::vector<std::string> routerTargets()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_routerTargets;
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_bodies;
    std::vector<std::string> m_routerTargets;
};

// Gives the service a known identity. The id is a public member so that a test can empty it and
// make the client generate one.
class FixedDevice : public DeviceIdentity {
public:
    std::string getDeviceId() override { return id; }
    std::string getAppVersion() override { return "2.4.1"; }
    std::string getExtraInfo() override { return ""; }
    std::string getPlatformId() override { return "5"; }
    std::string id = "dev-7f3";
};

class RequestSigningTest : public tide::test::PooledTest {
protected:
    void SetUp() override
    {
        PooledTest::SetUp();
        // The 250000 microseconds must leave no trace: the header carries the whole second alone.
        tide::setClockSource([] { return timeval{kFrozenSecond, 250000}; });
        setGameServiceScreens(&m_screens);
        setDeviceIdentity(&m_device);
        LoginState* login = loginState();
        // The server is a fixture member, so it is already running and has its port when SetUp()
        // asks for the address.
        login->gameServiceUrl = m_server.url("/game");
        login->selectedServerId = 7;
        login->uid = "u1001";
        login->gameToken = "token-abc";
        login->cdnVersion = "cdn-3";
        m_receiver = new Receiver();
    }
    void TearDown() override
    {
        m_receiver->release();
        PooledTest::TearDown();
    }

    void send(const std::string& name, JsonCore::Array params = {})
    {
        GameService::sharedGameService()->sendRequest(makeRequest(name, m_receiver, params));
    }

    // The outer object and the data pair of the index-th request.
    JsonCore::Value dataPair(std::size_t index)
    {
        // Takes the same two parsing steps as the server's handler, and at() throws if fewer
        // requests were captured.
        JsonCore::Value outer;
        outer.loadFromString(openEnvelope(m_server.bodies().at(index)));
        JsonCore::Value pair;
        pair.loadFromString(outer["data"].getString());
        return pair;
    }

    tide::test::FileSandbox m_sandbox;
    CaptureServer m_server;
    RecordingScreens m_screens;
    FixedDevice m_device;
    Receiver* m_receiver = nullptr;
};

TEST_F(RequestSigningTest, PlayerRequestCarriesTheFullHeaderTheCallAndASaltedSignature)
{
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(12));
    params.pushBack(JsonCore::Value("fast"));
    send("rplayer.init", params);
    ASSERT_TRUE(pumpUntil([this] { return m_receiver->names.size() == 1; }));

    // Header first, then the call with its parameters. The number 7 and the parameter 12 stay
    // unquoted, so JSON types count here as well as values.
    const std::string dataText =
        "[[\"dev-7f3\",\"rgldiewtw_ypb_lf\",\"1760000123\",7,\"u1001\",\"token-abc\",\"cdn-3\",\"\",\"5\"],"
        "[\"rplayer.init\",12,\"fast\"]]";
    // The signature covers the salt followed by the data text before escaping. Hashing the escaped
    // form would give another value.
    const std::string signature = opensslMd5Hex(std::string(harbour::deployment::kSigningSalt) + dataText);
    // escapeString() is given the opening quote here and the closing one in the next piece.
    // Comparing the full text also pins the order of the three keys.
    const std::string expected = "{\"data\":" + JsonCore::Value::escapeString(dataText).insert(0, "\"") +
                                 "\",\"signature\":\"" + signature + "\",\"version\":\"2.4.1\"}";
    EXPECT_EQ(expected, openEnvelope(m_server.bodies().at(0)));
    EXPECT_EQ(32u, signature.size());
    EXPECT_EQ("{\"name\":\"rplayer.init\"}", m_receiver->data.at(0));
}

TEST_F(RequestSigningTest, LoginPhaseRequestsLeaveTheLoginFieldsOut)
{
    const char* loginPhase[] = {"service_gateway",       "system.load",      "account.load", "account.login",
                                "account.visitor_login", "account.register", "account.edit", "account.login_cb"};
    for (const char* name : loginPhase) {
        send(name);
    }
    send("rcard.evolve");
    ASSERT_TRUE(pumpUntil([this] { return m_receiver->names.size() == 9; }));
    // Each request is judged by the name found in its own body, so the check doesn't depend on the
    // order of arrival.
    for (std::size_t i = 0; i < 9; ++i) {
        JsonCore::Value pair = dataPair(i);
        const std::string name = pair[1u][0u].getString();
        SCOPED_TRACE(name);
        JsonCore::Value& header = pair[0u];
        if (name == "rcard.evolve") {
            // A full header has nine elements. The login phase drops server id, uid, token and cdn
            // version, which leaves five.
            ASSERT_EQ(9u, header.getArray().getSize());
            EXPECT_TRUE(header[3u].isInteger());
        } else {
            ASSERT_EQ(5u, header.getArray().getSize());
            EXPECT_EQ("[\"dev-7f3\",\"rgldiewtw_ypb_lf\",\"1760000123\",\"\",\"5\"]", RecordingRecord::compact(header));
        }
    }
}

TEST_F(RequestSigningTest, RequestsOfTheSameSecondEachGetTheirOwnReply)
{
    send("ra.one");
    send("rb.two");
    send("rc.three");
    EXPECT_TRUE(requestInFlight);
    ASSERT_TRUE(pumpUntil([this] { return m_receiver->names.size() == 3; }));
    std::multiset<std::string> answered;
    for (std::size_t i = 0; i < 3; ++i) {
        // The server echoes the name it was sent, so a reply handed to the wrong request would
        // show up as a mismatch here.
        EXPECT_EQ("{\"name\":\"" + m_receiver->names[i] + "\"}", m_receiver->data[i]);
        answered.insert(m_receiver->names[i]);
        EXPECT_EQ("1760000123", dataPair(i)[0u][2u].getString());  // still the whole second on the wire
    }
    // A multiset ignores the order of the replies but still notices one that came twice.
    EXPECT_EQ((std::multiset<std::string>{"ra.one", "rb.two", "rc.three"}), answered);
    EXPECT_EQ(0u, service()->getPendingCount());
    EXPECT_FALSE(requestInFlight);
}

TEST_F(RequestSigningTest, GeneratedDeviceIdIsStoredUnderMacAndReadBack)
{
    // An empty identity makes the client fall back to the id stored under "Mac", or generate and
    // store one if that is empty too.
    m_device.id = "";
    send("rcard.evolve");
    ASSERT_TRUE(pumpUntil([this] { return m_receiver->names.size() == 1; }));
    const std::string stored = tide::TDUserDefault::sharedUserDefault()->getStringForKey("Mac");
    ASSERT_EQ(32u, stored.size());
    EXPECT_EQ(std::string::npos, stored.find_first_not_of("0123456789abcdef"));
    EXPECT_EQ(stored, dataPair(0)[0u][0u].getString());

    send("rcard.evolve");
    ASSERT_TRUE(pumpUntil([this] { return m_receiver->names.size() == 2; }));
    EXPECT_EQ(stored, dataPair(1)[0u][0u].getString());

    // A second install in the same second draws other numbers.
    tide::TDUserDefault::sharedUserDefault()->setStringForKey("Mac", "");
    // The clock is frozen, so a new id that differs from the first can't owe the difference to the
    // time.
    send("rcard.evolve");
    ASSERT_TRUE(pumpUntil([this] { return m_receiver->names.size() == 3; }));
    const std::string other = tide::TDUserDefault::sharedUserDefault()->getStringForKey("Mac");
    EXPECT_EQ(32u, other.size());
    EXPECT_NE(stored, other);
}

TEST_F(RequestSigningTest, RouterLookupIsAGetOnTheRouterFileAddress)
{
    m_sandbox.write("bundle/game_common/router.xml", "<router>" + m_server.url("/router") + "</router>");
    JsonCore::Array params;
    params.pushBack(JsonCore::Value("1.0.3"));
    params.pushBack(JsonCore::Value(kChannelTag));
    // Cleared by hand so that the check after the call shows the router lookup itself leaves the
    // flag alone.
    requestInFlight = false;
    GameService::sharedGameService()->sendRouterRequest(makeRequest("service_gateway", m_receiver, params));
    EXPECT_FALSE(requestInFlight) << "the router lookup is not a game request in flight";
    EXPECT_TRUE(m_screens.loadingVisible);
    ASSERT_TRUE(pumpUntil([this] { return m_receiver->names.size() == 1; }));
    // The target is compared still encoded: "_" became %5F and "." became %2E. The name comes
    // first in the query although the version is the first parameter.
    EXPECT_EQ((std::vector<std::string>{"/router?name=rgldiewtw%5Fypb%5Flf&version=1%2E0%2E3"}),
              m_server.routerTargets());
    EXPECT_EQ("{\"url\":\"" + m_server.url("/game") + "\"}", m_receiver->data.at(0));
    EXPECT_FALSE(m_screens.loadingVisible);
}

}  // namespace
