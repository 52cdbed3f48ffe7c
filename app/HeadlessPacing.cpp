/*
 * Game time here is a start stamp plus a count of microseconds, and the engine reads the sum
 * through a callback that holds this object's address. A frame moves the count on unless the
 * shared HTTP client has something pending; now() only adds and splits, so two reads between
 * frames agree.
 */
#include "app/HeadlessPacing.h"

#include <cmath>

#include "base/TDTime.h"
#include "engine/core/TDDirector.h"
#include "net/TDHttpClient.h"

namespace {

constexpr long long kMicrosPerSecond = 1000000;

bool requestUnderWay()
{
    return tide::extension::TDHttpClient::sharedHttpClient()->getPendingCount() != 0;
}

}  // namespace

HeadlessPacing::HeadlessPacing()
{
    gettimeofday(&m_start, nullptr);
    // A whole second: where a countdown's seconds turn over is then the same in every run.
    m_start.tv_usec = 0;
    tide::setClockSource([this] { return now(); });
}

HeadlessPacing::~HeadlessPacing()
{
    tide::setClockSource({});
}

bool HeadlessPacing::afterFrame()
{
    if (requestUnderWay()) {
        return false;
    }
    tide::TDDirector* director = tide::TDDirector::peekSharedDirector();
    const double interval = director != nullptr ? director->getAnimationInterval() : 1.0 / 60;
    // Rounded to the nearest microsecond: an interval of 1/30 s adds 33333, so 30 frames come to
    // 999990.
    m_gameMicros += std::llround(interval * static_cast<double>(kMicrosPerSecond));
    return true;
}

bool HeadlessPacing::maySkipWait()
{
    return !requestUnderWay();
}

struct timeval HeadlessPacing::now() const
{
    const long long micros = static_cast<long long>(m_start.tv_usec) + m_gameMicros;
    struct timeval time = m_start;
    time.tv_sec += static_cast<time_t>(micros / kMicrosPerSecond);
    time.tv_usec = static_cast<suseconds_t>(micros % kMicrosPerSecond);
    return time;
}
