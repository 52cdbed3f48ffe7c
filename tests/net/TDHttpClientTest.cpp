/*
 * Drives TDHttpClient against a loopback server and checks what reaches the callbacks: tag,
 * status, body, error text and the frame of delivery. A reply becomes ready in the background, but
 * its callback runs inside a scheduler update, so tests alternate waitForReply() with stepFrame().
 * The fixture's send() leaves the client holding the sole reference to a request, and the
 * receiver's retain count then tells whether requests were let go. The shared client is destroyed
 * after each test, so settings such as a time-out don't carry over.
 */
#include "net/TDHttpClient.h"

#include <arpa/inet.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include "engine/core/TDDirector.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/LogCapture.h"
#include "tests/support/ReplyWait.h"
#include "tests/support/SingletonResets.h"

using tide::extension::TDHttpClient;
using tide::extension::TDHttpRequest;
using tide::extension::TDHttpResponse;
using Type = TDHttpRequest::HttpRequestType;

TIDE_TEST_RESET(httpClient)
{
    TDHttpClient::destroyInstance();
}

namespace {

constexpr auto kPollLimit = std::chrono::seconds(20);
// A thousand letters repeating every 26. Position 400 holds 'k', since 400 % 26 is 10, so a resume
// from the wrong place would usually begin with another letter.
const std::string kResource = [] {
    std::string text;
    for (int i = 0; i < 1000; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    return text;
}();

// A loopback HTTP server on a free port with the routes the tests need. "/slow" holds its
// answer until the test lets it go (or the server stops).
class LoopbackServer {
public:
    LoopbackServer()
    {
        m_server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello harbour", "text/plain");
        });
        m_server.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        // Redirects to a route that would answer a POST, so a client that followed it would get a
        // success instead of the 302.
        m_server.Post("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/echo"); });
        m_server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("echo:" + req.body, "application/octet-stream");
        });
        // The handler always offers the full text. The server library cuts it to the range asked
        // for and answers 206 by itself.
        m_server.Get("/resource",
                     [](const httplib::Request&, httplib::Response& res) { res.set_content(kResource, "text/plain"); });
        m_server.Post("/partial", [](const httplib::Request&, httplib::Response& res) {
            res.status = 206;
            res.set_content("part", "text/plain");
        });
        m_server.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("broken", "text/plain");
        });
        // Sends back the number from the path, which ties each reply to its request.
        m_server.Get(R"(/count/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.matches[1].str(), "text/plain");
        });
        m_server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(m_mutex);
            ++m_slowArrived;
            m_changed.notify_all();
            // The wait gives up the mutex while it sleeps, so the destructor can take it to set
            // the flag. The limit keeps a forgotten request from holding a server thread for good.
            m_changed.wait_for(lock, kPollLimit, [this] { return m_slowReleased; });
            res.set_content("late", "text/plain");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Bounded, so a server that fails to start leads to failing tests and not to a hang.
        const auto deadline = std::chrono::steady_clock::now() + kPollLimit;
        while (!m_server.is_running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
    }

    ~LoopbackServer()
    {
        {
            // The flag is set under the mutex, so a handler between its check and its sleep can't
            // miss the wake-up.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_slowReleased = true;
        }
        m_changed.notify_all();
        // Comes after the release above, because stopping the server has to wait for a handler
        // that is still holding its answer.
        m_server.stop();
        m_thread.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

    // Waits (bounded) until a "/slow" request has reached the server.
    bool waitForSlowRequest()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kPollLimit, [this] { return m_slowArrived > 0; });
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_slowArrived = 0;
    bool m_slowReleased = false;
};

// Holds copies of everything a test looks at, so it stays valid after the response object is gone.
struct Delivery {
    std::string tag;
    bool succeeded;
    int code;
    std::string data;
    std::string error;
    int frame;
};

