#include "engine/platform/linux/TDDirectorCaller.h"

#include "base/TDLog.h"
#include "engine/core/TDDirector.h"

namespace tide {

namespace {
TDDirectorCaller* g_sharedCaller = nullptr;
constexpr double kRefreshRate = 60.0;
}  // namespace

TDDirectorCaller* TDDirectorCaller::sharedDirectorCaller()
{
    if (g_sharedCaller == nullptr) {
        g_sharedCaller = new TDDirectorCaller();
    }
    return g_sharedCaller;
}

void TDDirectorCaller::destroy()
{
    delete g_sharedCaller;
    g_sharedCaller = nullptr;
}

void TDDirectorCaller::startMainLoop()
{
    m_bRunning = true;
    m_bHasSchedule = false;
}

void TDDirectorCaller::setAnimationInterval(double seconds)
{
    m_nInterval = static_cast<int>(seconds * kRefreshRate);
    if (m_nInterval < 1) {
        // Faster than the display cannot be shown; run at every refresh.
        logMessage("TDDirectorCaller: animation interval %f s is below one refresh; using 1/60 s", seconds);
        m_nInterval = 1;
    }
    startMainLoop();
}

double TDDirectorCaller::framePeriod() const
{
    return m_nInterval / kRefreshRate;
}

bool TDDirectorCaller::tick(double now)
{
    if (!m_bRunning) {
        return false;
    }
    if (m_bHasSchedule && now < m_dNextFrame) {
        return false;
    }
    if (!m_bHasSchedule || now - m_dNextFrame >= framePeriod()) {
        // First frame, or the loop fell behind: restart the rhythm from now.
        m_dNextFrame = now + framePeriod();
        m_bHasSchedule = true;
    } else {
        m_dNextFrame += framePeriod();
    }
    // After the director's end nothing is left to drive; a purge must not make a new one.
    if (TDDirector* director = TDDirector::peekSharedDirector()) {
        director->mainLoop();
    }
    return true;
}

double TDDirectorCaller::secondsUntilNextFrame(double now) const
{
    if (!m_bRunning || !m_bHasSchedule || now >= m_dNextFrame) {
        return 0.0;
    }
    return m_dNextFrame - now;
}

}  // namespace tide
