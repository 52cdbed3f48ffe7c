// The game's clock of a headless run nobody watches: a frame interval a frame, standing still
// while a request is under way; and what a tap script's wait makes of a scene coming in.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/HeadlessPacing.h"
#include "app/ScreenProbe.h"
#include "app/TapScript.h"
#include "base/TDTime.h"
#include "engine/core/TDActionInterval.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDLayer.h"
#include "engine/core/TDScene.h"
#include "engine/core/TDScheduler.h"
#include "engine/render/TDHierarchiesSprite.h"
#include "engine/render/TDTransitionFade.h"
#include "net/TDHttpClient.h"
#include "net/TDHttpRequest.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/PooledTest.h"
#include "tests/support/StandinSession.h"

namespace {

// A sixtieth of a second in whole microseconds, rounded up from 16666.67; two frames therefore
// make 33334.
constexpr long long kFrameMicros = 16667;

// Reads the game's clock and not the system's, so the differences taken below are game time.
long long clockMicros()
{
    struct timeval now;
    tide::getTimeOfDay(&now, nullptr);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_usec;
}

// A loopback port that takes connections and never answers: a request to it stays under way
// until the port closes.
class SilentPort {
public:
    SilentPort()
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // The port in the address is still 0, which asks the kernel for a free one; getsockname
        // then writes the chosen port back. Nothing calls accept: the kernel completes connections
        // within the backlog by itself, so a client connects and then waits. If a step fails,
        // m_port stays 0, which the test asserts against.
        if (m_socket < 0 || bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(m_socket, 4) != 0 || getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        m_port = ntohs(address.sin_port);
    }
    ~SilentPort() { close(); }
    // May be called twice, by the test and then by the destructor; the -1 turns the second call
    // into nothing, so a descriptor number reused meanwhile is not closed by mistake.
    void close()
    {
        if (m_socket >= 0) {
            ::close(m_socket);
            m_socket = -1;
        }
    }
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

class HeadlessPacingTest : public tide::test::PooledTest {
protected:
    void SetUp() override
    {
        PooledTest::SetUp();
        director()->setOpenGLView(tide::test::HeadlessGL::makeView());
    }
    static tide::TDDirector* director() { return tide::TDDirector::sharedDirector(); }
};

TEST_F(HeadlessPacingTest, TheClockMovesAFrameAFrameAndStandsStillWhileARequestIsUnderWay)
{
    SilentPort port;
    ASSERT_NE(port.port(), 0);
    // Must exist before the clock is first read, as it is what makes the clock start at a whole
    // second and move by frames.
    HeadlessPacing pacing;
    const long long start = clockMicros();
    EXPECT_EQ(start % 1000000, 0) << "the clock starts at a whole second";
    EXPECT_TRUE(HeadlessPacing::maySkipWait());
    EXPECT_TRUE(pacing.afterFrame());
    EXPECT_EQ(clockMicros() - start, kFrameMicros);

    tide::extension::TDHttpClient* client = tide::extension::TDHttpClient::sharedHttpClient();
    auto* request = new tide::extension::TDHttpRequest();
    request->setRequestType(tide::extension::TDHttpRequest::HttpRequestType::kGet);
    request->setUrl("http://127.0.0.1:" + std::to_string(port.port()) + "/");
    client->send(request);
    // Gives up the reference that new left with the test; the request is not touched here again.
    request->release();
    for (int frame = 0; frame < 5; ++frame) {
        // A step of zero gives the scheduler its turn without adding any time to its timers.
        director()->getScheduler()->update(0.0f);
        EXPECT_FALSE(pacing.afterFrame());
        EXPECT_FALSE(HeadlessPacing::maySkipWait());
    }
    EXPECT_EQ(clockMicros() - start, kFrameMicros) << "no game time while the reply is awaited";

    // The port goes: the request fails, is handed back (frames at dt 0), and the game plays on.
    port.close();
    // The failed request has to be handed back before the next afterFrame, which would otherwise
    // still find it under way and hold the clock.
    ASSERT_TRUE(tide::test::StandinSession::settle());
    ASSERT_EQ(client->getPendingCount(), 0);
    EXPECT_TRUE(pacing.afterFrame());
    // One frame before the request and one after it: the five frames in between added nothing.
    EXPECT_EQ(clockMicros() - start, 2 * kFrameMicros);
}

TEST_F(HeadlessPacingTest, AWaitForAScreenWaitsOutTheFadeAndTheEntranceOfItsScene)
{
    HeadlessPacing pacing;
    // The fade needs a running scene to start from.
    director()->runWithScene(tide::TDScene::create());
    director()->drawScene();

    // A scene with a screen under an entrance of a second, behind a fade of a quarter.
    tide::TDScene* city = tide::TDScene::create();
    city->addChild(tide::TDLayer::create());
    auto* entrance = new tide::extension::TDHierarchiesSprite();
    entrance->autorelease();
    city->addChild(entrance, 100000);
    // The delay changes nothing on the screen; it only keeps the sprite busy with an action for a
    // second, which is what counts as the entrance here.
    entrance->runAction(tide::TDDelayTime::create(1.0f));
    director()->replaceScene(tide::TDTransitionFade::create(0.25f, city, tide::kColorBlack));

    std::vector<TapScriptStep> steps;
    std::string error;
    ASSERT_TRUE(parseTapScript("wait tide::TDLayer 300\n", steps, error)) << error;
    TapScriptRunner runner(steps);
    const long long start = clockMicros();
    std::vector<std::string> covering;
    // At 16667 microseconds a frame, 300 frames are about five seconds of game time, ample for a
    // fade of 0.25 and an entrance of 1 second. The bound also ends the loop if the runner neither
    // finishes nor fails.
    for (int frame = 0; frame < 300 && !runner.finished() && !runner.failed(); ++frame) {
        director()->drawScene();
        // Noted after drawing and before the runner's turn, so the last entry describes the very
        // frame in which the wait came to its end.
        covering.push_back(sceneChangeUnderWay());
        // The script advances only on frames in which the clock moved, so frames spent waiting for
        // a reply do not use up the wait's 300.
        if (pacing.afterFrame()) {
            runner.afterFrame();
        }
    }
    ASSERT_TRUE(runner.finished());
    EXPECT_FALSE(runner.failed());
    EXPECT_EQ(covering.back(), "");
    EXPECT_EQ(covering.front(), "the fade into tide::TDScene");
    EXPECT_NE(std::find(covering.begin(), covering.end(), "the entrance of tide::TDScene"), covering.end());
    // A second takes 60 frames of the game's clock, 1000020 microseconds; 59 frames would fall
    // short.
    EXPECT_GE(clockMicros() - start, 1000000) << "the entrance plays its second out first";
    EXPECT_EQ(director()->getRunningScene(), city);
}

}  // namespace