class HttpReceiver : public tide::TDObject {
public:
    void onResponse(TDHttpClient* /*client*/, TDHttpResponse* response)
    {
        const std::vector<char>& data = response->getResponseData();
        // Built from the begin and end of the data, so zero bytes inside a body survive.
        deliveries.push_back({response->getHttpRequest()->getTag(), response->isSucceed(), response->getResponseCode(),
                              std::string(data.begin(), data.end()), response->getErrorBuffer(), *frame});
        // Runs after the delivery is stored, so the hook can count it. Nothing touches the client
        // or response afterwards, which lets the hook destroy the client.
        if (onDelivery) {
            onDelivery();
        }
    }
    std::vector<Delivery> deliveries;
    // Points at the fixture's frame counter and is read at each delivery, so it must be set before
    // the first response.
    const int* frame = nullptr;
    std::function<void()> onDelivery;
};

class TDHttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_receiver = new HttpReceiver();
        m_receiver->frame = &m_frame;
    }
    void TearDown() override
    {
        // The client goes first: its requests retain the receiver, and destroying it ends their
        // claims before the test drops its own.
        TDHttpClient::destroyInstance();
        m_receiver->release();
    }

    // Sends a request and hands the client the only reference to it.
    void send(Type type, const std::string& url, const std::string& tag, const std::string& body = "",
              int resumeOffset = 0)
    {
        auto* request = new TDHttpRequest();
        request->setRequestType(type);
        request->setUrl(url);
        request->setTag(tag);
        // Passes the size explicitly, so a body may contain zero bytes.
        request->setRequestData(body.data(), body.size());
        request->setResumeOffset(resumeOffset);
        request->setResponseCallback(m_receiver, httpresponse_selector(HttpReceiver::onResponse));
        client()->send(request);
        // The client has taken its own reference in send(), so this one can go. From here the
        // request lives as long as the client needs it.
        request->release();
    }

    // One frame of the director's scheduler: the dispatcher ticks only while it is running.
    void stepFrame()
    {
        // Counted up before the update, so all deliveries made during this tick carry the new
        // number.
        ++m_frame;
        tide::TDDirector::sharedDirector()->getScheduler()->update(1.0f / 30);
    }

    // Steps frames until count responses have arrived or nothing is pending any more, waiting
    // for each reply without stepping a frame.
    bool runUntilDelivered(std::size_t count, TDHttpClient* http = nullptr)
    {
        http = http != nullptr ? http : client();
        // The count is tested first on purpose. When a callback has destroyed the client, the
        // wanted delivery is already there and http is not touched again.
        while (m_receiver->deliveries.size() < count && http->getPendingCount() > 0) {
            http->waitForReply();
            stepFrame();
        }
        return m_receiver->deliveries.size() >= count;
    }

    TDHttpClient* client() { return TDHttpClient::sharedHttpClient(); }
    const Delivery& delivery(std::size_t index) { return m_receiver->deliveries.at(index); }

    LoopbackServer m_server;
    HttpReceiver* m_receiver = nullptr;
    int m_frame = 0;
};

TEST_F(TDHttpClientTest, GetAndPostDeliverTheBodyStatusAndTagOnTheMainThread)
{
    send(Type::kGet, m_server.url("/hello"), "get");
    // The body is seven bytes with a zero in the middle. With "echo:" in front the reply has 5 + 7
    // = 12, so treating it as a C string would cut it short.
    send(Type::kPost, m_server.url("/echo"), "post", std::string("bin\0ary", 7));
    send(Type::kPost, m_server.url("/echo"), "empty post");
    ASSERT_TRUE(runUntilDelivered(3));
    const struct {
        const char* tag;
        std::string data;
    } expected[] = {{"get", "hello harbour"}, {"post", std::string("echo:bin\0ary", 12)}, {"empty post", "echo:"}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].tag);
        EXPECT_EQ(delivery(i).tag, expected[i].tag);
        EXPECT_TRUE(delivery(i).succeeded);
        EXPECT_EQ(delivery(i).code, 200);
        EXPECT_EQ(delivery(i).data, expected[i].data);
        EXPECT_EQ(delivery(i).error, "");
    }
}

