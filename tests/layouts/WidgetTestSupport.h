#pragma once

#include <gtest/gtest.h>
#include <sys/time.h>

#include <cmath>

#include "base/TDTime.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDScene.h"
#include "engine/core/TDScheduler.h"
#include "engine/platform/TDEGLView.h"
#include "tests/render/SpriteTestSupport.h"

namespace tide::test {

// Points that went through the touch conversions carry float noise.
inline ::testing::AssertionResult pointNear(const TDPoint& actual, const TDPoint& expected, float tolerance = 1e-3f)
{
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not near (" << expected.x
                                         << ", " << expected.y << ")";
}

// Widget tests: the running scene on the headless surface (one point per pixel, 960 x 640),
// fingers put down, moved and lifted through the GL view as the platform does, and time
// stepped by hand, both the scheduler's and the wall clock's (which lists measure flings with).
class WidgetTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        setClockSource([this] { return m_now; });
        // The first frame makes the scene the running one.
        drawFrame();
    }

    // Fingers by id at GL points (origin bottom left).
    void down(int id, const TDPoint& at) { send(&TDEGLViewProtocol::handleTouchesBegin, id, at); }
    void move(int id, const TDPoint& to) { send(&TDEGLViewProtocol::handleTouchesMove, id, to); }
    void up(int id, const TDPoint& at) { send(&TDEGLViewProtocol::handleTouchesEnd, id, at); }
    void cancel(int id, const TDPoint& at) { send(&TDEGLViewProtocol::handleTouchesCancel, id, at); }
    // Two fingers moving in one event.
    void moveTwo(int id1, const TDPoint& to1, int id2, const TDPoint& to2)
    {
        int ids[] = {id1, id2};
        float xs[] = {to1.x, to2.x};
        float ys[] = {viewY(to1.y), viewY(to2.y)};
        m_director->getOpenGLView()->handleTouchesMove(2, ids, xs, ys);
    }

    // One frame of game time: the scheduler (actions first) and the clock.
    void step(float dt)
    {
        advanceClock(dt);
        m_director->getScheduler()->update(dt);
    }
    void advanceClock(float seconds)
    {
        const long micros = m_now.tv_usec + static_cast<long>(seconds * 1e6f + 0.5f);
        m_now.tv_sec += micros / 1000000;
        m_now.tv_usec = micros % 1000000;
    }

    timeval m_now{1000, 0};

private:
    using Phase = void (TDEGLViewProtocol::*)(int, int[], float[], float[]);
    static float viewY(float glY) { return static_cast<float>(HeadlessGL::kHeight) - glY; }
    void send(Phase phase, int id, const TDPoint& at)
    {
        int ids[] = {id};
        float xs[] = {at.x};
        float ys[] = {viewY(at.y)};
        (m_director->getOpenGLView()->*phase)(1, ids, xs, ys);
    }
};

}  // namespace tide::test
