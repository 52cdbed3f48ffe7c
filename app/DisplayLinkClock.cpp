#include "app/DisplayLinkClock.h"

#include <cmath>

#include "base/TDTime.h"
#include "engine/core/TDDirector.h"

namespace {

constexpr long long kMicrosInSecond = 1000000;

}  // namespace

DisplayLinkClock::DisplayLinkClock()
{
    tide::setClockSource([this] { return now(); });
}

DisplayLinkClock::~DisplayLinkClock()
{
    tide::setClockSource({});
}

long long DisplayLinkClock::read(long long frame, long long system, double interval)
{
    if (frame < 0) {
        // No frames are drawn: nothing to keep in step with.
        m_started = false;
        return system;
    }
    if (!m_started) {
        m_started = true;
        m_frame = frame;
        m_stampMicros = system;
        return system;
    }
    if (frame == m_frame) {
        return m_stampMicros;
    }
    // Rounded up: six frames of 1/30 s then add up to no less than 0.2 s in the director's
    // single-precision steps.
    const long long step = static_cast<long long>(std::ceil(interval * static_cast<double>(kMicrosInSecond)));
    const long long next = m_stampMicros + step;
    if (system < next - step / 2) {
        // Read between frames (a touch, a request sent from it): still the last frame's time.
        return m_stampMicros;
    }
    // On the rhythm the tick comes within a frame interval after its time; a frame drawn later
    // than that starts the rhythm again from the system clock, as the frame clock does.
    m_stampMicros = system < next + step ? next : system;
    m_frame = frame;
    return m_stampMicros;
}

struct timeval DisplayLinkClock::now()
{
    struct timeval system;
    gettimeofday(&system, nullptr);
    // Stopped (in the background) or paused, the next frame's step is measured from the time
    // the director reads on its way back, which must be the system clock's.
    const auto* director = dynamic_cast<const tide::TDDisplayLinkDirector*>(tide::TDDirector::peekSharedDirector());
    const bool running = director != nullptr && director->isAnimating() && !director->isPaused();
    const long long micros = read(running ? static_cast<long long>(director->getTotalFrames()) : -1,
                                  static_cast<long long>(system.tv_sec) * kMicrosInSecond + system.tv_usec,
                                  running ? director->getAnimationInterval() : 1.0 / 60);
    struct timeval time;
    time.tv_sec = static_cast<time_t>(micros / kMicrosInSecond);
    time.tv_usec = static_cast<suseconds_t>(micros % kMicrosInSecond);
    return time;
}