TEST_F(TDHttpClientTest, FollowsRedirectsForGetOnly)
{
    send(Type::kGet, m_server.url("/redirect"), "get");
    send(Type::kPost, m_server.url("/redirect"), "post", "x");
    ASSERT_TRUE(runUntilDelivered(2));
    EXPECT_TRUE(delivery(0).succeeded);
    EXPECT_EQ(delivery(0).data, "hello harbour");
    EXPECT_FALSE(delivery(1).succeeded);
    // The 302 itself reaches the callback, as a failure.
    EXPECT_EQ(delivery(1).code, 302);
}

TEST_F(TDHttpClientTest, ResumedGetSucceedsWithOnlyTheTailAndA206)
{
    // Skips the first 400 of 1000 bytes, so 600 are expected, with status 206.
    send(Type::kGet, m_server.url("/resource"), "tail", "", 400);
    send(Type::kPost, m_server.url("/partial"), "post 206");
    ASSERT_TRUE(runUntilDelivered(2));
    EXPECT_TRUE(delivery(0).succeeded);
    EXPECT_EQ(delivery(0).code, 206);
    EXPECT_EQ(delivery(0).data, kResource.substr(400));
    EXPECT_FALSE(delivery(1).succeeded) << "a POST accepts 200 only";
    EXPECT_EQ(delivery(1).code, 206);
}

TEST_F(TDHttpClientTest, FailuresArriveWithTheirCodeAndErrorText)
{
    // A bound socket that never listens: connecting to it is refused.
    const int closedSocket = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which lets the system choose a free one. getsockname() below finds out
    // which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(closedSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    socklen_t length = sizeof(address);
    getsockname(closedSocket, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string refusedUrl = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";

    send(Type::kGet, m_server.url("/missing"), "404");
    send(Type::kGet, m_server.url("/fail"), "500");
    send(Type::kGet, refusedUrl, "refused");
    send(Type::kUnknown, m_server.url("/hello"), "no type");
    ASSERT_TRUE(runUntilDelivered(4));
    // Closed only after all replies are in. Until then the socket keeps the port, so no other
    // program can start listening on it.
    close(closedSocket);

    const struct {
        const char* tag;
        // A transfer that gets no HTTP status reports -1.
        int code;
    } expected[] = {{"404", 404}, {"500", 500}, {"refused", -1}, {"no type", -1}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].tag);
        EXPECT_EQ(delivery(i).tag, expected[i].tag);
        EXPECT_FALSE(delivery(i).succeeded);
        EXPECT_EQ(delivery(i).code, expected[i].code);
    }
    // The wording for a refused connection belongs to the HTTP library, so it need only be
    // present. The client's own message below is compared exactly.
    EXPECT_NE(delivery(2).error, "") << "the library's text says why";
    EXPECT_EQ(delivery(3).error, "the request has no type");
}

TEST_F(TDHttpClientTest, TransferPastTheReadTimeOutFails)
{
    // One second, far below the 20 the server may hold the answer, so it is the client that ends
    // this transfer.
    client()->setTimeoutForRead(1);
    send(Type::kGet, m_server.url("/slow"), "slow");
    ASSERT_TRUE(runUntilDelivered(1));
    EXPECT_FALSE(delivery(0).succeeded);
    EXPECT_EQ(delivery(0).code, -1);
    EXPECT_NE(delivery(0).error.find("timed out"), std::string::npos) << delivery(0).error;
}

TEST_F(TDHttpClientTest, ManyRequestsArriveInOrderAtMostOnePerFrame)
{
    constexpr int kRequests = 12;
    for (int i = 0; i < kRequests; ++i) {
        send(Type::kGet, m_server.url("/count/" + std::to_string(i)), std::to_string(i));
    }
    // Still all twelve, however many were answered meanwhile: a request counts as pending until a
    // frame delivers it.
    EXPECT_EQ(client()->getPendingCount(), kRequests);
    ASSERT_TRUE(runUntilDelivered(kRequests));
    for (int i = 0; i < kRequests; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(delivery(i).tag, std::to_string(i));
        EXPECT_EQ(delivery(i).data, std::to_string(i));
        if (i > 0) {
            // Strictly greater, so two responses in one update would fail even when several were
            // ready together.
            EXPECT_GT(delivery(i).frame, delivery(i - 1).frame) << "one response per frame";
        }
    }
    EXPECT_EQ(client()->getPendingCount(), 0);
}

TEST_F(TDHttpClientTest, WaitingForAReplyEndsWhenOneIsReadyAndAtOnceWithNothingPending)
{
    // With nothing pending this must return immediately, or the test would hang on its first line.
    client()->waitForReply();
    send(Type::kGet, m_server.url("/hello"), "awaited");
    client()->waitForReply();
    // Ready but not delivered: waiting runs no callback, which is left to the next scheduler
    // update.
    EXPECT_EQ(client()->getReadyCount(), 1);
    EXPECT_TRUE(m_receiver->deliveries.empty()) << "the reply waits for a frame";
    ASSERT_TRUE(runUntilDelivered(1));
    EXPECT_EQ(delivery(0).tag, "awaited");
}

// The tests' wait gives up on a reply held past its hang guard, and on a condition that never
// holds, each failing with what it awaited and which bound ended it.
TEST_F(TDHttpClientTest, TheTestsWaitForWhatNeverComesFailsNamingWhatItAwaited)
{
    // Shortens the hang guard to 200 ms, so the reply held by the server outlasts it quickly.
    tide::test::ReplyWaitGuard guard(std::chrono::milliseconds(200));
    send(Type::kGet, m_server.url("/slow"), "held");
    // Starts as true, so the later check proves that stepUntil() really returned false.
    bool waited = true;
    EXPECT_NONFATAL_FAILURE(waited = tide::test::stepUntil([this] { return !m_receiver->deliveries.empty(); },
                                                           [this] { stepFrame(); }, "the held reply"),
                            "gave up waiting for the held reply: not there after the hang guard's 200 ms (1 HTTP "
                            "requests pending, 0 of them answered)");
    EXPECT_FALSE(waited);
    EXPECT_TRUE(m_receiver->deliveries.empty());

    // Leaves no HTTP request pending, so the second wait is one for a plain condition. Its message
    // is checked only up to the bound, which may vary.
    TDHttpClient::destroyInstance();
    waited = true;
    EXPECT_NONFATAL_FAILURE(waited = tide::test::stepUntil([] { return false; }, [] {}, "a level that never ends"),
                            "gave up waiting for a level that never ends: not there after ");
    EXPECT_FALSE(waited);
}

TEST_F(TDHttpClientTest, DispatcherStopsWhenNothingIsPendingAndStartsAgainOnSend)
{
    EXPECT_FALSE(client()->isDispatcherRunning());
    // No callback at all: performed, then released without a call.
    auto* silent = new TDHttpRequest();
    silent->setRequestType(Type::kGet);
    silent->setUrl(m_server.url("/hello"));
    // The test keeps its own reference this time, to see later that the client has dropped its
    // one.
    client()->send(silent);
    EXPECT_TRUE(client()->isDispatcherRunning());
    send(Type::kGet, m_server.url("/hello"), "after the silent one");
    // One delivery is awaited although two requests are out. They are handled in order, so the
    // silent one is finished by then.
    ASSERT_TRUE(runUntilDelivered(1));
    EXPECT_EQ(silent->retainCount(), 1u) << "the client has let the silent request go";
    silent->release();
    // One more tick with nothing pending, after which the dispatcher must have stopped.
    stepFrame();
    EXPECT_FALSE(client()->isDispatcherRunning());

    send(Type::kGet, m_server.url("/hello"), "again");
    EXPECT_TRUE(client()->isDispatcherRunning());
    ASSERT_TRUE(runUntilDelivered(2));
    EXPECT_EQ(delivery(1).tag, "again");
}

TEST_F(TDHttpClientTest, CallbackMaySendAnotherRequest)
{
    m_receiver->onDelivery = [this] {
        // Sends from the first delivery alone. Without the condition each reply would cause
        // another request.
        if (m_receiver->deliveries.size() == 1) {
            send(Type::kGet, m_server.url("/count/2"), "sent from a callback");
        }
    };
    send(Type::kGet, m_server.url("/count/1"), "first");
    // Works because the request sent inside the callback counts as pending at once, which keeps
    // the loop going.
    ASSERT_TRUE(runUntilDelivered(2));
    EXPECT_EQ(delivery(1).data, "2");
}

TEST_F(TDHttpClientTest, DestroyingTheClientAbortsTheTransferAndReleasesQueuedRequestsWithoutCallbacks)
{
    send(Type::kGet, m_server.url("/slow"), "under way");
    send(Type::kGet, m_server.url("/hello"), "queued 1");
    send(Type::kPost, m_server.url("/echo"), "queued 2", "body");
    // Makes sure the first transfer is really under way, so the test covers an aborted transfer as
    // well as queued requests.
    ASSERT_TRUE(m_server.waitForSlowRequest());
    // One reference is the test's and three belong to the requests.
    EXPECT_EQ(m_receiver->retainCount(), 4u) << "each request retains its target";

    TDHttpClient::destroyInstance();
    // Back to the test's own reference as soon as the call returns, so destruction leaves no
    // request behind to be released later.
    EXPECT_EQ(m_receiver->retainCount(), 1u);
    EXPECT_TRUE(m_receiver->deliveries.empty());
}

TEST_F(TDHttpClientTest, NullRequestIsRefusedWithALogLine)
{
    tide::test::LogCapture log;
    client()->send(nullptr);
    EXPECT_TRUE(log.contains("TDHttpClient::send: null request, nothing sent"));
    EXPECT_EQ(client()->getPendingCount(), 0);
    EXPECT_FALSE(client()->isDispatcherRunning());
}

// A client whose worker cannot start, as when the system refuses another thread.
class ClientWithoutWorker : public TDHttpClient {
public:
    // Takes effect because the worker is started after construction: a virtual call from the base
    // constructor would not reach this override.
    bool startWorkerThread() override { return false; }
};

TEST_F(TDHttpClientTest, RequestThatCannotBePerformedStillGetsAFailedCallback)
{
    // A client of its own, apart from the shared one. It is therefore passed to
    // runUntilDelivered() and released by hand at the end.
    auto* http = new ClientWithoutWorker();
    auto* request = new TDHttpRequest();
    request->setRequestType(Type::kGet);
    request->setUrl(m_server.url("/hello"));
    request->setTag("stranded");
    request->setResponseCallback(m_receiver, httpresponse_selector(HttpReceiver::onResponse));
    http->send(request);
    request->release();

    ASSERT_TRUE(runUntilDelivered(1, http));
    EXPECT_EQ(delivery(0).tag, "stranded");
    EXPECT_FALSE(delivery(0).succeeded);
    EXPECT_EQ(delivery(0).code, -1);
    // The failure still comes through a frame and the normal callback, so a caller needs no
    // separate path for it.
    EXPECT_EQ(delivery(0).error, "the HTTP worker thread could not start");
    http->release();
}

TEST_F(TDHttpClientTest, CallbackMayDestroyTheClient)
{
    // Destroys the client from inside its own dispatch, which therefore must survive losing its
    // owner until the callback returns.
    m_receiver->onDelivery = [] { TDHttpClient::destroyInstance(); };
    send(Type::kGet, m_server.url("/hello"), "last");
    send(Type::kGet, m_server.url("/slow"), "never delivered");
    ASSERT_TRUE(runUntilDelivered(1));
    EXPECT_EQ(m_receiver->deliveries.size(), 1u);
    // Shows that the undelivered request was released together with the client.
    EXPECT_EQ(m_receiver->retainCount(), 1u);
}

}  // namespace
